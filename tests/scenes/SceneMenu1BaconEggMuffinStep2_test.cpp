// Bacon egg muffin, step 2, played through touches: spray the tray, then cups, bread, meat, eggs
// and cheese into it, then on to the oven.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CustomVar.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "scenes/common/SceneBase.h"
#include "scenes/kitchen/SceneMenu1BaconEggMuffinStep2.h"
#include "support/GameTest.h"

namespace {

using eng::Vec2;
using AudioEvent = eng::RecordingAudioEngine::Event;

constexpr const char* kTray = "gfx/LoyangBelakang.png";
constexpr const char* kCan = "gfx/Spray.png";
constexpr const char* kCanShadow = "gfx/SprayBayangan.png";
constexpr const char* kFilm = "gfx/SceneMenu1BaconEggMuffinStep2/SprayLoyang.png";
// Cups 0 and 2 lie on top of their stacks, cups 1 and 3 below them. A lower cup shows its
// stack-front picture only while it stands; lifted, cup 1 takes the picture of kCup2.
constexpr const char* kCup0 = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupUngu2.png";
constexpr const char* kCup1 = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBiru1Depan.png";
constexpr const char* kCup2 = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBiru2.png";
constexpr const char* kCup3 = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupUngu1Depan.png";
constexpr const char* kLeftStackBack = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBiru1Belakang.png";
constexpr const char* kPurpleCupBack = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupLoyangUnguBelakang.png";
constexpr const char* kBlueCupBack = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupLoyangBiruBelakang.png";
constexpr const char* kBreadDisc = "gfx/SceneMenu1BaconEggMuffinStep1/RotiPotong.png";
constexpr const char* kMeatDisc = "gfx/SceneMenu1BaconEggMuffinStep1/DagingPotong.png";
constexpr const char* kBreadFilling = "gfx/SceneMenu1BaconEggMuffinStep2/RotiLoyang.png";
constexpr const char* kMeatFilling = "gfx/SceneMenu1BaconEggMuffinStep2/DagingLoyang.png";
constexpr const char* kEgg = "gfx/TelurUtuh.png";
constexpr const char* kEggShadow = "gfx/TelurUtuhBayangan.png";
constexpr const char* kEggFilling = "gfx/SceneMenu1BaconEggMuffinStep3/TelurLoyang.png";
constexpr const char* kBowl = "gfx/SceneMenu1BaconEggMuffinStep3/MangkokKejuBelakang.png";
constexpr const char* kCheese = "gfx/SceneMenu1BaconEggMuffinStep3/KejuLoyang.png";
constexpr const char* kSpraySound = "sfx/spread.ogg";
constexpr const char* kOven = "SceneMenu1BaconEggMuffinStep4";

// The slot positions are read from the scene's own layout, so these tests follow it when it moves.
// The qualified kTray is the scene's constant, not the picture path of the same name above.
constexpr const auto& kSlots = SceneMenu1BaconEggMuffinStep2::kTray.holeAt;
constexpr Vec2 kTrayBack = SceneMenu1BaconEggMuffinStep2::kTray.backAt;
constexpr Vec2 kOnTray{300, 200};  // where the can's nozzle is over the tray
constexpr Vec2 kOnTray2{310, 210};
constexpr Vec2 kOffTray{800, 200};
constexpr Vec2 kAway{760, 520};

class BaconEggMuffinStep2Test : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        open();
    }
    // At 640 the game built by GameTest::SetUp is kept; any other height builds it again first.
    // The customer and order are set before the scene starts, and seat 1 is marked taken so that
    // the tests can tell whether leaving the scene frees it.
    void open(float visibleHeight = 640.f) {
        if (visibleHeight != 640.f) setUpGame(visibleHeight);
        // Half of the extra height: at 720 the offset is 40, so at({910, 272}) gives {910, 312}.
        offset_ = (visibleHeight - 640.f) * 0.5f;
        CustomVar::idxSelectedPelanggan = 1;
        CustomVar::idxSelectedPesanan = 1;
        CustomVar::kursiPelanggan[1] = true;
        startScene("SceneMenu1BaconEggMuffinStep2");
        wait(1.1);  // the tray and the can have slid in
    }
    Vec2 at(Vec2 p) const { return {p.x, p.y + offset_}; }
    eng::Node* can() const { return find(kCan); }
    // Gives null unless there is exactly one particle system, so a duplicate is caught as well as
    // a missing one.
    eng::ParticleSystem* particles() const {
        auto all = eng::probe::findAllByKind(eng::probe::runningLayer(), "ParticleSystem");
        return all.size() == 1 ? static_cast<eng::ParticleSystem*>(all.front()) : nullptr;
    }
    std::vector<eng::Node*> films() const {
        std::vector<eng::Node*> out;
        // The same picture can also belong to nodes of other kinds; only the plain sprites are
        // kept, as it is their opacity the tests read.
        for (eng::Node* n : findAll(kFilm))
            if (std::string(n->kindName()) == "Sprite") out.push_back(n);
        return out;
    }
    // Returns the id of each looping start since the log was last cleared. The id ties a later
    // stop to its own start, which is how stops() tells one run of the sound from another.
    std::vector<unsigned> loopsStarted(const std::string& path) {
        std::vector<unsigned> ids;
        for (const auto& e : game().audioLog().events())
            if (e.kind == AudioEvent::Kind::EffectPlay && e.loop && e.path == path) ids.push_back(e.id);
        return ids;
    }
    int stops(unsigned id) {
        int n = 0;
        for (const auto& e : game().audioLog().events())
            n += e.kind == AudioEvent::Kind::EffectStop && e.id == id;
        return n;
    }
    // `count` moves of the held can, alternating between two points.
    void sprayMoves(int count, Vec2 a, Vec2 b) {
        // Even steps go to a and odd ones to b, so an even count ends on b: 20 moves leave the can
        // at the second point. Moves off the tray are made the same way but do not advance the
        // spraying.
        for (int i = 0; i < count; ++i) move(at(i % 2 ? b : a));
    }
    // Needs a can that can still be taken and a tray not yet sprayed. The film is complete at the
    // 250th move over the tray, so fewer moves would leave the scene in its first phase and the
    // later helpers without cups to drag.
    void sprayAll() {
        down(screenPos(can()));
        sprayMoves(250, kOnTray, kOnTray2);
        up(at(kOnTray));
        wait(3.1);  // the can leaves, the cups come in
    }
    // The cups as they stand when phase 2 begins, by index.
    std::vector<eng::Node*> cups() const { return {find(kCup0), find(kCup1), find(kCup2), find(kCup3)}; }
    // The settle time depends on the item: a disc can be followed by the next almost at once,
    // while a cracking egg freezes the scene for about two seconds.
    void dropOnTray(eng::Node* item, Vec2 to, double settle) {
        drag(screenPos(item), to, 0.3);
        wait(settle);
    }
    void placeCups() {
        // The cups are looked up before any is lifted, because the pictures that identify them
        // change while they are carried.
        const auto c = cups();
        // Cup n is let go over slot 3 - n, which is never its own: cup 0 over slot 3, cup 1 over
        // slot 2. It still has to end in slot n. The order also matters, as cup 0 must leave
        // before cup 1, and cup 2 before cup 3, since a touch on a stack takes its top cup.
        for (int n = 0; n < 4; ++n) dropOnTray(c[n], at(kSlots[3 - n]), 1.1);
        wait(1.1);
    }
    // All discs are let go at the same point, as each finds its own cup. They need no pause
    // between them; the long wait at the end lets the last filling appear and the next ingredient
    // arrive.
    void placeDiscs(const char* picture) {
        const auto discs = findAll(picture);
        for (eng::Node* disc : discs) dropOnTray(disc, at(kTrayBack), 0.1);
        wait(2.2);
    }
    void crackEggs(const std::vector<int>& order) {
        const auto eggs = findAll(kEgg);  // the cracking group's egg first, then eggs 0..3
        // Each egg needs its full 2.1 s, because its filling shows 2 s after the drop and a drag
        // made during the cracking moves nothing.
        for (int n : order) dropOnTray(eggs[1 + n], at(kTrayBack), 2.1);
        wait(1.1);
    }
    // Each portion is taken by touching the bowl, not the portion itself; the scene's own count
    // decides which one comes and which cup it goes to.
    void dropCheese(Vec2 to) {
        drag(screenPos(find(kBowl)), to, 0.3);
        wait(0.6);
    }
    float offset_ = 0;
};

