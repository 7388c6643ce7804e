// Barbecue chicken cup, the cups scene, played: the cups from the two stacks into the tray, one
// spatula load into each, and the way into the oven.
#include <gtest/gtest.h>

#include <string>

#include "scenes/TrayScreenTest.h"
#include "scenes/kitchen/SceneMenu3BBQChickenCupStep3.h"

namespace {

const std::string kDir = "gfx/SceneMenu3BBQChickenCupStep3/";
// Indexed by cup: 0 and 1 are the left stack, 2 and 3 the right. Even numbers are top cups, odd
// ones the fronts, and cup / 2 gives the stack.
const std::string kCupPicture[4] = {kDir + "PaperCupUngu2.png", kDir + "PaperCupBiru1Depan.png",
                                    kDir + "PaperCupBiru2.png", kDir + "PaperCupUngu1Depan.png"};
// Indexed by stack: how a front cup looks once lifted. It is the picture of the other stack's top
// cup, so position has to settle which one is meant.
const std::string kTakenFront[2] = {kDir + "PaperCupBiru2.png", kDir + "PaperCupUngu2.png"};
const std::string kStackBack[2] = {kDir + "PaperCupBiru1Belakang.png", kDir + "PaperCupUngu1Belakang.png"};
const std::string kShadow = kDir + "PaperCupBayangan.png";
// Indexed by cup, which is also the hole it goes to. Two pictures serve four holes, so
// trayCupShown() checks the place as well.
const std::string kTrayCupBack[4] = {
    kDir + "PaperCupLoyangUnguBelakang.png", kDir + "PaperCupLoyangBiruBelakang.png",
    kDir + "PaperCupLoyangBiruBelakang.png", kDir + "PaperCupLoyangUnguBelakang.png"};
const std::string kTrayCupFilling = kDir + "AdonanLoyang.png";
const std::string kSpatula = kDir + "Spatula.png";
const std::string kBowl = kDir + "MangkokBesarBelakang.png";

// Where a finger picks each cup: the top cups above their stack's front, the fronts below.
constexpr eng::Vec2 kPick[4] = {{766, 300}, {774, 165}, {1001, 300}, {994, 160}};
constexpr eng::Vec2 kOnTray = SceneMenu3BBQChickenCupStep3::kTray.backAt;
constexpr eng::Vec2 kTrayCorner{110, 70};
constexpr eng::Vec2 kOffTray{760, 520};
constexpr eng::Vec2 kSpatulaHome{990, 366};

// A full run is start(), placeAll(), then four fill() calls. Each helper waits until its slides
// are over, because a cup or spatula on the move ignores touches.
class BBQChickenStep3Test : public TrayScreenTest<SceneMenu3BBQChickenCupStep3> {
protected:
    // callerScene starts at 1 because the scene writes 3 when it sends the tray to the oven; the
    // tests can then tell whether that has happened.
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 3;
        CustomVar::callerScene = 1;  // what an earlier dish left behind
    }
    void start() {
        startScene("SceneMenu3BBQChickenCupStep3");
        wait(1.1);  // tray and cups have slid in
    }
    // `hit` names the touch point, not the cup: touching a front yields the top cup as long as
    // that is still there.
    void placeCup(int hit, eng::Vec2 dropAt = kOnTray) { drag(kPick[hit], dropAt, 0.2); }
    void placeAll() {
        // In the order 0 to 3 each top goes before its front, so here touch point and cup agree.
        for (int k = 0; k < 4; ++k) placeCup(k);
        wait(2.2);  // filling begins and the bowl with the spatula has slid in
    }
    // Needs the spatula at home, since the drag starts there. A load lands after about 1 s and the
    // spatula is home again within 1.6 s.
    void fill(eng::Vec2 dropAt = kOnTray) {
        drag(kSpatulaHome, dropAt, 0.2);
        wait(1.6);  // the spatula is back
    }
    bool trayCupShown(int k) const { return holeShows(kTrayCupBack[k], k); }
    // The filling sits 7 below the centre of the hole.
    bool filled(int k) const { return holeShows(kTrayCupFilling, k, {0, -7}); }
};

