// Recipe 6's serving table, played: the baked potatoes themselves go from the tray to the plate.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

// Plays the serving table from the opening slide to the finish picture and the way back to the
// dining room. Potatoes are dragged from tray slots to the plate slots of the same index; when the
// fourth is down, the tray leaves and the plate moves to the middle with its potatoes. Positions
// checked after that therefore need kToMiddle added to their x, and the stickers can only be
// tested once this move is over.
constexpr const char* kPotato = "gfx/SceneMenu6BakedCheesePotatoStep6/Kentang.png";
constexpr const char* kShadow = "gfx/SceneMenu6BakedCheesePotatoStep6/KentangBayangan.png";
constexpr const char* kTrayBack = "gfx/SceneMenu6BakedCheesePotatoStep4/LoyangBelakang.png";
constexpr eng::Vec2 kTraySlot[4] = {{166, 300}, {378, 300}, {166, 175}, {378, 175}};
constexpr eng::Vec2 kPlateSlot[4] = {{810, 354}, {1027, 354}, {810, 224}, {1027, 224}};
constexpr eng::Vec2 kPlate{918, 212};
// The plate's sideways move after the last potato: slot 0 goes from x 810 to 810 - 350 = 460.
constexpr float kToMiddle = -350.f;

class PotatoTableTest : public KitchenTableTest {
protected:
    // Reached from the oven, which leaves recipe 6 noted.
    void startTable() {
        CustomVar::callerScene = 6;
        startScene("SceneMenu6BakedCheesePotatoStep6");
        wait(2.1);
    }
    void platePotato(int n, eng::Vec2 dropAt = kPlate) { drag(kTraySlot[n], dropAt, 0.2); }
};

TEST_F(PotatoTableTest, Opening_TrayAndPlateSlideInAndTheBannerStays) {
    startTable();
    // The whole list is compared, so any further host call during the opening, such as one for the
    // banner, fails the test.
    EXPECT_EQ(hostMethods(), std::vector<std::string>{"logEvent"});
    for (int n = 0; n < 4; ++n) EXPECT_NE(shownAt(kPotato, kTraySlot[n]), nullptr) << n;
    EXPECT_NE(shownAt("gfx/SceneMenu6BakedCheesePotatoStep6/Piring.png", kPlate), nullptr);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/menu6_step11.ogg"), 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PotatoTableTest, Plating_EachPotatoToItsSlotAMissBackToTheTrayThenTheDishMoves) {
    startTable();
    // Potatoes 0 and 2 overlap here; the upper one, 2, is taken.
    drag({166, 238}, kPlateSlot[1], 0.2);
    wait(0.6);
    // Dropped over slot 1, yet potato 2 goes to slot 2: its own index decides, not the drop point.
    EXPECT_NE(shownAt(kPotato, kPlateSlot[2]), nullptr);
    EXPECT_NE(shownAt(kPotato, kTraySlot[0]), nullptr);
    EXPECT_NE(shownAt(kShadow, {kPlateSlot[2].x, kPlateSlot[2].y - 75}), nullptr);
    EXPECT_EQ(countShown(kShadow), 1);

    platePotato(1, {600, 560});
    EXPECT_NE(shownAt(kPotato, kTraySlot[1]), nullptr) << "a miss goes straight back";

    // Forgets the opening's slide sound, so the single one counted below belongs to the tray
    // leaving.
    clearLogs();
    // Potato 2 is on the plate already, so these three complete the dish.
    for (int n : {0, 1, 3}) platePotato(n);
    wait(1.2);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    EXPECT_NEAR(screenPos(find(kTrayBack)).x, 277.f - 850.f, 0.5f);
    wait(1.0);
    for (int n = 0; n < 4; ++n) {
        EXPECT_NE(shownAt(kPotato, {kPlateSlot[n].x + kToMiddle, kPlateSlot[n].y}), nullptr) << n;
    }
}

TEST_F(PotatoTableTest, Finish_StickersOnAPotatoStayAndTheSecondFinishPictureShows) {
    startTable();
    for (int n = 0; n < 4; ++n) platePotato(n);
    wait(3.1);
    const std::string folder = "gfx/SceneMenu1BaconEggMuffinStep5/";
    tap(screenPos(find(folder + "HiasanPanel1.png")));
    wait(0.6);
    // Potato 3 after the move: 1027 - 350 = 677, at the same height of 224.
    const eng::Vec2 potato{kPlateSlot[3].x + kToMiddle, kPlateSlot[3].y};
    drag({568, 320}, potato, 0.3);
    EXPECT_NE(shownAt(folder + "Hiasan1.png", potato), nullptr);
    tapPicture("gfx/Button/ButtonNext1.png");
    wait(0.6);
    EXPECT_TRUE(shown("gfx/SceneFinish/BGFinish2.jpg"));
    wait(5.5);
    clearLogs();
    tapPicture("gfx/Button/ButtonOk1.png");
    EXPECT_EQ(countHost("showCloseAdsMust"), 1);
    expectInDiningRoom();
}

TEST_F(PotatoTableTest, LeavePopup_YesFreesTheSeatAndRequestsTheCloseAdvert) {
    startTable();
    leaveThroughThePopup(1);
}

}  // namespace