class BaconEggMuffinStep2PlayTest : public BaconEggMuffinStep2Test,
                                    public ::testing::WithParamInterface<float> {
protected:
    // Calls GameTest::SetUp directly instead of the parent's version, which would already open the
    // scene at 640 before the parameter is used.
    void SetUp() override {
        GameTest::SetUp();
        open(GetParam());
    }
};

// Runs the phases in the only order the scene offers them: each helper ends with a wait long
// enough for the next ingredient to be in place, so leaving one out or swapping two would make the
// next one drag things that are not there yet.
TEST_P(BaconEggMuffinStep2PlayTest, FillsTheTrayAndHandsTheDishToTheOven) {
    sprayAll();
    for (eng::Node* f : films()) EXPECT_EQ(f->getOpacity(), 255);
    placeCups();
    for (const char* back : {kPurpleCupBack, kBlueCupBack})
        for (eng::Node* n : findAll(back)) EXPECT_TRUE(eng::probe::isShown(n));
    placeDiscs(kBreadDisc);
    placeDiscs(kMeatDisc);
    crackEggs({0, 1, 2, 3});
    for (int d = 0; d < 4; ++d) dropCheese(at(kSlots[d]));
    for (const char* filling : {kBreadFilling, kMeatFilling, kEggFilling, kCheese}) {
        const auto all = findAll(filling);
        ASSERT_EQ(all.size(), 4u) << filling;
        for (eng::Node* n : all) EXPECT_TRUE(eng::probe::isShown(n)) << filling;
    }
    // dropCheese has already waited 0.6 s after the last portion and the scene is still here; it
    // has to leave within the next 0.5 s.
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep2");
    wait(0.5);
    // The oven reads the recipe from callerScene, so it must be set by the time the scene changes.
    // The seat stays taken because the customer still waits for the dish.
    EXPECT_EQ(CustomVar::callerScene, 1);
    EXPECT_EQ(sceneName(), kOven);
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition());  // a fade
    EXPECT_TRUE(CustomVar::kursiPelanggan[1]);
    EXPECT_EQ(errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenHeights, BaconEggMuffinStep2PlayTest, ::testing::Values(640.f, 720.f));

