// The title menu: its opening, buttons, music toggle, title and character taps, icon swap, the
// exit panel, and that a closing title menu answers nothing more.

#include <string>
#include <vector>

#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "scenes/common/SceneRegistry.h"
#include "support/GameTest.h"

namespace {

// Tap points and node positions are written for a screen 640 units high. A taller screen shifts
// them up by half of the extra height, so at 852 the offset is (852 - 640) / 2 = 106 and the
// more-apps button moves from y 77 to 183.
constexpr eng::Vec2 kPlay{618, 143};
constexpr eng::Vec2 kMoreApps{1059, 77};
constexpr eng::Vec2 kSetting{42, 589};
constexpr eng::Vec2 kMusic{124, 589};
constexpr eng::Vec2 kTitle{622, 369};
constexpr eng::Vec2 kChara{171, 206};
constexpr eng::Vec2 kCloseExitShown{905, 489};
constexpr eng::Vec2 kExitPanelShown{568, 320};
// Parked is exactly one 640-unit screen height above the shown position (320 + 640 = 960). A panel
// that fits the screen when shown is therefore wholly out of view when parked.
constexpr eng::Vec2 kExitPanelParked{568, 960};
// Inside the play button, outside the rate button that covers most of it while the panel is open.
constexpr eng::Vec2 kPlayBesideReview{718, 110};

constexpr const char* kExitPanel = "gfx/DialogExit/Panel.png";
constexpr const char* kMusicOffPicture = "gfx/Button/ButtonMusic3.png";

bool musicPlaying() {
    return eng::audio()->isBackgroundMusicPlaying();
}
eng::Director* director() {
    return eng::Director::getInstance();
}

}  // namespace

class SceneMenuTest : public GameTest {
protected:
    // The title menu with every button popped in.
    void startMenu() {
        startScene("SceneMenu");
        // At 2.7 s the buttons answer taps, but the spoken title line and the theme music start
        // only at about 3 s. Tests that need the music wait another 0.5 s after this.
        wait(2.7);
    }
    // One of three recordings may be spoken, so the sum counts spoken lines without depending on
    // which one was picked.
    int titleLinesSpoken() const {
        return countEffect("sfx/title_sub1.ogg") + countEffect("sfx/title_sub2.ogg") +
               countEffect("sfx/title_sub3.ogg");
    }
    int logged(const std::string& sceneClass) {
        int n = 0;
        for (const eng::HostCall& call : game().hostLog().calls()) {
            if (call.method == "logEvent" && call.argument == sceneClass) ++n;
        }
        return n;
    }
    eng::Vec2 exitPanelAt() const { return screenPos(find(kExitPanel)); }
    // Two fingers tap `point` together: both go down in one frame and lift off in the next.
    void tapWithTwoFingers(eng::Vec2 point) {
        // Both touches must be queued before the frame runs. With a frame between them the second
        // finger would arrive after the first was handled, and the same-frame case would go
        // untested.
        game().touchDown(point, 0);
        game().touchDown(point, 1);
        frame();
        game().touchUp(point, 0);
        game().touchUp(point, 1);
        frame();
    }
};

TEST_F(SceneMenuTest, Opening_LogsHidesTheBannerAndSpeaksTheTitle) {
    startScene("SceneMenu");
    // The first interstitial request never reaches the host.
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"logEvent", "hideBanner"}));
    EXPECT_EQ(logged("SceneMenu"), 1);
    EXPECT_EQ(countEffect("sfx/title.ogg"), 1);
    EXPECT_EQ(exitPanelAt(), kExitPanelParked) << "parked at once";
    EXPECT_FALSE(find("gfx/BGTransparan.png")->isVisible());

    // The two waits bracket the 3 s mark: nothing is spoken or played at 2.9 s, and both the line
    // and the theme have started by 3.1 s.
    wait(2.9);
    EXPECT_EQ(titleLinesSpoken(), 0);
    EXPECT_FALSE(musicPlaying());
    wait(0.2);
    EXPECT_EQ(titleLinesSpoken(), 1);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(game().audioLog().currentMusic(), "sfx/theme.ogg");
}

