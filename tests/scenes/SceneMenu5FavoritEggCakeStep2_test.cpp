// Recipe 5's stove, played: oil into the mould, batter into the four holes, the lid, the knob, and
// the fade to the recipe's own serving table.
#include <gtest/gtest.h>

#include <string>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "scenes/KitchenTableTest.h"

namespace {

// Plays the egg cake stove scene through simulated touches and checks the result in picture
// positions, opacities and the logs of sounds and host calls. The fixture's helpers build on one
// another in the order the scene demands: start, oilTheMould, fillTheHoles, putTheLidOn, then a
// tap on the knob. A helper called out of turn finds its picture off stage or refusing the drag.
// The helpers also end with waits that outlast the scene's own animations, so a test can grab the
// next object at once. Where timing matters, a test checks just before and just after the expected
// moment.
const std::string kPic = "gfx/SceneMenu5FavoritEggCakeStep2/";
const std::string kSpray = "gfx/Spray.png";
const std::string kSprayShadow = "gfx/SprayBayangan.png";
const std::string kOilFilm = kPic + "CetakanMinyak.png";
const std::string kLadle = kPic + "CentongBelakang2.png";
const std::string kLadleBatter = kPic + "CentongIsi.png";
const std::string kBowlBatter = kPic + "AdonanMangkok.png";
const std::string kRawBatter = kPic + "AdonanCetakan.png";
const std::string kBakedCake = kPic + "AdonanMatang.png";
const std::string kLid = kPic + "CetakanTutup.png";
const std::string kKnob = kPic + "AnimButtonKompor.png";
const std::string kTimerMarker = kPic + "Termo.png";

// In the order the scene fills them: the pair at y 358 from left to right, then the pair at y 234.
// The ladle test relies on this index order.
constexpr eng::Vec2 kHoles[4] = {{189, 358}, {382, 358}, {190, 234}, {382, 234}};
constexpr eng::Vec2 kSprayHome{901, 231};
constexpr eng::Vec2 kOverMould{280, 150};  // the spray's nozzle is then over the mould
constexpr eng::Vec2 kBesideMould{700, 450};
constexpr eng::Vec2 kBowl{938, 232};
constexpr eng::Vec2 kMould{300, 250};
constexpr eng::Vec2 kKnobAt{58, 92};
constexpr eng::Vec2 kTimerAt{161, 500};
// One move over the mould adds one step of oil, and the 250th ends the oiling.
constexpr int kOilMoves = 250;

class EggCakeStoveTest : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 5;
        CustomVar::callerScene = 2;  // whatever was baked last; this recipe never touches it
    }
    void start() {
        startScene("SceneMenu5FavoritEggCakeStep2");
        wait(1.1);
    }
    // Reads the position at the moment of the call, so a drag that begins here starts wherever the
    // object now stands.
    eng::Vec2 at(const std::string& picture) const { return screenPos(find(picture)); }
    // Takes the first particle system in the running layer, or null if there is none. The cast
    // relies on the kind name alone, so the looked-up name and the type must stay in step.
    eng::ParticleSystem* mist() const {
        auto all = eng::probe::findAllByKind(eng::probe::runningLayer(), "ParticleSystem");
        return all.empty() ? nullptr : static_cast<eng::ParticleSystem*>(all.front());
    }
    // The film's opacity serves as the oil counter: 0 at the start, 7 after seven counted moves,
    // 255 when done.
    int oil() const { return find(kOilFilm)->getOpacity(); }
    int loopsPlaying() { return static_cast<int>(platform_->audioLog().activeLoops().size()); }
    // Sprays the whole mould with one touch; the batter comes 2 s later.
    void oilTheMould() {
        down(kSprayHome);
        // Repeating the same point is enough, because the scene counts move events and not
        // distance.
        for (int i = 0; i < kOilMoves; ++i) move(kOverMould);
        up(kOverMould);
        // Covers the 2 s pause and the 1 s in which the ladle slides to its place.
        wait(3.1);
    }
    void fillLadle() {
        drag(at(kLadle), kBowl, 0.2);
        // The full ladle can be dragged again after this; a shorter wait could grab it while it is
        // still scooping.
        wait(1.8);
    }
    void pourLadle(eng::Vec2 onMould) {
        drag(at(kLadle), onMould, 0.2);
        wait(1.0);
    }
    // All four holes filled and the lid in place to be taken.
    void fillTheHoles() {
        for (int k = 0; k < 4; ++k) {
            fillLadle();
            pourLadle(kMould);
        }
        // With the 1.0 s already spent in pourLadle this makes 3.5 s, enough for the 2.4 s before
        // the lid sets off and for its slide in.
        wait(2.5);
    }
    void putTheLidOn() {
        drag(at(kLid), kMould, 0.2);
        wait(0.6);
    }
};

