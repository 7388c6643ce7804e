// Baked cheese potato, the first kitchen scene, played: the raw potatoes into the boiling pot, the
// strainer scooping them out and tipping them into the bowl, and the way on to the cutting board.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

// Plays the potato boiling scene from the tray to the change to the cutting board. Two raw
// potatoes dropped in the pot start the cooking, which sends the tray away and brings the
// strainer; the strainer must scoop at the pot before it can tip into the bowl, and the tip ends
// the scene. start, potatoesIn and scoop carry a test along that path and must be called in that
// order. The boiling loop runs beside it all, so several tests count its starts and stops as well
// as the pictures.
const std::string kPic = "gfx/SceneMenu6BakedCheesePotatoStep1/";
const std::string kRaw = kPic + "KentangMentah.png";
const std::string kRawShadow = kPic + "KentangMentahBayangan.png";
const std::string kCooked = kPic + "KentangMatang.png";
const std::string kStrainer = kPic + "SaringanBelakang.png";
const std::string kTray = kPic + "KentangMentahAlas.png";
const std::string kBowl = kPic + "MangkokKentangBelakang.png";
const std::string kBoiling = "sfx/mendidih.ogg";

// Potato 0 ends up at {185, 250} in the pot and potato 1 at {325, 250}, wherever on the pot they
// are dropped.
constexpr eng::Vec2 kRawAt[2] = {{825, 282}, {988, 243}};
constexpr eng::Vec2 kPot{254, 307};
constexpr eng::Vec2 kStrainerHome{745, 400};
constexpr eng::Vec2 kStrainerOverPot{254, 500};  // the basket hangs in the pot
constexpr eng::Vec2 kStrainerOverBowl{945, 300};
// Where the full strainer waits after scooping. Later drags must start here and not at
// kStrainerHome.
constexpr eng::Vec2 kStrainerAfterScoop{334, 632};
constexpr eng::Vec2 kNowhere{600, 500};  // clear of the pot and the bowl
constexpr eng::Vec2 kBowlTargets[2] = {{896, 218}, {993, 205}};

class PotatoStep1Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 6;
    }
    void start() {
        startScene("SceneMenu6BakedCheesePotatoStep1");
        wait(1.1);  // the tray and the potatoes have slid in
    }
    // Null as soon as the potato is away from its place on the tray.
    eng::Node* rawAt(int i) const { return shownAt(kRaw, kRawAt[i]); }
    eng::Node* strainer() const { return find(kStrainer); }
    // Both potatoes into the pot; the strainer is at home and takes touches 4.5 s after the second.
    void potatoesIn() {
        drag(kRawAt[0], kPot, 0.2);
        drag(kRawAt[1], kPot, 0.2);
        wait(4.6);
    }
    void scoop() {
        drag(kStrainerHome, kStrainerOverPot, 0.2);
        // Lets the strainer finish its move to kStrainerAfterScoop; it takes no touches until
        // then.
        wait(1.8);
    }
    // Returns a number so that two places can be added up and checked together.
    int cookedShownAt(eng::Vec2 p) const { return shownAt(kCooked, p) ? 1 : 0; }
};

TEST_F(PotatoStep1Test, Opening_GameplayMusicVoicesAndTheBoilingLoopOnce) {
    startScene("SceneMenu6BakedCheesePotatoStep1");
    const std::string music = platform_->audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;
    EXPECT_GT(screenPos(find(kTray)).x, 1136.f);
    wait(1.05);
    EXPECT_NEAR(screenPos(find(kTray)).distance({896, 260}), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/bell3.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/title_menu6.ogg"), 1);
    EXPECT_EQ(countEffect(kBoiling), 0);
    // The loop is still silent at 1.05 s and running once at 3.15 s.
    wait(2.1);
    EXPECT_EQ(countEffect("sfx/menu6_step1.ogg"), 1);
    EXPECT_EQ(countEffect(kBoiling), 1);
    EXPECT_EQ(loopsPlaying(), 1);
    EXPECT_GT(screenPos(strainer()).x, 1136.f) << "the strainer waits off stage";
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PotatoStep1Test, Potatoes_AMissJumpsBackWithItsShadowAndAPotatoInThePotStaysThere) {
    start();
    drag(kRawAt[1], kNowhere, 0.2);
    EXPECT_NE(rawAt(1), nullptr) << "back where its drag began";
    EXPECT_EQ(countShown(kRawShadow), 2);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 0);

    drag(kRawAt[0], kPot, 0.2);
    EXPECT_EQ(countShown(kRawShadow), 1) << "the shadow stays behind on the tray, hidden";
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    EXPECT_EQ(cookedShownAt({185, 250}), 1);
    // The potato in the pot is not taken again.
    ASSERT_NE(shownAt(kRaw, {185, 250}), nullptr);
    drag({185, 250}, kNowhere, 0.2);
    EXPECT_NE(shownAt(kRaw, {185, 250}), nullptr);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    // The one sound is from the opening; the tray would add a second when it leaves.
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1) << "one potato is not both";
}

