// Every sound the game can ask for, read from the game's own code (scenes/ and app/), against the
// kit's sources: each has a source and a rendered file that decodes, each source has a user, and
// what the game loops is made as a loop. Numbered names ("sfx/result_%d", "sfx/title_sub" + n)
// take every number the code can draw for them, read from its getRandom(A, B).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "KitSources.h"
#include "app/GameSounds.h"

namespace fs = std::filesystem;

namespace {

struct SourceFile {
    std::string path, text;
};

std::vector<SourceFile> gameCode() {
    std::vector<SourceFile> files;
    for (const char* dir : {"scenes", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILLOWEN_SOURCE_ROOT) / dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            // The game's list of its sounds is what this reading checks, not a player of sounds.
            if (entry.path().filename() == "GameSounds.h") continue;
            std::ifstream in(entry.path());
            std::ostringstream text;
            for (std::string line; std::getline(in, line);) {
                // comments name sounds as examples; only code plays them
                if (const auto c = line.find("//"); c != std::string::npos) line.erase(c);
                text << line << "\n";
            }
            files.push_back({entry.path().string(), text.str()});
        }
    }
    return files;
}

// The argument list that starts at `open` (just after a '('), up to its closing parenthesis.
std::string argumentsAt(const std::string& text, std::size_t open) {
    int depth = 1;
    std::size_t i = open;
    for (; i < text.size() && depth > 0; ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
    }
    return text.substr(open, i - open - 1);
}

struct GameSounds {
    std::set<std::string> names;          // every name the game can play, numbers filled in
    std::set<std::string> looped;         // names the game plays as loops
    std::vector<std::string> unreadable;  // numbered names whose numbers the code does not show
};

GameSounds soundsOfTheGame() {
    GameSounds found;
    const std::regex literal("\"sfx/([A-Za-z0-9_%]+)\"");
    const std::regex constant("(k[A-Za-z0-9]+)(?:\\[\\])?\\s*=\\s*\"sfx/([A-Za-z0-9_%]+)\"");
    const std::regex random("getRandom\\((\\d+),\\s*(\\d+)\\)");
    for (const auto& file : gameCode()) {
        std::map<std::string, std::string> constants;  // kName -> sound name
        for (std::sregex_iterator m(file.text.begin(), file.text.end(), constant), end; m != end; ++m)
            constants[(*m)[1]] = (*m)[2];
        // The numbers a numbered name is used with: getRandom(A, B) in the call itself, or in the
        // assignment of the variable the call passes.
        auto numbersFor = [&](const std::string& use, const std::string& name) {
            std::vector<std::size_t> positions;
            for (std::size_t at = file.text.find(use); at != std::string::npos;
                 at = file.text.find(use, at + 1)) {
                const std::string before = file.text.substr(at >= 9 ? at - 9 : 0, at >= 9 ? 9 : at);
                if (before.find("numbered(") != std::string::npos) positions.push_back(at);
                if (file.text.compare(at + use.size(), 17, " + std::to_string") == 0) positions.push_back(at);
            }
            bool any = false;
            for (std::size_t at : positions) {
                std::string argument;
                if (file.text.compare(at + use.size(), 17, " + std::to_string") == 0) {
                    argument = argumentsAt(file.text, file.text.find('(', at + use.size()) + 1);
                } else {
                    const std::string args = argumentsAt(file.text, file.text.rfind('(', at) + 1);
                    argument = args.substr(args.find(',') + 1);
                }
                std::smatch m;
                std::string source = argument;
                if (!std::regex_search(argument, m, random)) {
                    const std::string variable = std::regex_replace(argument, std::regex("\\s"), "");
                    const std::regex assigned("\\b" + variable +
                                              "\\s*=\\s*GlobalVar::getRandom\\((\\d+),\\s*(\\d+)\\)");
                    const std::string upTo = file.text.substr(0, at);
                    bool hit = false;
                    for (std::sregex_iterator a(upTo.begin(), upTo.end(), assigned), end; a != end; ++a) {
                        m = *a;
                        hit = true;
                    }
                    if (!hit) continue;
                    source = m.str();
                    std::regex_search(source, m, assigned);
                }
                for (int n = std::stoi(m[1]); n <= std::stoi(m[2]); ++n) {
                    std::string filled = name;
                    if (const auto d = filled.find("%d"); d != std::string::npos) {
                        filled.replace(d, 2, std::to_string(n));
                    } else {
                        filled += std::to_string(n);
                    }
                    found.names.insert(filled);
                }
                any = true;
            }
            return any;
        };
        for (std::sregex_iterator m(file.text.begin(), file.text.end(), literal), end; m != end; ++m) {
            const std::string name = (*m)[1];
            std::string use = m->str();
            for (const auto& [k, n] : constants) {
                if (n == name) use = k;
            }
            const bool numbered = name.find("%d") != std::string::npos ||
                                  file.text.find(use + " + std::to_string") != std::string::npos;
            if (!numbered) {
                found.names.insert(name);
            } else if (!numbersFor(use, name)) {
                found.unreadable.push_back(file.path + ": " + name);
            }
        }
        // Loops: playEffectLoop("sfx/x") or playEffectLoop(kX)
        for (std::size_t at = file.text.find("playEffectLoop("); at != std::string::npos;
             at = file.text.find("playEffectLoop(", at + 1)) {
            const std::string arg = argumentsAt(file.text, at + 15);
            std::smatch m;
            if (std::regex_search(arg, m, literal))
                found.looped.insert(m[1]);
            else if (constants.count(arg))
                found.looped.insert(constants[arg]);
        }
    }
    return found;
}

}  // namespace

TEST(SoundNames, EverySoundTheGameCanPlayHasASourceAndEverySourceAUser) {
    const GameSounds game = soundsOfTheGame();
    EXPECT_TRUE(game.unreadable.empty()) << "the numbers these take cannot be read from the code: "
                                         << ::testing::PrintToString(game.unreadable);
    ASSERT_GT(game.names.size(), 100u) << "the code's sound names were not found";
    const auto sources = kitSources();
    for (const auto& name : game.names) {
        EXPECT_TRUE(sources.count(name))
            << "the game plays sfx/" << name << " but sound/ has no source for it";
        std::string error;
        EXPECT_TRUE(sound::readOgg(kitFile(name), &error)) << error;
    }
    for (const auto& [name, source] : sources)
        EXPECT_TRUE(game.names.count(name))
            << "sound/ has a source for " << name << " that the game never plays";
    for (const auto& name : game.looped) {
        ASSERT_TRUE(sources.count(name)) << name;
        EXPECT_TRUE(sources.at(name).loop) << "the game loops sfx/" << name << ": its recipe needs 'loop'";
    }
    // The numbered families, as the code draws them.
    for (const char* name : {"title_sub1", "title_sub3", "chara_menu1", "chara_menu2", "chara_suka2",
                             "chara_suka5", "charaboy1_suka2", "charaboy2_suka1", "result_1", "result_5"})
        EXPECT_TRUE(game.names.count(name)) << name;
    EXPECT_FALSE(game.names.count("chara_suka1")) << "girls say lines 2 to 5";
    // The list the asset checker uses names exactly what the code plays.
    std::set<std::string> listed;
    for (const auto& name : gameSoundNames()) listed.insert(name.substr(name.find('/') + 1));
    EXPECT_EQ(listed, game.names);
}
