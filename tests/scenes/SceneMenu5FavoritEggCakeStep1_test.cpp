// Recipe 5's batter, played: four first ingredients (two eggs count as one), four second ones,
// then the hand mixer, and the fade to the stove.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "scenes/KitchenTableTest.h"

namespace {

// The batter scene is played from its opening to the fade into the stove scene. Four first
// ingredients, the two eggs together counting as one, bring in four second ones; these bring down
// the mixer, and 246 moves of the finger holding it end the scene. The helpers follow that path
// and depend on it: start, addFirstIngredients, addSecondIngredients, then mixMoves. Some actions
// freeze the table for a while, so the waits and the order of drops in the helpers decide whether
// a later touch is accepted. Results are read from picture positions and the logs of sounds and
// host calls.
const std::string kPic = "gfx/SceneMenu5FavoritEggCakeStep1/";
const std::string kMilk = kPic + "SusuDepan.png";
const std::string kMilkShadow = kPic + "SusuBayangan.png";
const std::string kBakingPowder = kPic + "BakingPowder.png";
const std::string kBakingPowderShadow = kPic + "BakingPowderBayangan.png";
const std::string kSpoon = kPic + "TepungSendokBelakang.png";
const std::string kBeef = kPic + "BeefBelakang.png";
const std::string kBeefShadow = kPic + "BeefBayangan.png";
const std::string kSalt = kPic + "Garam.png";
const std::string kOnion = kPic + "BawangMangkokBelakang.png";
const std::string kOnionShadow = kPic + "BawangBayangan.png";
const std::string kCheese = kPic + "Keju.png";
const std::string kMixer = kPic + "Mixer.png";
const std::string kHandMixer = kPic + "HandMix.png";
const std::string kEgg = "gfx/TelurUtuh.png";
const std::string kEggShadow = "gfx/TelurUtuhBayangan.png";
const std::string kEggContents = "gfx/TelurPecahIsi.png";

constexpr eng::Vec2 kEggAt[2] = {{656, 114}, {735, 81}};
constexpr eng::Vec2 kBowl{271, 120};
constexpr eng::Vec2 kBesideBowl{560, 560};  // on no ingredient and far from the bowl
constexpr eng::Vec2 kMixerDown{340, 193};
// The move that reaches this number ends the mixing at once, without the finger being lifted.
constexpr int kMixMoves = 246;

class EggCakeBatterTest : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 5;
        // Kept until the end of the mixing test, which checks that the 4 is still there.
        CustomVar::callerScene = 4;  // whatever was baked last; this recipe never touches it
    }
    void start() {
        startScene("SceneMenu5FavoritEggCakeStep1");
        wait(1.1);  // the first ingredients have slid in
    }
    // Reads the picture's place at the moment of the call, so an ingredient sliding in or out
    // gives a passing position; take homes only when the slide is over.
    eng::Vec2 at(const std::string& picture) const { return screenPos(find(picture)); }
    // Gives the egg only while it is shown at its home; null means that it has been taken or used.
    eng::Node* egg(int e) const { return shownAt(kEgg, kEggAt[e]); }
    // Grips the ingredient by its middle wherever it is now, so it must already have slid in.
    void dropOnBowl(const std::string& picture) { drag(at(picture), kBowl, 0.2); }
    void dropEggOnBowl(int e) {
        drag(kEggAt[e], kBowl, 0.2);
        wait(2.1);  // the egg cracks; the scene takes touches again after it
    }
    // Sub-step 1 done and sub-step 2 in place.
    void addFirstIngredients() {
        dropOnBowl(kMilk);
        dropOnBowl(kBakingPowder);
        dropOnBowl(kSpoon);
        dropEggOnBowl(0);
        dropEggOnBowl(1);
        wait(2.1);
    }
    // Sub-step 2 done and the mixer down.
    void addSecondIngredients() {
        dropOnBowl(kBeef);
        dropOnBowl(kSalt);
        dropOnBowl(kCheese);
        dropOnBowl(kOnion);
        wait(3.6);
    }
    // One touch that mixes `moves` times at `p`, starting on the mixer when it is still to be taken.
    void mixMoves(eng::Vec2 from, eng::Vec2 p, int moves, int id = 0) {
        down(from, id);
        for (int i = 0; i < moves; ++i) move(p, id);
        up(p, id);
    }
    int loopsPlaying() { return static_cast<int>(platform_->audioLog().activeLoops().size()); }
};

