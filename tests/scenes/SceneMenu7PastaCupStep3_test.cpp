// Pasta cup, the baking tray, played: four cups from two stacks, a portion of pasta into each with
// the tongs, a mushroom on each, a spoonful of sauce on top, and the way into the oven.
#include <gtest/gtest.h>

#include <string>

#include "scenes/TrayScreenTest.h"
#include "scenes/kitchen/SceneMenu7PastaCupStep3.h"

namespace {

const std::string kDir = "gfx/SceneMenu7PastaCupStep3/";
const std::string kCupPicture[4] = {kDir + "PaperCupUngu2.png", kDir + "PaperCupBiru1Depan.png",
                                    kDir + "PaperCupBiru2.png", kDir + "PaperCupUngu1Depan.png"};
// Indexed by stack, not by cup: entry 0 belongs with cups 0 and 1, entry 1 with cups 2 and 3.
const std::string kStackBack[2] = {kDir + "PaperCupBiru1Belakang.png", kDir + "PaperCupUngu1Belakang.png"};
const std::string kShadow = kDir + "PaperCupBayangan.png";
// Slots 0 and 3 share one picture and slots 1 and 2 another, so the picture alone does not tell
// which slot is filled. slotShows therefore takes the slot index as well.
const std::string kSlotCupBack[4] = {
    kDir + "PaperCupLoyangUnguBelakang.png", kDir + "PaperCupLoyangBiruBelakang.png",
    kDir + "PaperCupLoyangBiruBelakang.png", kDir + "PaperCupLoyangUnguBelakang.png"};
const std::string kSlotPasta = kDir + "PastaLoyang.png";
const std::string kMushroom = kDir + "Jamur.png";
const std::string kSlotSauce = kDir + "AdonanLoyang.png";
const std::string kTongs = kDir + "PastaPencepitBelakang.png";
const std::string kSpoon = kDir + "Sendok.png";

// Where a finger picks each cup: the top cups above their stack's lower cup, the lower ones below.
constexpr eng::Vec2 kPick[4] = {{774, 300}, {774, 165}, {994, 300}, {994, 160}};
constexpr eng::Vec2 kMushroomAt[4] = {{947, 154}, {911, 203}, {967, 186}, {831, 185}};
constexpr eng::Vec2 kOnTray{323, 150};
// Far from kOnTray but still a valid drop. Tests use it to show that the drop point does not
// choose the slot.
constexpr eng::Vec2 kTrayCorner{90, 0};
constexpr eng::Vec2 kOffTray{700, 560};
constexpr eng::Vec2 kTongsHome{1011, 378};
constexpr eng::Vec2 kTongsFront{1080, 490};  // on the front, above the back's box
constexpr eng::Vec2 kSpoonHome{959, 250};

// The helpers play one stage each and build on one another: start, then placeCups, then fillPasta.
// Each ends by waiting until the next things to pick up have slid in, because a drag sent earlier
// would find nothing at the expected place.
class PastaCupTrayTest : public TrayScreenTest<SceneMenu7PastaCupStep3> {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 7;
        // It must differ from 7, so that a test can tell whether the scene has written its own
        // number.
        CustomVar::callerScene = 3;  // what an earlier dish left behind
    }
    void start() {
        startScene("SceneMenu7PastaCupStep3");
        wait(1.6);  // tray and cups have slid in
    }
    // `hit` is an index into kPick, a place to press, not the cup that comes: pressing a lower cup
    // while its stack is full takes the top one.
    void placeCup(int hit, eng::Vec2 dropAt = kOnTray) { drag(kPick[hit], dropAt, 0.2); }
    void placeCups() {
        // In this order each stack loses its top cup before its lower one, so press k really takes
        // cup k.
        for (int k = 0; k < 4; ++k) placeCup(k);
        wait(2.1);  // the plate and the tongs have slid in
    }
    void fillPasta() {
        for (int n = 0; n < 4; ++n) {
            drag(kTongsHome, kOnTray, 0.2);
            // The tongs must be back home before the next portion, since they cannot be taken
            // while they are busy.
            wait(2.3);
        }
        wait(2.1);  // the plate leaves, the mushrooms have slid in
    }
    void placeMushrooms() {
        for (int k = 0; k < 4; ++k) drag(kMushroomAt[k], kOnTray, 0.2);
        wait(2.1);  // the sauce and the spoon have slid in
    }
    // y grows upwards, so `below` is subtracted from the hole's y. The tests pass 0 for a cup, 20
    // for pasta and 7 for a mushroom or sauce.
    bool slotShows(const std::string& picture, int k, float below) const {
        return holeShows(picture, k, {0, -below});
    }
};

