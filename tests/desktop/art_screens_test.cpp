// The title screen and the dining room with a seated customer, played in the real window with the
// art kit, show no placeholder: the placeholders' own colours (of the pictures on screen) cover
// under 1% of the window. While a shown picture has no source yet, the test skips naming them.
#include <cmath>
#include <fstream>
#include <set>
#include <tuple>

#include "PlaceholderLook.h"
#include "app/AppDelegate.h"
#include "app/GlobalVar.h"
#include "desktop/DesktopScript.h"
#include "desktop/DisplayTest.h"
#include "engine/Sprite.h"
#include "scenes/frontend/SceneSplash.h"

namespace fs = std::filesystem;

namespace {

constexpr double kMostPlaceholderShare = 0.01;
constexpr int kColourTolerance = 2;
constexpr unsigned kSeed = 40;  // as recipe1_end_to_end.sim: the first customer sits at seat 0

struct Screen {
    const char* name;
    const char* scene;
    const char* script;  // played on from the screen before
};
// Order matters: one launch serves both entries, and the second script's first tap is made on the
// menu the first one ends on.
const Screen kScreens[] = {
    {"title screen", "SceneMenu", "wait 5.4\nexpect-scene SceneMenu\nwait 3\n"},
    {"dining room with a seated customer", "SceneRestaurant",
     "tap 618 143\nwait 0.6\nexpect-scene SceneRestaurant\nwait 2.5\ntap 100 380\nwait 2.5\n"},
};

// The pictures of every visible sprite of the running scene.
void visiblePictures(eng::Node* node, std::set<std::string>& out) {
    // A hidden node hides its whole subtree, so the walk stops here; a sprite with opacity 0 is
    // only left out itself, and its children are still visited.
    if (!node->isVisible()) return;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node);
        sprite && sprite->getTexture() && sprite->getOpacity() > 0)
        out.insert(sprite->getTexture()->path());
    for (const auto& child : node->getChildren()) visiblePictures(child.get(), out);
}

}  // namespace

class ArtScreensTest : public DisplayTest {
protected:
    AppDelegate app_{&SceneSplash::createScene};
};

// Plays each script, collects the pictures on screen and counts the pixels that match their
// placeholder colours. The shares are judged only after both screens have played, because a
// missing source found on either one turns the result into a skip.
TEST_F(ArtScreensTest, TitleAndDiningRoom_ShowNoPlaceholder) {
    eng::SdlPlatform::Options options = gameWindowOptions(assetRoot() / "art-settings");
    options.kitRoot = QUILLOWEN_KIT_DIR;
    ASSERT_NO_FATAL_FAILURE(openGameWindow(options));
    std::string error;
    // Seeded before launch so that random draws made while the app starts also follow from kSeed.
    GlobalVar::seedRandom(kSeed);
    ASSERT_TRUE(platform_->launch(app_));

    std::string notDrawn;
    std::vector<std::tuple<std::string, double>> shares;
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const fs::path script = assetRoot() / "art-screen.sim";
        // The temporary stream closes at the end of this statement, so the script is written out
        // before load() opens it; each screen overwrites the last one's file.
        std::ofstream(script) << screen.script;
        DesktopScript runner;
        ASSERT_TRUE(runner.load(script, &error)) << error;
        ASSERT_EQ(runner.run(*platform_), 0);
        frame();
        auto* scene = eng::Director::getInstance()->getRunningScene();
        ASSERT_NE(scene, nullptr);
        std::set<std::string> pictures;
        visiblePictures(scene, pictures);

        std::set<std::tuple<int, int, int>> placeholderColours;
        for (const std::string& picture : pictures) {
            // A picture a/b.png counts as drawn when a/b.svg exists under the art root.
            if (!fs::is_regular_file(fs::path(QUILLOWEN_ART_ROOT) /
                                     fs::path(picture).replace_extension(".svg")))
                notDrawn += "\n  " + std::string(screen.name) + ": " + picture;
            const auto look = placeholder::lookFor(picture);
            const auto edge = placeholder::edgeColour(look);
            placeholderColours.insert({look.r, look.g, look.b});
            placeholderColours.insert({edge.r, edge.g, edge.b});
        }
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(platform_->readPixels(rgba, w, h));
        long placeholderPixels = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            for (const auto& [r, g, b] : placeholderColours) {
                // Within 2 on every channel: a placeholder red of 200 takes in 198 to 202. The
                // break counts a pixel once even when two colours match it.
                if (std::abs(rgba[i] - r) <= kColourTolerance &&
                    std::abs(rgba[i + 1] - g) <= kColourTolerance &&
                    std::abs(rgba[i + 2] - b) <= kColourTolerance) {
                    ++placeholderPixels;
                    break;
                }
            }
        }
        // In a 1136 x 640 frame, which has 727,040 pixels, 7,270 matching ones stay under the
        // limit and 7,271 do not.
        shares.emplace_back(screen.name,
                            static_cast<double>(placeholderPixels) / (static_cast<double>(w) * h));
    }
    if (!notDrawn.empty()) GTEST_SKIP() << "these screens' art is not drawn yet:" << notDrawn;
    for (const auto& [name, share] : shares) {
        EXPECT_LT(share, kMostPlaceholderShare)
            << name << ": placeholder colours cover " << share * 100 << "%";
    }
}
