// The settings dialog: links that work while the panel slides in, the back key doing nothing,
// and the close button back to the title menu, after which nothing else answers.

#include <string>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "support/GameTest.h"

namespace {

constexpr const char* kClose = "gfx/Button/ButtonClose1.png";
constexpr const char* kPanel = "gfx/DialogSetting/Panel.png";

// One link button: its picture, its screen height once the panel rests, and the host method a tap
// must call. The height is compared exactly after the slide.
struct Link {
    const char* picture;
    float restingY;
    const char* hostMethod;
};
const Link kLinks[] = {
    {"gfx/Button/ButtonRate1.png", 447, "showRate"},
    {"gfx/Button/ButtonMore1.png", 374, "showMore"},
    {"gfx/Button/ButtonMail1.png", 300, "showMail"},
    {"gfx/Button/ButtonFacebook1.png", 227, "showFacebook"},
    {"gfx/Button/ButtonTwet1.png", 154, "showTwitter"},
};

eng::Director* director() {
    return eng::Director::getInstance();
}

}  // namespace

using DialogSettingTest = GameTest;

class DialogSettingLinkTest : public GameTest, public ::testing::WithParamInterface<Link> {};

// After 0.3 seconds the button is still more than 10 units above its resting place, so the tap has
// to hit a moving target; its position is read right at the tap.
TEST_P(DialogSettingLinkTest, Link_ReachesTheHostWhileThePanelSlidesIn) {
    const Link& link = GetParam();
    startScene("DialogSetting");
    wait(0.3);
    const eng::Node* button = find(link.picture);
    ASSERT_NE(button, nullptr);
    ASSERT_GT(screenPos(button).y, link.restingY + 10) << "still sliding in";
    // Drops the logEvent and hideBanner calls made on opening, so that the lists below hold the
    // tap's effects alone.
    clearLogs();
    tap(screenPos(button));
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{link.hostMethod}));
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sfx/touch.ogg"}));

    wait(1.0);
    EXPECT_EQ(screenPos(button), eng::Vec2(243, link.restingY));
    EXPECT_EQ(sceneName(), "DialogSetting");
}

INSTANTIATE_TEST_SUITE_P(EveryLink, DialogSettingLinkTest, ::testing::ValuesIn(kLinks),
                         [](const ::testing::TestParamInfo<Link>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // so two links may not share a host method.
                             return std::string(info.param.hostMethod);
                         });

TEST_F(DialogSettingTest, Opening_LogsHidesTheBannerAndStartsTheTheme) {
    startScene("DialogSetting");
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"logEvent", "hideBanner"}));
    EXPECT_TRUE(eng::audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(game().audioLog().currentMusic(), "sfx/theme.ogg");
    // Long enough for the slide to end; the panel must then lie wholly within the 1136 by 640
    // screen.
    wait(1.1);
    EXPECT_EQ(screenPos(find(kPanel)), eng::Vec2(573, 312));
    const eng::Rect box = eng::probe::worldBoundingBox(find(kPanel));
    EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= 1136 && box.minY() >= 0 && box.maxY() <= 640);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(DialogSettingTest, BackKey_DoesNotCloseTheDialog) {
    startScene("DialogSetting");
    // Lets the panel settle first, so the back key meets the finished dialog.
    wait(1.2);
    clearLogs();
    back();
    wait(1.0);
    EXPECT_EQ(sceneName(), "DialogSetting");
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(hostMethods().empty());
}

TEST_F(DialogSettingTest, Close_SlidesThePanelOutAndFadesToTheTitleMenu) {
    startScene("DialogSetting");
    wait(1.2);
    // Compared again at the end, since earlier scene changes may already have purged the cache.
    const int purges = director()->getTextureCache()->purgeCount();
    const eng::Node* panel = find(kPanel);
    clearLogs();
    tapPicture(kClose);
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 1);
    // The panel is examined now, while the dialog still exists during the fade; after the scene
    // change the pointer may no longer be used.
    wait(0.2);
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_LT(screenPos(panel).y, 312.f - 100.f) << "the panel leaves downwards during the fade";
    wait(0.4);
    EXPECT_EQ(sceneName(), "SceneMenu");
    EXPECT_EQ(director()->getTextureCache()->purgeCount(), purges) << "the dialog keeps the texture cache";
}

TEST_F(DialogSettingTest, Close_IgnoresEveryButtonTappedInTheSameFrame) {
    startScene("DialogSetting");
    wait(1.2);
    clearLogs();
    const eng::Vec2 close = screenPos(find(kClose));
    const eng::Vec2 rate = screenPos(find(kLinks[0].picture));
    // Three fingers go down before one frame runs, close first. The first touch must shut out both
    // the second touch on close and the one on the rate link.
    game().touchDown(close, 0);
    game().touchDown(close, 1);
    game().touchDown(rate, 2);
    frame();
    game().touchUp(close, 0);
    game().touchUp(close, 1);
    game().touchUp(rate, 2);
    frame();
    EXPECT_EQ(countHost("showRate"), 0);
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 1);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu");
    // The title menu logs its name when it opens, so a count of 2 would reveal a second scene
    // change hidden behind the same final scene name.
    int menusBuilt = 0;
    for (const eng::HostCall& call : game().hostLog().calls()) {
        if (call.method == "logEvent" && call.argument == "SceneMenu") ++menusBuilt;
    }
    EXPECT_EQ(menusBuilt, 1);
}
