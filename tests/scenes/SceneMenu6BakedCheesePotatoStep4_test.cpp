// Baked cheese potato, step 4, played: greasing the tray, setting the skins, filling and topping
// them, and the tray going into the oven as recipe 6.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

// Plays the tray scene stage by stage and checks the film's opacity, the spray loop, the pictures'
// places and the sounds. Spraying moves build up the film, a finished film brings the skins, four
// placed skins bring the spoon, and four fillings bring the oregano. The fixture has one helper
// for each stage up to the oregano, and they must run in that order, since each waits for the
// items that the next one drags. The last pinch hands the tray to the oven scene with recipe 6
// noted in CustomVar::callerScene.
const std::string kPic = "gfx/SceneMenu6BakedCheesePotatoStep4/";
const std::string kCan = "gfx/Spray.png";
const std::string kCanShadow = "gfx/SprayBayangan.png";
const std::string kFilm = kPic + "SprayLoyang.png";
const std::string kSkin = kPic + "KentangBelakang.png";
const std::string kFilling = kPic + "AdonanKentang.png";
const std::string kSpoon = kPic + "Sendok.png";
const std::string kPinch = kPic + "Oregano.png";
const std::string kSprayLoop = "sfx/spread.ogg";

constexpr eng::Vec2 kCanHome{950, 263};
constexpr eng::Vec2 kSprayOverTray[2] = {{300, 200}, {310, 200}};  // the nozzle over the tray
constexpr eng::Vec2 kCanAway{700, 300};                            // the nozzle off the tray
constexpr eng::Vec2 kTray{327, 227};
constexpr eng::Vec2 kSkinHome[4] = {{817, 366}, {1029, 366}, {817, 191}, {1029, 191}};
constexpr eng::Vec2 kOnTray[4] = {{216, 328}, {428, 328}, {216, 203}, {428, 203}};
constexpr eng::Vec2 kSpoonHome{953, 400};
constexpr eng::Vec2 kPinchHome[4] = {{889, 188}, {900, 213}, {932, 188}, {906, 168}};
constexpr eng::Vec2 kPlate{908, 186};
constexpr eng::Vec2 kNowhere{650, 560};  // clear of the tray and of every skin on it

class PotatoStep4Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 6;
    }
    void start() {
        startScene("SceneMenu6BakedCheesePotatoStep4");
        wait(1.1);
    }
    // `moves` spraying moves over the tray, one a frame, with the can already held.
    void sprayMoves(int moves) {
        for (int m = 0; m < moves; ++m) move(kSprayOverTray[m % 2]);
    }
    int filmOpacity() const { return find(kFilm)->getOpacity(); }
    void sprayAll() {
        down(kCanHome);
        // The film is finished by the 250th counted move. With fewer the skins would not come, and
        // the later helpers would have nothing to drag.
        sprayMoves(250);
        up(kSprayOverTray[0]);
        wait(3.1);  // the skins have come
    }
    void skinsOn() {
        // All four can be dropped at the same point, because a skin's slot follows from its own
        // index and not from where it is let go.
        for (int k = 0; k < 4; ++k) drag(kSkinHome[k], kTray, 0.2);
        wait(2.1);  // the spoon has come
    }
    void fill(int k) {
        drag(kSpoonHome, kOnTray[k], 0.2);
        // The spoon has to be home again before the next call, which picks it up at kSpoonHome.
        wait(1.25);
    }
    void fillAll() {
        for (int k = 0; k < 4; ++k) fill(k);
        wait(2.1);  // the oregano has come
    }
    void reachOregano() {
        start();
        sprayAll();
        skinsOn();
        fillAll();
    }
};