TEST_F(EggCakeBatterTest, Opening_GameplayMusicVoicesAndTheFirstIngredients) {
    startScene("SceneMenu5FavoritEggCakeStep1");
    const auto host = hostMethods();
    // Stops the test here if nothing was logged, since the next lines read the first entry.
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(host[0], "logEvent");
    EXPECT_EQ(platform_->hostLog().calls()[0].argument.value_or(""), "SceneMenu5FavoritEggCakeStep1");
    const std::string music = platform_->audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    wait(1.1);
    EXPECT_NE(shownAt(kMilk, {674, 327}), nullptr);
    EXPECT_NE(egg(0), nullptr);
    EXPECT_NE(egg(1), nullptr);
    // Off screen means 850 to the right of its place, x 1629. The mixer waits 640 above its own,
    // at y 833.
    EXPECT_NEAR(at(kBeef).x, 779.f + 850.f, 0.01f) << "sub-step 2 waits off screen";
    EXPECT_NEAR(at(kMixer).y, 193.f + 640.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/bell3.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/title_menu5.ogg"), 1);
    // The title voice has played by now, but the instruction voice must come later, by 3.1
    // seconds.
    EXPECT_EQ(countEffect("sfx/menu5_step1.ogg"), 0);
    wait(2.0);
    EXPECT_EQ(countEffect("sfx/menu5_step1.ogg"), 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(EggCakeBatterTest, FirstIngredients_MissGoesBackAtOnceAndAHitPours) {
    // Each row is one ingredient with its grip, its shadow if it has one, and the time from drop
    // to sound. The spoon has two rows because it can be held by its bowl or by its handle.
    const struct {
        std::string picture;
        eng::Vec2 grip;  // where the finger takes it, relative to its middle
        std::string shadow;
        std::string sound;
        double soundAfter;
    } cases[] = {
        {kMilk, {0, 0}, kMilkShadow, "sfx/tuang_air.ogg", 1.0},
        {kBakingPowder, {0, 0}, kBakingPowderShadow, "sfx/tuang_merica.ogg", 0.7},
        {kSpoon, {0, 0}, "", "sfx/gula.ogg", 0.7},
        {kSpoon, {100, 12}, "", "sfx/gula.ogg", 0.7},  // by the handle, outside the spoon's bowl
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        // Builds a new game for each row, so an ingredient poured in one row cannot affect the
        // sounds or the count of the next.
        SetUp();
        start();
        const eng::Vec2 home = at(c.picture);
        drag(home + c.grip, kBesideBowl, 0.2);
        EXPECT_NEAR(at(c.picture).distance(home), 0.f, 0.01f) << "back at once";
        if (!c.shadow.empty()) {
            EXPECT_TRUE(shown(c.shadow)) << "its shadow shows again";
        }
        drag(home + c.grip, kBowl, 0.2);
        if (!c.shadow.empty()) {
            EXPECT_FALSE(shown(c.shadow));
        }
        // Pins the sound to a tenth of a second: for the milk, silent at 0.95 after the drop and
        // played once at 1.05.
        wait(c.soundAfter - 0.05);
        EXPECT_EQ(countEffect(c.sound), 0);
        wait(0.1);
        EXPECT_EQ(countEffect(c.sound), 1);
        // Poured once: it leaves and cannot be taken again on the way.
        drag(at(c.picture), kBowl, 0.2);
        wait(4.0);
        EXPECT_EQ(countEffect(c.sound), 1);
        // The x 1136 is the right edge; beyond it the ingredient can no longer be touched.
        EXPECT_GT(at(c.picture).x, 1136.f) << "gone off the table";
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(EggCakeBatterTest, Milk_StreamShowsAndThePouringSoundIsStoppedOnce) {
    start();
    dropOnBowl(kMilk);
    wait(1.1);
    EXPECT_TRUE(shown(kPic + "AnimSusu.png"));
    // The id ties the later stop to this very sound; 0 stands for not found, which the assertion
    // below rejects.
    unsigned pourId = 0;
    for (const auto& e : platform_->audioLog().events()) {
        if (e.kind == eng::RecordingAudioEngine::Event::Kind::EffectPlay && e.path == "sfx/tuang_air.ogg")
            pourId = e.id;
    }
    ASSERT_NE(pourId, 0u);
    wait(2.1);
    int stops = 0;
    for (const auto& e : platform_->audioLog().events()) {
        // Counts only stops of the milk's own sound, so stopping some other effect cannot make the
        // test pass, and stopping this one twice fails it.
        stops += e.kind == eng::RecordingAudioEngine::Event::Kind::EffectStop && e.id == pourId ? 1 : 0;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_FLOAT_EQ(find(kPic + "AnimSusu.png")->getScale(), 0.f) << "the stream is gone";
}

TEST_F(EggCakeBatterTest, BakingPowder_PuffsSmokeThatRemovesItself) {
    start();
    // Counts the particle systems in the running layer. It looks afresh at each call, because the
    // smoke node is added at the drop and later removes itself.
    auto smokes = [] {
        return eng::probe::findAllByKind(eng::probe::runningLayer(), "ParticleSystem").size();
    };
    EXPECT_EQ(smokes(), 0u);
    dropOnBowl(kBakingPowder);
    EXPECT_EQ(smokes(), 1u);
    wait(1.0);
    EXPECT_EQ(smokes(), 1u) << "its last puffs still rise";
    wait(2.5);
    EXPECT_EQ(smokes(), 0u);
}

TEST_F(EggCakeBatterTest, Eggs_WhicheverComesFirstCracksAtTheFirstPointAndBothCountAsOne) {
    start();
    drag(kEggAt[1], kBesideBowl, 0.2);
    EXPECT_NE(egg(1), nullptr) << "a missed egg goes home";
    // The missed egg's shadow has come back beside that of the untouched one.
    EXPECT_EQ(countShown(kEggShadow), 2);

    drag(kEggAt[1], kBowl, 0.2);
    EXPECT_EQ(countEffect("sfx/pecah_telur.ogg"), 1) << "the crack sounds at once";
    // While it cracks the scene is frozen: the other egg cannot be taken.
    drag(kEggAt[0], kBowl, 0.2);
    EXPECT_NE(egg(0), nullptr);
    EXPECT_EQ(countEffect("sfx/pecah_telur.ogg"), 1);
    wait(2.1);
    // Where the contents land depends on the order of cracking, not on the egg: egg 1 goes first
    // here and still takes the first point, egg 0 then takes (200, 63).
    EXPECT_NE(shownAt(kEggContents, {300, 113}), nullptr) << "first point, whichever egg";
    dropEggOnBowl(0);
    EXPECT_NE(shownAt(kEggContents, {200, 63}), nullptr);
    EXPECT_EQ(countEffect("sfx/pecah_telur.ogg"), 2);

    // Both eggs and two more ingredients are three: sub-step 2 has not come.
    dropOnBowl(kMilk);
    dropOnBowl(kBakingPowder);
    // Longer than the second group needs to arrive, so its silent voice shows that the count is
    // still three of four.
    wait(3.5);
    EXPECT_EQ(countEffect("sfx/menu5_step3.ogg"), 0);
    dropOnBowl(kSpoon);
    wait(3.1);
    EXPECT_EQ(countEffect("sfx/menu5_step3.ogg"), 1);
}

TEST_F(EggCakeBatterTest, FirstIngredients_CompleteOnceThoughAnotherFingerLiftsLater) {
    start();
    // This finger rests through the whole first group and is lifted when the group is already
    // complete, which must not trigger the completion again.
    down(kBesideBowl, 1);  // a finger on nothing
    dropEggOnBowl(0);
    dropEggOnBowl(1);
    dropOnBowl(kMilk);
    dropOnBowl(kBakingPowder);
    dropOnBowl(kSpoon);
    up(kBesideBowl, 1);
    wait(4.1);
    EXPECT_EQ(countEffect("sfx/menu5_step3.ogg"), 1);
    // Sliding in twice would carry the cheese past x 670, so the exact place also proves a single
    // run.
    EXPECT_NEAR(at(kCheese).x, 670.f, 0.01f) << "slid in once";
    EXPECT_NEAR(at(kBeef).x, 779.f, 0.01f);
    EXPECT_FALSE(shown(kPic + "AnimSusu.png"));
}

TEST_F(EggCakeBatterTest, SecondFinger_NeitherTakesNorDropsTheFirstFingersDrag) {
    start();
    const eng::Vec2 milkHome = at(kMilk), powderHome = at(kBakingPowder);
    down(milkHome, 0);
    move({600, 450}, 0);
    down(powderHome, 1);
    move(kBowl, 1);
    up(kBowl, 1);
    // The baking powder never followed the second finger, although that finger was lifted over the
    // bowl.
    EXPECT_NEAR(at(kBakingPowder).distance(powderHome), 0.f, 0.01f);
    EXPECT_NEAR(at(kMilk).distance({600, 450}), 0.f, 0.01f) << "still on the first finger";
    move(kBowl, 0);
    up(kBowl, 0);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/tuang_merica.ogg"), 0);
}

TEST_F(EggCakeBatterTest, SecondIngredients_MissesReturnHitsFallIntoTheBowl) {
    // The flag tells whether a miss brings the shadow back: only the onion's returns, the beef's
    // stays hidden. It is not read for rows without a shadow.
    const struct {
        std::string picture;
        std::string shadow;
        bool shadowReturns;
        std::string sound;
        double soundAfter;
    } cases[] = {
        {kBeef, kBeefShadow, false, "sfx/pindah.ogg", 0.9},
        {kSalt, "", false, "sfx/tuang_merica.ogg", 0.7},
        {kOnion, kOnionShadow, true, "sfx/pindah.ogg", 1.65},
        {kCheese, "", false, "sfx/margarin.ogg", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        SetUp();
        start();
        addFirstIngredients();
        // Needed because the baking powder already played the sound that the salt is checked for;
        // without clearing, the salt's row would pass with no salt poured.
        clearLogs();
        const eng::Vec2 home = at(c.picture);
        drag(home, kBesideBowl, 0.2);
        EXPECT_NEAR(at(c.picture).distance(home), 0.f, 0.01f);
        if (!c.shadow.empty()) {
            EXPECT_EQ(shown(c.shadow), c.shadowReturns);
        }
        drag(home, kBowl, 0.2);
        wait(c.soundAfter);
        // At least one rather than exactly one, because the onion plays its sound once for each
        // piece.
        EXPECT_GE(countEffect(c.sound), 1);
        wait(4.0);
        drag(at(c.picture), kBowl, 0.2);  // whatever is left of it is out of reach
        // A mixer still at y 833 shows that using one ingredient, and trying to grip it again, did
        // not complete the group.
        EXPECT_NEAR(at(kMixer).y, 193.f + 640.f, 0.01f) << "the mixer waits";
        EXPECT_EQ(countEffect("sfx/menu5_step2.ogg"), 0) << "one ingredient of four";
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(EggCakeBatterTest, Onion_FreezesTheTableWhilePouring) {
    start();
    addFirstIngredients();
    dropOnBowl(kOnion);
    const eng::Vec2 cheeseHome = at(kCheese);
    // The onion is still pouring, so this drag must leave the cheese at home; the same drag is
    // repeated below when the table is free.
    drag(cheeseHome, kBowl, 0.2);
    EXPECT_NEAR(at(kCheese).distance(cheeseHome), 0.f, 0.01f);
    wait(3.5);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 6) << "one per onion piece";
    drag(cheeseHome, kBowl, 0.2);
    wait(0.6);
    EXPECT_EQ(countEffect("sfx/margarin.ogg"), 1);
}

TEST_F(EggCakeBatterTest, Mixing_TiltFollowsTheFingerAndTheSoundStartsAndStopsOncePerTouch) {
    start();
    addFirstIngredients();
    addSecondIngredients();
    EXPECT_EQ(countEffect("sfx/menu5_step2.ogg"), 1);
    ASSERT_NE(shownAt(kMixer, kMixerDown), nullptr);

    mixMoves(kMixerDown, {250, 200}, 3);
    eng::Node* mixer = find(kHandMixer);
    ASSERT_NE(mixer, nullptr);
    EXPECT_NEAR(screenPos(mixer).x, 250.f, 0.01f);
    EXPECT_NEAR(screenPos(mixer).y, 275.f, 0.01f);
    // The tilt is 0.4 for each unit left of x 268: (268 - 250) * 0.4 = 7.2. To the right it turns
    // negative, so x 290 gives -8.8, and x 268 itself gives 0.
    EXPECT_NEAR(mixer->getRotation(), 7.2f, 0.001f);
    EXPECT_EQ(countEffect("sfx/kocok_telur.ogg"), 1);
    EXPECT_EQ(loopsPlaying(), 0) << "lifting the finger stops the mixer's sound";

    // The mixer stays in hand: a touch anywhere mixes on. Outside the bands it does not move.
    mixMoves(kBesideBowl, {290, 100}, 2);
    EXPECT_NEAR(screenPos(mixer).x, 290.f, 0.01f);
    // Finger height 200 put the mixer 75 higher, at 275. Height 100 is outside the vertical band,
    // so the mixer keeps 275 while x and tilt still follow the finger.
    EXPECT_NEAR(screenPos(mixer).y, 275.f, 0.01f);
    EXPECT_NEAR(mixer->getRotation(), -8.8f, 0.001f);
    mixMoves(kBesideBowl, {268, 600}, 1);
    EXPECT_NEAR(mixer->getRotation(), 0.f, 0.001f);
    // Three touches that moved, so three starts, each stopped when its finger was lifted.
    EXPECT_EQ(countEffect("sfx/kocok_telur.ogg"), 3);
    EXPECT_EQ(loopsPlaying(), 0);
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 0);
}

// Still in hand, the mixer is taken anew by a touch on it: back at x 268 until the finger moves.
TEST_F(EggCakeBatterTest, Mixing_ATouchOnTheMixerInHandTakesItAgain) {
    start();
    addFirstIngredients();
    addSecondIngredients();
    mixMoves(kMixerDown, {290, 200}, 2);
    eng::Node* mixer = find(kHandMixer);
    ASSERT_NE(mixer, nullptr);
    // Remembered because the next touches must hit the mixer where the mixing left it, not where
    // it first came down.
    const eng::Vec2 mixed = screenPos(mixer);
    EXPECT_NEAR(mixed.x, 290.f, 0.01f);

    down(kBesideBowl);
    up(kBesideBowl);
    EXPECT_NEAR(screenPos(mixer).x, 290.f, 0.01f) << "a touch elsewhere leaves it where it is";
    // Taking it again puts x back to 268, the upright position, and leaves the height alone.
    down(mixed);
    EXPECT_NEAR(screenPos(mixer).x, 268.f, 0.01f);
    EXPECT_NEAR(screenPos(mixer).y, mixed.y, 0.01f);
    up(mixed);
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 0);
}

TEST_F(EggCakeBatterTest, Mixing_EndsOnceAfter246MovesAndFadesToTheStove) {
    start();
    addFirstIngredients();
    addSecondIngredients();
    down(kMixerDown, 0);
    down(kBesideBowl, 1);  // a second finger is refused while the mixer is in hand
    // Makes 245 moves with x running from 250 to 269 at height 200, one short of the end.
    for (int i = 0; i < kMixMoves - 1; ++i) move({250 + static_cast<float>(i % 20), 200}, 0);
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 0);
    EXPECT_EQ(loopsPlaying(), 1);
    // Would be move 246 if the second finger counted; the praise must stay silent until the first
    // finger moves once more.
    move({250, 200}, 1);
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 0) << "the second finger does not mix";
    move({250, 200}, 0);
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 1);
    // The sound stops with the last move although the finger is still down.
    EXPECT_EQ(loopsPlaying(), 0);
    EXPECT_FALSE(shown(kEggContents));
    EXPECT_FALSE(shown(kPic + "Adonan1.png"));
    EXPECT_TRUE(shown(kPic + "Adonan2.png"));
    ASSERT_TRUE(shown(kMixer)) << "put down and leaving";
    EXPECT_NEAR(at(kMixer).x, kMixerDown.x, 0.01f);
    // Moves and lifts after the end must neither praise again nor restart the mixing sound, as the
    // two counts below show.
    for (int i = 0; i < 5; ++i) move({260, 200}, 0);
    up({260, 200}, 0);
    up(kBesideBowl, 1);
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/kocok_telur.ogg"), 1);

    wait(1.05);
    // The new scene is already the running one while the fade is on; 0.6 seconds later the fade
    // must be over.
    EXPECT_EQ(sceneName(), "SceneMenu5FavoritEggCakeStep2");
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition()) << "through a fade";
    wait(0.6);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    EXPECT_EQ(CustomVar::callerScene, 4);
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(EggCakeBatterTest, TallScreen_EverythingMovesUpAndTheMixerBandsToo) {
    // The usual height is 640, so the extra 60 is split into 30 above and 30 below, and the touch
    // points in this test are the normal ones with 30 added to y.
    setUpGame(700.f);  // 30 units more above and below
    CustomVar::idxSelectedPelanggan = kSeat;
    CustomVar::kursiPelanggan[kSeat] = true;
    start();
    EXPECT_NE(shownAt(kMilk, {674, 357}), nullptr);
    drag({674, 357}, {271, 150}, 0.2);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    drag({864, 366}, {271, 150}, 0.2);
    drag({990, 311}, {271, 150}, 0.2);
    drag({656, 144}, {271, 150}, 0.2);
    // The first egg has to finish cracking before the second can be taken, as on the normal
    // screen.
    wait(2.1);
    drag({735, 111}, {271, 150}, 0.2);
    // Covers the second egg's cracking and the arrival of the second group, 2.1 seconds each in
    // the helpers.
    wait(4.2);
    // The onion must be last here too, or its pouring would freeze out the ingredients after it.
    for (const eng::Vec2 p :
         {eng::Vec2(779, 358), eng::Vec2(1009, 165), eng::Vec2(670, 168), eng::Vec2(1010, 374)}) {
        drag(p, {271, 150}, 0.2);
    }
    wait(3.6);
    ASSERT_NE(shownAt(kMixer, {340, 223}), nullptr);
    mixMoves({340, 223}, {250, 230}, 2);  // the band is 205..255 here
    // The mixer stays 75 above the finger, 230 + 75 = 305. Height 230 would lie outside the band
    // of the normal screen, which is 30 lower, so this proves that the band moved as well.
    EXPECT_NEAR(at(kHandMixer).y, 305.f, 0.01f);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(EggCakeBatterTest, LeavePopup_YesFreesTheSeatAndGoesToTheDiningRoom) {
    start();
    // Leaves with a pour under way, so the popup is also tried while the scene is busy.
    dropOnBowl(kMilk);
    leaveThroughThePopup(0);
}

}  // namespace
