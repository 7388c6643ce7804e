// Crispy mushroom inside, the tray, played: spraying, the paper cups, the mushrooms, the filling
// and the oregano, then the oven.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "scenes/TrayScreenTest.h"
#include "scenes/kitchen/SceneMenu8CrispyMushroomInsideStep3.h"

namespace {

const std::string kPic = "gfx/SceneMenu8CrispyMushroomInsideStep3/";
const std::string kSpray = "gfx/Spray.png";
const std::string kSprayShadow = "gfx/SprayBayangan.png";
const std::string kFilm = "gfx/SceneMenu1BaconEggMuffinStep2/SprayLoyang.png";
const std::string kSlotFilling = kPic + "AdonanLoyang.png";
const std::string kSlotOregano = kPic + "OreganoLoyang.png";
const std::string kMushroom = kPic + "Jamur.png";
const std::string kLeftStackBack = kPic + "PaperCupBiru1Belakang.png";
const std::string kTopCup = kPic + "PaperCupUngu2.png";
const std::string kSpoon = kPic + "Sendok.png";

// Tray and cup positions are read from the scene's own constants, so these drags follow when the
// layout changes.
constexpr eng::Vec2 kTray = SceneMenu8CrispyMushroomInsideStep3::kTray.backAt;
constexpr eng::Vec2 kCanHome{910, 272};
constexpr eng::Vec2 kSprayingAt{323, 100};  // the nozzle over the tray
// Entries 0 and 1 are the left stack and 2 and 3 the right, the top cup first in each.
constexpr const auto& kCups = SceneMenu8CrispyMushroomInsideStep3::kStackPlaces.cupAt;
constexpr eng::Vec2 kPlatePoints[4] = {{854, 233}, {987, 233}, {854, 176}, {987, 176}};
constexpr eng::Vec2 kSpoonHome{1007, 331};
constexpr eng::Vec2 kOreganoHome{918, 240};
constexpr eng::Vec2 kNowhere{780, 540};  // clear of the tray, even for the tilted can

// The helpers lead through the stages in order: start, sprayAll, cupsIn, mushroomsIn, spoonfuls,
// sprinkles. Every stage must be finished before the next one's things slide in, and the waits at
// the end of the helpers cover that.
class CrispyMushroomStep3Test : public TrayScreenTest<SceneMenu8CrispyMushroomInsideStep3> {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 8;
        // Any value but 8 would do: the main path must see it change, and the leave test must see
        // it stay.
        CustomVar::callerScene = 4;
    }
    void start() {
        startScene("SceneMenu8CrispyMushroomInsideStep3");
        wait(1.6);  // tray and can have come in
    }
    // `moves` spraying moves with the nozzle over the tray, one a frame.
    void sprayMoves(int moves) {
        // x alternates between 323 and 331, both over the tray. The finger has to be down on the
        // can first, and each move that counts adds one step of opacity to the film.
        for (int m = 0; m < moves; ++m) move({kSprayingAt.x + (m % 2 ? 8.f : 0.f), kSprayingAt.y});
    }
    void sprayAll() {
        down(kCanHome);
        // The 250th move completes the spraying. With 249 the can would stay and the cups would
        // not come.
        sprayMoves(250);
        up(kSprayingAt);
        wait(3.1);  // the cups have come in
    }
    void cupsIn() {
        // Top before lower in each stack, since a press on a lower cup takes the top one while it
        // is there.
        for (eng::Vec2 cup : {kCups[0], kCups[1], kCups[2], kCups[3]}) {
            drag(cup, kTray, 0.2);
            wait(0.1);
        }
        wait(2.1);  // the mushrooms have come in
    }
    void mushroomsIn() {
        for (eng::Vec2 m : kPlatePoints) drag(m, kTray, 0.2);
        wait(2.1);  // bowl and spoon have come in
    }
    void spoonfuls(int n, eng::Vec2 over = kTray) {
        for (int i = 0; i < n; ++i) {
            drag(kSpoonHome, over, 0.2);
            // The spoon must have emptied and come home before it can be dragged from there again;
            // sprinkles waits for the oregano in the same way.
            wait(2.6);
        }
    }
    void sprinkles(int n, eng::Vec2 over = kTray) {
        for (int i = 0; i < n; ++i) {
            drag(kOreganoHome, over, 0.2);
            wait(2.8);
        }
    }
    void reachFilling() {
        start();
        sprayAll();
        cupsIn();
        mushroomsIn();
    }
};

