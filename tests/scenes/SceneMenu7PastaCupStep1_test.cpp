// Pasta cup, the stove, played: the power button, the pack poured into the boiling water, the
// stove switched off, the strainer scooping the pasta and tipping it into the bowl, and the switch
// to step 2.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

const std::string kPic = "gfx/SceneMenu7PastaCupStep1/";
const std::string kPack = kPic + "PastaBelakang.png";
const std::string kStrainer = kPic + "SaringanBelakang.png";
const std::string kStrainedPasta = kPic + "PastaMangkok.png";
const std::string kRawPasta = kPic + "PastaPanci.png";
const std::string kCookedPasta = kPic + "PastaPanci2.png";
const std::string kHint = kPic + "Petunjuk.png";
const std::string kFlame = kPic + "Api.png";
const std::string kPowerOn = "gfx/Button/ButtonPower2.png";
const std::string kBoiling = "sfx/mendidih.ogg";
const std::string kClick = "sfx/klek.ogg";

constexpr eng::Vec2 kPower{451, 95};
constexpr eng::Vec2 kPackHome{763, 368};
constexpr eng::Vec2 kPot{255, 305};
constexpr eng::Vec2 kStrainerHome{878, 371};
constexpr eng::Vec2 kStrainerRim{950, 490};  // on the front rim, above the back's box
constexpr eng::Vec2 kStrainerFull{255, 455};
constexpr eng::Vec2 kBowl{962, 151};
constexpr eng::Vec2 kAway{600, 560};  // over nothing

class PastaCupStoveTest : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 7;
    }
    void start() {
        startScene("SceneMenu7PastaCupStep1");
        wait(0.1);
    }
    eng::Vec2 at(const std::string& picture) const { return screenPos(find(picture)); }
    bool near(const std::string& picture, eng::Vec2 p) const { return at(picture).distance(p) < 0.5f; }
    int loops() const { return static_cast<int>(platform_->audioLog().activeLoops().size()); }
    void switchOn() {
        tap(kPower);
        wait(1.1);  // the pack has slid in
    }
    // Pours the pack and waits until the arrow points at the switch again.
    void pour() {
        drag(kPackHome, kPot, 0.2);
        wait(5.7);
    }
    void switchOff() {
        tap(kPower);
        wait(1.6);  // strainer and bowl have come, the scene takes touches again
    }
    void scoop() {
        drag(kStrainerHome, kPot, 0.2);
        wait(1.8);
    }
    void toStrainer() {
        start();
        switchOn();
        pour();
        switchOff();
    }
};

TEST_F(PastaCupStoveTest, Opening_GameplayMusicVoicesAndNothingToTakeBeforeTheStoveIsOn) {
    start();
    const std::string music = platform_->audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;
    wait(2.1);
    EXPECT_EQ(countEffect("sfx/bell3.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/title_menu7.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/menu7_step1.ogg"), 1);
    EXPECT_GT(at(kPack).x, 1136.f);
    EXPECT_GT(at(kStrainer).x, 1136.f);
    // The arrow blinks at the switch; dragging where the pack will rest takes nothing.
    EXPECT_GT(find(kHint)->getNumberOfRunningActions(), 0u);
    drag(kPackHome, kPot, 0.2);
    wait(2.0);
    EXPECT_FALSE(eng::probe::isShown(find(kRawPasta)));
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PastaCupStoveTest, Power_APressWhileThePopupIsOpenDoesNothing) {
    start();
    openLeavePopup();
    clearLogs();
    tap(kPower);
    EXPECT_EQ(countEffect(kClick), 0);
    EXPECT_EQ(countEffect(kBoiling), 0);
    EXPECT_FALSE(shown(kPowerOn)) << "the switch still shows the stove off";
    pressNo();
    switchOn();
    EXPECT_EQ(countEffect(kClick), 1);
    EXPECT_EQ(countEffect(kBoiling), 1);
    EXPECT_EQ(loops(), 1);
    EXPECT_TRUE(shown(kPowerOn));
    EXPECT_NEAR(find(kFlame)->getScale(), 1.f, 1e-4f);
    EXPECT_TRUE(near(kPack, kPackHome));
}

