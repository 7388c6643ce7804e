// Bechamel egg muffin, the sauce, played: flour, milk and butter, then salt, mustard and cheese
// into the pan, the stirring, and the pour into the bowl.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

// The sauce scene is played from the first pour to the switch to the next scene. Ingredients are
// dragged from their homes onto the pan in two groups of three, a spatula is then moved until 246
// moves have counted, and the pan is emptied into a bowl. Sounds tell the tests what the scene
// accepted: one-shot counts show that a drop worked once, and the number of active loops shows
// whether something is still pouring. Each group needs the one before it to be complete and its
// waiting time to be over.
const std::string kDir = "gfx/SceneMenu4BechamelEggMuffinStep3/";
const std::string kMilk = "gfx/SceneMenu2CheesyPuffCupStep1/SusuDepan.png";
const std::string kMilkShadow = kDir + "SusuBayangan.png";
const std::string kSaltShadow = kDir + "GaramByangan.png";
const std::string kSmooth = kDir + "Adonan2A.png";
const std::string kSpatula = kDir + "Spatula.png";
const std::string kBowl = kDir + "MangkokAdonanBelakang.png";
const std::string kButter = kDir + "Mentega.png";

// The spoon has two grab points: its middle, and its handle 64 units to the right and 10 up.
constexpr eng::Vec2 kMilkAt{722, 219}, kButterAt{961, 110}, kSpoonAt{996, 418}, kSpoonHandle{1060, 428};
constexpr eng::Vec2 kSaltAt{976, 378}, kMustardAt{945, 166}, kCheeseAt{781, 299};
constexpr eng::Vec2 kOnPan{252, 150};
constexpr eng::Vec2 kPanAt{252, 101};
constexpr eng::Vec2 kOnBowl{939, 214};
constexpr eng::Vec2 kNowhere{620, 520};

class BechamelStep3Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 4;
    }
    void start() {
        startScene("SceneMenu4BechamelEggMuffinStep3");
        wait(1.1);
    }
    // Drops the ingredients in the given order without waiting between them, so a later one lands
    // while an earlier one still pours. Callers must wait afterwards for the whole group to
    // finish.
    void addAll(std::initializer_list<eng::Vec2> homes) {
        for (eng::Vec2 home : homes) drag(home, kOnPan, 0.2);
    }
    // Calls start() itself, so a test uses it instead of start(), not after it.
    void toStirring() {
        start();
        addAll({kMilkAt, kButterAt, kSpoonAt});
        wait(4.1);  // step 2 is in and takes touches
        addAll({kSaltAt, kMustardAt, kCheeseAt});
        wait(3.4);  // the spatula has come up
    }
    // Stirring moves inside the band, from one grab.
    void stir(int moves) {
        down(screenPos(find(kSpatula)));
        for (int i = 0; i < moves; ++i) move({150.f + static_cast<float>(i % 2) * 200.f, 250.f});
        up({150, 250});
    }
    // Effects that are looping right now; 0 means that each pouring sound begun so far has been
    // stopped.
    size_t loops() { return game().audioLog().activeLoops().size(); }
};

TEST_F(BechamelStep3Test, Step1_PourStartsOnceStopsOnceAndAMissedMilkStandsOnItsShadow) {
    start();
    EXPECT_EQ(countEffect("sfx/menu4_step3.ogg"), 1);
    drag(kMilkAt, kNowhere, 0.2);
    EXPECT_NE(shownAt(kMilk, kMilkAt), nullptr);
    EXPECT_TRUE(shown(kMilkShadow));
    drag(kMilkAt, kOnPan, 0.2);
    wait(0.55);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    EXPECT_EQ(loops(), 1u);
    // The pour loop runs at 0.55 seconds after the drop and must be gone by 2.55.
    wait(2.0);
    EXPECT_EQ(loops(), 0u);
    // The handle takes the spoon too.
    drag(kSpoonHandle, kOnPan, 0.2);
    drag(kButterAt, kOnPan, 0.2);
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/gula.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/margarin.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    // Frozen until step 2 comes in.
    drag(kSaltAt, kOnPan, 0.2);
    wait(3.0);
    EXPECT_EQ(countEffect("sfx/menu4_step4.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/tuang_merica.ogg"), 0);
}

TEST_F(BechamelStep3Test, QuickDrops_EachIngredientKeepsItsOwnSound) {
    start();
    // Butter right after the milk: the milk still pours, the butter still sizzles.
    addAll({kMilkAt, kButterAt});
    wait(2.6);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/margarin.ogg"), 1);
    EXPECT_EQ(loops(), 0u);
}