class SceneMenuMusicSettingTest : public SceneMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneMenuMusicSettingTest, MusicToggle_StartsFromTheStoredSetting) {
    const bool musicOn = GetParam();
    // The setting has to be stored before the scene starts, because the test checks what the menu
    // makes of it while opening.
    GlobalVar::setMusicEnabled(musicOn);
    startScene("SceneMenu");
    // 3.2 s is past the moment the theme would start, so silence here comes from the setting and
    // not from checking too early.
    wait(3.2);
    const eng::Node* offState = find(kMusicOffPicture);
    // A missing picture counts as not shown, so the test accepts a menu that creates the off
    // picture only when needed. The null check must come first to protect isShown.
    EXPECT_EQ(offState != nullptr && eng::probe::isShown(offState), !musicOn);
    EXPECT_EQ(musicPlaying(), musicOn) << "the main theme stays silent with music off";
}

INSTANTIATE_TEST_SUITE_P(MusicOnAndOff, SceneMenuMusicSettingTest, ::testing::Bool());

TEST_F(SceneMenuTest, MusicToggle_SwitchesTheMusicAndStoresIt) {
    startMenu();
    wait(0.5);
    ASSERT_TRUE(musicPlaying());
    clearLogs();

    tap(kMusic);
    EXPECT_FALSE(GlobalVar::isMusicEnabled());
    EXPECT_FALSE(musicPlaying());
    EXPECT_TRUE(eng::probe::isShown(find(kMusicOffPicture)));

    tap(kMusic);
    EXPECT_TRUE(GlobalVar::isMusicEnabled());
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(game().audioLog().currentMusic(), "sfx/theme.ogg");
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 2);
}

TEST_F(SceneMenuTest, MoreApps_CallsTheHost) {
    startMenu();
    clearLogs();
    tap(kMoreApps);
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"showMore"}));
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 1);
    EXPECT_EQ(sceneName(), "SceneMenu");
}

TEST_F(SceneMenuTest, Setting_FadesToTheDialogShowingTheBannerAndPurgingTextures) {
    startMenu();
    wait(0.5);
    // The purge counter is compared with a reading taken before the tap, so purges made earlier,
    // while the menu was opening, do not matter.
    const int purges = director()->getTextureCache()->purgeCount();
    clearLogs();

    tap(kSetting);
    EXPECT_EQ(countHost("showBanner"), 1);
    EXPECT_EQ(director()->getTextureCache()->purgeCount(), purges + 1);
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 1);
    wait(0.6);
    EXPECT_EQ(sceneName(), "DialogSetting");
    EXPECT_TRUE(musicPlaying()) << "the music goes on into the dialog";
}

TEST_F(SceneMenuTest, Play_LeadsToTheRestaurantOrStaysUsableUntilItExists) {
    startMenu();
    clearLogs();
    tap(kPlay);
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 1);
    wait(0.6);
    // The outcome depends on whether the restaurant is registered in this build. If it is not, the
    // play tap must leave the menu open to input, which the more-apps and setting taps then prove.
    if (scene_registry::has("SceneRestaurant")) {
        EXPECT_EQ(sceneName(), "SceneRestaurant");
        return;
    }
    EXPECT_EQ(sceneName(), "SceneMenu");
    clearLogs();
    tap(kMoreApps);
    EXPECT_EQ(countHost("showMore"), 1);
    tap(kSetting);
    wait(0.6);
    EXPECT_EQ(sceneName(), "DialogSetting");
}