TEST_F(BBQChickenStep3Test, Opening_TrayAndCupsSlideInAndTheMusicStays) {
    startScene("SceneMenu3BBQChickenCupStep3");
    EXPECT_EQ(platform_->audioLog().currentMusic(), "") << "this scene starts no music";
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 2);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(eng::probe::isShown(find(kTrayCupBack[k])));
    // The voice comes while tray and cups are still sliding; they rest half a second later.
    wait(0.55);
    EXPECT_EQ(countEffect("sfx/menu1_step4.ogg"), 1);
    wait(0.5);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(screenPos(find(kCupPicture[k])).distance(kCupHomes[k]), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find("gfx/LoyangBelakang.png")).distance(kTrayBack), 0.f, 0.01f);
    EXPECT_GT(screenPos(find(kSpatula)).x, 1136.f);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BBQChickenStep3Test, Cups_AStackGivesItsTopCupFirstAndEachCupGoesToItsOwnHole) {
    start();
    // Touching the fronts takes the tops; drops anywhere on the tray.
    const struct {
        // Touch point and the cup expected from it. The first row touches the left front (1) and
        // gets the left top (0); the last touches it again and gets the front itself.
        int hit, cup;
        eng::Vec2 dropAt;
    } cases[] = {{1, 0, kTrayCorner}, {3, 2, kOnTray}, {3, 3, kTrayCorner}, {1, 1, {500, 380}}};
    int placed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cup);
        down(kPick[c.hit]);
        move({700, 560});
        // A lifted front changes its picture, a top cup keeps it: cup 3 is looked up as
        // kTakenFront[1], cup 2 as kCupPicture[2].
        EXPECT_NE(shownAt(c.cup % 2 ? kTakenFront[c.cup / 2] : kCupPicture[c.cup], {700, 560}), nullptr);
        move(c.dropAt);
        up(c.dropAt);
        EXPECT_FALSE(trayCupShown(c.cup));
        wait(1.05);
        EXPECT_TRUE(trayCupShown(c.cup));
        EXPECT_EQ(countEffect("sfx/jatuh.ogg"), ++placed);
    }
    EXPECT_EQ(countShown(kShadow), 0);
}

TEST_F(BBQChickenStep3Test, Cups_AFrontCupDroppedOffTheTrayRestoresItsStack) {
    start();
    // Takes the left top away, so that the next touch lifts the front.
    placeCup(0);
    down(kPick[1]);
    EXPECT_FALSE(eng::probe::isShown(find(kStackBack[0])));
    EXPECT_EQ(shownAt(kShadow, kStackShadows[0]), nullptr);
    move(kOffTray);
    up(kOffTray);
    EXPECT_NEAR(screenPos(find(kCupPicture[1])).distance(kCupHomes[1]), 0.f, 0.01f);
    EXPECT_TRUE(eng::probe::isShown(find(kStackBack[0])));
    EXPECT_NE(shownAt(kShadow, kStackShadows[0]), nullptr);
    // A top cup dropped off goes back behind its stack's front.
    drag(kPick[2], kOffTray, 0.2);
    eng::Node* top = find(kCupPicture[2]);
    eng::Node* front = find(kCupPicture[3]);
    EXPECT_NEAR(screenPos(top).distance(kCupHomes[2]), 0.f, 0.01f);
    const auto& siblings = top->getParent()->getChildren();
    // Among siblings of equal z-order the later child is drawn on top, so the index stands for the
    // drawing order. A node that is not among them gives -1; for the front cup that fails the
    // check below.
    auto indexOf = [&](eng::Node* n) {
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == n) return static_cast<int>(i);
        }
        return -1;
    };
    EXPECT_LT(indexOf(top), indexOf(front)) << "the front cup is drawn over the top cup";
    wait(1.1);
    // The one landing is cup 0 from the start of the test; neither missed drop counts.
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
}

