// The picture manifest is shared by every screen: a path listed twice would silently take the later
// size and move some other screen's hit boxes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

TEST(PictureManifest, EveryPathIsListedOnceWithAUsableSize) {
    std::ifstream in(QUILLOWEN_MANIFEST);
    ASSERT_TRUE(in) << QUILLOWEN_MANIFEST;
    std::map<std::string, int> lineOf;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string path;
        float w = 0, h = 0;
        ASSERT_TRUE(std::getline(fields, path, '\t') && (fields >> w >> h))
            << "line " << number << ": " << line;
        EXPECT_GT(w, 0) << path;
        EXPECT_GT(h, 0) << path;
        const auto [it, fresh] = lineOf.emplace(path, number);
        EXPECT_TRUE(fresh) << path << " on lines " << it->second << " and " << number;
        // The bars must cover the margin of a 4:3 screen (852 high: 106 above and below).
        if (path == "gfx/FG.png") {
            EXPECT_GE(h, 106) << path;
        }
    }
    EXPECT_GT(lineOf.size(), 100u);
}

}  // namespace