TEST_F(SceneMenuTest, ExitPanel_BackKeyOpensItAndOnlyCloseClosesIt) {
    startMenu();
    clearLogs();
    back();
    EXPECT_EQ(countEffect("sfx/moveDown.ogg"), 1);
    wait(0.6);
    EXPECT_EQ(exitPanelAt(), kExitPanelShown);
    const eng::Rect box = eng::probe::worldBoundingBox(find(kExitPanel));
    EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= 1136 && box.minY() >= 0 && box.maxY() <= 640);

    back();
    wait(0.6);
    // The log has not been cleared since the first back key, so a count still at 1 means the
    // second press played no sound.
    EXPECT_EQ(countEffect("sfx/moveDown.ogg"), 1) << "the back key does nothing while it is open";
    EXPECT_EQ(exitPanelAt(), kExitPanelShown);

    tap(kPlayBesideReview);
    tap(kMoreApps);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu");
    // With the panel open, taps on the menu behind it must have no effect: no scene change, and no
    // host call from more apps.
    EXPECT_EQ(countHost("showMore"), 0);
    EXPECT_EQ(countHost("showBanner"), 0);

    tapPicture("gfx/Button/ButtonReview1.png");
    EXPECT_EQ(countHost("showRate"), 1);

    tap(kCloseExitShown);
    wait(0.6);
    EXPECT_EQ(exitPanelAt(), kExitPanelParked);
    EXPECT_FALSE(find("gfx/BGTransparan.png")->isVisible());
    tap(kMoreApps);
    EXPECT_EQ(countHost("showMore"), 1);
}

TEST_F(SceneMenuTest, ExitPanel_TwoClosesBeforeItLeavesKeepItParkedAndReopenable) {
    startMenu();
    back();
    wait(0.6);
    tapWithTwoFingers(kCloseExitShown);
    wait(0.6);
    EXPECT_EQ(exitPanelAt(), kExitPanelParked);

    clearLogs();
    tap(kMoreApps);
    EXPECT_EQ(countHost("showMore"), 1) << "the title menu takes input again";

    back();
    wait(0.6);
    EXPECT_EQ(exitPanelAt(), kExitPanelShown);
}

TEST_F(SceneMenuTest, ExitPanel_ReopenedWhileLeavingEndsShown) {
    startMenu();
    back();
    wait(0.6);
    tap(kCloseExitShown);
    // After 0.1 s the panel is still sliding out, since the slide is given 0.6 s elsewhere. The
    // back key therefore has to overtake a running move, and the last close shows that the panel
    // still works afterwards.
    wait(0.1);
    back();
    wait(0.6);
    EXPECT_EQ(exitPanelAt(), kExitPanelShown);
    tap(kCloseExitShown);
    wait(0.6);
    EXPECT_EQ(exitPanelAt(), kExitPanelParked);
}

TEST_F(SceneMenuTest, ExitButton_EndsTheApplication) {
    startMenu();
    back();
    wait(0.6);
    tapPicture("gfx/Button/ButtonExitApp1.png");
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(game().audioLog().isEnded());
}

TEST_F(SceneMenuTest, Title_ReplaysOnlyAfterItsSpokenLineEnds) {
    startMenu();
    tap(kTitle);
    wait(3.0);  // 5.7 s: the first line may still be running
    tap(kTitle);
    EXPECT_EQ(countEffect("sfx/title.ogg"), 1);
    EXPECT_EQ(titleLinesSpoken(), 1);

    wait(1.2);  // every line has ended by 6.8 s
    tap(kTitle);
    EXPECT_EQ(countEffect("sfx/title.ogg"), 2);
    // The replayed line follows its tap by about 3 s, the same delay as in the opening.
    wait(3.1);
    EXPECT_EQ(titleLinesSpoken(), 2);
}

TEST_F(SceneMenuTest, Character_SpeaksWhenTappedAndNotWhileJumping) {
    startScene("SceneMenu");
    const auto charaLines = [this] {
        return countEffect("sfx/chara_menu1.ogg") + countEffect("sfx/chara_menu2.ogg");
    };
    // The taps fall at about 1.0, 2.1, 3.1 and 4.2 s. The first and third land during a jump and
    // are ignored. The second and fourth land after it, so the count goes 0, 1, 1, 2.
    wait(1.0);
    tap(kChara);
    EXPECT_EQ(charaLines(), 0) << "still on its opening jump";
    wait(1.1);
    tap(kChara);
    EXPECT_EQ(charaLines(), 1);
    wait(1.0);
    tap(kChara);
    EXPECT_EQ(charaLines(), 1);
    wait(1.1);
    tap(kChara);
    EXPECT_EQ(charaLines(), 2);
}