TEST_F(BBQChickenStep3Test, Cups_TouchesOnAMovingCupOrOnNothingDoNothing) {
    start();
    placeCup(0);
    wait(0.2);
    // Cup 0 is on its way to the hole: its box takes nothing.
    drag(screenPos(find(kCupPicture[0])), kOnTray, 0.2);
    tap(600, 600);
    tap(1100, 40);
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
    // The back would be hidden if one of these touches had lifted the front cup.
    EXPECT_TRUE(eng::probe::isShown(find(kStackBack[0])));
}

TEST_F(BBQChickenStep3Test, Cups_ASecondFingerNeitherTakesNorDropsTheCup) {
    start();
    down(kPick[0], 0);
    move(kOffTray, 0);
    down(kPick[2], 1);
    move(kOnTray, 1);
    up(kOnTray, 1);
    EXPECT_NEAR(screenPos(find(kCupPicture[2])).distance(kCupHomes[2]), 0.f, 0.01f);
    // Cup 0 neither followed finger 1 to the tray nor was dropped when that finger lifted.
    EXPECT_NEAR(screenPos(find(kCupPicture[0])).distance(kOffTray), 0.f, 0.01f);
    move(kOnTray, 0);
    up(kOnTray, 0);
    wait(1.1);
    EXPECT_TRUE(trayCupShown(0));
    EXPECT_FALSE(trayCupShown(2));
}

TEST_F(BBQChickenStep3Test, Filling_StartsOnceLoadsGoInOrderAndTheOvenFollowsOnce) {
    start();
    placeAll();
    // Touches ending after the fourth cup do not start the filling again.
    for (int i = 0; i < 3; ++i) tap(600, 600);
    wait(1.5);
    EXPECT_EQ(countEffect("sfx/menu3_step4.ogg"), 1);
    EXPECT_NEAR(screenPos(find(kBowl)).distance({890, 216}), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaHome), 0.f, 0.01f);

    fill(kOffTray);
    EXPECT_FALSE(filled(0)) << "a miss fills nothing";
    // Chosen to disagree with the filling order: the first load is dropped at hole 3, the last at
    // hole 0.
    const eng::Vec2 dropAt[4] = {kHoles[3], kTrayCorner, kOnTray, kHoles[0]};
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        drag(kSpatulaHome, dropAt[d], 0.2);
        wait(0.95);
        EXPECT_FALSE(filled(d));
        wait(0.1);
        EXPECT_TRUE(filled(d)) << "the loads fill the holes in order, wherever the spatula lands";
        for (int later = d + 1; later < 4; ++later) EXPECT_FALSE(filled(later));
        // Lets the spatula get home for the next drag. Skipped after the last load, where the time
        // to the oven is being measured: 1.35 s at the next check, 1.55 s at the one after.
        if (d < 3) wait(0.5);
    }
    wait(0.3);
    EXPECT_EQ(sceneName(), "SceneMenu3BBQChickenCupStep3");
    EXPECT_EQ(CustomVar::callerScene, 1);
    wait(0.2);  // 1.5 s after the last load the tray goes into the oven
    EXPECT_EQ(CustomVar::callerScene, 3);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep4");
    // Cups and loads share this sound: four of each.
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 4 + 4);
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_TRUE(shown("gfx/Oven/LoyangMenu3.png")) << "the oven shows this recipe's tray";
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BBQChickenStep3Test, Filling_TouchesOnTheMovingSpatulaAreIgnored) {
    start();
    placeAll();
    drag(kSpatulaHome, kOnTray, 0.2);
    wait(0.3);
    // If this drag counted, a second load would fill hole 1 and raise the sound count to 6.
    drag(screenPos(find(kSpatula)), kOnTray, 0.2);
    wait(1.5);
    EXPECT_TRUE(filled(0));
    EXPECT_FALSE(filled(1));
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 4 + 1);
}

TEST_F(BBQChickenStep3Test, LeavePopup_YesFreesTheSeatAndLeavesTheOvenAlone) {
    start();
    // Leaves with a cup just dropped and the tray unfinished.
    placeCup(1);
    leaveThroughThePopup(0);
    EXPECT_EQ(CustomVar::callerScene, 1);
}

}  // namespace