TEST_F(BaconEggMuffinStep2Test, SprayingCountsMovesOverTheTrayAndLoopsItsSoundOnce) {
    ASSERT_NE(particles(), nullptr);
    EXPECT_EQ(particles()->getParent(), can());
    // The particle system exists from the start as a child of the can, so it moves with it; the
    // spray is turned on and off through the emission rate alone.
    EXPECT_EQ(particles()->getEmissionRate(), 0.f);
    down(screenPos(can()));
    EXPECT_FLOAT_EQ(can()->getRotation(), -15.f);
    EXPECT_FALSE(eng::probe::isShown(find(kCanShadow)));
    sprayMoves(100, kOnTray, kOnTray2);
    EXPECT_GT(particles()->getEmissionRate(), 0.f);
    // The film's opacity equals the number of moves counted so far: 100, then still 100 after 60
    // moves off the tray, then 249 after 149 more. The 250th move sets it to 255 instead of 250.
    sprayMoves(60, kOffTray, kOffTray + Vec2{5, 0});  // off the tray: the count pauses
    for (eng::Node* f : films()) EXPECT_EQ(f->getOpacity(), 100);
    sprayMoves(149, kOnTray, kOnTray2);
    for (eng::Node* f : films()) EXPECT_EQ(f->getOpacity(), 249);
    // Leaving the tray and coming back neither stopped the loop nor started a second one; one
    // start covers the whole hold.
    auto loops = loopsStarted(kSpraySound);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(stops(loops[0]), 0);

    move(at(kOnTray));  // the 250th
    for (eng::Node* f : films()) EXPECT_EQ(f->getOpacity(), 255);
    EXPECT_EQ(stops(loops[0]), 1);
    EXPECT_EQ(particles()->getEmissionRate(), 0.f);
    // The finger goes on and lifts: no more spraying, no second stop.
    sprayMoves(10, kOnTray, kOnTray2);
    up(at(kOnTray));
    EXPECT_EQ(loopsStarted(kSpraySound).size(), 1u);
    EXPECT_EQ(stops(loops[0]), 1);
    // The next phase is announced once, although moves and a release followed the completed
    // spraying.
    wait(3.1);
    EXPECT_EQ(countEffect("sfx/menu1_step4.ogg"), 1);
}