TEST_F(SceneMenuTest, Icon_ChangesEverySecond) {
    startScene("SceneMenu");
    const char* shown[] = {"gfx/SceneMenu/Icon3.png", "gfx/SceneMenu/Icon1.png", "gfx/SceneMenu/Icon2.png",
                           "gfx/SceneMenu/Icon3.png", "gfx/SceneMenu/Icon1.png"};
    // Starting at 0.5 s puts each check mid-second, away from the swaps. Five checks on three
    // icons also cover the wrap from Icon3 back to Icon1.
    wait(0.5);
    for (const char* picture : shown) {
        SCOPED_TRACE(picture);
        EXPECT_NE(find(picture), nullptr);
        wait(1.0);
    }
}

TEST_F(SceneMenuTest, Closing_TwoTapsInOneFrameHandOverOnce) {
    startMenu();
    const int purges = director()->getTextureCache()->purgeCount();
    clearLogs();
    // Two fingers lift off the setting button, and the back key comes, all in one frame.
    game().touchDown(kSetting, 0);
    game().touchDown(kSetting, 1);
    frame();
    game().touchUp(kSetting, 0);
    game().touchUp(kSetting, 1);
    // The key goes into the same frame as both releases, so the menu must already refuse it and
    // the second finger once the first release has begun the closing.
    game().keyDown(eng::KeyCode::Back);
    frame();
    game().keyUp(eng::KeyCode::Back);
    frame();
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/moveDown.ogg"), 0) << "the back key does nothing once closing";
    EXPECT_EQ(countHost("showBanner"), 1);
    EXPECT_EQ(director()->getTextureCache()->purgeCount(), purges + 1);
    wait(0.6);
    EXPECT_EQ(sceneName(), "DialogSetting");
    // A single log entry shows that the dialog was entered once, not once per finger.
    EXPECT_EQ(logged("DialogSetting"), 1);
}

// A 4:3 screen: 852 units high, so everything sits 106 higher and the bars fill the margins.
class SceneMenuTallScreenTest : public SceneMenuTest {
protected:
    // The base SetUp is not called, so the game is built directly at this height.
    void SetUp() override { setUpGame(852.f); }
};

TEST_F(SceneMenuTallScreenTest, Layout_OffsetButtonsWorkAndBarsCoverTheMargins) {
    startMenu();
    EXPECT_EQ(screenPos(find("gfx/SceneMenu/BG.jpg")), eng::Vec2(568, 426));
    EXPECT_EQ(screenPos(find("gfx/Button/ButtonMoreAppsOn.png")), eng::Vec2(1059, 183));
    const std::vector<eng::Node*> bars = findAll("gfx/FG.png");
    ASSERT_EQ(bars.size(), 2u);
    const eng::Rect a = eng::probe::worldBoundingBox(bars[0]);
    const eng::Rect b = eng::probe::worldBoundingBox(bars[1]);
    // The bars are told apart by their lower edges, so the test does not rely on the order findAll
    // returns them in.
    const eng::Rect& top = a.minY() > b.minY() ? a : b;
    const eng::Rect& bottom = a.minY() > b.minY() ? b : a;
    // The 640-unit picture area runs from 106 to 746 (852 - 106). Each bar must meet that edge
    // exactly, but may reach past the screen on its outer side.
    EXPECT_FLOAT_EQ(top.minY(), 746.f);
    EXPECT_GE(top.maxY(), 852.f);
    EXPECT_FLOAT_EQ(bottom.maxY(), 106.f);
    EXPECT_LE(bottom.minY(), 0.f);

    clearLogs();
    tap(kMoreApps.x, kMoreApps.y + 106);
    EXPECT_EQ(countHost("showMore"), 1);
    back();
    wait(0.6);
    EXPECT_EQ(exitPanelAt(), eng::Vec2(568, 426));
}