TEST_F(PotatoStep4Test, Spray_LiftedOverTheTrayItStaysAndSprayingGoesOnFromTheSameLevel) {
    start();
    EXPECT_NEAR(screenPos(find(kCan)).distance(kCanHome), 0.f, 0.01f);
    down(kCanHome);
    EXPECT_FLOAT_EQ(find(kCan)->getRotation(), -15.f);
    EXPECT_FALSE(eng::probe::isShown(find(kCanShadow)));
    move(kCanAway);
    EXPECT_EQ(filmOpacity(), 0) << "the nozzle is off the tray";
    EXPECT_EQ(countEffect(kSprayLoop), 0);
    // Each move over the tray adds 1 to the film's opacity, so 100 moves read as 100.
    sprayMoves(100);
    EXPECT_EQ(filmOpacity(), 100);
    EXPECT_EQ(countEffect(kSprayLoop), 1) << "the loop starts once";
    move(kCanAway);
    EXPECT_EQ(filmOpacity(), 100);
    EXPECT_EQ(loopsPlaying(), 1) << "moving away does not stop it";
    // This single move back over the tray counts too and brings the film to 101.
    move(kSprayOverTray[0]);
    up(kSprayOverTray[0]);
    EXPECT_EQ(loopsPlaying(), 0);
    EXPECT_EQ(stopsOf(kSprayLoop), 1);
    EXPECT_NE(shownAt(kCan, kSprayOverTray[0]), nullptr) << "left lying over the tray";

    // The can is picked up where it was left, not at its home.
    down(kSprayOverTray[0]);
    // 101 + 148 = 249, so the level was kept over the lift and the new touch itself added nothing.
    sprayMoves(148);
    EXPECT_EQ(filmOpacity(), 249);
    EXPECT_EQ(countEffect(kSprayLoop), 2);
    EXPECT_EQ(countEffect("sfx/menu6_step8.ogg"), 0);
    // The 250th move sets the film straight to 255 and ends the loop while the can is still held.
    sprayMoves(1);
    EXPECT_EQ(filmOpacity(), 255);
    EXPECT_EQ(loopsPlaying(), 0);
    sprayMoves(10);
    EXPECT_EQ(countEffect(kSprayLoop), 2) << "done: further moves spray nothing";
    up(kSprayOverTray[0]);
    // The first stop came from lifting the can, the second from finishing the film; this last lift
    // must not add a third.
    EXPECT_EQ(stopsOf(kSprayLoop), 2) << "each loop was stopped once";
    wait(2.1);
    EXPECT_EQ(countEffect("sfx/menu6_step8.ogg"), 1);
}

TEST_F(PotatoStep4Test, Spray_LetGoAwayFromTheTrayItGoesHome) {
    start();
    down(kCanHome);
    move(kCanAway);
    up(kCanAway);
    EXPECT_NEAR(screenPos(find(kCan)).distance(kCanHome), 0.f, 0.01f);
    EXPECT_FLOAT_EQ(find(kCan)->getRotation(), 0.f);
    EXPECT_TRUE(eng::probe::isShown(find(kCanShadow)));
}

TEST_F(PotatoStep4Test, Skins_AMissReturnsAndEachSkinTakesItsOwnSlot) {
    start();
    sprayAll();
    drag(kSkinHome[2], kNowhere, 0.2);
    EXPECT_NE(shownAt(kSkin, kSkinHome[2]), nullptr);
    // Skin 3 dropped over slot 0 still goes to slot 3.
    drag(kSkinHome[3], kOnTray[0], 0.2);
    wait(0.6);
    EXPECT_NE(shownAt(kSkin, kOnTray[3]), nullptr);
    // Only the skin that reached the tray makes the sound; the miss before it was silent.
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 1);
    drag(kOnTray[3], kNowhere, 0.2);
    EXPECT_NE(shownAt(kSkin, kOnTray[3]), nullptr) << "a skin on the tray stays there";
}

TEST_F(PotatoStep4Test, Skins_ASecondFingerNeitherTakesNorDropsTheFirstOnesSkin) {
    start();
    sprayAll();
    down(kSkinHome[0], 0);
    move(kNowhere, 0);
    down(kSkinHome[1], 1);
    move(kTray, 1);
    up(kTray, 1);
    EXPECT_NE(shownAt(kSkin, kSkinHome[1]), nullptr);
    // The first skin stays under finger 0, although finger 1 has moved and lifted over the tray in
    // the meantime.
    EXPECT_NE(shownAt(kSkin, kNowhere), nullptr);
    move(kTray, 0);
    up(kTray, 0);
    wait(0.6);
    EXPECT_NE(shownAt(kSkin, kOnTray[0]), nullptr);
}

