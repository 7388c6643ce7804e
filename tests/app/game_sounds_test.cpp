// The list of the game's sounds against the game's code: every sound named in app/ and scenes/ is
// on the list (a numbered one with at least one number), and every listed sound is named there.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/GameSounds.h"

namespace fs = std::filesystem;

namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '%';
}

// "sfx/menu1_step4" -> "sfx/menu1_step%d": the numbered form a written-out name may be listed as.
std::string numberedForm(const std::string& name) {
    std::size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    return end == name.size() ? name : name.substr(0, end) + "%d";
}

// The sound names written in the game's code: "sfx/x" literals, a trailing ".ogg" dropped. A
// literal that ends in "%d", or that the code completes with a number (directly or through a
// constant), stands for numbered sounds and is kept as "name%d".
std::set<std::string> soundsNamedInCode() {
    const fs::path root = fs::path(QUILLOWEN_EXAMPLES_DIR) / "../../..";
    std::set<std::string> names;
    for (const char* folder : {"app", "scenes"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string code = text.str();
            for (std::size_t at = code.find("\"sfx/"); at != std::string::npos;
                 at = code.find("\"sfx/", at + 1)) {
                std::size_t end = at + 1;
                while (end < code.size() && (isNameChar(code[end]) || code[end] == '/')) ++end;
                std::string name = code.substr(at + 1, end - at - 1);
                if (code.compare(end, 4, ".ogg") == 0) end += 4;
                if (end >= code.size() || code[end] != '"') continue;
                // The constant this literal is assigned to, if any: "kName = \"sfx/...\"".
                const std::size_t assign = code.rfind(" = ", at);
                std::string constant;
                if (assign != std::string::npos && assign + 3 == at) {
                    std::size_t start = assign;
                    while (start > 0 && isNameChar(code[start - 1])) --start;
                    constant = code.substr(start, assign - start);
                }
                const bool completed =
                    code.compare(end, 19, "\" + std::to_string") == 0 ||
                    (!constant.empty() && code.find(constant + " + std::to_string") != std::string::npos);
                names.insert(completed ? name + "%d" : name);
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
        const bool numberedHere = listed.count(numberedForm(name)) > 0;
        EXPECT_TRUE(listed.count(name) || numberedHere) << name << " is played by the game but not listed";
    }
    for (const auto& name : listed) {
        bool found = named.count(name) > 0;
        for (const auto& n : named) found = found || numberedForm(n) == name;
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
