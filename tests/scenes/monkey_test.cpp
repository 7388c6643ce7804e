// Random fingers on every screen: from start-up and from each registered scene, a few
// simulated minutes of taps, drags, two fingers, back keys and trips to the background. Any engine
// error report fails the row; the asan build catches memory faults on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenes/common/SceneBase.h"
#include "scenes/common/SceneRegistry.h"
#include "support/Monkey.h"

namespace {

// A screen with a fault the harness must catch: every tap shows a picture that does not exist.
class MonkeyBrokenScene : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<MonkeyBrokenScene>(); }
    const char* className() const override { return "MonkeyBrokenScene"; }

protected:
    void init() override { registerTouchListener(); }
    bool touchBegan(eng::Touch* touch) override {
        addSprite("gfx/Monkey/NoSuchPicture.png", touch->location);
        return true;
    }
};

QUILLOWEN_REGISTER_SCENE(MonkeyBrokenScene);

constexpr double kMinutesPerRow = 3.0;
constexpr unsigned kSeed = 20240611u;

// Start-up (empty name) and every screen of the game; scenes that tests register for themselves
// have other names and stay out.
std::vector<std::string> monkeyRows() {
    std::vector<std::string> rows{""};
    for (const std::string& name : scene_registry::names()) {
        if (name.rfind("Scene", 0) == 0 || name.rfind("Dialog", 0) == 0) rows.push_back(name);
    }
    return rows;
}

class MonkeyTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyTest, PlaysWithoutEngineErrors) {
    MonkeyOptions options;
    options.startScene = GetParam();
    options.seed = kSeed;
    options.minutes = kMinutesPerRow;
    const MonkeyReport report = runMonkey(options);
    EXPECT_TRUE(report.ok()) << report.summary(options);
    EXPECT_GE(report.simulatedSeconds, kMinutesPerRow * 60.0);
    EXPECT_GT(report.actions, 50) << report.summary(options);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MonkeyTest, ::testing::ValuesIn(monkeyRows()), [](const auto& info) {
    return info.param.empty() ? std::string("StartUp") : info.param;
});

TEST(MonkeyRows, HoldTheFrontEnd) {
    const std::vector<std::string> rows = monkeyRows();
    for (const char* scene : {"SceneSplash", "SceneLoading", "SceneMenu", "DialogSetting"}) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), scene), rows.end()) << scene << " is not registered";
    }
}

TEST(MonkeyRows, HoldRecipe1) {
    const std::vector<std::string> rows = monkeyRows();
    for (const char* scene : {"SceneMenu1BaconEggMuffinStep1", "SceneMenu1BaconEggMuffinStep2"}) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), scene), rows.end()) << scene << " is not registered";
    }
}

// A failing run must be repeatable to be mended: the same options give the same run.
TEST(MonkeyHarness, SameSeedSameRun) {
    MonkeyOptions options;
    options.seed = 7;
    options.minutes = 0.5;
    const MonkeyReport a = runMonkey(options);
    const MonkeyReport b = runMonkey(options);
    EXPECT_EQ(a.actions, b.actions);
    EXPECT_EQ(a.scenesSeen, b.scenesSeen);
    EXPECT_EQ(a.lastActions, b.lastActions);
    options.seed = 8;
    EXPECT_NE(runMonkey(options).lastActions, a.lastActions);
}

// The harness fails on what the engine reports: a scene that names a picture nobody has.
TEST(MonkeyHarness, CountsEngineErrors) {
    MonkeyOptions options;
    options.startScene = "MonkeyBrokenScene";
    options.minutes = 0.05;
    const MonkeyReport report = runMonkey(options);
    EXPECT_TRUE(report.started);
    EXPECT_GT(report.errors, 0);
    EXPECT_FALSE(report.ok());
    EXPECT_NE(report.summary(options).find("gfx/Monkey/NoSuchPicture.png"), std::string::npos)
        << report.summary(options);
}

TEST(MonkeyHarness, UnknownStartSceneIsAFailure) {
    MonkeyOptions options;
    options.startScene = "SceneThatDoesNotExist";
    options.minutes = 0.05;
    EXPECT_FALSE(runMonkey(options).ok());
}

}  // namespace