TEST_F(EggCakeStoveTest, Opening_TheSprayComesAndTheMusicGoesOn) {
    // Emptied first, so that the events checked below come from opening this scene. That is also
    // why start() is not used here.
    platform_->audioLog().clear();
    startScene("SceneMenu5FavoritEggCakeStep2");
    EXPECT_EQ(platform_->hostLog().calls()[0].argument.value_or(""), "SceneMenu5FavoritEggCakeStep2");
    for (const auto& e : platform_->audioLog().events()) {
        EXPECT_NE(e.kind, eng::RecordingAudioEngine::Event::Kind::MusicPlay) << "the music goes on";
        EXPECT_NE(e.kind, eng::RecordingAudioEngine::Event::Kind::MusicStop);
    }
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    wait(1.1);
    EXPECT_NEAR(at(kSpray).distance(kSprayHome), 0.f, 0.01f);
    // The ladle and the lid are parked beyond the right edge at 1136: 730 + 850 = 1580 and 286 +
    // 1100 = 1386. They later slide back by that offset or part of it.
    EXPECT_NEAR(at(kLadle).x, 730.f + 850.f, 0.01f);
    EXPECT_NEAR(at(kLid).x, 286.f + 1100.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/menu1_step3.ogg"), 1);
    EXPECT_EQ(oil(), 0);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(EggCakeStoveTest, Spray_CountsOnlyMovesOverTheMouldAndKeepsMistingWhereItIsLeft) {
    start();
    ASSERT_NE(mist(), nullptr);
    down(kSprayHome);
    EXPECT_FLOAT_EQ(find(kSpray)->getRotation(), -15.f);
    EXPECT_FALSE(shown(kSprayShadow));
    // Moves beside the mould carry the spray along but leave oil, sound and mist untouched.
    for (int i = 0; i < 5; ++i) move(kBesideMould);
    EXPECT_EQ(oil(), 0);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 0);
    EXPECT_FLOAT_EQ(mist()->getEmissionRate(), 0.f);
    for (int i = 0; i < 7; ++i) move(kOverMould);
    EXPECT_EQ(oil(), 7);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 1) << "the loop starts once";
    EXPECT_EQ(loopsPlaying(), 1);
    EXPECT_GT(mist()->getEmissionRate(), 0.f);
    up(kOverMould);
    EXPECT_EQ(loopsPlaying(), 0) << "lifting the finger stops the sound";
    EXPECT_NEAR(at(kSpray).distance(kOverMould), 0.f, 0.01f) << "left over the mould";
    EXPECT_GT(mist()->getEmissionRate(), 0.f) << "still misting";

    // Taken again and put down beside the mould: back to its place, upright, quiet.
    down(kOverMould);
    for (int i = 0; i < 3; ++i) move(kOverMould);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 2) << "and starts again";
    // This move is off the mould and adds nothing, so the count stays at 7 + 3 = 10.
    move(kBesideMould);
    up(kBesideMould);
    EXPECT_EQ(oil(), 10);
    // The spray returns to {910, 272}, which is not the kSprayHome point where it first came to
    // rest.
    EXPECT_NEAR(at(kSpray).distance({910, 272}), 0.f, 0.01f);
    EXPECT_FLOAT_EQ(find(kSpray)->getRotation(), 0.f);
    EXPECT_FLOAT_EQ(mist()->getEmissionRate(), 0.f);
    EXPECT_TRUE(shown(kSprayShadow));
    EXPECT_EQ(loopsPlaying(), 0);
}

