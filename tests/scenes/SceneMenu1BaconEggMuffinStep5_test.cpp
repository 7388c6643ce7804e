// The serving table after the oven, played: plating, the sticker strip, stickers, the finish, the
// result and the way back to the dining room.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "engine/Menu.h"
#include "scenes/KitchenTableTest.h"

namespace {

constexpr const char* kFolder = "gfx/SceneMenu1BaconEggMuffinStep5/";
constexpr eng::Vec2 kTrayCup[4] = {{433, 350}, {187, 350}, {433, 198}, {187, 198}};
constexpr eng::Vec2 kSlot[4] = {{815, 265}, {1020, 265}, {815, 141}, {1020, 141}};
constexpr eng::Vec2 kPlateCentre{932, 204};
constexpr eng::Vec2 kCentre{568, 320};
constexpr float kToMiddle = -342.f;
const char* const kColour[4] = {"Biru", "Ungu", "Ungu", "Biru"};

std::string inFolder(const std::string& name) {
    return kFolder + name;
}

class ServingTableTest : public KitchenTableTest {
protected:
    void startTable(int recipe) {
        recipe_ = recipe;
        CustomVar::callerScene = recipe;
        startScene("SceneMenu1BaconEggMuffinStep5");
        wait(2.1);  // tray and plate have slid in
    }
    std::string trayCup(int n) const {
        return inFolder("PaperCupLoyangMenu" + std::to_string(recipe_) + kColour[n] + ".png");
    }
    std::string platedCup(int n) const {
        return inFolder("PaperCupPiringMenu" + std::to_string(recipe_) + kColour[n] + ".png");
    }
    std::string decoration(int k) const { return inFolder("HiasanPanel" + std::to_string(k + 1) + ".png"); }
    std::string sticker(int k) const { return inFolder("Hiasan" + std::to_string(k + 1) + ".png"); }
    float decorationX(int k) const { return screenPos(find(decoration(k))).x; }
    eng::Vec2 decorationAt(int k) const { return screenPos(find(decoration(k))); }
    eng::Node* nextButton() const { return find("gfx/Button/ButtonNext1.png"); }

    void plateCup(int n, eng::Vec2 dropAt = kPlateCentre, int id = 0) { drag(kTrayCup[n], dropAt, 0.2, id); }
    // Plates all four, then waits until the decorating begins.
    void plateAll() {
        for (int n = 0; n < 4; ++n) plateCup(n);
        wait(3.1);
    }
    void startDecorating(int recipe) {
        startTable(recipe);
        plateAll();
    }
    void pressNext() { tap(screenPos(nextButton())); }
    // Next, the finish and the result panel with its OK button grown.
    void playToResult(int recipe) {
        startDecorating(recipe);
        pressNext();
        wait(6.6);
    }
    eng::Vec2 platedAt(int n) const { return eng::Vec2(kSlot[n].x + kToMiddle, kSlot[n].y + 66.f); }

