// The real screens, played in the window with the art kit: each draws in a handful of calls however
// many pictures it shows, and looks as it does with every picture on a texture of its own and one
// texture a draw call.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "app/AppDelegate.h"
#include "app/GlobalVar.h"
#include "desktop/DesktopScript.h"
#include "desktop/DisplayTest.h"
#include "scenes/frontend/SceneSplash.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostDrawCalls = 8;
constexpr unsigned kSeed = 40;  // as recipe1_end_to_end.sim
// Packing moves where a picture is sampled by a fraction of a texel: a channel may round one step
// the other way.
constexpr int kChannelTolerance = 2;

std::string screenName(eng::Scene* scene) {
    if (!scene) return "none";
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<eng::Layer*>(child.get())) return layer->className();
    }
    return "Scene";
}

}  // namespace

class BatchingTest : public DisplayTest {
protected:
    // Starts the game with the art kit, pictures packed or each on a texture of its own.
    void launch(bool packed, bool keepFrames) {
        platform_.reset();
        eng::Director::resetInstance();
        eng::SdlPlatform::Options options;
        options.manifest = QUILLOWEN_MANIFEST;
        options.placeholderRoot = QUILLOWEN_PLACEHOLDER_DIR;
        options.kitRoot = QUILLOWEN_KIT_DIR;
        // A fresh player each time: what one run saved does not change the next.
        options.settingsFile = assetRoot() / ("batching-settings-" + std::to_string(++launches_));
        options.pace = false;
        options.keepFrames = keepFrames;
        options.packPictures = packed;
        platform_ = std::make_unique<eng::SdlPlatform>(options);
        std::string error;
        ASSERT_TRUE(platform_->open(&error)) << "no display: " << error;
        GlobalVar::seedRandom(kSeed);
        ASSERT_TRUE(platform_->launch(app_));
    }
    void play(const fs::path& script) {
        DesktopScript runner;
        std::string error;
        ASSERT_TRUE(runner.load(script, &error)) << error;
        ASSERT_EQ(runner.run(*platform_), 0);
    }
    AppDelegate app_{&SceneSplash::createScene};
    int launches_ = 0;
};

TEST_F(BatchingTest, Batching_ScreensOfARecipeDrawInAHandfulOfCalls) {
    // Recipe 1 up to its second kitchen step: the front end, the dining room and the first step.
    std::ifstream recipe(fs::path(QUILLOWEN_EXAMPLES_DIR) / "recipe1_end_to_end.sim");
    const fs::path script = assetRoot() / "batching-recipe.sim";
    {
        std::ofstream out(script);
        for (std::string line; std::getline(recipe, line) && line.find("# --- step 2") == std::string::npos;)
            out << line << "\n";
    }
    launch(true, false);
    std::map<std::string, int> mostCalls;
    platform_->setAfterFrame([&] {
        int& most = mostCalls[screenName(eng::Director::getInstance()->getRunningScene())];
        most = std::max(most, platform_->lastDrawCalls());
    });
    play(script);
    platform_->setAfterFrame({});
    EXPECT_GE(mostCalls.size(), 5u);  // splash, loading, title, dining room, the first step
    for (const auto& [screen, calls] : mostCalls) EXPECT_LE(calls, kMostDrawCalls) << screen;
}

// The title screen shows most kinds of drawing at once: a large background, many small pictures,
// turned and scaled ones, text and the buttons' pictures.
TEST_F(BatchingTest, Batching_TitleScreenLooksAsWithATextureAPicture) {
    const fs::path script = assetRoot() / "batching-screen.sim";
    std::ofstream(script) << "wait 5.4\nexpect-scene SceneMenu\nwait 3\n";
    std::vector<std::uint8_t> looks[2];
    int width = 0, height = 0;
    for (const bool packed : {false, true}) {
        launch(packed, true);
        play(script);
        ASSERT_TRUE(platform_->readPixels(looks[packed], width, height));
    }
    ASSERT_EQ(looks[0].size(), looks[1].size());
    long differing = 0;
    int most = 0;
    for (std::size_t i = 0; i < looks[0].size(); ++i) {
        const int d = std::abs(looks[0][i] - looks[1][i]);
        if (d) ++differing;
        most = std::max(most, d);
    }
    EXPECT_LE(most, kChannelTolerance) << differing << " channels differ";
}
