// Baked cheese potato, step 3, played: beef, salt, onion and two eggs into the pan in any order,
// the spatula stirring it together and the way on to the baking tray.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

// Drives the pan scene with simulated touches, then checks the sounds logged, the pictures shown
// and where the nodes stand on the screen. The fixture starts the scene, waits out its opening and
// drops ingredients by their home positions. Once beef, salt, onion and both eggs are in, the
// spatula rises, and counted finger moves inside the pan mix everything and lead on to step 4. The
// waits belong to the play: a touch made while the scene is busy is declined.
const std::string kPic = "gfx/SceneMenu6BakedCheesePotatoStep3/";
const std::string kBeefContainer = kPic + "BeefWadah2Belakang.png";
const std::string kBeefPiece = kPic + "Beef.png";
const std::string kSalt = kPic + "Garam.png";
const std::string kSaltShadow = kPic + "GaramBayangan.png";
const std::string kOnionBowl = kPic + "BawangBelakang.png";
const std::string kOnionShadow = kPic + "BawangBayangan.png";
const std::string kOnion = kPic + "Bawang.png";
const std::string kBatter = kPic + "Adonan1.png";
const std::string kSpatula = kPic + "Spatula.png";
const std::string kSaltPowder = "gfx/SceneMenu7PastaCupStep2/GaramBubuk.png";
const std::string kEgg = "gfx/TelurUtuh.png";
const std::string kEggShadow = "gfx/TelurUtuhBayangan.png";
const std::string kEggContents = "gfx/TelurPecahIsi.png";

constexpr eng::Vec2 kBeefHome{749, 337};
constexpr eng::Vec2 kSaltHome{743, 116};
constexpr eng::Vec2 kOnionHome{1010, 344};
constexpr eng::Vec2 kEggHome[2] = {{891, 122}, {998, 80}};
constexpr eng::Vec2 kPan{252, 238};
constexpr eng::Vec2 kSpatulaUp{416, 159};
constexpr eng::Vec2 kNowhere{600, 520};  // clear of the pan

class PotatoStep3Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        // Set after the base SetUp, so recipe 6 is the value that stands when a test starts the
        // scene.
        CustomVar::idxSelectedPesanan = 6;
    }
    void start() {
        startScene("SceneMenu6BakedCheesePotatoStep3");
        wait(1.1);
    }
    // Each ingredient into the pan, waiting until the scene takes touches again.
    void addBeef() {
        // A short wait is enough here, since the next ingredient can be taken while the beef
        // pieces are still to fall; the onion holds the scene much longer.
        drag(kBeefHome, kPan, 0.2);
        wait(0.1);
    }
    void addSalt() {
        drag(kSaltHome, kPan, 0.2);
        wait(0.1);
    }
    void addOnion() {
        drag(kOnionHome, kPan, 0.2);
        wait(3.6);
    }
    void addEgg(int e) {
        drag(kEggHome[e], kPan, 0.2);
        wait(2.1);
    }
    void addAll() {
        addEgg(0);
        addOnion();
        addSalt();
        addEgg(1);
        addBeef();
    }
    // `moves` stirring moves inside the pan, one a frame, with the finger already down.
    void stirMoves(int moves) {
        // Each call starts at {300, 300} and alternates with {200, 250}, so an even count ends at
        // {200, 250} and an odd one at {300, 300}. Checks of the spatula's position depend on that
        // last point.
        for (int m = 0; m < moves; ++m) move(m % 2 ? eng::Vec2{200, 250} : eng::Vec2{300, 300});
    }
    float batterScale() const { return find(kBatter)->getScale(); }
};

TEST_F(PotatoStep3Test, Ingredients_AMissReturnsWithItsShadow) {
    const struct {
        eng::Vec2 home;
        std::string picture, shadow;
    } cases[] = {{kBeefHome, kBeefContainer, ""},
                 {kSaltHome, kSalt, kSaltShadow},
                 {kOnionHome, kOnionBowl, kOnionShadow},
                 {kEggHome[1], kEgg, kEggShadow}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        down(c.home);
        move(kNowhere);
        if (!c.shadow.empty()) {
            // Both eggs use the same shadow picture, so with one egg held the other's shadow still
            // counts: 1 here, 2 after the return. Salt and onion have one shadow each, which gives
            // 0 and then 1.
            EXPECT_EQ(countShown(c.shadow), c.shadow == kEggShadow ? 1 : 0);
        }
        up(kNowhere);
        EXPECT_NE(shownAt(c.picture, c.home), nullptr);
        if (!c.shadow.empty()) {
            EXPECT_EQ(countShown(c.shadow), c.shadow == kEggShadow ? 2 : 1);
        }
    }
    // Long enough for a pour wrongly started by a miss to be heard, so the zero below is not just
    // read too early.
    wait(4.0);
    EXPECT_EQ(countEffect("sfx/pindah.ogg") + countEffect("sfx/tuang_merica.ogg") +
                  countEffect("sfx/pecah_telur.ogg"),
              0);
    EXPECT_FALSE(eng::probe::isShown(find(kSaltPowder)));
}

