// The list of the game's sounds against the game's code: every sound named in app/ and scenes/ is
// on the list (a numbered one with at least one number), and every listed sound is named there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/GameSounds.h"

namespace fs = std::filesystem;

namespace {

// The sound names written in the game's code: "sfx/x" literals, a trailing ".ogg" dropped. A
// literal that ends in "%d", or that the code completes with a number, stands for numbered sounds
// and is kept as "name%d".
std::set<std::string> soundsNamedInCode() {
    const fs::path root = fs::path(QUILLOWEN_EXAMPLES_DIR) / "../../..";
    const std::regex literal("\"(sfx/[A-Za-z0-9_%]+?)(\\.ogg)?\"( \\+ std::to_string)?");
    const std::regex prefixConstant("(k[A-Za-z]+Prefix) = \"(sfx/[A-Za-z0-9_]+)\"");
    std::set<std::string> names;
    for (const char* folder : {"app", "scenes"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string code = text.str();
            for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
                std::string name = (*it)[1];
                if ((*it)[3].matched) name += "%d";
                names.insert(name);
            }
            // A constant used as the start of a numbered name.
            for (std::sregex_iterator it(code.begin(), code.end(), prefixConstant), end; it != end; ++it) {
                if (code.find(std::string((*it)[1]) + " + std::to_string") == std::string::npos) continue;
                names.erase((*it)[2]);
                names.insert(std::string((*it)[2]) + "%d");
            }
        }
    }
    return names;
}

}  // namespace

TEST(GameSounds, List_HoldsEverySoundTheCodeNamesAndNoOther) {
    std::set<std::string> listed;
    for (const GameSound& sound : kGameSounds) listed.insert(sound.name);
    const std::set<std::string> named = soundsNamedInCode();
    ASSERT_GT(named.size(), 50u);
    for (const auto& name : named) {
        // A step voice written out in the code is listed under its numbered form.
        const bool numberedHere = listed.count(std::regex_replace(name, std::regex("[0-9]+$"), "%d")) > 0;
        EXPECT_TRUE(listed.count(name) || numberedHere) << name << " is played by the game but not listed";
    }
    for (const auto& name : listed) {
        bool found = named.count(name) > 0;
        for (const auto& n : named)
            found = found || std::regex_replace(n, std::regex("[0-9]+$"), "%d") == name;
        EXPECT_TRUE(found) << name << " is listed but the game's code never names it";
    }
}

TEST(GameSounds, Names_AreWrittenOutOnceEach) {
    const auto names = gameSoundNames();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    EXPECT_TRUE(unique.count("sfx/result_5"));
    EXPECT_TRUE(unique.count("sfx/chara_suka2"));
    EXPECT_FALSE(unique.count("sfx/chara_suka1")) << "the game draws 2 to 5 for it";
    for (const auto& name : names) EXPECT_EQ(name.find('%'), std::string::npos) << name;
}
