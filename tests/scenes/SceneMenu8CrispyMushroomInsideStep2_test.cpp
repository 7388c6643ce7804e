// Crispy mushroom inside, the filling, played: beef and onion into the pan, then salt, pepper and
// flour, then stirring with the spatula and on to the tray.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

const std::string kPic = "gfx/SceneMenu8CrispyMushroomInsideStep2/";
const std::string kBeefContainer = kPic + "BeefBelakang.png";
const std::string kBeefShadow = kPic + "BeefBayangan.png";
const std::string kOnionBowl = kPic + "MangkokBawangBelakang.png";
const std::string kOnionShadow = kPic + "MangkokBawangBayangan.png";
const std::string kBeefPiece = kPic + "Beef.png";
const std::string kOnionPiece = kPic + "Bawang.png";
const std::string kSaltShaker = kPic + "Garam.png";
const std::string kSaltShadow = kPic + "GaramBayangan.png";
const std::string kFilling = kPic + "Adonan1.png";
const std::string kSpatula = kPic + "Spatula.png";
// The powder's picture comes from another recipe's folder, so it does not start with kPic.
const std::string kSaltPowder = "gfx/SceneMenu7PastaCupStep2/GaramBubuk.png";

constexpr eng::Vec2 kPan{252, 238};
constexpr eng::Vec2 kBeefHome{766, 269};
constexpr eng::Vec2 kOnionHome{1013, 347};
constexpr eng::Vec2 kPepperHome{791, 388};
constexpr eng::Vec2 kSaltHome{678, 342};
constexpr eng::Vec2 kSpoonHome{996, 290};
constexpr eng::Vec2 kSpoonHandle{1090, 299};  // the spoon front, right of the spoon's own box
constexpr eng::Vec2 kSpatulaHome{416, 159};
constexpr eng::Vec2 kNowhere{600, 520};

// The helpers follow the scene's order: start, firstIngredients, secondIngredients, then a press
// on the spatula and stir. Each stage opens only when the one before is complete, so none of them
// can be left out.
class CrispyMushroomStep2Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 8;
    }
    void start() {
        startScene("SceneMenu8CrispyMushroomInsideStep2");
        wait(1.1);
    }
    void intoPan(eng::Vec2 from) { drag(from, kPan, 0.2); }
    // Sub-step 2 needs both beef and onion in the pan. The long wait covers the pouring as well as
    // the arrival of salt, pepper and flour.
    void firstIngredients() {
        intoPan(kBeefHome);
        wait(0.1);
        intoPan(kOnionHome);
        wait(4.6);  // sub-step 2 has started and its ingredients have come in
    }
    void secondIngredients() {
        intoPan(kSaltHome);
        intoPan(kPepperHome);
        intoPan(kSpoonHome);
        // The spatula comes only after all three are in: the main path still finds it below the
        // screen 1 s after the spoon and at home 2.3 s later.
        wait(3.3);  // the spatula has risen
    }
    // `moves` stirring moves inside the pan, one a frame.
    void stir(int moves, int id = 0) {
        // x alternates between 200 and 300, so consecutive moves differ. An odd count ends at 200,
        // an even one at 300.
        for (int m = 0; m < moves; ++m) move({m % 2 ? 300.f : 200.f, 250.f}, id);
    }
};

TEST_F(CrispyMushroomStep2Test, Opening_KeepsTheMusicAndBringsBeefAndOnion) {
    startScene("SceneMenu8CrispyMushroomInsideStep2");
    EXPECT_EQ(platform_->audioLog().currentMusic(), "");
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/menu8_step2.ogg"), 1);
    EXPECT_NEAR(screenPos(find(kBeefContainer)).distance(kBeefHome), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kOnionBowl)).distance(kOnionHome), 0.f, 0.01f);
    EXPECT_GT(screenPos(find(kSaltShaker)).x, 1136.f);
    EXPECT_LT(screenPos(find(kSpatula)).y, 0.f);
    // The filling is there from the start at scale 0, so find gets it although nothing can be
    // seen. The beef brings it to 0.5.
    EXPECT_FLOAT_EQ(find(kFilling)->getScale(), 0.f);
}