TEST_F(PotatoStep3Test, Eggs_ACrackedEggIsNotTakenAgainAndBothCountAsOne) {
    start();
    addEgg(1);
    EXPECT_EQ(countEffect("sfx/pecah_telur.ogg"), 1);
    EXPECT_EQ(countShown(kEggContents), 1);
    // Where it landed, invisible, the egg takes nothing; nor does its old place.
    for (eng::Vec2 p : {eng::Vec2{300, 413}, kEggHome[1]}) {
        drag(p, kPan, 0.2);
        wait(2.1);
    }
    EXPECT_EQ(countEffect("sfx/pecah_telur.ogg"), 1);
    addEgg(0);
    EXPECT_EQ(countShown(kEggContents), 2);
    addOnion();
    addSalt();
    // Eggs, onion and salt make three of four ingredients. If each egg counted by itself this
    // would be four, and the spatula would have risen within these five seconds.
    wait(5.0);
    EXPECT_LT(screenPos(find(kSpatula)).y, 0.f) << "three ingredients, the eggs being one";
    addBeef();
    wait(3.8);
    EXPECT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaUp), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/menu6_step6.ogg"), 1);
}

TEST_F(PotatoStep3Test, Sounds_EachIngredientKeepsItsOwnEvenWhenTheNextComesQuickly) {
    start();
    addBeef();
    addSalt();  // before the beef pieces fall
    wait(2.0);
    // One sound for each of the 11 beef pieces; the onion's six later bring the total to 11 + 6 =
    // 17.
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 11);
    EXPECT_EQ(countEffect("sfx/tuang_merica.ogg"), 1);
    EXPECT_EQ(countShown(kBeefPiece), 11);
    EXPECT_TRUE(eng::probe::isShown(find(kSaltPowder)));
    EXPECT_NEAR(batterScale(), 0.5f, 1e-4f);
    addOnion();
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 17);
    EXPECT_EQ(countShown(kOnion), 6) << "the six pieces, now in the pan";
}

TEST_F(PotatoStep3Test, Ingredients_ASecondFingerNeitherTakesNorDropsTheFirstOnesItem) {
    start();
    down(kSaltHome, 0);
    move(kNowhere, 0);
    down(kBeefHome, 1);
    move(kPan, 1);
    up(kPan, 1);
    EXPECT_NE(shownAt(kBeefContainer, kBeefHome), nullptr);
    // The salt must still be where finger 0 left it: the second finger's move may not drag it
    // along, nor its lift over the pan drop it there.
    EXPECT_NE(shownAt(kSalt, kNowhere), nullptr);
    move(kPan, 0);
    up(kPan, 0);
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/tuang_merica.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 0);
}

TEST_F(PotatoStep3Test, Stirring_OnlyInsideThePanAndDoneOnceAfter206Moves) {
    start();
    addAll();
    wait(4.0);
    // An ASSERT, because without the risen spatula the touches below would take hold of nothing.
    ASSERT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaUp), 0.f, 0.01f);
    down(kSpatulaUp);
    // One point beyond each side of the pan: left, right, below and above, with y growing upwards.
    // None may move the spatula or count as stirring.
    for (eng::Vec2 outside :
         {eng::Vec2{90, 250}, eng::Vec2{460, 250}, eng::Vec2{250, 150}, eng::Vec2{250, 380}}) {
        move(outside);
        EXPECT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaUp), 0.f, 0.01f);
    }
    EXPECT_NEAR(batterScale(), 0.5f, 1e-4f);
    stirMoves(100);
    // The 100th move ends at {200, 250}, and the spatula is held 100 to the right of the finger
    // and 100 below it.
    EXPECT_NEAR(screenPos(find(kSpatula)).distance({300, 150}), 0.f, 0.01f);
    EXPECT_NEAR(batterScale(), 0.5f + 0.002f * 100, 1e-3f);
    // The finger lifts: the spatula stays taken, and a new touch anywhere goes on stirring.
    up({200, 250});
    down({250, 250});
    // 100 + 105 = 205 counted moves, one short of the end; the new touch itself adds none.
    stirMoves(105);
    EXPECT_EQ(countShown(kBeefPiece), 11);
    stirMoves(1);
    // Growth alone would give 0.5 + 0.002 * 206 = 0.912, so the last move sets the full size
    // outright.
    EXPECT_FLOAT_EQ(batterScale(), 1.f);
    EXPECT_EQ(countShown(kBeefPiece), 0);
    EXPECT_EQ(countShown(kOnion), 0);
    EXPECT_EQ(countShown(kEggContents), 0);
    EXPECT_FALSE(eng::probe::isShown(find(kSaltPowder)));
    stirMoves(20);
    EXPECT_FLOAT_EQ(batterScale(), 1.f) << "stirring is over";
    up({250, 250});  // 20 frames after the last counted move
    wait(0.4);
    EXPECT_EQ(sceneName(), "SceneMenu6BakedCheesePotatoStep3");
    wait(0.9);
    EXPECT_EQ(sceneName(), "SceneMenu6BakedCheesePotatoStep4");
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PotatoStep3Test, LeavePopup_YesFreesTheSeatAndGoesToTheDiningRoom) {
    start();
    addSalt();
    clearLogs();
    leaveThroughThePopup(0);
}

}  // namespace