TEST_F(PastaCupTrayTest, Opening_TheTrayAndTheCupsSlideInAndTheMusicStays) {
    startScene("SceneMenu7PastaCupStep3");
    // Starting the scene by itself starts no music, so a track already playing is left alone.
    EXPECT_EQ(platform_->audioLog().currentMusic(), "");
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/menu1_step4.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 2);
    EXPECT_NEAR(screenPos(find("gfx/LoyangBelakang.png")).distance({323, 124}), 0.f, 0.01f);
    wait(0.5);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(screenPos(find(kCupPicture[k])).distance(kCupHomes[k]), 0.f, 0.01f);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(eng::probe::isShown(find(kSlotCupBack[k])));
    // An x above 1136 is past the right edge, where the tongs and the spoon wait for their stage.
    EXPECT_GT(screenPos(find(kTongs)).x, 1136.f);
    EXPECT_GT(screenPos(find(kSpoon)).x, 1136.f);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PastaCupTrayTest, Cups_AStackGivesItsTopCupFirstAndEachCupGoesToItsOwnSlot) {
    start();
    const struct {
        // `hit` is the place pressed and `cup` the cup expected. The first and last cases press
        // the same point, {774, 165}: the first gets cup 0 from the top, the last gets cup 1,
        // which is then alone.
        int hit, cup;
        eng::Vec2 dropAt;
    } cases[] = {{1, 0, kTrayCorner}, {3, 2, kOnTray}, {3, 3, kTrayCorner}, {1, 1, {500, 300}}};
    int placed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cup);
        drag(kPick[c.hit], c.dropAt, 0.2);
        // The cup is still on its way right after the drop; its slot picture appears only when it
        // has landed.
        EXPECT_FALSE(slotShows(kSlotCupBack[c.cup], c.cup, 0));
        wait(1.05);
        EXPECT_TRUE(slotShows(kSlotCupBack[c.cup], c.cup, 0));
        EXPECT_EQ(countEffect("sfx/jatuh.ogg"), ++placed);
    }
    EXPECT_EQ(countShown(kShadow), 0);
    // Touches ending before the pasta comes start it only once.
    for (int i = 0; i < 3; ++i) tap(600, 600);
    wait(1.0);
    EXPECT_EQ(countEffect("sfx/menu7_step3.ogg"), 1);
}

TEST_F(PastaCupTrayTest, Cups_ALowerCupDroppedOffTheTrayGoesBackToItsStack) {
    start();
    placeCup(0);
    // Cup 0 has to be gone first, or this press would take it instead of cup 1. The stack's back
    // and shadow vanish on the press itself, before any move.
    down(kPick[1]);
    EXPECT_FALSE(eng::probe::isShown(find(kStackBack[0])));
    EXPECT_EQ(shownAt(kShadow, kStackShadows[0]), nullptr);
    move(kOffTray);
    // The carried cup 1 uses the same picture as cup 2, which still stands on the other stack, so
    // the check needs the position too.
    EXPECT_NE(shownAt(kCupPicture[2], kOffTray), nullptr) << "the loose cup's picture while it is carried";
    up(kOffTray);
    EXPECT_NE(shownAt(kCupPicture[1], kCupHomes[1]), nullptr);
    EXPECT_TRUE(eng::probe::isShown(find(kStackBack[0])));
    EXPECT_NE(shownAt(kShadow, kStackShadows[0]), nullptr);
    // A top cup dropped off goes back where it was.
    placeCup(2, kOffTray);
    EXPECT_NEAR(screenPos(find(kCupPicture[2])).distance(kCupHomes[2]), 0.f, 0.01f);
    wait(1.1);
    // The one sound is cup 0 landing; the wait gives a wrong sound from the two misses time to
    // show up.
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
}

TEST_F(PastaCupTrayTest, Cups_ASecondFingerNeitherTakesNorDropsTheCup) {
    start();
    down(kPick[0], 0);
    move(kOffTray, 0);
    down(kPick[2], 1);
    move(kOnTray, 1);
    up(kOnTray, 1);
    // Finger 1 has pressed cup 2 and let go over the tray. Cup 2 must not have moved, and cup 0
    // must still hang where finger 0 left it.
    EXPECT_NEAR(screenPos(find(kCupPicture[2])).distance(kCupHomes[2]), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kCupPicture[0])).distance(kOffTray), 0.f, 0.01f);
    move(kOnTray, 0);
    up(kOnTray, 0);
    wait(1.1);
    EXPECT_TRUE(slotShows(kSlotCupBack[0], 0, 0));
    EXPECT_FALSE(slotShows(kSlotCupBack[2], 2, 0));
}

