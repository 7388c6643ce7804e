// Cheesy puff cup, the cup tray, played: four paper cups into the tray, four scoops of batter
// ladled into them, and the way on to the oven with the banner back at the top.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "scenes/TrayScreenTest.h"
#include "scenes/kitchen/SceneMenu2CheesyPuffCupStep2.h"

namespace {

using Kind = eng::RecordingAudioEngine::Event::Kind;

std::string pic(const std::string& name) {
    return "gfx/SceneMenu2CheesyPuffCupStep2/" + name;
}
// The two "2" pictures have double duty: each is the top cup of one stack and also the look of the
// other stack's lower cup once lifted. Checks on a cup therefore go by picture and position
// together.
const std::string kPurpleCup = pic("PaperCupUngu2.png");
const std::string kBlueCup = pic("PaperCupBiru2.png");
const std::string kBlueStackFront = pic("PaperCupBiru1Depan.png");
const std::string kPurpleStackFront = pic("PaperCupUngu1Depan.png");
const std::string kCupShadow = pic("PaperCupBayangan.png");
const std::string kCupBatter = pic("AdonanPaperCup.png");
const std::string kBowlBatter = pic("Adonan.png");
const std::string kLadle = pic("CentongBelakang.png");
const std::string kLadleFront = pic("CentongDepan.png");
const std::string kLadleBatter = pic("AdonanCentong.png");

constexpr eng::Vec2 kOnTray{323, 400};
constexpr eng::Vec2 kOffTray{650, 100};
constexpr eng::Vec2 kOverBowl{937, 500};
// Where the ladle's back picture rests. Drags start from its front picture instead, see grip().
constexpr eng::Vec2 kLadleHome{739, 351};
// Where a finger touches only the lower cup of each stack.
constexpr eng::Vec2 kLeftLowerCup{774, 300}, kRightLowerCup{994, 296};
// Read from the scene's own table, so these follow a change of layout; entries 0 and 2 are the top
// cups of the left and right stack.
constexpr eng::Vec2 kLeftTopCup = SceneMenu2CheesyPuffCupStep2::kStackPlaces.cupAt[0];
constexpr eng::Vec2 kRightTopCup = SceneMenu2CheesyPuffCupStep2::kStackPlaces.cupAt[2];

// The helpers build on each other: start() brings in tray and cups, placeCups() needs start() and
// brings in the ladle, and scoop() needs an empty ladle. After a scoop the ladle has to be dropped
// on the tray before the next one, since a full ladle does not scoop.
class CheesyPuffTrayTest : public TrayScreenTest<SceneMenu2CheesyPuffCupStep2> {
protected:
    // Also called by hand inside a test that plays several rounds, so it has to leave a fresh
    // state each time.
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 2;
    }
    void start() {
        startScene("SceneMenu2CheesyPuffCupStep2");
        wait(2.1);  // the tray, then the cups, have slid in
    }
    // Each stack is dragged from the same point twice: the first drag takes the top cup, the
    // second the lower one that is left. The drags don't wait for the cups to land.
    void placeCups() {
        for (eng::Vec2 stack : {kLeftLowerCup, kLeftLowerCup, kRightLowerCup, kRightLowerCup})
            drag(stack, kOnTray);
        wait(2.2);  // the bowl and the ladle come 1 s after the last cup, sliding for 1 s
    }
    // Looked up anew at each call, because the ladle rests in different places: at home, above the
    // bowl, or over the cup it last filled.
    eng::Vec2 grip() const { return screenPos(find(kLadleFront)); }
    eng::Vec2 ladleAt() const { return screenPos(find(kLadle)); }
    // The wait covers the dip and the batter showing in the ladle, and ends with the full ladle
    // hanging above the bowl.
    void scoop() {
        drag(grip(), kOverBowl);
        wait(1.8);
    }
    // The slot's piece (cup back, batter, cup front) shown at that slot, if any.
    bool slotShows(const std::string& picture, eng::Vec2 slot, eng::Vec2 below = {}) const {
        // All four slots use the same batter picture, so the position tells them apart. The y axis
        // points up, so a negative offset lies below the slot.
        return shownAt(picture, slot + below) != nullptr;
    }
    bool cupFilled(int slot) const { return slotShows(kCupBatter, kHoles[slot], {0, -20}); }
};