TEST_F(CrispyMushroomStep2Test, MainPath_IngredientsThenStirringThenTheTrayOnce) {
    start();
    intoPan(kBeefHome);
    wait(1.5);
    EXPECT_EQ(countShown(kBeefPiece), 11);
    EXPECT_FLOAT_EQ(find(kFilling)->getScale(), 0.5f);
    // One sound for each of the 11 pieces of beef.
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 11);
    intoPan(kOnionHome);
    // Taps while sub-step 2 is on its way do not start it twice.
    for (int i = 0; i < 5; ++i) tap(kOnionHome);
    wait(3.6);
    EXPECT_EQ(countShown(kOnionPiece), 6 + 0) << "the copies in the pan; the bowl's own pieces are hidden";
    EXPECT_EQ(countEffect("sfx/menu8_step3.ogg"), 1);
    wait(1.0);
    // Checked again a second later, so that a second start caused by the taps would have had time
    // to be heard.
    EXPECT_EQ(countEffect("sfx/menu8_step3.ogg"), 1);
    EXPECT_NEAR(screenPos(find(kSaltShaker)).distance(kSaltHome), 0.f, 0.01f);

    // Empties the effect counts, so the checks on sfx/gula.ogg below start from zero.
    clearLogs();
    intoPan(kSaltHome);
    intoPan(kPepperHome);
    wait(1.0);
    EXPECT_TRUE(eng::probe::isShown(find(kSaltPowder)));
    EXPECT_EQ(countEffect("sfx/gula.ogg"), 0) << "salt and pepper pour silently";
    intoPan(kSpoonHandle);
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/gula.ogg"), 1);
    EXPECT_LT(screenPos(find(kSpatula)).y, 0.f);
    wait(2.3);
    EXPECT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaHome), 0.f, 0.01f);

    // The spatula stays in hand across lifts of the finger.
    down(kSpatulaHome);
    stir(100);
    up({200, 250});
    // Each counted move adds 0.002 to the scale: 0.5 + 100 * 0.002 = 0.7. The powder loses one
    // step of opacity per move, 255 - 100 = 155.
    EXPECT_NEAR(find(kFilling)->getScale(), 0.5f + 100 * 0.002f, 1e-3f);
    EXPECT_EQ(find(kSaltPowder)->getOpacity(), 155);
    // Another finger, pressed in the pan and not on the spatula's home, carries on the stirring;
    // the count goes on from 100.
    down({200, 250}, 1);
    stir(105, 1);
    EXPECT_NE(sceneName(), "SceneMenu8CrispyMushroomInsideStep3");
    move({300, 250}, 1);  // the 206th move finishes
    // After 205 moves the scale is only 0.5 + 0.41 = 0.91, so the last move sets the filling to
    // full size instead of adding one more step.
    EXPECT_FLOAT_EQ(find(kFilling)->getScale(), 1.f);
    EXPECT_EQ(countShown(kBeefPiece), 0);
    EXPECT_EQ(countShown(kOnionPiece), 0);
    // findAll also returns the hidden pieces. They shrink while stirring, and a scale below zero
    // would turn them into mirror images.
    for (eng::Node* piece : findAll(kBeefPiece)) EXPECT_GE(piece->getScale(), 0.f);
    stir(20, 1);  // moves after the end change nothing
    up({300, 250}, 1);
    wait(1.6);
    EXPECT_EQ(sceneName(), "SceneMenu8CrispyMushroomInsideStep3");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CrispyMushroomStep2Test, MissedDropsGoBackWithTheirShadows) {
    start();
    // The pointers refer to the constants at the top of the file, which outlive the test. The same
    // steps then run for beef and onion.
    struct Case {
        const char* what;
        eng::Vec2 home;
        const std::string* picture;
        const std::string* shadow;
    };
    const Case firstRound[] = {{"beef", kBeefHome, &kBeefContainer, &kBeefShadow},
                               {"onion", kOnionHome, &kOnionBowl, &kOnionShadow}};
    for (const Case& c : firstRound) {
        SCOPED_TRACE(c.what);
        down(c.home);
        // The shadow goes on the press itself, before any move, and must be back as soon as the
        // container is.
        EXPECT_FALSE(eng::probe::isShown(find(*c.shadow)));
        move(kNowhere);
        up(kNowhere);
        EXPECT_NEAR(screenPos(find(*c.picture)).distance(c.home), 0.f, 0.01f);
        EXPECT_TRUE(eng::probe::isShown(find(*c.shadow)));
    }
    firstIngredients();
    down(kSaltHome);
    EXPECT_FALSE(eng::probe::isShown(find(kSaltShadow)));
    move(kNowhere);
    up(kNowhere);
    EXPECT_NEAR(screenPos(find(kSaltShaker)).distance(kSaltHome), 0.f, 0.01f);
    EXPECT_TRUE(eng::probe::isShown(find(kSaltShadow)));
    // Stirring moves outside the pan's rectangle neither move the spatula nor count.
    secondIngredients();
    down(kSpatulaHome);
    // Both points lie to the right of the pan. Had these 30 moves counted, the filling would have
    // grown by 0.06 to 0.56.
    for (int m = 0; m < 30; ++m) move({m % 2 ? 500.f : 600.f, 250.f});
    EXPECT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaHome), 0.f, 0.01f);
    EXPECT_FLOAT_EQ(find(kFilling)->getScale(), 0.5f);
    up({600, 250});
}

TEST_F(CrispyMushroomStep2Test, SecondFingerNeitherTakesNorDropsTheDrag) {
    start();
    down(kBeefHome, 0);
    move(kNowhere, 0);
    down(kOnionHome, 1);
    move(kPan, 1);
    // Finger 1 lets go over the pan while finger 0 holds the beef elsewhere: this must pour
    // neither the onion nor the beef.
    up(kPan, 1);
    EXPECT_NEAR(screenPos(find(kOnionBowl)).distance(kOnionHome), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kBeefContainer)).distance(kNowhere), 0.f, 0.01f);
    move(kPan, 0);
    up(kPan, 0);
    wait(1.5);
    EXPECT_EQ(countShown(kBeefPiece), 11);
    // The poured container takes no touch any more.
    intoPan(screenPos(find(kBeefContainer)));
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 11);
}

TEST_F(CrispyMushroomStep2Test, LeavingThroughThePopupFreesTheSeat) {
    start();
    leaveThroughThePopup(0);
}

}  // namespace
