// Bechamel egg muffin, the toaster scene, played: two slices into the toaster, the lever, the
// toast back onto the plate, and the instant switch to the cutting board.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

// These tests play the toaster scene by touch: they drag and tap at fixed screen points, let game
// time pass with wait, then check which pictures stand where and which sounds were logged. The
// helpers build on one another, start before breadIn or toast, and toast before toastToPlate, and
// their waits let the scene's animations end so that the next touch is accepted. A slice goes from
// plate to slot, turns to toast at the lever, is lifted by a first touch and dragged back by a
// second.
const std::string kDir = "gfx/SceneMenu4BechamelEggMuffinStep1/";
const std::string kPlateBread = kDir + "Roti1A.png";
const std::string kPlateToast = kDir + "Roti2A.png";
const std::string kSlotBread = kDir + "Roti1B.png";
const std::string kSlotToast = kDir + "Roti2B.png";
const std::string kArrow = kDir + "Petunjuk.png";

// Indexed by filling order, not by slice: entry 0 is the back slot and takes whichever slice is
// dropped first, entry 1 is the front slot.
constexpr eng::Vec2 kSlots[2] = {{343, 281}, {260, 217}};
constexpr eng::Vec2 kSpots[2] = {{950, 279}, {839, 240}};
constexpr eng::Vec2 kOnToaster{284, 150};
constexpr eng::Vec2 kOnPlate{894, 212};
constexpr eng::Vec2 kLever{478, 171};
constexpr eng::Vec2 kNowhere{620, 520};

class BechamelStep1Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 4;
    }
    void start() {
        startScene("SceneMenu4BechamelEggMuffinStep1");
        wait(1.1);  // the plate has slid in
    }
    // Where a toast hangs after its first touch, 100 units above its slot: toast 1 lifts from
    // (260, 217) to (260, 317).
    eng::Vec2 lifted(int k) const { return kSlots[k] + eng::Vec2(0, 100); }
    void breadIn() {
        drag(kSpots[0], kOnToaster, 0.2);
        drag(kSpots[1], kOnToaster, 0.2);
        wait(1.1);  // the arrow shows
    }
    void toast() {
        breadIn();
        tap(kLever);
        wait(4.6);  // toasted, popped, the plate is back
    }
    // Needs toast() to have run. The tap only lifts the toast, so the drag has to start from the
    // lifted point, once the 0.55 seconds of rising are over.
    void toastToPlate(int k, eng::Vec2 dropAt = kOnPlate) {
        tap(kSlots[k]);
        wait(0.55);
        drag(lifted(k), dropAt, 0.2);
    }
};

TEST_F(BechamelStep1Test, Opening_GameplayMusicAndTheVoicesInOrder) {
    // Starts the scene directly, because start() would skip the first 1.1 seconds, in which the
    // bell and the title voice are checked.
    startScene("SceneMenu4BechamelEggMuffinStep1");
    const auto music = game().audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    wait(0.35);
    EXPECT_EQ(countEffect("sfx/bell3.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/title_menu4.ogg"), 0);
    wait(0.7);
    EXPECT_EQ(countEffect("sfx/title_menu4.ogg"), 1);
    wait(2.1);
    EXPECT_EQ(countEffect("sfx/menu4_step1.ogg"), 1);
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(screenPos(findAll(kPlateBread)[k]).distance(kSpots[k]), 0.f, 0.01f);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BechamelStep1Test, Bread_SlotsFillInOrderAndAMissJumpsBack) {
    start();
    drag(kSpots[1], kNowhere, 0.2);
    EXPECT_NE(shownAt(kPlateBread, kSpots[1]), nullptr) << "a miss jumps back to its spot";
    // Slice 1 goes first: it fills the back slot.
    drag(kSpots[1], kOnToaster, 0.2);
    wait(0.55);
    ASSERT_EQ(countShown(kSlotBread), 1);
    // Screen y grows upwards, so halfway through the slice must still be above 281 + 50 = 331 on
    // its way down into the back slot.
    EXPECT_GT(screenPos(find(kSlotBread)).y, kSlots[0].y + 50.f) << "it slips in from above";
    wait(0.5);
    EXPECT_NE(shownAt(kSlotBread, kSlots[0]), nullptr);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 1);
    EXPECT_EQ(countShown(kSlotBread), 1);
    drag(kSpots[0], kOnToaster, 0.2);
    wait(1.05);
    EXPECT_NE(shownAt(kSlotBread, kSlots[1]), nullptr);
    EXPECT_EQ(countShown(kPlateBread), 0);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 2);
}

