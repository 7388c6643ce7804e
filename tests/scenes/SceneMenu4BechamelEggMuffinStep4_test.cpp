// Bechamel egg muffin, the tray, played: four cups, a piece of toast into each, the bechamel
// poured into the cups in order, and the way into the oven.
#include <gtest/gtest.h>

#include <string>

#include "scenes/TrayScreenTest.h"
#include "scenes/kitchen/SceneMenu4BechamelEggMuffinStep4.h"

namespace {

// The tray scene is played in three stages that must follow in order: four cups dragged into the
// holes, four pieces of toast into the cups, then a bowl poured four times. The helpers cupsIn and
// toastIn each finish one stage and wait until the next one's things are in place. Cups and toast
// keep their own index as hole number, while the pours fill the holes in sequence, wherever on the
// tray the bowl is dropped. After the last pour the scene records itself in CustomVar::callerScene
// and hands over to the oven.
const std::string kDir = "gfx/SceneMenu4BechamelEggMuffinStep4/";
const std::string kTrayToast = kDir + "RotiLoyangBelakang.png";
const std::string kTrayBechamel = kDir + "AdonanLoyang.png";
const std::string kBowl = kDir + "MangkokBelakang.png";
const std::string kBowlShadow = kDir + "MangkokBayangan.png";
// Holes 0 and 3 share one picture and holes 1 and 2 the other, so a picture alone does not prove
// which hole was filled; the position has to be checked too.
const std::string kTrayCupBack[4] = {
    kDir + "PaperCupLoyangUnguBelakang.png", kDir + "PaperCupLoyangBiruBelakang.png",
    kDir + "PaperCupLoyangBiruBelakang.png", kDir + "PaperCupLoyangUnguBelakang.png"};

constexpr eng::Vec2 kCupPick[4] = {{780, 300}, {774, 165}, {994, 300}, {994, 160}};
constexpr eng::Vec2 kToastAt[4] = {{975, 279}, {800, 240}, {782, 241}, {957, 241}};
constexpr eng::Vec2 kBowlAt{898, 274};
// Taken from the scene's own tray layout, so the drop point follows if the tray is moved there.
constexpr eng::Vec2 kOnTray = SceneMenu4BechamelEggMuffinStep4::kTray.backAt;
constexpr eng::Vec2 kOnSunkTray{323, 60};
constexpr eng::Vec2 kNowhere{700, 560};

class BechamelStep4Test : public TrayScreenTest<SceneMenu4BechamelEggMuffinStep4> {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 4;
        // Differs from the 4 that this scene writes on its way to the oven, so a test can tell
        // both when the value is written and that leaving early does not write it.
        CustomVar::callerScene = 1;  // what an earlier dish left behind
    }
    void start() {
        startScene("SceneMenu4BechamelEggMuffinStep4");
        wait(1.6);  // tray and cups are in
    }
    void cupsIn() {
        for (const eng::Vec2 p : kCupPick) drag(p, kOnTray, 0.2);
        wait(2.2);  // the toast has come
    }
    void toastIn() {
        for (const eng::Vec2 p : kToastAt) drag(p, kOnTray, 0.2);
        wait(2.2);  // the bowl has come and the tray has sunk
    }
    void pourOnce(eng::Vec2 at = kOnSunkTray) {
        drag(kBowlAt, at, 0.2);
        wait(3.3);  // the bowl is back
    }
    int filled() const { return countShown(kTrayBechamel); }
    size_t loops() { return game().audioLog().activeLoops().size(); }
};

TEST_F(BechamelStep4Test, CupsAndToast_EachGoesToTheHoleOfItsOwnIndex) {
    start();
    EXPECT_EQ(countEffect("sfx/menu1_step4.ogg"), 1);
    cupsIn();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(holeShows(kTrayCupBack[k], k)) << k;
    EXPECT_EQ(countEffect("sfx/menu4_step5.ogg"), 1);
    drag(kToastAt[3], kNowhere, 0.2);
    EXPECT_NE(shownAt(kDir + "Roti1.png", kToastAt[3]), nullptr) << "a miss jumps back";
    // Piece 3 dropped in the tray's far corner still lands in hole 3.
    drag(kToastAt[3], {100, 80}, 0.2);
    wait(1.05);
    EXPECT_TRUE(holeShows(kTrayToast, 3));
    EXPECT_EQ(countShown(kTrayToast), 1);
    for (int k = 0; k < 3; ++k) drag(kToastAt[k], kOnTray, 0.2);
    for (int i = 0; i < 3; ++i) tap(kOnTray);
    wait(2.2);
    EXPECT_EQ(countShown(kTrayToast), 4);
    EXPECT_EQ(countEffect("sfx/menu4_step6.ogg"), 1) << "the pouring starts once";
    // Four cups and four pieces of toast, one sound each; the extra taps add none.
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 8);
}