TEST_F(PastaCupStoveTest, Pack_AMissJumpsBackAndASecondFingerTakesNothing) {
    start();
    switchOn();
    drag(kPackHome, kAway, 0.2);
    EXPECT_TRUE(near(kPack, kPackHome));
    // A second finger neither drops nor moves the pack the first one holds.
    down(kPackHome, 0);
    move(kAway, 0);
    down(kAway, 1);
    move(kPot, 1);
    up(kPot, 1);
    EXPECT_TRUE(near(kPack, kAway));
    move(kPot, 0);
    up(kPot, 0);
    wait(1.6);
    EXPECT_TRUE(eng::probe::isShown(find(kRawPasta)));
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
}

TEST_F(PastaCupStoveTest, Power_TheSwitchWaitsForThePastaToCookAndStopsTheBoilingOnce) {
    start();
    switchOn();
    drag(kPackHome, kPot, 0.2);
    wait(5.0);
    clearLogs();
    tap(kPower);  // still cooking: the switch is off limits
    EXPECT_EQ(countEffect(kClick), 0);
    EXPECT_EQ(loops(), 1);
    wait(0.7);
    EXPECT_GT(find(kHint)->getNumberOfRunningActions(), 0u) << "the arrow points at the switch again";
    EXPECT_GT(find(kCookedPasta)->getOpacity(), 200);
    tap(kPower);
    EXPECT_EQ(countEffect(kClick), 1);
    EXPECT_EQ(loops(), 0);
    EXPECT_FALSE(shown(kPowerOn));
    // Touches are declined while the strainer and the bowl arrive; further presses do nothing.
    drag(screenPos(find(kStrainer)), kPot, 0.2);
    tap(kPower);
    wait(1.6);
    EXPECT_EQ(countEffect(kClick), 1);
    EXPECT_EQ(countEffect(kBoiling), 0) << "the boiling never starts again";
    EXPECT_TRUE(near(kStrainer, kStrainerHome));
    EXPECT_FALSE(eng::probe::isShown(find(kStrainedPasta)));
}

TEST_F(PastaCupStoveTest, Strainer_WrongDropsJumpBackAndTheRimIsAHandle) {
    toStrainer();
    tap(kAway);
    drag(kStrainerHome, kBowl, 0.2);  // empty: the bowl does not take it
    EXPECT_TRUE(near(kStrainer, kStrainerHome));
    drag(kStrainerRim, kPot, 0.2);
    wait(1.8);
    EXPECT_TRUE(near(kStrainer, kStrainerFull));
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
    drag(kStrainerFull, kPot, 0.2);  // full: the pot does not take it again
    EXPECT_TRUE(near(kStrainer, kStrainerFull));
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
    EXPECT_EQ(sceneName(), "SceneMenu7PastaCupStep1");
}

TEST_F(PastaCupStoveTest, Strainer_TheBowlTakesThePastaAndStep2FollowsOnce) {
    toStrainer();
    scoop();
    EXPECT_FALSE(eng::probe::isShown(find(kCookedPasta)));
    EXPECT_TRUE(shownAt(kStrainedPasta, kStrainerFull + eng::Vec2(0, -61)) != nullptr);
    clearLogs();
    drag(kStrainerFull, kBowl, 0.2);
    // Touches after the last drop are declined and start nothing more.
    for (int i = 0; i < 3; ++i) tap(kStrainerHome);
    wait(1.1);
    EXPECT_TRUE(shownAt(kStrainedPasta, {960, 178}) != nullptr) << "the pasta is in the bowl";
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
    wait(2.0);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 2) << "everything leaves with the sound twice";
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu7PastaCupStep1");
    wait(0.4);
    EXPECT_EQ(sceneName(), "SceneMenu7PastaCupStep2") << "step 2 follows at once";
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PastaCupStoveTest, LeavePopup_YesFreesTheSeatAndSilencesTheStove) {
    start();
    switchOn();
    leaveThroughThePopup(0);
    EXPECT_EQ(loops(), 0);
}

}  // namespace