TEST_F(PastaCupTrayTest, Pasta_FillsTheSlotsInOrderWhereverTheTongsAreLetGo) {
    start();
    placeCups();
    drag(kTongsHome, kOffTray, 0.2);
    EXPECT_NEAR(screenPos(find(kTongs)).distance(kTongsHome), 0.f, 0.01f) << "a miss jumps back";
    tap(600, 600);  // on nothing: nothing happens
    const eng::Vec2 from[4] = {kTongsFront, kTongsHome, kTongsHome, kTongsHome};
    // The drops run against the filling order: the first is let go near hole 3 yet fills slot 0,
    // and the last over hole 0 yet fills slot 3.
    const eng::Vec2 dropAt[4] = {kHoles[3] + eng::Vec2(0, 40), kTrayCorner, kOnTray, kHoles[0]};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        drag(from[n], dropAt[n], 0.2);
        wait(0.3);
        // The drag starts from where the tongs are at this moment, so it would catch them if they
        // could be taken.
        drag(screenPos(find(kTongs)), kOnTray, 0.2);  // busy: not taken
        wait(0.6);
        EXPECT_TRUE(slotShows(kSlotPasta, n, 20));
        for (int later = n + 1; later < 4; ++later) EXPECT_FALSE(slotShows(kSlotPasta, later, 20));
        wait(1.3);
    }
    // Four cups and four portions. The missed drop and the drags on the busy tongs add no sound.
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 4 + 4);
    wait(2.2);
    EXPECT_EQ(countEffect("sfx/menu7_step4.ogg"), 1);
    EXPECT_GT(screenPos(find(kTongs)).x, 1136.f);
}

TEST_F(PastaCupTrayTest, MushroomsAndSauce_FinishTheCupsAndTheTrayGoesIntoTheOvenOnce) {
    start();
    placeCups();
    fillPasta();
    // Each mushroom goes to the slot with its own index; a miss goes back to the bowl.
    drag(kMushroomAt[2], kOffTray, 0.2);
    EXPECT_NE(shownAt(kMushroom, kMushroomAt[2]), nullptr);
    // A mixed order with one common drop point, so neither the order nor the place can explain
    // which slot is filled.
    for (int k : {2, 0, 3, 1}) {
        SCOPED_TRACE(k);
        drag(kMushroomAt[k], kTrayCorner, 0.2);
        wait(1.05);
        EXPECT_TRUE(slotShows(kMushroom, k, 7));
    }
    for (int i = 0; i < 3; ++i) tap(600, 600);
    wait(2.0);
    EXPECT_NEAR(screenPos(find(kSpoon)).distance(kSpoonHome), 0.f, 0.01f);

    drag(kSpoonHome, kOffTray, 0.2);
    EXPECT_FALSE(slotShows(kSlotSauce, 0, 7)) << "a miss fills nothing";
    const eng::Vec2 dropAt[4] = {kHoles[3], kOnTray, kTrayCorner, kHoles[1]};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        drag(kSpoonHome, dropAt[n], 0.2);
        wait(1.55);
        EXPECT_TRUE(slotShows(kSlotSauce, n, 7));
        for (int later = n + 1; later < 4; ++later) EXPECT_FALSE(slotShows(kSlotSauce, later, 7));
        // Skipped after the last spoonful, because the time until the scene leaves is checked
        // below and this second would use it up.
        if (n < 3) wait(1.0);
    }
    for (int i = 0; i < 3; ++i) tap(kSpoonHome);
    wait(1.7);
    EXPECT_EQ(sceneName(), "SceneMenu7PastaCupStep3");
    // The number is written late: still 3 here, 7 after another 0.4 s, and the oven scene is
    // running 0.6 s after that.
    EXPECT_EQ(CustomVar::callerScene, 3);
    wait(0.4);
    EXPECT_EQ(CustomVar::callerScene, 7);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep4");
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_TRUE(shown("gfx/Oven/LoyangMenu7.png")) << "the oven shows this recipe's tray";
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PastaCupTrayTest, LeavePopup_YesFreesTheSeatAndLeavesTheOvenAlone) {
    start();
    placeCup(1);
    leaveThroughThePopup(0);
    // Leaving by the popup must not write 7; that belongs to the way into the oven.
    EXPECT_EQ(CustomVar::callerScene, 3);
}

}  // namespace