TEST_F(BechamelStep4Test, Pouring_FillsInOrderRaisesTheTrayOnceAndGoesToTheOvenOnce) {
    start();
    cupsIn();
    toastIn();
    drag(kBowlAt, kNowhere, 0.2);
    EXPECT_NE(shownAt(kBowl, kBowlAt), nullptr) << "a miss jumps straight back";
    EXPECT_TRUE(shown(kBowlShadow));
    const float trayY = screenPos(find("gfx/LoyangBelakang.png")).y;
    // The tray's height tells the stage: 25 while sunk, 125 for the last two cups, 225 once it has
    // come fully up.
    EXPECT_EQ(trayY, 25.f);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        // Alternates between two drop points to show that the place on the tray does not choose
        // the cup.
        drag(kBowlAt, f % 2 ? kOnSunkTray : eng::Vec2{150, 0}, 0.2);
        wait(1.0);
        EXPECT_EQ(loops(), 1u);
        // The holes move with the tray: pours 0 and 1 land 220 below the holes' normal places,
        // pours 2 and 3 only 120 below, as the tray has risen by 100.
        EXPECT_NE(shownAt(kTrayBechamel, kHoles[f] - eng::Vec2(0, 220 - (f >= 2 ? 100 : 0))), nullptr);
        EXPECT_EQ(filled(), f + 1);
        // Leaves the loop early after the last pour, because the tray's final rise and the scene
        // switch would otherwise pass before they can be checked.
        if (f == 3) break;
        wait(2.3);
        EXPECT_EQ(loops(), 0u);
        // Touch ends while the bowl is away do not raise the tray again.
        tap(kNowhere);
        tap(kNowhere);
        wait(0.5);
    }
    EXPECT_EQ(screenPos(find("gfx/LoyangBelakang.png")).y, 125.f);
    wait(2.8);
    // Guards the position check below: the tray must still exist, so the scene may not have
    // switched yet.
    ASSERT_NE(find("gfx/LoyangBelakang.png"), nullptr);
    EXPECT_EQ(screenPos(find("gfx/LoyangBelakang.png")).y, 225.f);
    // The value changes only shortly before the switch: still 1 at 3.8 seconds after the last
    // drop, 4 at 4.4, and the oven is running at 5.0.
    EXPECT_EQ(CustomVar::callerScene, 1);
    wait(0.6);
    EXPECT_EQ(CustomVar::callerScene, 4);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep4");
    EXPECT_EQ(countEffect("sfx/tuang_adonan.ogg"), 4);
    EXPECT_TRUE(shown("gfx/Oven/LoyangMenu4.png")) << "the oven shows this recipe's tray";
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BechamelStep4Test, SecondFinger_NeitherTakesNorDropsTheBowl) {
    start();
    cupsIn();
    toastIn();
    down(kBowlAt, 0);
    move(kNowhere, 0);
    // The bowl is away with the first finger, so this touch finds its home empty, and lifting over
    // the tray must pour nothing.
    down(kBowlAt, 1);
    move(kOnSunkTray, 1);
    up(kOnSunkTray, 1);
    EXPECT_EQ(filled(), 0);
    move(kOnSunkTray, 0);
    up(kOnSunkTray, 0);
    wait(1.1);
    EXPECT_EQ(filled(), 1);
}

TEST_F(BechamelStep4Test, LeavePopup_YesFreesTheSeatAndLeavesTheOvenAlone) {
    start();
    leaveThroughThePopup(0);
    EXPECT_EQ(CustomVar::callerScene, 1);
}

}  // namespace