TEST_F(BechamelStep3Test, Step2_SaltMissLeavesItsShadowHiddenAndUsedCheeseCannotBeTaken) {
    start();
    addAll({kMilkAt, kButterAt, kSpoonAt});
    wait(4.1);
    drag(kSaltAt, kNowhere, 0.2);
    EXPECT_FALSE(shown(kSaltShadow));
    drag(kCheeseAt, kOnPan, 0.2);
    wait(2.0);
    // The cheese is used up by now, so this drag must grip nothing. The sound count at the end
    // would show a second use.
    drag(kCheeseAt, kNowhere, 0.2);
    addAll({kSaltAt, kMustardAt});
    wait(0.55);
    EXPECT_EQ(countEffect("sfx/tuang_merica.ogg"), 1);
    wait(1.0);
    EXPECT_EQ(loops(), 1u) << "the mustard pours";
    wait(2.2);
    EXPECT_EQ(loops(), 0u);
    // One from the butter in the first group and one from the cheese; the second drag on the
    // cheese added none.
    EXPECT_EQ(countEffect("sfx/margarin.ogg"), 2);
}

TEST_F(BechamelStep3Test, Stirring_CountsMovesInTheBandOnlyAndThenPoursIntoTheBowl) {
    toStirring();
    ASSERT_EQ(screenPos(find(kSpatula)).distance({415, 160}), 0.f);
    // Moves outside the band change nothing.
    down({415, 160});
    // The first move is too far left and the second too high, so neither may count towards the
    // stirring.
    move({50, 250});
    move({300, 500});
    EXPECT_FALSE(shown(kSmooth));
    move({200, 250});
    EXPECT_TRUE(shown(kSmooth));
    // The spatula is held off the finger by (100, -100): finger (200, 250) puts it at (300, 150).
    EXPECT_EQ(screenPos(find(kSpatula)).distance({300, 150}), 0.f);
    up({200, 250});
    // The grab lasts: a later touch anywhere stirs on.
    down(kNowhere);
    // Alternates x between 150 and 350 at height 250, inside the band. With the one counted move
    // above this makes 245.
    for (int i = 0; i < 244; ++i) move({150.f + static_cast<float>(i % 2) * 200.f, 250.f});
    up({150, 250});
    // The bowl still waits 850 units to the right of its place, at x 1789.
    EXPECT_EQ(screenPos(find(kBowl)).x, 939.f + 850.f) << "one move short";
    down(kNowhere);
    // Move 246 completes the stirring and brings in the bowl.
    move({200, 260});
    up({200, 260});
    wait(1.05);
    EXPECT_EQ(screenPos(find(kBowl)).distance(kOnBowl), 0.f);
    EXPECT_LT(screenPos(find(kSpatula)).y, 0.f) << "the spatula has gone";

    drag(kPanAt, kNowhere, 0.2);
    wait(0.55);
    EXPECT_EQ(screenPos(find(kDir + "Teflon.png")).distance(kPanAt), 0.f) << "a missed pan glides back";
    drag(kPanAt, kOnBowl, 0.2);
    wait(0.55);
    EXPECT_EQ(countEffect("sfx/tuang_adonan.ogg"), 1);
    EXPECT_EQ(loops(), 1u);
    // Taps during the pour must not start it again; the sound count after it has ended is still
    // one.
    for (int i = 0; i < 3; ++i) tap(kOnBowl);
    wait(2.1);
    EXPECT_EQ(loops(), 0u);
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/tuang_adonan.ogg"), 1);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu4BechamelEggMuffinStep4");
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BechamelStep3Test, SecondFinger_NeitherTakesNorDropsTheMilk) {
    start();
    down(kMilkAt, 0);
    move(kNowhere, 0);
    down(kButterAt, 1);
    move(kOnPan, 1);
    up(kOnPan, 1);
    EXPECT_NE(shownAt(kButter, kButterAt), nullptr);
    move(kOnPan, 0);
    up(kOnPan, 0);
    wait(0.6);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    // The butter was touched only by the refused second finger, so it must stay silent although
    // that finger was lifted over the pan.
    EXPECT_EQ(countEffect("sfx/margarin.ogg"), 0);
}

TEST_F(BechamelStep3Test, LeavePopup_YesFreesTheSeat) {
    start();
    leaveThroughThePopup(0);
}

}  // namespace