TEST_F(CrispyMushroomStep3Test, MainPath_TheTrayIsFilledAndGoesToTheOvenAsRecipe8) {
    start();
    EXPECT_NEAR(screenPos(find(kSpray)).distance(kCanHome), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/menu1_step3.ogg"), 1);
    down(kCanHome);
    sprayMoves(249);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 1) << "the loop starts once";
    // 249 moves make one start and no stop: the loop runs on between moves instead of being
    // started for each.
    EXPECT_EQ(stopsOf("sfx/spread.ogg"), 0);
    EXPECT_EQ(find(kFilm)->getOpacity(), 249);
    sprayMoves(1);
    // The last move jumps from 249 to the full 255 and stops the loop in the same step.
    EXPECT_EQ(find(kFilm)->getOpacity(), 255);
    EXPECT_EQ(stopsOf("sfx/spread.ogg"), 1);
    sprayMoves(20);  // the can has gone: no more spraying
    up(kSprayingAt);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 1);
    EXPECT_EQ(stopsOf("sfx/spread.ogg"), 1);
    wait(3.1);
    EXPECT_EQ(countEffect("sfx/menu1_step4.ogg"), 1);

    cupsIn();
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 4);
    // The voice for this stage is a recipe 7 file that both scenes play.
    EXPECT_EQ(countEffect("sfx/menu7_step4.ogg"), 1);
    mushroomsIn();
    int inCups = 0;
    // A mushroom sits 30 below its hole and the filling 20 below, while the oregano is centred on
    // it.
    for (eng::Vec2 slot : kHoles) inCups += shownAt(kMushroom, slot + eng::Vec2(0.f, -30.f)) ? 1 : 0;
    EXPECT_EQ(inCups, 4);
    spoonfuls(4);
    for (eng::Vec2 slot : kHoles) EXPECT_NE(shownAt(kSlotFilling, slot + eng::Vec2(0.f, -20.f)), nullptr);
    wait(2.0);
    EXPECT_EQ(countEffect("sfx/menu8_step4.ogg"), 1);
    sprinkles(4);
    for (eng::Vec2 slot : kHoles) {
        eng::Node* sprinkled = shownAt(kSlotOregano, slot);
        ASSERT_NE(sprinkled, nullptr);
        // The oregano must have reached its full size, not just have become visible.
        EXPECT_FLOAT_EQ(sprinkled->getScale(), 1.f);
    }
    EXPECT_EQ(countEffect("sfx/tuang_merica.ogg"), 4);
    sprinkles(1);  // the fifth does nothing
    EXPECT_EQ(countEffect("sfx/tuang_merica.ogg"), 4);
    wait(1.5);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep4");
    EXPECT_EQ(CustomVar::callerScene, 8);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CrispyMushroomStep3Test, Spray_LetGoOverTheTrayStaysTiltedAndResumesAwayGoesHome) {
    start();
    down(kCanHome);
    EXPECT_FALSE(eng::probe::isShown(find(kSprayShadow)));
    sprayMoves(100);
    up(kSprayingAt);
    EXPECT_EQ(stopsOf("sfx/spread.ogg"), 1);
    eng::Node* can = find(kSpray);
    // Accepts any distance up to about 16. The last moves swing 8 to either side and the can is
    // only roughly at the finger, but it must not have gone home.
    EXPECT_NEAR(screenPos(can).distance(kSprayingAt), 8.f, 8.01f);
    EXPECT_FLOAT_EQ(can->getRotation(), -15.f);
    down(screenPos(can));
    sprayMoves(50);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 2) << "the loop starts again once the first was stopped";
    // The film keeps its progress over the break: 100 + 50 = 150.
    EXPECT_EQ(find(kFilm)->getOpacity(), 150);
    move(kNowhere);
    up(kNowhere);
    // Leaving the tray and letting go stop the loop once in all, not once each.
    EXPECT_EQ(stopsOf("sfx/spread.ogg"), 2);
    EXPECT_NEAR(screenPos(can).distance(kCanHome), 0.f, 0.01f);
    EXPECT_FLOAT_EQ(can->getRotation(), 0.f);
    EXPECT_TRUE(eng::probe::isShown(find(kSprayShadow)));
    // Moves away from the tray spray nothing.
    down(kCanHome);
    // These points are clear of the tray, so the held can neither adds to the film nor starts the
    // loop.
    for (int m = 0; m < 20; ++m) move({700.f + static_cast<float>(m), 450.f});
    up({720, 450});
    EXPECT_EQ(find(kFilm)->getOpacity(), 150);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 2);
}