TEST_F(EggCakeStoveTest, Spray_The250thMoveEndsTheOilingOnce) {
    start();
    down(kSprayHome, 0);
    down(kBesideMould, 1);  // refused: the spray is in hand
    // Finger 0 makes 249 moves. Finger 1 then moves over the mould as well; if it counted, the
    // oiling would already be over at the next check.
    for (int i = 0; i < kOilMoves - 1; ++i) move(kOverMould, 0);
    move(kOverMould, 1);
    EXPECT_EQ(oil(), 249);
    move(kOverMould, 0);
    // The last move jumps from 249 straight to 255, so the film ends fully opaque.
    EXPECT_EQ(oil(), 255);
    EXPECT_EQ(loopsPlaying(), 0);
    EXPECT_FLOAT_EQ(mist()->getEmissionRate(), 0.f);
    // Released: the finger's further moves do nothing.
    const float leavingX = at(kSpray).x;
    move({600, 300}, 0);
    up({600, 300}, 0);
    up(kBesideMould, 1);
    EXPECT_LT(at(kSpray).x, leavingX);
    EXPECT_NEAR(at(kSpray).y, kOverMould.y, 0.01f);
    EXPECT_EQ(countEffect("sfx/spread.ogg"), 1);
    // The checks at 1.9 s and 2.1 s enclose the 2 s pause before the next voice.
    wait(1.9);
    EXPECT_EQ(countEffect("sfx/menu2_step3.ogg"), 0);
    wait(0.2);
    EXPECT_EQ(countEffect("sfx/menu2_step3.ogg"), 1);
    wait(1.0);
    EXPECT_NEAR(at(kLadle).x, 730.f, 0.01f);
    // Sub-step 1 is over: the spray cannot be found on the table any more.
    EXPECT_LT(at(kSpray).x, 0.f);
}

TEST_F(EggCakeStoveTest, Ladle_WrongDropsJumpBackAndHolesFillInOrder) {
    start();
    oilTheMould();
    const eng::Vec2 home = at(kLadle);
    drag(home, kMould, 0.2);
    EXPECT_NEAR(at(kLadle).distance(home), 0.f, 0.01f) << "an empty ladle on the mould";
    EXPECT_EQ(countShown(kRawBatter), 0);

    fillLadle();
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    EXPECT_TRUE(shown(kLadleBatter));
    // The batter in the bowl shrinks by 0.05 with a filling: 0.95 after the first, 0.8 after the
    // fourth.
    EXPECT_NEAR(find(kBowlBatter)->getScaleY(), 0.95f, 0.001f);
    const eng::Vec2 full = at(kLadle);
    drag(full, kBowl, 0.2);
    EXPECT_NEAR(at(kLadle).distance(full), 0.f, 0.01f) << "a full ladle on the bowl";
    drag(full, {700, 600}, 0.2);
    EXPECT_NEAR(at(kLadle).distance(full), 0.f, 0.01f) << "a full ladle beside everything";

    // Dropped over the last hole, it still fills the first one.
    const eng::Vec2 drops[4] = {kHoles[3], kHoles[0], {250, 150}, kHoles[1]};
    // The drop point only has to be on the mould; {250, 150} is not a hole and still pours. The
    // hole is chosen by how many pours came before, so a drop on kHoles[3] fills kHoles[0].
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The ladle was already filled above for the first pour.
        if (k > 0) fillLadle();
        pourLadle(drops[k]);
        EXPECT_EQ(countShown(kRawBatter), k + 1);
        EXPECT_NE(shownAt(kRawBatter, kHoles[k]), nullptr);
        EXPECT_FALSE(shown(kLadleBatter));
        EXPECT_EQ(countEffect("sfx/kluk2.ogg"), k + 1);
    }
    EXPECT_NEAR(find(kBowlBatter)->getScaleY(), 0.8f, 0.001f);
    // The ladle and the bowl leave; the lid comes 2.4 s after the last pour.
    wait(1.3);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 3);
    // The count rises from 3 to 4 between 2.3 s and 3.4 s after the last drop, counting the 1.0 s
    // inside pourLadle. That rise is the lid setting off.
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 4);
    wait(1.1);
    EXPECT_GT(at(kLadle).x, 1136.f);
    EXPECT_NEAR(at(kLid).x, 886.f, 0.01f);
}