TEST_F(PotatoStep4Test, Filling_AFilledSkinOrNoSkinSendsTheSpoonHomeWithoutASound) {
    start();
    sprayAll();
    skinsOn();
    fill(1);
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
    EXPECT_EQ(countShown(kFilling), 1);
    // The first drop is over slot 1, which was filled just above, and the second is over no skin
    // at all.
    for (eng::Vec2 miss : {kOnTray[1], kNowhere}) {
        drag(kSpoonHome, miss, 0.2);
        wait(0.55);
        EXPECT_NEAR(screenPos(find(kSpoon)).distance(kSpoonHome), 0.f, 0.01f);
    }
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
    EXPECT_EQ(countShown(kFilling), 1);
    // Slot 1 is full already, so these three complete the tray, which sends the spoon away.
    for (int k : {0, 2, 3}) fill(k);
    EXPECT_EQ(countShown(kFilling), 4);
    wait(2.1);
    EXPECT_GT(screenPos(find(kSpoon)).x, 1136.f);
    EXPECT_EQ(countEffect("sfx/menu6_step10.ogg"), 1);
}

TEST_F(PotatoStep4Test, Oregano_AToppedSkinOrNoSkinSendsThePinchToThePlate) {
    reachOregano();
    drag(kPinchHome[0], kOnTray[2], 0.2);
    wait(0.6);
    // The pinch comes to rest a little off the skin's centre: {216, 203} + {8, 51} = {224, 254}.
    EXPECT_NE(shownAt(kPinch, kOnTray[2] + eng::Vec2(8, 51)), nullptr);
    for (eng::Vec2 miss : {kOnTray[2], kNowhere}) {
        drag(kPinchHome[1], miss, 0.2);
        wait(0.55);
        EXPECT_NE(shownAt(kPinch, kPlate), nullptr);
        drag(kPlate, kPinchHome[1], 0.2);  // back where the test finds it
    }
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 5);  // four skins, one pinch
}

TEST_F(PotatoStep4Test, HandOver_TheTrayGoesIntoTheOvenAsRecipe6WhichLeadsToItsServingTable) {
    reachOregano();
    // Starts from a value other than 6, so the 6 read at the end must have been written during the
    // hand-over.
    CustomVar::callerScene = 4;
    for (int k = 0; k < 4; ++k) drag(kPinchHome[k], kOnTray[k], 0.2);
    // Extra taps after the last pinch must not disturb the change of scene.
    for (int i = 0; i < 3; ++i) tap(kNowhere);
    wait(0.7);
    EXPECT_EQ(sceneName(), "SceneMenu6BakedCheesePotatoStep4");
    wait(0.9);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep4");
    EXPECT_EQ(CustomVar::callerScene, 6);
    EXPECT_TRUE(shown("gfx/Oven/Menu6B.png")) << "the oven shows recipe 6's dish";
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PotatoStep4Test, LeavePopup_SilencesTheSprayAndYesGoesToTheDiningRoom) {
    start();
    down(kCanHome);
    sprayMoves(10);
    ASSERT_EQ(loopsPlaying(), 1);
    back();
    EXPECT_EQ(loopsPlaying(), 0);
    // The finger is still down from before the popup opened, so these moves would spray if the
    // scene went on listening.
    sprayMoves(5);
    EXPECT_EQ(loopsPlaying(), 0) << "no spraying under the popup";
    up(kSprayOverTray[0]);
    wait(1.1);
    clearLogs();
    pressYes();
    // The hand-over would have left 6 here.
    EXPECT_EQ(CustomVar::callerScene, 4) << "the oven was not reached";
    expectInDiningRoom();
}

}  // namespace