TEST_F(CheesyPuffTrayTest, Creation_BannerGoesDownAndTheMusicPlaysOn) {
    startScene("SceneMenu2CheesyPuffCupStep2");
    const auto host = hostMethods();
    // An assertion that ends the test here, because the next lines index entries 0 and 1.
    ASSERT_GE(host.size(), 2u);
    EXPECT_EQ(host[0], "logEvent");
    EXPECT_EQ(platform_->hostLog().calls()[0].argument.value_or(""), "SceneMenu2CheesyPuffCupStep2");
    EXPECT_EQ(host[1], "changeBannerToBottom");
    // Neither a start nor a stop of music may be logged, so whatever played before the scene goes
    // on.
    for (const auto& e : platform_->audioLog().events()) {
        EXPECT_NE(e.kind, Kind::MusicPlay);
        EXPECT_NE(e.kind, Kind::MusicStop);
    }
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    EXPECT_GT(screenPos(find(kPurpleCup)).x, 1136.f);
    // The slides come one after the other: the tray rests after about 1 s, the cups after about 2
    // s.
    wait(1.05);
    EXPECT_EQ(screenPos(find("gfx/LoyangBelakang.png")), eng::Vec2(323, 344));
    EXPECT_EQ(countEffect("sfx/menu1_step4.ogg"), 1);
    wait(1.05);
    EXPECT_EQ(screenPos(find(kPurpleCup)), kLeftTopCup);
    EXPECT_GT(ladleAt().x, 1136.f);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CheesyPuffTrayTest, Cups_TheLowerCupGivesTheTopOneAndMissesGoBackToTheStack) {
    // One row per stack. The lower cup needs two pictures, one for standing in the stack and one
    // for being lifted, and the shadow belongs to the stack as a whole.
    const struct {
        const char* name;
        eng::Vec2 lowerCup, topCup;
        std::string top, lower, lowerLifted, slotBack;
        int topSlot, lowerSlot;
        eng::Vec2 shadowAt;
    } stacks[] = {
        {"left",
         kLeftLowerCup,
         kLeftTopCup,
         kPurpleCup,
         kBlueStackFront,
         kBlueCup,
         pic("PaperCupLoyangUnguBelakang.png"),
         0,
         1,
         {774, 281}},
        {"right",
         kRightLowerCup,
         kRightTopCup,
         kBlueCup,
         kPurpleStackFront,
         kPurpleCup,
         pic("PaperCupLoyangBiruBelakang.png"),
         2,
         3,
         {993, 281}},
    };
    for (const auto& s : stacks) {
        SCOPED_TRACE(s.name);
        // Both rows run in one test body, so the set-up is repeated to make the sound counts start
        // from zero for the second stack.
        SetUp();
        start();
        // Touching the lower cup lifts the top one; dropped off the tray it goes back at once.
        down(s.lowerCup);
        move(kOffTray);
        EXPECT_NE(shownAt(s.top, kOffTray), nullptr);
        // The touch point lies 22 below the centre of the lower cup's picture: for the left stack,
        // a touch at (774, 300) means a picture at (774, 322).
        EXPECT_NE(shownAt(s.lower, s.lowerCup + eng::Vec2(0, 22)), nullptr) << "the lower cup stays";
        up(kOffTray);
        EXPECT_NE(shownAt(s.top, s.topCup), nullptr);
        EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 0);

        drag(s.lowerCup, kOnTray);
        // The two waits bracket the landing: nothing in the slot at 0.9 s, cup and sound there at
        // 1.05 s.
        wait(0.9);
        EXPECT_FALSE(slotShows(s.slotBack, kHoles[s.topSlot]));
        wait(0.15);
        EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
        EXPECT_TRUE(slotShows(s.slotBack, kHoles[s.topSlot]));

        // Now the lower cup itself: lifted, the stack's shadow and back go; missed, they come back.
        down(s.lowerCup);
        move(kOffTray);
        EXPECT_EQ(shownAt(kCupShadow, s.shadowAt), nullptr);
        EXPECT_NE(shownAt(s.lowerLifted, kOffTray), nullptr);
        up(kOffTray);
        EXPECT_NE(shownAt(kCupShadow, s.shadowAt), nullptr);
        EXPECT_NE(shownAt(s.lower, s.lowerCup + eng::Vec2(0, 22)), nullptr);

        drag(s.lowerCup, kOnTray);
        wait(1.05);
        EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 2);
        // With both cups gone the shadow stays away for good, unlike after the miss above.
        EXPECT_EQ(shownAt(kCupShadow, s.shadowAt), nullptr);
        EXPECT_EQ(countEffect("sfx/menu2_step3.ogg"), 0) << "two cups are still to go";
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(CheesyPuffTrayTest, Cups_TheFourthCupBringsTheBatterOnce) {
    start();
    // The stacks are used in turn here, so the batter has to depend on the number of cups placed,
    // not on one stack being emptied.
    for (eng::Vec2 stack : {kLeftLowerCup, kRightLowerCup, kLeftLowerCup, kRightLowerCup})
        drag(stack, kOnTray);
    EXPECT_EQ(countEffect("sfx/menu2_step3.ogg"), 0);
    for (int i = 0; i < 4; ++i) tap(kOnTray);  // touches ending meanwhile change nothing
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/menu2_step3.ogg"), 1);
    wait(1.1);
    EXPECT_EQ(ladleAt(), kLadleHome);
    EXPECT_EQ(screenPos(find(kBowlBatter)), eng::Vec2(937, 296));
    // The same touches again, now that the ladle has arrived; the long wait gives a wrongly
    // repeated start time to show up in the count.
    for (int i = 0; i < 4; ++i) tap(kOnTray);
    wait(3.0);
    EXPECT_EQ(countEffect("sfx/menu2_step3.ogg"), 1);
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(cupFilled(slot)) << slot;
}