    int recipe_ = 1;
};

TEST_F(ServingTableTest, Creation_PicturesAndVoiceFollowTheRecipe) {
    const struct {
        int recipe;
        int plate;
        const char* voice;
    } cases[] = {{1, 1, "sfx/menu1_step8.ogg"},  {2, 2, "sfx/menu2_step4.ogg"},
                 {3, 3, "sfx/menu3_step5.ogg"},  {4, 4, "sfx/menu1_step8.ogg"},
                 {7, 1, "sfx/menu6_step11.ogg"}, {8, 2, "sfx/menu6_step11.ogg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        SetUp();
        startTable(c.recipe);
        EXPECT_NE(shownAt(inFolder("Piring" + std::to_string(c.plate) + ".png"), kPlateCentre), nullptr);
        for (int n = 0; n < 4; ++n) EXPECT_NE(shownAt(trayCup(n), kTrayCup[n]), nullptr) << n;
        EXPECT_EQ(countEffect(c.voice), 1);
        const auto host = hostMethods();
        ASSERT_GE(host.size(), 2u);
        EXPECT_EQ(host[0], "logEvent");
        EXPECT_EQ(host[1], "changeBannerToTop");
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(ServingTableTest, Plating_EachCupLandsInItsOwnSlotAndAMissGoesBack) {
    for (const auto& [recipe, rise] : {std::pair{1, 66.f}, std::pair{4, 70.f}}) {
        SCOPED_TRACE(recipe);
        SetUp();
        startTable(recipe);
        // Cup 3 dropped on the plate's far corner still lands on slot 3.
        plateCup(3, kSlot[0]);
        wait(0.6);
        EXPECT_NE(shownAt(platedCup(3), {kSlot[3].x, kSlot[3].y + rise}), nullptr);
        EXPECT_NE(shownAt(inFolder("PaperCupBayangan.png"), kSlot[3]), nullptr);
        EXPECT_EQ(countShown(inFolder("PaperCupBayangan.png")), 1);
        EXPECT_EQ(countEffect("sfx/pindah.ogg"), 1);
        EXPECT_EQ(shownAt(trayCup(3), kTrayCup[3]), nullptr);

        // Cup 1 dropped beside the plate goes back to the tray, and can be taken again.
        plateCup(1, {600, 520});
        EXPECT_NE(shownAt(trayCup(1), kTrayCup[1]), nullptr);
        EXPECT_EQ(countShown(platedCup(1)), 0) << "its twin is put away";
        plateCup(1);
        wait(0.6);
        EXPECT_NE(shownAt(platedCup(1), {kSlot[1].x, kSlot[1].y + rise}), nullptr);
        EXPECT_EQ(shownAt(trayCup(1), kTrayCup[1]), nullptr);
    }
}

TEST_F(ServingTableTest, Plating_OverlappingCupsGiveUpOnlyTheTopOne) {
    startTable(3);
    // Cups 0 and 2 overlap here; cup 2 is drawn above cup 0.
    drag({433, 274}, kPlateCentre, 0.2);
    wait(0.6);
    EXPECT_NE(shownAt(platedCup(2), {kSlot[2].x, kSlot[2].y + 66.f}), nullptr);
    EXPECT_NE(shownAt(trayCup(0), kTrayCup[0]), nullptr) << "cup 0 stays on the tray";
    EXPECT_EQ(countShown(platedCup(0)), 0) << "no stray twin of cup 0";
    // Cup 0 can still be plated.
    plateCup(0);
    wait(0.6);
    EXPECT_NE(shownAt(platedCup(0), {kSlot[0].x, kSlot[0].y + 66.f}), nullptr);
}

TEST_F(ServingTableTest, Plating_EndsOnceEvenWhenAnotherFingerLiftsAfterTheLastCup) {
    startTable(1);
    for (int n = 0; n < 3; ++n) plateCup(n);
    clearLogs();
    down({600, 560}, 1);  // a finger resting on the table
    plateCup(3);
    up({600, 560}, 1);
    wait(1.2);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    EXPECT_NEAR(screenPos(find("gfx/LoyangBelakang.png")).x, 308.f - 850.f, 0.5f) << "the tray leaves once";
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/bahan_masuk2.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/menu1_step9.ogg"), 1);
    EXPECT_NEAR(screenPos(find(inFolder("Piring1.png"))).x, 932.f + kToMiddle, 0.5f);
    for (int n = 0; n < 4; ++n) EXPECT_NE(shownAt(platedCup(n), platedAt(n)), nullptr) << n;
}

TEST_F(ServingTableTest, Strip_TapMakesAStickerADragScrollsAndItSnapsBackAtBothEnds) {
    startDecorating(1);
    EXPECT_FLOAT_EQ(decorationX(0), 90.f);
    EXPECT_FLOAT_EQ(decorationX(1), 230.f);
    tap(decorationAt(2));
    EXPECT_EQ(countEffect("sfx/touch2.ogg"), 1);
    ASSERT_NE(shownAt(sticker(2), kCentre), nullptr);
    wait(0.6);
    EXPECT_FLOAT_EQ(find(sticker(2))->getScale(), 1.f);

    // A drag that starts off the strip does not scroll it.
    drag({300, 400}, {700, 400}, 0.3);
    EXPECT_FLOAT_EQ(decorationX(0), 90.f);

    drag({500, 60}, {300, 60}, 0.3);
    wait(0.3);
    EXPECT_FLOAT_EQ(decorationX(0), -110.f);
    EXPECT_EQ(countEffect("sfx/touch2.ogg"), 1) << "a drag is no tap";

    // Past the left end: back to 90 in 0.2 s.
    drag({300, 60}, {700, 60}, 0.3);
    EXPECT_GT(decorationX(0), 90.f);
    wait(0.25);
    EXPECT_NEAR(decorationX(0), 90.f, 0.01f);

    // Past the right end: the last decoration comes back to 1060.
    for (int i = 0; i < 3; ++i) drag({1000, 60}, {100, 60}, 0.3);
    wait(0.25);
    EXPECT_NEAR(decorationX(23), 1060.f, 0.01f);
    EXPECT_NEAR(decorationX(0), 1060.f - 23 * 140.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/touch2.ogg"), 1);
}

TEST_F(ServingTableTest, Strip_ATapTakesOnlyTheDecorationItBeganAndEndedOn) {
    startDecorating(2);
    const eng::Vec2 third = decorationAt(3);
    // A short scroll that began on decoration 3.
    drag(third, third + eng::Vec2(30, 0), 0.2);
    wait(0.3);
    ASSERT_FLOAT_EQ(decorationX(3), third.x);
    // A touch that began on the strip above decoration 3 and ended on it is no tap on it.
    down({third.x, 115});
    up({third.x, 106});
    // A tap between two decorations takes nothing.
    tap(third + eng::Vec2(70, 0));
    EXPECT_EQ(countEffect("sfx/touch2.ogg"), 0);
    EXPECT_EQ(find(sticker(3)), nullptr);
    EXPECT_EQ(find(inFolder("Hiasan0.png")), nullptr);
    tap(third);
    EXPECT_NE(shownAt(sticker(3), kCentre), nullptr);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(ServingTableTest, Stickers_TheEarliestUnderTheFingerIsTakenAndOneOffTheDishGoesBackToTheCentre) {
    startDecorating(1);
    tap(decorationAt(0));
    tap(decorationAt(1));
    wait(0.6);
    // Both lie at the centre: the first placed follows the finger.
    drag(kCentre, platedAt(1), 0.3);
    EXPECT_NE(shownAt(sticker(0), platedAt(1)), nullptr) << "dropped on a cup, it stays";
    EXPECT_NE(shownAt(sticker(1), kCentre), nullptr);
    // Taken again, it moves anew.
    drag(platedAt(1), platedAt(2), 0.3);
    EXPECT_NE(shownAt(sticker(0), platedAt(2)), nullptr);
    // Dropped off the dish, it comes back to the centre.
    drag(kCentre, {150, 520}, 0.3);
    EXPECT_NE(shownAt(sticker(1), kCentre), nullptr);
    EXPECT_EQ(countEffect("sfx/touch2.ogg"), 2);
}

TEST_F(ServingTableTest, Next_IgnoredWhileFrozenAndWhileThePopupIsOpen) {
    startTable(1);
    for (int n = 0; n < 4; ++n) plateCup(n);
    // The button slides in 1 s after the dish moves to the middle; the scene takes input again 0.5 s
    // later.
    wait(1.5 + 1.42);
    clearLogs();
    pressNext();
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 0);
    auto* next = dynamic_cast<eng::MenuItem*>(nextButton());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isEnabled());
    wait(0.2);

    openLeavePopup();
    clearLogs();
    pressNext();
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 0);
    pressNo();
    wait(1.1);
    pressNext();
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 2);  // the cross, then next
    EXPECT_FALSE(next->isEnabled());
    wait(0.6);
    EXPECT_TRUE(shown("gfx/SceneFinish/BGFinish1.jpg"));
}

TEST_F(ServingTableTest, Finish_ConfettiThenTheResultWithItsOwnPraiseVoice) {
    startDecorating(7);
    tap(decorationAt(4));
    pressNext();
    wait(0.6);
    EXPECT_TRUE(shown("gfx/SceneFinish/BGFinish3.jpg"));
    EXPECT_EQ(countEffect("sfx/applause.ogg"), 1);
    EXPECT_EQ(platform_->audioLog().currentMusic(), "sfx/gameplay3.ogg");
    EXPECT_LT(screenPos(find("gfx/Button/ButtonMenu1.png")).x, 0.f) << "the menu button slid away";
    wait(1.0);
    int turning = 0;
    EXPECT_EQ(confettiPieces(10, &turning), 75);
    EXPECT_EQ(turning, 35);
    // The finish takes no touches: the sticker stays where it is.
    drag(kCentre, {150, 520}, 0.3);
    EXPECT_NE(shownAt(sticker(4), kCentre), nullptr);
    wait(1.7);  // 3.1 s after the finish began
    EXPECT_EQ(countEffect("sfx/general_ready_to_serve.ogg"), 1);
    EXPECT_FALSE(shown("gfx/Button/ButtonOk1.png"));

    wait(2.0);  // 5.1 s after the finish began
    EXPECT_TRUE(shown("gfx/Button/ButtonOk1.png"));
    EXPECT_TRUE(shown("gfx/SceneFinish/Panel.png"));
    EXPECT_TRUE(shown("gfx/SceneFinish/ResultsCahaya.png"));
    int praise = 0;
    for (int a = 1; a <= 5; ++a) {
        if (shown("gfx/SceneFinish/ResultsText" + std::to_string(a) + ".png")) praise = a;
    }
    ASSERT_NE(praise, 0);
    EXPECT_EQ(countEffect("sfx/result_" + std::to_string(praise) + ".ogg"), 1);
    EXPECT_EQ(countEffect("sfx/feedback_you_did_it.ogg"), 0);
    wait(1.6);
    EXPECT_EQ(countEffect("sfx/feedback_you_did_it.ogg"), 1);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep5");
}

TEST_F(ServingTableTest, Ok_ReturnsToTheDiningRoomWithTheCloseAdvertAndTheSeatStillTaken) {
    playToResult(1);
    clearLogs();
    tapPicture("gfx/Button/ButtonOk1.png");
    EXPECT_EQ(countHost("showCloseAdsMust"), 1);
    EXPECT_EQ(countEffect("sfx/touch.ogg"), 1);
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]) << "the served customer eats in the dining room";
    expectInDiningRoom();
}

TEST_F(ServingTableTest, LeavePopup_YesFreesTheSeatAndRequestsTheCloseAdvert) {
    startTable(1);
    leaveThroughThePopup(1);
}

}  // namespace
