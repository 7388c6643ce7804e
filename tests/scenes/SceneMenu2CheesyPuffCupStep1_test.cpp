// Cheesy puff cup, the mixing bowl, played: two rounds of ingredients dropped into the bowl, the
// whisking, and the way on to the cup tray.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/ParticleSystem.h"
#include "scenes/KitchenTableTest.h"

namespace {

using Kind = eng::RecordingAudioEngine::Event::Kind;

std::string pic(const std::string& name) {
    return "gfx/SceneMenu2CheesyPuffCupStep1/" + name;
}
const std::string kCheese = pic("Keju.png");
const std::string kSpoon = pic("TepungSendokBelakang.png");
const std::string kEgg = "gfx/TelurUtuh.png";
const std::string kEggShadow = "gfx/TelurUtuhBayangan.png";
const std::string kMilk = pic("SusuDepan.png");
const std::string kSalt = pic("Garam.png");
const std::string kPepper = pic("Merica.png");
const std::string kOilJug = pic("MinyakWadahBelakang.png");
const std::string kLumpyBatter = pic("AdonanMangkokBesar1.png");
const std::string kSmoothBatter = pic("AdonanMangkokBesar2.png");
const std::string kMixer = "gfx/SceneMenu5FavoritEggCakeStep1/Mixer.png";
const std::string kHandMixer = "gfx/SceneMenu5FavoritEggCakeStep1/HandMix.png";

constexpr eng::Vec2 kIntoBowl{290, 150};
constexpr eng::Vec2 kAwayFromBowl{600, 450};
// Just right of the bowl's edge: a cheese dropped here misses by 20.
constexpr eng::Vec2 kBesideBowl{570, 150};
constexpr eng::Vec2 kCheeseHome{761, 295}, kSpoonHome{997, 264}, kEggHome{709, 97};
constexpr eng::Vec2 kMilkHome{1031, 252}, kSaltHome{737, 118}, kPepperHome{857, 135}, kOilHome{740, 300};
constexpr eng::Vec2 kMixerDown{340, 193};
// The lumpy batter's opacity doubles as the count. It starts at 255 and loses one per counted
// move, and the batter is done on the move that takes it below 10: 255 - 246 = 9. The counts in
// the whisking test all rest on this number.
constexpr int kWhiskMoves = 246;

// Drives the scene only through touches and waits, and reads results from node positions,
// opacities and the audio log. The helpers build on one another and must run in order: start,
// roundOne, roundTwo, then whisk, because each stage's pictures stay off screen until the stage
// before has ended.
class CheesyPuffBowlTest : public KitchenTableTest {
protected:
    // Tests that loop over cases call this again for each case to begin with a fresh scene and
    // empty logs. The order number is written after the base set-up, so it holds whatever the base
    // leaves there.
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 2;
    }
    void start() {
        startScene("SceneMenu2CheesyPuffCupStep1");
        wait(1.1);  // the first round has slid in
    }
    // Looks a picture up anew on each call, so the result follows nodes that move or change
    // picture. The egg must be present when asked for, since back() on an empty list is undefined.
    eng::Node* node(const std::string& picture) const {
        // The cracking egg's shell group shows the whole egg's picture too and is built first; the
        // grated cheese pieces, built last, show the cheese block's.
        if (picture == kEgg) return findAll(kEgg).back();
        return find(picture);
    }
    eng::Vec2 at(const std::string& picture) const { return screenPos(node(picture)); }
    // Grips the picture where it is now, which need not be its home.
    void dragTo(const std::string& picture, eng::Vec2 to) { drag(at(picture), to); }
    // The egg goes last because its cracking freezes the bowl for a while, and a drag made in that
    // time would be lost.
    void roundOne() {
        dragTo(kCheese, kIntoBowl);
        dragTo(kSpoon, kIntoBowl);
        dragTo(kEgg, kIntoBowl);
        wait(3.2 + 1.1);  // the second round comes 3 s after the third ingredient, sliding for 1 s
    }
    // Needs roundOne first, as these four pictures are off screen until then. No pause is needed
    // between the drags, because none of these pours freezes the bowl.
    void roundTwo() {
        dragTo(kMilk, kIntoBowl);
        dragTo(kSalt, kIntoBowl);
        dragTo(kPepper, kIntoBowl);
        dragTo(kOilJug, kIntoBowl);
        wait(1.1);  // the mixer comes down
    }
    // The mixer shows one picture while held and another while standing, so a search for a single
    // name would fail in one of the two states. The held picture is tried first.
    eng::Node* mixer() const { return find(kHandMixer) ? find(kHandMixer) : find(kMixer); }
    // Whisks with `moves` moves of touch `id`, from a grab on the mixer, without lifting.
    void whisk(int moves, int id = 0) {
        down(screenPos(mixer()), id);
        // The x swings between 300 and 240, beginning at 300, so an even number of moves leaves
        // the finger at (240, 200). The position and tilt checked after whisk(10) depend on that.
        for (int i = 0; i < moves; ++i) move({i % 2 ? 240.f : 300.f, 200.f}, id);
    }
    int mixCounter() const { return node(kLumpyBatter)->getOpacity(); }
    // Ids come back in the order they were logged, so the first play of a sound is at index 0. An
    // empty path matches every event of the kind.
    std::vector<unsigned> idsOf(Kind kind, const std::string& path = {}) const {
        std::vector<unsigned> ids;
        for (const auto& e : platform_->audioLog().events()) {
            if (e.kind == kind && (path.empty() || e.path == path)) ids.push_back(e.id);
        }
        return ids;
    }
    // Compares ids, not paths, so two plays of the same sound file can be told apart.
    bool wasStopped(unsigned id) const {
        const auto stops = idsOf(Kind::EffectStop);
        return std::find(stops.begin(), stops.end(), id) != stops.end();
    }
    std::size_t loopsPlaying() const { return platform_->audioLog().activeLoops().size(); }
};