TEST_F(CheesyPuffTrayTest, SecondFinger_CannotTakeOrDropTheFirstFingersCup) {
    start();
    down(kLeftTopCup, 0);
    move(kOffTray, 0);
    // Finger 1 tries both mistakes at once: taking the other stack's cup, and lifting over the
    // tray while finger 0 holds its cup elsewhere.
    down(kRightTopCup, 1);
    move(kOnTray, 1);
    up(kOnTray, 1);
    EXPECT_NE(shownAt(kBlueCup, kRightTopCup), nullptr);
    EXPECT_NE(shownAt(kPurpleCup, kOffTray), nullptr);
    up(kOffTray, 0);
    // Longer than a cup needs to land, so a count of zero means no cup was on its way.
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 0);
    EXPECT_NE(shownAt(kPurpleCup, kLeftTopCup), nullptr);
}

TEST_F(CheesyPuffTrayTest, Ladle_EmptyOnTheTrayOrFullOnTheBowlGoesBack) {
    start();
    placeCups();
    drag(grip(), kOnTray);
    EXPECT_EQ(ladleAt(), kLadleHome) << "an empty ladle fills nothing";
    drag(grip(), kOffTray);
    EXPECT_EQ(ladleAt(), kLadleHome);
    // A pour makes its sound with a delay, so the zero below means something only after this wait.
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/kluk2.ogg"), 0);
    EXPECT_FALSE(cupFilled(0));

    drag(grip(), kOverBowl);
    // The dip is heard within 1.05 s, but the batter shows in the ladle later, by 1.8 s.
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    EXPECT_FALSE(eng::probe::isShown(find(kLadleBatter)));
    wait(0.75);
    EXPECT_TRUE(eng::probe::isShown(find(kLadleBatter)));
    const eng::Vec2 aboveBowl = ladleAt();
    EXPECT_EQ(aboveBowl, eng::Vec2(937, 296 + 250));
    // Each scoop lowers the batter in the bowl by 0.05 of its full height, so one scoop leaves
    // 0.95.
    EXPECT_NEAR(find(kBowlBatter)->getScaleY(), 0.95f, 1e-4f);

    drag(grip(), kOverBowl);
    EXPECT_EQ(ladleAt(), aboveBowl) << "a full ladle does not scoop again";
    wait(2.0);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    EXPECT_NEAR(find(kBowlBatter)->getScaleY(), 0.95f, 1e-4f);
}

