// Bechamel egg muffin, the cutting board, played: each toast onto the board and cut along the
// guide line, then the halves onto the plate and the way to the sauce.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

const std::string kDir = "gfx/SceneMenu4BechamelEggMuffinStep2/";
const std::string kWhole = kDir + "RotiUtuh.png";
const std::string kHalf = kDir + "RotiPotong1.png";
const std::string kGuide = kDir + "GarisBantu.png";
const std::string kKnife = kDir + "Pisau1.png";
const std::string kKnifeHeld = kDir + "Pisau2.png";

constexpr eng::Vec2 kSpots[2] = {{950, 279}, {839, 240}};
constexpr eng::Vec2 kBoardPoint{398, 236};
constexpr eng::Vec2 kWaits[2] = {{115, 282}, {415, 282}};
constexpr eng::Vec2 kOnPlate[2] = {{975, 279}, {800, 240}};
constexpr eng::Vec2 kKnifeHome{623, 201};
constexpr eng::Vec2 kOnLine{399, 240};
constexpr eng::Vec2 kNowhere{620, 520};

class BechamelStep2Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 4;
    }
    void start() {
        startScene("SceneMenu4BechamelEggMuffinStep2");
        wait(3.1);  // board, knife and plate have slid in
    }
    void toBoard(int k) {
        drag(kSpots[k], kBoardPoint, 0.2);
        wait(0.55);
    }
    void cut() {
        drag(kKnifeHome, kOnLine, 0.2);
        wait(2.05);  // the half has reached its waiting place
    }
    void cutBoth(int first = 0) {
        toBoard(first);
        cut();
        toBoard(1 - first);
        cut();
        wait(1.0);  // the plate is back with room for the halves
    }
};

TEST_F(BechamelStep2Test, Opening_SlidesInAndTheMusicStays) {
    startScene("SceneMenu4BechamelEggMuffinStep2");
    EXPECT_EQ(game().audioLog().currentMusic(), "");
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 2);
    EXPECT_EQ(countEffect("sfx/menu4_step2.ogg"), 1);
    // The toasts cannot be taken before they lie on the plate.
    drag(screenPos(find(kWhole)), kBoardPoint, 0.2);
    wait(2.0);
    EXPECT_NE(shownAt(kWhole, kSpots[0]), nullptr);
    EXPECT_NE(shownAt(kKnife, kKnifeHome), nullptr);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BechamelStep2Test, Board_AMissGlidesBackAndTheKnifeWaitsForAToast) {
    start();
    drag(kSpots[1], kNowhere, 0.2);
    wait(0.55);
    EXPECT_NE(shownAt(kWhole, kSpots[1]), nullptr);
    // No toast on the board: the knife is not taken.
    drag(kKnifeHome, kOnLine, 0.2);
    EXPECT_NE(shownAt(kKnife, kKnifeHome), nullptr);
    EXPECT_FALSE(shown(kGuide));
    toBoard(1);
    EXPECT_NE(shownAt(kWhole, kBoardPoint), nullptr);
}

TEST_F(BechamelStep2Test, Cut_AMissKeepsTheLineAndHalvesWaitInCuttingOrder) {
    start();
    toBoard(1);
    down(kKnifeHome);
    EXPECT_TRUE(shown(kGuide));
    EXPECT_TRUE(shown(kKnifeHeld));
    move(kNowhere);
    up(kNowhere);
    wait(0.55);
    EXPECT_NE(shownAt(kKnife, kKnifeHome), nullptr);
    EXPECT_TRUE(shown(kGuide)) << "the line stays until the cut succeeds";
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 1);

    drag(kKnifeHome, kOnLine, 0.2);
    EXPECT_FALSE(shown(kGuide));
    // Frozen while the cut runs.
    drag(kSpots[0], kBoardPoint, 0.2);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
    wait(0.9);
    EXPECT_NE(shownAt(kWhole, kSpots[0]), nullptr);
    // Toast 1 was cut first: its halves wait at the first place.
    EXPECT_NE(shownAt(kHalf, kWaits[0]), nullptr);
    EXPECT_EQ(countShown(kWhole), 1);
    EXPECT_EQ(countEffect("sfx/bahan_masuk2.ogg"), 1);
}

TEST_F(BechamelStep2Test, Halves_OntoThePlateInOrderThenStep3Once) {
    start();
    cutBoth(0);
    clearLogs();
    drag(kWaits[1], kNowhere, 0.2);
    wait(0.55);
    EXPECT_NE(shownAt(kHalf, kWaits[1]), nullptr) << "a miss glides back";
    drag(kWaits[1], {894, 212}, 0.2);
    wait(0.55);
    EXPECT_NE(shownAt(kHalf, kOnPlate[0]), nullptr);
    drag(kWaits[0], {894, 212}, 0.2);
    for (int i = 0; i < 3; ++i) tap(kOnPlate[0]);
    wait(0.55);
    EXPECT_NE(shownAt(kHalf, kOnPlate[1]), nullptr);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 2);
    wait(0.2);
    EXPECT_EQ(countHost("logEvent"), 0) << "a second after the last half";
    wait(1.3);
    EXPECT_EQ(sceneName(), "SceneMenu4BechamelEggMuffinStep3");
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BechamelStep2Test, SecondFinger_NeitherTakesNorDropsTheKnife) {
    start();
    toBoard(0);
    down(kKnifeHome, 0);
    move(kNowhere, 0);
    down(kSpots[1], 1);
    move(kOnLine, 1);
    up(kOnLine, 1);
    EXPECT_NE(shownAt(kKnifeHeld, kNowhere), nullptr);
    EXPECT_NE(shownAt(kWhole, kSpots[1]), nullptr);
    move(kOnLine, 0);
    up(kOnLine, 0);
    wait(1.6);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
}

TEST_F(BechamelStep2Test, LeavePopup_YesFreesTheSeat) {
    start();
    leaveThroughThePopup(0);
}

}  // namespace