TEST_F(BaconEggMuffinStep2Test, ReleasingTheCanStopsTheSoundAndItStartsAgainOnTheNextSpray) {
    down(screenPos(can()));
    sprayMoves(20, kOnTray, kOnTray2);
    // Twenty moves end on the second point, so this release happens where the can already is.
    up(at(kOnTray2));
    // Released over the tray: the can stays there, tilted, and the spray stops.
    EXPECT_EQ(screenPos(can()), at(kOnTray2));
    EXPECT_FLOAT_EQ(can()->getRotation(), -15.f);
    EXPECT_EQ(particles()->getEmissionRate(), 0.f);
    auto loops = loopsStarted(kSpraySound);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(stops(loops[0]), 1);

    down(screenPos(can()));
    sprayMoves(20, kOnTray, kOnTray2);
    // A release ends the loop for good; spraying again starts a new one with its own id, so two
    // starts are in the log.
    EXPECT_EQ(loopsStarted(kSpraySound).size(), 2u);
    // Released away from the tray: home, upright, shadow back.
    move(at(kOffTray));
    up(at(kOffTray));
    EXPECT_EQ(screenPos(can()), at({910, 272}));
    EXPECT_FLOAT_EQ(can()->getRotation(), 0.f);
    EXPECT_TRUE(eng::probe::isShown(find(kCanShadow)));
    // The count survives the release: 20 moves before it and 20 after give 40, and the move off
    // the tray adds nothing.
    for (eng::Node* f : films()) EXPECT_EQ(f->getOpacity(), 40);
}

TEST_F(BaconEggMuffinStep2Test, TheTopCupOfAStackComesFirstAndCupsGoToTheirOwnSlots) {
    sprayAll();
    const auto c = cups();
    const Vec2 cup1Home = screenPos(c[1]);
    // A touch on the lower cup alone takes the top cup, on either stack; each goes to its own slot.
    struct Stack {
        int lower, top;
        const char* lowerPicture;
    };
    for (const Stack st : {Stack{1, 0, kCup1}, Stack{3, 2, kCup3}}) {
        const Vec2 lowerHome = screenPos(c[st.lower]);
        // The point 30 below the centre touches the lower cup but not the one on top. The drop is
        // over the wrong slot on purpose: cup 0 over slot 3, cup 2 over slot 1.
        drag(lowerHome + Vec2{0, -30}, at(kSlots[3 - st.top]), 0.3);
        EXPECT_EQ(screenPos(c[st.lower]), lowerHome);
        EXPECT_EQ(c[st.lower]->picturePath(), st.lowerPicture);
        wait(1.1);
        EXPECT_FALSE(eng::probe::isShown(c[st.top]));
    }
    const auto purpleBacks = findAll(kPurpleCupBack);  // slots 0 and 3
    const auto blueBacks = findAll(kBlueCupBack);      // slots 1 and 2
    // Cup 0 went to slot 0 and cup 2 to slot 2, in spite of where they were let go; slots 1 and 3
    // still wait for the lower cups.
    EXPECT_TRUE(eng::probe::isShown(purpleBacks[0]));
    EXPECT_FALSE(eng::probe::isShown(purpleBacks[1]));
    EXPECT_FALSE(eng::probe::isShown(blueBacks[0]));
    EXPECT_TRUE(eng::probe::isShown(blueBacks[1]));

    // Now the lower cup itself: lifted, it shows as a whole cup; dropped away it goes back.
    down(cup1Home);
    // The lifted cup swaps its stack-front picture for that of a whole cup, and the back half of
    // the stack hides with it; both must be restored when the cup returns.
    EXPECT_EQ(c[1]->picturePath(), kCup2);
    EXPECT_FALSE(eng::probe::isShown(find(kLeftStackBack)));
    move(at(kAway));
    up(at(kAway));
    EXPECT_EQ(screenPos(c[1]), cup1Home);
    EXPECT_EQ(c[1]->picturePath(), kCup1);
    EXPECT_TRUE(eng::probe::isShown(find(kLeftStackBack)));
}