TEST_F(CrispyMushroomStep3Test, Spray_TheLeavePopupSilencesTheLoopAndSprayingStartsItAgain) {
    start();
    down(kCanHome);
    sprayMoves(10);
    back();
    sprayMoves(10);  // the popup is open: these count for nothing
    // Still the 10 moves made before the popup opened. The first finger stays down throughout, so
    // spraying goes on after the cross without a new press: 10 + 10 = 20.
    EXPECT_EQ(find(kFilm)->getOpacity(), 10);
    wait(1.1);
    tap(screenPos(find("gfx/Button/ButtonClose1.png")), 1);  // a second finger presses the cross
    sprayMoves(10);
    EXPECT_EQ(find(kFilm)->getOpacity(), 20);
    // The popup had silenced the loop, so the first move after it must start it a second time.
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 2);
    up(kSprayingAt);
}

TEST_F(CrispyMushroomStep3Test, Cups_TheLowerCupGivesWayToTheTopOne) {
    start();
    sprayAll();
    eng::Node* top = find(kTopCup);
    down(kCups[1]);
    move(kNowhere);
    // The press was on the lower cup, yet it is the top one that follows the finger. The stack's
    // back stays, because the lower cup still stands there.
    EXPECT_NEAR(screenPos(top).distance(kNowhere), 0.f, 0.01f);
    EXPECT_TRUE(eng::probe::isShown(find(kLeftStackBack)));
    up(kNowhere);
    EXPECT_NEAR(screenPos(top).distance(kCups[0]), 0.f, 0.01f);
    // The top cup placed, the lower one comes off the stack, which goes with it.
    drag(kCups[0], kTray, 0.2);
    down(kCups[1]);
    // Now the lower cup is the last of its stack, so the back is hidden while it is carried and
    // returns with it after the miss.
    EXPECT_FALSE(eng::probe::isShown(find(kLeftStackBack)));
    move(kNowhere);
    up(kNowhere);
    EXPECT_TRUE(eng::probe::isShown(find(kLeftStackBack)));
}

TEST_F(CrispyMushroomStep3Test, Mushrooms_DroppedAwayReturnToTheirOwnPlatePoint) {
    start();
    sprayAll();
    cupsIn();
    const auto mushrooms = findAll(kMushroom);
    drag(kPlatePoints[2], kNowhere, 0.2);
    EXPECT_NE(shownAt(kMushroom, kPlatePoints[2]), nullptr);
    // Let go only a little off its own point, the mushroom must still snap back exactly and not
    // stay where it was dropped.
    drag(kPlatePoints[2], {kPlatePoints[2].x - 30.f, kPlatePoints[2].y + 10.f}, 0.2);
    EXPECT_NE(shownAt(kMushroom, kPlatePoints[2]), nullptr);
    // Into the tray, mushroom 2 goes to cup 2 wherever it is let go.
    drag(kPlatePoints[2], {500, 380}, 0.2);
    wait(1.1);
    EXPECT_NE(shownAt(kMushroom, kHoles[2] + eng::Vec2(0.f, -30.f)), nullptr);
    // Four cups and one mushroom; the two drops that went back made no sound.
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 5);
}

TEST_F(CrispyMushroomStep3Test, FillingGoesToTheCupsInOrderAndStopsAtTheFourth) {
    reachFilling();
    drag(kSpoonHome, kNowhere, 0.2);
    EXPECT_NEAR(screenPos(find(kSpoon)).distance(kSpoonHome), 0.f, 0.01f);
    // Dropped over cup 3's corner first, the first spoonful still fills cup 0.
    spoonfuls(1, {500, 120});
    EXPECT_NE(shownAt(kSlotFilling, kHoles[0] + eng::Vec2(0.f, -20.f)), nullptr);
    // The drop point lies nearest cup 3, which must stay empty: the cups are filled by count, not
    // by place.
    EXPECT_EQ(shownAt(kSlotFilling, kHoles[3] + eng::Vec2(0.f, -20.f)), nullptr);
    spoonfuls(3, {100, 380});
    EXPECT_EQ(countShown(kSlotFilling), 4);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CrispyMushroomStep3Test, SecondFingerNeitherTakesNorDropsTheDrag) {
    start();
    sprayAll();
    down(kCups[0], 0);
    move(kNowhere, 0);
    down(kCups[2], 1);
    move(kTray, 1);
    up(kTray, 1);
    // Cup 2's picture is still shown, so finger 1 did not place it, and the single sound at the
    // end is cup 0 landing.
    EXPECT_EQ(countShown(kPic + "PaperCupBiru2.png"), 1);
    move(kTray, 0);
    up(kTray, 0);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
}

TEST_F(CrispyMushroomStep3Test, LeavingThroughThePopupFreesTheSeat) {
    start();
    leaveThroughThePopup(0);
    // Only the way to the oven writes 8, so the earlier value survives leaving.
    EXPECT_EQ(CustomVar::callerScene, 4);
}

}  // namespace