TEST_F(BechamelStep1Test, Lever_WorksOnlyOnceTheArrowShowsAndOnlyOnce) {
    start();
    drag(kSpots[0], kOnToaster, 0.2);
    tap(kLever);
    drag(kSpots[1], kOnToaster, 0.2);
    wait(0.5);
    // Half a second after the second drop both slices are on their way but the arrow is not up
    // yet, so this tap must be ignored like the one with a single slice.
    tap(kLever);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 0) << "no lever before the arrow";
    wait(0.6);
    EXPECT_TRUE(shown(kArrow));
    clearLogs();
    tap(kLever);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 1);
    EXPECT_FALSE(shown(kArrow));
    wait(0.3);
    tap(kLever);
    // With the 0.3 before it, this makes 4.1 seconds since the lever: no bell yet. At 4.4 it must
    // have rung, which pins the toasting time to that gap.
    wait(3.8);
    EXPECT_EQ(countEffect("sfx/bel_oven.ogg"), 0);
    wait(0.3);
    EXPECT_EQ(countEffect("sfx/bel_oven.ogg"), 1);
    wait(0.3);
    tap(kLever);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 1);
    EXPECT_EQ(countShown(kSlotBread), 0) << "the bread has faded off the toast";
    for (int k = 0; k < 2; ++k) EXPECT_NE(shownAt(kSlotToast, kSlots[k]), nullptr) << k;
}

TEST_F(BechamelStep1Test, Toast_FirstTouchLiftsAMissGoesBackAboveItsSlot) {
    start();
    toast();
    // The first touch lifts only, even as a drag.
    drag(kSlots[1], kOnPlate, 0.2);
    wait(0.5);
    EXPECT_NE(shownAt(kSlotToast, lifted(1)), nullptr);
    drag(lifted(1), kNowhere, 0.2);
    // A missed toast returns to the lifted point rather than into the slot, so it can be dragged
    // again without another lifting touch.
    EXPECT_NE(shownAt(kSlotToast, lifted(1)), nullptr);
    // The front slot's toast fills the first plate spot.
    drag(lifted(1), kOnPlate, 0.2);
    wait(1.05);
    EXPECT_NE(shownAt(kPlateToast, kSpots[0]), nullptr);
    EXPECT_EQ(shownAt(kPlateToast, kSpots[1]), nullptr);
    EXPECT_EQ(sceneName(), "SceneMenu4BechamelEggMuffinStep1");
}

TEST_F(BechamelStep1Test, Toast_SecondToastLeavesOnceAndAtOnce) {
    start();
    toast();
    // Clears the sounds of the opening and the toasting, so the counts below belong to the two
    // toasts and the leaving alone.
    clearLogs();
    toastToPlate(0);
    toastToPlate(1);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    // Frozen: taps on the toasts or anywhere are refused.
    for (int i = 0; i < 3; ++i) tap(kOnPlate);
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 2);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 2);
    // The switch is boxed in: 1.75 seconds after the last taps the scene is still this one, at
    // 2.05 it must be the next.
    wait(0.7);
    EXPECT_EQ(sceneName(), "SceneMenu4BechamelEggMuffinStep1");
    wait(0.3);
    EXPECT_EQ(sceneName(), "SceneMenu4BechamelEggMuffinStep2");
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BechamelStep1Test, SecondFinger_NeitherTakesNorDropsTheSlice) {
    start();
    down(kSpots[0], 0);
    move(kNowhere, 0);
    down(kSpots[1], 1);
    move(kOnToaster, 1);
    up(kOnToaster, 1);
    // The second finger's slice never left its spot, and the first finger's slice still hangs
    // where that finger holds it, though the other finger was lifted over the toaster.
    EXPECT_NE(shownAt(kPlateBread, kSpots[1]), nullptr);
    EXPECT_NE(shownAt(kPlateBread, kNowhere), nullptr);
    move(kOnToaster, 0);
    up(kOnToaster, 0);
    wait(1.05);
    EXPECT_EQ(countShown(kSlotBread), 1);
    EXPECT_NE(shownAt(kPlateBread, kSpots[1]), nullptr);
}

TEST_F(BechamelStep1Test, LeavePopup_YesFreesTheSeat) {
    start();
    leaveThroughThePopup(0);
}

}  // namespace