TEST_F(EggCakeStoveTest, LidAndKnob_TheKnobTurnsOnceAndOnlyWithTheLidOn) {
    start();
    oilTheMould();
    fillTheHoles();
    tap(kKnobAt);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 0) << "no lid yet";
    const eng::Vec2 lidHome = at(kLid);
    drag(lidHome, {900, 560}, 0.2);
    EXPECT_NEAR(at(kLid).distance(lidHome), 0.f, 0.01f);
    // A running action on the knob is the sign that it is prompting the player. A missed lid must
    // not start it.
    EXPECT_EQ(find(kKnob)->getNumberOfRunningActions(), 0);
    putTheLidOn();
    EXPECT_NEAR(at(kLid).distance({286, 304}), 0.f, 0.01f);
    EXPECT_GT(find(kKnob)->getNumberOfRunningActions(), 0) << "the knob asks to be turned";
    drag(at(kLid), kBesideMould, 0.2);
    EXPECT_NEAR(at(kLid).distance({286, 304}), 0.f, 0.01f) << "the lid stays on";

    tap(kKnobAt);
    // The second tap must neither sound again nor restart the baking.
    tap(kKnobAt);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 1);
    EXPECT_EQ(find(kKnob)->getNumberOfRunningActions(), 0);
    wait(1.3);
    // The baked cake is fully opaque while the raw batter is still visible, so the two overlap
    // during the change.
    EXPECT_EQ(find(kBakedCake)->getOpacity(), 255);
    EXPECT_TRUE(shown(kRawBatter)) << "the raw batter fades slowly";
    // 1.3 + 3.6 = 4.9 s without the bell; the next 0.1 s brings it at 5 s after the tap.
    wait(3.6);
    EXPECT_EQ(countEffect("sfx/bel_oven.ogg"), 0);
    wait(0.1);
    EXPECT_EQ(countEffect("sfx/bel_oven.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/feedback_nice_work.ogg"), 1);
    // The marker has travelled its whole way, from x 161 to 426, when the bell rings.
    EXPECT_NEAR(at(kTimerMarker).x, kTimerAt.x + 265.f, 0.01f);
    EXPECT_FALSE(shown(kRawBatter));
    EXPECT_EQ(sceneName(), "SceneMenu5FavoritEggCakeStep2");
}

TEST_F(EggCakeStoveTest, HandOver_FadesToTheEggCakeServingTableWithoutTheOven) {
    start();
    oilTheMould();
    fillTheHoles();
    putTheLidOn();
    tap(kKnobAt);
    // Checked at 6.45 s and 6.55 s, which places the change of scene about 1.5 s after the bell.
    wait(6.45);
    EXPECT_EQ(sceneName(), "SceneMenu5FavoritEggCakeStep2");
    wait(0.1);
    EXPECT_EQ(sceneName(), "SceneMenu5FavoritEggCakeStep3");
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition()) << "through a fade";
    // Looks again after the fade to see that the serving table is still the running scene.
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu5FavoritEggCakeStep3");
    // Still the 2 that SetUp stored, so the serving table cannot learn from it which recipe was
    // played.
    EXPECT_EQ(CustomVar::callerScene, 2) << "untouched";
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(countHost("showCloseAdsMust"), 0);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(EggCakeStoveTest, LeavePopup_YesFreesTheSeatAndGoesToTheDiningRoom) {
    start();
    // Oiling first means the popup is opened in the middle of the recipe, not on a fresh table.
    oilTheMould();
    leaveThroughThePopup(0);
}

}  // namespace