TEST_F(BaconEggMuffinStep2Test, ATopCupDroppedAwayGoesBackUnderItsStackFront) {
    sprayAll();
    const auto c = cups();
    // Kept as a reference so that index() looks at the child order as it is after each drag, not
    // as it was at the start.
    const auto& order = eng::probe::runningLayer()->getChildren();
    auto index = [&](eng::Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    for (int top : {0, 2}) {
        const Vec2 home = screenPos(c[top]);
        drag(home, at(kAway), 0.3);
        EXPECT_EQ(screenPos(c[top]), home);
        // With equal z order, siblings are drawn in child order, so the returned cup must have its
        // z back at 0 and also come before the lower cup of its stack, or it would cover the
        // stack's front.
        EXPECT_EQ(c[top]->getLocalZOrder(), 0);
        EXPECT_LT(index(c[top]), index(c[top + 1]));
    }
}

TEST_F(BaconEggMuffinStep2Test, DiscsThatMissGoBackAtOnceAndFillTheirOwnCups) {
    sprayAll();
    placeCups();
    const auto discs = findAll(kBreadDisc);
    const Vec2 home = screenPos(discs[1]);
    drag(home, at(kAway), 0.3);
    // Checked without any wait after the drag, so a disc that glided home would fail here.
    EXPECT_EQ(screenPos(discs[1]), home);
    // Disc 1 is dropped over slot 2 but must fill cup 1. The two checks at 0.9 and 1.1 s place the
    // filling's appearance at about one second after the drop.
    dropOnTray(discs[1], at(kSlots[2]), 0.9);
    const auto fillings = findAll(kBreadFilling);
    EXPECT_FALSE(eng::probe::isShown(fillings[1]));
    wait(0.2);
    EXPECT_TRUE(eng::probe::isShown(fillings[1]));
    EXPECT_FALSE(eng::probe::isShown(fillings[2]));
}

TEST_F(BaconEggMuffinStep2Test, EggsFillTheCupsInTheOrderTheyAreDropped) {
    sprayAll();
    placeCups();
    placeDiscs(kBreadDisc);
    placeDiscs(kMeatDisc);
    const auto eggs = findAll(kEgg);
    const auto fillings = findAll(kEggFilling);
    const auto shadows = findAll(kEggShadow);
    ASSERT_EQ(eggs.size(), 5u);

    // A miss puts the egg back with its shadow.
    drag(screenPos(eggs[1 + 2]), at(kAway), 0.3);
    EXPECT_EQ(screenPos(eggs[1 + 2]), at({822, 194}));
    EXPECT_TRUE(eng::probe::isShown(shadows[2]));

    // Egg 3 is the first to be dropped, and over slot 3, so filling 0 must be the one that
    // appears: eggs go by the number already dropped, not by index or place.
    drag(screenPos(eggs[1 + 3]), at(kSlots[3]), 0.3);
    // Cracking: the scene is frozen, another egg stays where it is.
    const Vec2 egg0 = screenPos(eggs[1]);
    drag(egg0, at(kTrayBack), 0.3);
    EXPECT_EQ(screenPos(eggs[1]), egg0);
    // The refused drag took 0.3 s of the cracking time, so this check comes 2.1 s after the drop.
    wait(1.8);  // the filling shows 2 s after the drop
    EXPECT_TRUE(eng::probe::isShown(fillings[0]));
    EXPECT_FALSE(eng::probe::isShown(fillings[3]));
    // A cracked egg cannot be picked up again.
    drag(screenPos(eggs[1 + 3]), at(kTrayBack), 0.3);
    // Long enough for filling 1 to show had the cracked egg been accepted a second time.
    wait(2.1);
    EXPECT_FALSE(eng::probe::isShown(fillings[1]));
    EXPECT_FALSE(eng::probe::isShown(fillings[3]));

    // Three eggs remain and take cups 1, 2 and 3 in turn; the bowl appearing shows that the cheese
    // phase follows only after the fourth.
    crackEggs({0, 2, 1});
    for (eng::Node* f : fillings) EXPECT_TRUE(eng::probe::isShown(f));
    EXPECT_TRUE(eng::probe::isShown(find(kBowl)));
}

TEST_F(BaconEggMuffinStep2Test, ACheesePortionDroppedAwayComesBackWithTheNextTouchOnTheBowl) {
    sprayAll();
    placeCups();
    placeDiscs(kBreadDisc);
    placeDiscs(kMeatDisc);
    crackEggs({0, 1, 2, 3});
    const auto portions = findAll(kCheese);
    ASSERT_EQ(portions.size(), 4u);

    dropCheese(at(kAway));
    EXPECT_FALSE(eng::probe::isShown(portions[0]));
    // The same portion returns, not the next one, so a miss costs nothing and four portions are
    // still enough for four cups.
    down(screenPos(find(kBowl)));
    EXPECT_TRUE(eng::probe::isShown(portions[0]));
    move(at({250, 300}));
    up(at({250, 300}));
    wait(0.6);
    // It goes to the cup of the count, wherever on the tray it was dropped.
    EXPECT_EQ(screenPos(portions[0]), at(kSlots[0] + Vec2{0, 10}));

    // All three are let go at one point, yet each lies in the cup of its turn, 10 above the slot's
    // centre.
    for (int d = 1; d < 4; ++d) dropCheese(at(kTrayBack));
    for (int d = 0; d < 4; ++d) EXPECT_EQ(screenPos(portions[d]), at(kSlots[d] + Vec2{0, 10}));
    // No fifth portion: the scene freezes and leaves for the oven.
    drag(screenPos(find(kBowl)), at(kTrayBack), 0.2);
    for (eng::Node* p : portions) EXPECT_EQ(p->getTag(), 100);
    wait(0.5);
    EXPECT_EQ(sceneName(), kOven);
}

TEST_F(BaconEggMuffinStep2Test, LeavingThroughThePopupPlaysItsTouchAfterTheSoundsStop) {
    back();
    wait(1.0);
    // Clearing the log after the popup has opened makes the first matches below belong to the tap
    // on its button.
    clearLogs();
    tap(screenPos(find("gfx/Button/ButtonCeklist1.png")));
    const auto& events = game().audioLog().events();
    auto stopAll = std::find_if(events.begin(), events.end(),
                                [](const AudioEvent& e) { return e.kind == AudioEvent::Kind::StopAll; });
    auto touch = std::find_if(events.begin(), events.end(), [](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::EffectPlay && e.path == "sfx/touch.ogg";
    });
    // Both events must exist before they are compared: a missing touch would give the end of the
    // log, which lies after any stop and would pass the order check.
    ASSERT_NE(stopAll, events.end());
    ASSERT_NE(touch, events.end());
    EXPECT_LT(stopAll - events.begin(), touch - events.begin());
    // Giving up the dish frees the seat, unlike going on to the oven, which leaves it taken.
    EXPECT_FALSE(CustomVar::kursiPelanggan[1]);
    EXPECT_EQ(CustomVar::callerScene, 4);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneRestaurant");
}

}  // namespace