TEST_F(CheesyPuffBowlTest, Opening_GameplayMusicVoicesAndTheFirstRound) {
    // Uses startScene without the wait in start(), because the checks below need the state before
    // anything has slid in.
    startScene("SceneMenu2CheesyPuffCupStep1");
    ASSERT_FALSE(hostMethods().empty());
    EXPECT_EQ(hostMethods()[0], "logEvent");
    EXPECT_EQ(platform_->hostLog().calls()[0].argument.value_or(""), "SceneMenu2CheesyPuffCupStep1");
    const std::string music = platform_->audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;
    // The screen is 1136 wide and 640 high with y growing upwards, so these pictures wait beyond
    // the right edge and the mixer above the top.
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    // Round two and the mixer wait off screen.
    for (const std::string& p : {kMilk, kSalt, kPepper, kOilJug}) EXPECT_GT(at(p).x, 1136.f) << p;
    EXPECT_GT(at(kMixer).y, 640.f);
    EXPECT_FALSE(eng::probe::isShown(node(kLumpyBatter)));

    // The waits add up from the start of the scene: bell by 0.3 s, title by 1.0 s, ingredients at
    // home by 1.2 s, and the first instruction between 1.2 s and 2.7 s.
    wait(0.3);
    EXPECT_EQ(countEffect("sfx/bell3.ogg"), 1);
    wait(0.7);
    EXPECT_EQ(countEffect("sfx/title_menu2.ogg"), 1);
    wait(0.2);
    EXPECT_EQ(at(kCheese), kCheeseHome);
    EXPECT_EQ(at(kSpoon), kSpoonHome);
    EXPECT_EQ(at(kEgg), kEggHome);
    EXPECT_EQ(countEffect("sfx/menu2_step1.ogg"), 0);
    wait(1.5);
    EXPECT_EQ(countEffect("sfx/menu2_step1.ogg"), 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CheesyPuffBowlTest, RoundOne_MissesGoBackAtOnceAndDropsOnTheBowlGoIn) {
    const struct {
        const char* name;
        std::string picture;
        // Differs from home only for the spoon's handle, 133 to the right of its centre. Wherever
        // it is gripped, a miss must bring the centre back to home.
        eng::Vec2 grip;  // where the finger takes it
        eng::Vec2 home;
        const char* sound;
        double soundAfter;  // from the drop
    } cases[] = {
        {"cheese", kCheese, kCheeseHome, kCheeseHome, "sfx/margarin.ogg", 0.55},
        {"spoon", kSpoon, kSpoonHome, kSpoonHome, "sfx/gula.ogg", 0.75},
        {"spoon by its handle", kSpoon, {1130, 274}, kSpoonHome, "sfx/gula.ogg", 0.75},
        {"egg", kEgg, kEggHome, kEggHome, "sfx/pecah_telur.ogg", 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        start();
        for (eng::Vec2 miss : {kAwayFromBowl, kBesideBowl}) {
            drag(c.grip, miss);
            EXPECT_EQ(at(c.picture), c.home);
            EXPECT_TRUE(eng::probe::isShown(node(kEggShadow)));
        }
        // Still zero after both misses, so the single play counted below can only come from the
        // drop in the bowl.
        EXPECT_EQ(countEffect(c.sound), 0);
        drag(c.grip, kIntoBowl);
        wait(c.soundAfter);
        EXPECT_EQ(countEffect(c.sound), 1);
        // Together with soundAfter this is at least 2.55 s after the drop, past the two seconds of
        // the egg's freeze, so a refused second try is not just the freeze at work.
        wait(2.5);
        // In the bowl (or gone with the spoon): a second try takes nothing.
        const eng::Vec2 left = at(c.picture);
        drag(c.grip, kAwayFromBowl);
        // Only a picture still on screen can be gripped where it now lies. The spoon has gone past
        // the right edge by then.
        if (left.x < 1136.f) drag(left, kAwayFromBowl);
        EXPECT_EQ(at(c.picture), left);
        EXPECT_EQ(countEffect(c.sound), 1);
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(CheesyPuffBowlTest, RoundOne_TheEggCrackingFreezesTheBowlForTwoSeconds) {
    start();
    dragTo(kEgg, kIntoBowl);
    EXPECT_FALSE(eng::probe::isShown(node(kEggShadow)));
    wait(1.0);
    EXPECT_TRUE(eng::probe::isShown(node("gfx/TelurPecah1Depan.png")));
    EXPECT_TRUE(eng::probe::isShown(node("gfx/TelurPecahIsi.png")));
    drag(kCheeseHome, kAwayFromBowl);
    EXPECT_EQ(at(kCheese), kCheeseHome) << "taken while the egg cracks";
    wait(0.6);
    drag(kCheeseHome, kIntoBowl);
    wait(0.6);
    EXPECT_EQ(countEffect("sfx/margarin.ogg"), 1);
    EXPECT_NEAR(at("gfx/TelurPecahIsi.png").y, 288.f - 175.f, 0.01f);
}

TEST_F(CheesyPuffBowlTest, RoundOne_TheThirdIngredientBringsRoundTwoOnce) {
    start();
    dragTo(kCheese, kIntoBowl);
    dragTo(kSpoon, kIntoBowl);
    dragTo(kEgg, kIntoBowl);
    EXPECT_EQ(countEffect("sfx/menu2_step2.ogg"), 0);
    // Touches that end while round two is on its way change nothing.
    for (int i = 0; i < 5; ++i) {
        wait(0.3);
        tap(kIntoBowl);
    }
    // The waits since the egg come to 5 x 0.3 + 1.2 = 2.7 s, short of the 3 s delay. The small
    // step of 0.25 s that follows pins down the moment the round begins.
    wait(1.2);
    EXPECT_EQ(countEffect("sfx/menu2_step2.ogg"), 0);
    wait(0.25);
    EXPECT_EQ(countEffect("sfx/menu2_step2.ogg"), 1);
    wait(1.1);
    EXPECT_EQ(at(kMilk), kMilkHome);
    EXPECT_EQ(at(kSalt), kSaltHome);
    EXPECT_EQ(at(kPepper), kPepperHome);
    EXPECT_EQ(at(kOilJug), kOilHome);
    tap(kIntoBowl);
    // Longer than the 3 s delay, so a second round set off by any of the taps would have been
    // heard by now.
    wait(5.0);
    EXPECT_EQ(countEffect("sfx/menu2_step2.ogg"), 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CheesyPuffBowlTest, RoundTwo_MissesGoBackWithTheirShadowsAndDropsPourOrShake) {
    const struct {
        const char* name;
        std::string picture;
        eng::Vec2 home;
        std::string shadow;  // "" for none
        const char* sound;
        double soundAfter;
    } cases[] = {
        {"milk", kMilk, kMilkHome, pic("SusuBayangan.png"), "sfx/tuang_air.ogg", 1.05},
        {"salt", kSalt, kSaltHome, pic("GaramBayangan.png"), "sfx/tuang_merica.ogg", 0.75},
        {"pepper", kPepper, kPepperHome, pic("MericaBayangan.png"), "sfx/tuang_merica.ogg", 0.75},
        {"oil", kOilJug, kOilHome, "", "sfx/tuang_air.ogg", 1.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        start();
        roundOne();
        // Touch down and move without lifting, because the shadow is hidden only while the
        // ingredient is held.
        down(c.home);
        move(kAwayFromBowl);
        if (!c.shadow.empty()) {
            EXPECT_FALSE(eng::probe::isShown(node(c.shadow)));
        }
        up(kAwayFromBowl);
        EXPECT_EQ(at(c.picture), c.home);
        if (!c.shadow.empty()) {
            EXPECT_TRUE(eng::probe::isShown(node(c.shadow)));
        }

        // Counted before the drop, so that particle systems already in the scene do not upset the
        // comparison.
        const std::size_t particles =
            eng::probe::findAllByKind(eng::probe::runningLayer(), "ParticleSystem").size();
        drag(c.home, kIntoBowl);
        wait(c.soundAfter);
        EXPECT_EQ(countEffect(c.sound), 1);
        const bool shaker = std::string(c.sound) == "sfx/tuang_merica.ogg";
        const auto smoke = eng::probe::findAllByKind(eng::probe::runningLayer(), "ParticleSystem");
        EXPECT_EQ(smoke.size(), particles + (shaker ? 1 : 0)) << "a puff of salt or pepper";
        if (shaker) {
            // The cast holds because the list was filtered by this kind. The pointer must not be
            // used after the wait below, since the puff removes itself when it finishes.
            auto* puff = static_cast<eng::ParticleSystem*>(smoke.back());
            EXPECT_EQ(puff->getTotalParticles(), 5);
            EXPECT_TRUE(puff->isBlendAdditive());
            EXPECT_TRUE(puff->isAutoRemoveOnFinish());
        }
        wait(4.0);
        EXPECT_GT(at(c.picture).x, 1136.f) << "it has gone";
        EXPECT_EQ(eng::probe::findAllByKind(eng::probe::runningLayer(), "ParticleSystem").size(), particles)
            << "the puff has removed itself";
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(CheesyPuffBowlTest, RoundTwo_EachPourStopsItsOwnSoundTwoSecondsOn) {
    start();
    roundOne();
    // Milk and oil poured close together: each stops its own sound after its own pour.
    dragTo(kMilk, kIntoBowl);
    dragTo(kOilJug, kIntoBowl);
    // A pour's sound begins about 1 s after its drop and lasts 2 s, so the oil's ends near 3 s.
    // The checks fall 1.1, 2.6 and 3.2 s after the oil's drop, and the milk runs ahead by the
    // length of one drag. At 2.6 s only the milk has stopped.
    wait(1.1);
    const auto pours = idsOf(Kind::EffectPlay, "sfx/tuang_air.ogg");
    ASSERT_EQ(pours.size(), 2u);
    EXPECT_FALSE(wasStopped(pours[0]));
    EXPECT_FALSE(wasStopped(pours[1]));
    wait(1.5);
    EXPECT_TRUE(wasStopped(pours[0])) << "the milk stops after 2 s";
    EXPECT_FALSE(wasStopped(pours[1])) << "the oil still pours";
    wait(0.6);
    EXPECT_TRUE(wasStopped(pours[1]));
}

TEST_F(CheesyPuffBowlTest, SecondFinger_NeitherTakesNorDropsTheFirstFingersIngredient) {
    start();
    down(kCheeseHome, 0);
    move(kAwayFromBowl, 0);
    // A second finger on the egg, moved into the bowl and lifted there.
    down(kEggHome, 1);
    move(kIntoBowl, 1);
    up(kIntoBowl, 1);
    EXPECT_EQ(at(kEgg), kEggHome);
    EXPECT_EQ(at(kCheese), kAwayFromBowl);
    EXPECT_EQ(countEffect("sfx/pecah_telur.ogg"), 0);
    // Moves the first finger once more to show that it still holds the cheese after the second one
    // lifted.
    move({650, 400}, 0);
    EXPECT_EQ(at(kCheese), eng::Vec2(650, 400));
    up({650, 400}, 0);
    EXPECT_EQ(at(kCheese), kCheeseHome);
    // A touch that took nothing drops nothing.
    tap(kIntoBowl);
    // Longer than the 0.55 s within which a cheese dropped in the bowl is heard, so silence here
    // means nothing went in.
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/margarin.ogg"), 0);
}

TEST_F(CheesyPuffBowlTest, Whisking_TakesTheMixerAndMixesIn246MovesWithOneLoopSound) {
    start();
    roundOne();
    roundTwo();
    EXPECT_EQ(at(kMixer), kMixerDown);
    whisk(10);
    ASSERT_NE(find(kHandMixer), nullptr);
    EXPECT_EQ(countEffect("sfx/kocok_telur.ogg"), 1);
    EXPECT_EQ(loopsPlaying(), 1u);
    // Ten moves: 255 - 10 = 245. Touching down on the mixer does not count as one.
    EXPECT_EQ(mixCounter(), 245);
    EXPECT_NEAR(at(kHandMixer).y, 275.f, 0.01f) << "the mixer rides 75 above the finger";
    // The tilt follows the finger's x. The last move ended at 240, so it is 0.4 x 28 = 11.2
    // degrees.
    EXPECT_NEAR(node(kHandMixer)->getRotation(), 0.4f * (268.f - 240.f), 0.01f);
    // Outside the bands the mixer stays put, and the whisking still counts.
    const eng::Vec2 before = at(kHandMixer);
    move({500, 500});
    EXPECT_EQ(at(kHandMixer), before);
    EXPECT_EQ(mixCounter(), 244);
    up({500, 500});
    EXPECT_EQ(loopsPlaying(), 0u) << "lifting the finger stops the whisk";

    // The grab ended with that finger: a touch away from the mixer does not whisk.
    down({800, 500});
    move({810, 500});
    up({810, 500});
    EXPECT_EQ(mixCounter(), 244);
    EXPECT_EQ(countEffect("sfx/kocok_telur.ogg"), 1);

    // Taking the mixer again restarts the sound once; the rest of the moves finish the batter.
    whisk(kWhiskMoves - 11 - 1);
    EXPECT_EQ(countEffect("sfx/kocok_telur.ogg"), 2);
    EXPECT_EQ(mixCounter(), 10);
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 0);
    // A second finger cannot whisk while the first holds the mixer.
    down({300, 200}, 1);
    move({240, 200}, 1);
    EXPECT_EQ(mixCounter(), 10);
    up({240, 200}, 1);
    // The kept-back move of the first finger takes the counter below 10, which ends the mixing and
    // its loop sound while the finger is still down.
    move({300, 200});
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 1);
    EXPECT_EQ(loopsPlaying(), 0u);
    // The smooth batter grows by 0.002 with each move, from 0.5 to 0.5 + 0.492 = 0.992.
    EXPECT_NEAR(node(kSmoothBatter)->getScale(), 0.5f + 0.002f * kWhiskMoves, 0.001f);
    EXPECT_FALSE(eng::probe::isShown(node(kLumpyBatter)));
    // The grated pieces share the block's picture, so findAll checks them along with it.
    for (eng::Node* piece : findAll(kCheese)) EXPECT_GE(piece->getScale(), 0.f) << "no scale below zero";
    // Done once: more moves and touches do nothing.
    move({240, 200});
    up({240, 200});
    whisk(5);
    up({240, 200});
    EXPECT_EQ(countEffect("sfx/feedback_good_job.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/kocok_telur.ogg"), 2);
    EXPECT_EQ(loopsPlaying(), 0u);
}

TEST_F(CheesyPuffBowlTest, HandOver_TheBowlLeavesAndTheCupTrayFollowsAtOnce) {
    start();
    roundOne();
    roundTwo();
    whisk(kWhiskMoves);
    up({300, 200});
    EXPECT_FLOAT_EQ(at(kMixer).x, 340.f);
    // The wide tolerance allows for the mixer having already started to rise when the finger
    // lifts.
    EXPECT_NEAR(at(kMixer).y, 318.f, 25.f) << "the standing mixer leaves from over the bowl";
    wait(0.9);
    // Clears the sounds of earlier slides, so the one counted next must have begun between 0.9 and
    // 1.1 s after the lift.
    clearLogs();
    wait(0.2);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1) << "the bowl slides away";
    EXPECT_NEAR(at(kMixer).y, 318.f + 640.f, 0.01f) << "the mixer has gone up";
    wait(0.8);
    EXPECT_EQ(sceneName(), "SceneMenu2CheesyPuffCupStep1");
    // Takes the total to 2.05 s. The scene was still the old one at 1.9 s, so the change comes
    // about 2 s after the lift.
    wait(0.15);
    EXPECT_EQ(sceneName(), "SceneMenu2CheesyPuffCupStep2");
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition()) << "replaced at once, no fade";
    // Going on to the next step keeps the customer's seat, whereas leaving through the popup frees
    // it.
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CheesyPuffBowlTest, LeavePopup_YesFreesTheSeatEvenWhileWhisking) {
    start();
    roundOne();
    roundTwo();
    // whisk does not lift the finger, so the popup opens with the mixer still held and its loop
    // playing.
    whisk(20);
    EXPECT_EQ(loopsPlaying(), 1u);
    openLeavePopup();
    EXPECT_EQ(loopsPlaying(), 0u) << "the popup silences the whisk";
    // Moves of the finger still down do not whisk under the popup.
    const int counter = mixCounter();
    move({240, 200});
    EXPECT_EQ(mixCounter(), counter);
    EXPECT_EQ(loopsPlaying(), 0u);
    pressYes();
    EXPECT_FALSE(CustomVar::kursiPelanggan[kSeat]);
    expectInDiningRoom();
}

TEST_F(CheesyPuffBowlTest, LeavePopup_NoGoesOnWhereTheBowlWas) {
    start();
    dragTo(kCheese, kIntoBowl);
    openLeavePopup();
    pressNo();
    wait(0.1);
    // The egg is used because its sound comes within 0.05 s of the drop, which shows at once that
    // the scene takes input again.
    dragTo(kEgg, kIntoBowl);
    wait(0.1);
    EXPECT_EQ(countEffect("sfx/pecah_telur.ogg"), 1);
    EXPECT_EQ(sceneName(), "SceneMenu2CheesyPuffCupStep1");
}

}  // namespace