TEST_F(CheesyPuffTrayTest, Ladle_FourScoopsFillTheCupsInSlotOrderAndTheOvenFollows) {
    start();
    placeCups();
    // Wherever on the tray the ladle is dropped, the cups fill in slot order.
    const eng::Vec2 drops[4] = {{500, 200}, {100, 500}, {323, 344}, {450, 180}};
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        scoop();
        // Round 0 leaves 0.95 and round 3 leaves 0.8.
        EXPECT_NEAR(find(kBowlBatter)->getScaleY(), 1.f - 0.05f * static_cast<float>(d + 1), 1e-4f);
        drag(grip(), drops[d]);
        // The batter appears in the cup between 0.65 s and 0.75 s after the drop.
        wait(0.65);
        EXPECT_FALSE(cupFilled(d));
        wait(0.1);
        EXPECT_TRUE(cupFilled(d));
        wait(0.5);
        EXPECT_EQ(countEffect("sfx/kluk2.ogg"), d + 1);
        // Checks the empty cups too: after round 1, slots 0 and 1 are filled while 2 and 3 are
        // not.
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(cupFilled(slot), slot <= d) << slot;
        // The fourth pour is left out because the ladle does not stay over that cup; it sets off
        // for the bowl.
        if (d < 3) {
            EXPECT_EQ(ladleAt(), kHoles[d] + eng::Vec2(0, 175)) << "over the cup it filled";
        }
    }
    EXPECT_NEAR(find(kBowlBatter)->getScaleY(), 0.8f, 1e-4f);
    // Still the value from before the tray is handed over; it turns to 2 when the oven is called.
    EXPECT_EQ(CustomVar::callerScene, 4);
    // Makes the banner call the first entry of the host log checked below.
    clearLogs();
    // A touch while the ladle goes home takes nothing.
    tap(grip());
    wait(0.1);
    EXPECT_EQ(sceneName(), "SceneMenu2CheesyPuffCupStep2");
    const eng::Vec2 homing = ladleAt();
    EXPECT_GT(homing.x, kHoles[3].x) << "it heads back to where the last pour took it from, over the bowl";
    wait(0.3);
    EXPECT_EQ(CustomVar::callerScene, 2);
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition()) << "a fade to the oven";
    const auto host = hostMethods();
    ASSERT_GE(host.size(), 3u);
    EXPECT_EQ(host[0], "changeBannerToTop");
    EXPECT_EQ(host[1], "logEvent");
    // Outlasts the fade, after which the oven scene is the running one.
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep4");
    EXPECT_NE(find("gfx/Oven/LoyangMenu2.png"), nullptr) << "the oven shows this recipe's tray";
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CheesyPuffTrayTest, LeavePopup_YesPutsTheBannerBackUpAndFreesTheSeat) {
    start();
    drag(kLeftLowerCup, kOnTray);
    openLeavePopup();
    // Cleared after the popup has opened, so the banner count covers just the answer.
    clearLogs();
    pressYes();
    EXPECT_EQ(countHost("changeBannerToTop"), 1);
    EXPECT_EQ(CustomVar::callerScene, 4) << "nothing goes to the oven";
    EXPECT_FALSE(CustomVar::kursiPelanggan[kSeat]);
    expectInDiningRoom();
}

}  // namespace