TEST_F(PotatoStep1Test, Potatoes_CookingStartsOnceHoweverManyTouchesEnd) {
    start();
    // Drops the opening's sound, so the 1 expected below is the tray leaving.
    clearLogs();
    drag(kRawAt[0], kPot, 0.2);
    drag(kRawAt[1], kPot, 0.2);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    // The scene is frozen now, but the taps before it was would not start it again either.
    for (int i = 0; i < 5; ++i) tap(kNowhere);
    wait(1.1);
    // 896 + 850 = 1746. A second start would have pushed the tray further or sounded again.
    EXPECT_NEAR(screenPos(find(kTray)).x, 896.f + 850.f, 0.01f) << "the tray left once";
    wait(3.5);
    EXPECT_NEAR(screenPos(strainer()).distance(kStrainerHome), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/menu6_step2.ogg"), 1);
    for (int i = 0; i < 3; ++i) tap(kNowhere);
    // Longer than the 4.5 s the sequence takes, so a repeated start would have shown itself by
    // now.
    wait(5.0);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/menu6_step2.ogg"), 1);
    EXPECT_NEAR(screenPos(strainer()).distance(kStrainerHome), 0.f, 0.01f);
}

TEST_F(PotatoStep1Test, Potatoes_ASecondFingerNeitherTakesNorDropsTheFirstOnesPotato) {
    start();
    down(kRawAt[0], 0);
    move(kNowhere, 0);
    // Finger 0 is holding potato 0, so this touch is refused even though potato 1 lies free under
    // it.
    down(kRawAt[1], 1);
    move(kPot, 1);
    up(kPot, 1);
    EXPECT_NE(rawAt(1), nullptr) << "the second finger took nothing";
    EXPECT_NE(shownAt(kRaw, kNowhere), nullptr) << "potato 0 is still held";
    move(kPot, 0);
    up(kPot, 0);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    // Potato 0 takes its own spot, and the other spot stays empty because finger 1 never dropped
    // anything.
    EXPECT_EQ(cookedShownAt({185, 250}), 1);
    EXPECT_EQ(cookedShownAt({325, 250}), 0);
}

TEST_F(PotatoStep1Test, Strainer_ScoopsBeforeItTipsAndIsNotTakenWhileItMoves) {
    start();
    potatoesIn();
    // Full only after a scoop: the bowl is not there yet, and a miss snaps back.
    drag(kStrainerHome, kNowhere, 0.2);
    EXPECT_NEAR(screenPos(strainer()).distance(kStrainerHome), 0.f, 0.01f);
    drag(kStrainerHome, kStrainerOverPot, 0.2);
    wait(0.3);
    // Tries to grab the strainer at its momentary position, halfway through the scoop.
    drag(screenPos(strainer()), kNowhere, 0.2);
    wait(1.5);
    EXPECT_NEAR(screenPos(strainer()).distance(kStrainerAfterScoop), 0.f, 0.01f) << "not taken while moving";
    // Two potatoes dropping in and one scoop make three. The refused drag adds none.
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 3);
    EXPECT_EQ(cookedShownAt({185, 250}) + cookedShownAt({325, 250}), 0) << "out of the pot";
    // The bowl has come in by the time the scoop is over, ready for the tip.
    EXPECT_NEAR(screenPos(find(kBowl)).distance({945, 184}), 0.f, 0.01f);

    // Full: back onto the pot snaps back.
    drag(kStrainerAfterScoop, kStrainerOverPot, 0.2);
    EXPECT_NEAR(screenPos(strainer()).distance(kStrainerAfterScoop), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 3);
    EXPECT_EQ(cookedShownAt(kBowlTargets[0]), 0);
}

TEST_F(PotatoStep1Test, Strainer_TheBasketItselfTakesItAndTheTipEndsTheSceneWithTheLoopStoppedOnce) {
    start();
    potatoesIn();
    scoop();
    // Taken by its basket, which hangs below the handle.
    drag({266, 364}, kStrainerOverBowl, 0.2);
    wait(1.2);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 1);
    EXPECT_EQ(cookedShownAt(kBowlTargets[0]) + cookedShownAt(kBowlTargets[1]), 2);
    EXPECT_EQ(stopsOf(kBoiling), 0);
    EXPECT_EQ(sceneName(), "SceneMenu6BakedCheesePotatoStep1");
    // At 1.2 s after the drop the loop still plays, at 2.1 s it has stopped, and at 2.7 s the next
    // scene is up.
    wait(0.9);
    EXPECT_EQ(stopsOf(kBoiling), 1);
    EXPECT_EQ(loopsPlaying(), 0);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu6BakedCheesePotatoStep2");
    // Still one stop: leaving the scene does not stop the loop a second time.
    EXPECT_EQ(stopsOf(kBoiling), 1);
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PotatoStep1Test, LeavePopup_SilencesTheBoilingNoKeepsItSilentYesGoesToTheDiningRoom) {
    start();
    // With the 1.1 s in start() this makes 3.2 s, by when the pot is boiling.
    wait(2.1);
    ASSERT_EQ(loopsPlaying(), 1);
    openLeavePopup();
    EXPECT_EQ(loopsPlaying(), 0);
    pressNo();
    wait(3.0);
    EXPECT_EQ(countEffect(kBoiling), 1) << "No does not restart the boiling";
    drag(kRawAt[0], kPot, 0.2);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1) << "the scene goes on";
    clearLogs();
    leaveThroughThePopup(0);
}

TEST_F(PotatoStep1Test, LeavePopup_OpenedBeforeThePotBoilsKeepsItSilent) {
    startScene("SceneMenu6BakedCheesePotatoStep1");
    // The popup opens before the loop has started, so it must also prevent the start that is still
    // to come, not just stop a running loop.
    openLeavePopup();
    wait(3.0);
    EXPECT_EQ(countEffect(kBoiling), 0);
    EXPECT_EQ(loopsPlaying(), 0);
}

}  // namespace
