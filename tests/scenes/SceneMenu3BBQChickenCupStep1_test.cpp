// Barbecue chicken cup, the first kitchen scene, played: cutting along the guide lines, the meat
// into the bowl, grating the cheese, pouring the sauce and the way on to the cups.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "engine/ClippingNode.h"
#include "scenes/KitchenTableTest.h"

namespace {

const std::string kStep1 = "gfx/SceneMenu3BBQChickenCupStep1/";
const std::string kStep2 = "gfx/SceneMenu3BBQChickenCupStep2/";
const std::string kKnifeResting = kStep1 + "Pisau1.png";
const std::string kKnifeHeld = kStep1 + "Pisau2.png";
const std::string kVerticalLine = kStep1 + "GarisBantu1.png";
const std::string kHorizontalLine = kStep1 + "GarisBantu2.png";
const std::string kWholeMeat = kStep1 + "DagingUtuh.png";
const std::string kBowlMeat = kStep1 + "DagingMangkok.png";
const std::string kBowlBack = kStep1 + "MangkokBesarBelakang.png";
const std::string kCheese = kStep2 + "Keju.png";
const std::string kPile = kStep2 + "KejuParut.png";
const std::string kGraterPicture = kStep2 + "ParutanKeju.png";
const std::string kContainer = kStep2 + "WadahBBQBelakang.png";
const std::string kContainerShadow = kStep2 + "WadahBBQBayangan.png";
const std::string kSauce = kStep2 + "BBQ.png";

constexpr eng::Vec2 kLines[8] = {{247, 213}, {318, 213}, {390, 213}, {462, 213},
                                 {539, 213}, {396, 287}, {396, 217}, {396, 143}};
constexpr eng::Vec2 kKnifeHome{947, 199};
constexpr eng::Vec2 kMeat{397, 218};
constexpr eng::Vec2 kBowl{933, 238};
constexpr eng::Vec2 kBowlAtGrater{273, 96};
constexpr eng::Vec2 kCheeseHome{695, 149};
constexpr eng::Vec2 kGrater{279, 302};
constexpr eng::Vec2 kCheeseOnGrater{279, 202};
constexpr eng::Vec2 kContainerHome{926, 293};
constexpr eng::Vec2 kNowhere{700, 480};  // clear of every target of the scene

class BBQChickenStep1Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 3;
    }
    void start() {
        startScene("SceneMenu3BBQChickenCupStep1");
        wait(2.1);  // board, meat and knife have slid in
    }
    eng::Node* knife() const {
        eng::Node* k = find(kKnifeResting);
        return k ? k : find(kKnifeHeld);
    }
    const std::string& linePicture(int i) const { return i < 5 ? kVerticalLine : kHorizontalLine; }
    // The guide line itself (not a cut's gap in the stencil) shown at line `i`.
    bool lineShown(int i) const {
        eng::Node* n = shownAt(linePicture(i), kLines[i]);
        return n && n->getTag() != 100 && n->getParent() != stencil();
    }
    eng::Node* stencil() const {
        auto clips = eng::probe::findAllByKind(eng::probe::runningLayer(), "ClippingNode");
        return clips.empty() ? nullptr : static_cast<eng::ClippingNode*>(clips[0])->getStencil();
    }
    // Gaps of cuts that show in the meat.
    int gapsShown() const {
        int n = 0;
        for (const auto& gap : stencil()->getChildren()) n += gap->isVisible() ? 1 : 0;
        return n;
    }
    void cut(int i) {
        drag(kKnifeHome, kLines[i], 0.2);
        wait(2.3);  // the knife is back home
    }
    void cutAll() {
        for (int i = 0; i < 8; ++i) cut(i);
        wait(2.0);  // the knife has left, the bowl slides in
    }
    void meatIntoBowl() {
        drag(kMeat, kBowl, 0.2);
        wait(4.1);  // bowl under the grater, cheese in
    }
    void cheeseOntoGrater() {
        drag(kCheeseHome, kGrater, 0.2);
        wait(0.6);
    }
    // `moves` grating moves inside the band, one a frame, holding the cheese with finger `id`.
    void grate(int moves) {
        for (int m = 0; m < moves; ++m) move({kCheeseOnGrater.x, m % 2 ? 290.f : 210.f});
    }
    void reachSauce() {
        start();
        cutAll();
        meatIntoBowl();
        cheeseOntoGrater();
        down(kCheeseOnGrater);
        grate(161);
        up({kCheeseOnGrater.x, 250});
        wait(1.6);  // the grater has left, the container has slid in
    }
};

TEST_F(BBQChickenStep1Test, Opening_GameplayMusicVoicesAndTheKnifeComesLast) {
    startScene("SceneMenu3BBQChickenCupStep1");
    const std::string music = platform_->audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;
    EXPECT_EQ(hostMethods().at(0), "logEvent");
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/bell3.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/title_menu3.ogg"), 1);
    EXPECT_FALSE(eng::probe::isShown(find(kBowlMeat)));
    EXPECT_GT(screenPos(knife()).x, 1136.f) << "the knife waits a second before it slides in";
    wait(1.0);
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kWholeMeat)).distance(kMeat), 0.f, 0.01f);
    wait(1.2);
    EXPECT_EQ(countEffect("sfx/menu3_step1.ogg"), 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BBQChickenStep1Test, Cutting_LinesInOrderGapsAfterTheCutAndPerfectAfterTheEighth) {
    start();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(lineShown(i)) << "a line shows when the knife is picked up";
        down(kKnifeHome);
        EXPECT_TRUE(lineShown(i));
        EXPECT_NE(find(kKnifeHeld), nullptr);
        move(kLines[i]);
        up(kLines[i]);
        EXPECT_FALSE(lineShown(i));
        EXPECT_EQ(gapsShown(), i) << "the gap shows only once the knife has gone through";
        wait(1.6);
        EXPECT_EQ(gapsShown(), i);
        wait(0.15);
        EXPECT_EQ(gapsShown(), i + 1);
        EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), i + 1);
        wait(0.48);
        // 2.2 s after the release the knife is home; after the eighth cut it leaves right then.
        const eng::Vec2 knifeAt = screenPos(knife());
        EXPECT_NEAR(knifeAt.y, kKnifeHome.y, 0.01f);
        EXPECT_NEAR(knifeAt.x, kKnifeHome.x, i < 7 ? 0.01f : 50.f);
        EXPECT_NE(find(kKnifeResting), nullptr);
        EXPECT_FLOAT_EQ(knife()->getRotation(), 0.f);
    }
    EXPECT_EQ(countEffect("sfx/feedback_perfect.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/menu3_step2.ogg"), 0);
    wait(1.02);  // 3.25 s after the last release
    EXPECT_GT(screenPos(knife()).x, 1136.f);
    EXPECT_EQ(countEffect("sfx/menu3_step2.ogg"), 1);
    // The knife is gone: touches where it was take nothing.
    drag(kKnifeHome, kLines[0], 0.2);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 8);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BBQChickenStep1Test, Cutting_AMissOrTheWrongLineSendsTheKnifeHomeAndKeepsTheLine) {
    start();
    for (eng::Vec2 miss : {kNowhere, kLines[1], kLines[5]}) {
        drag(kKnifeHome, miss, 0.2);
        EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
        EXPECT_NE(find(kKnifeResting), nullptr);
        EXPECT_TRUE(lineShown(0));
    }
    wait(2.0);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 0);
    EXPECT_EQ(gapsShown(), 0);
    cut(0);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
}

TEST_F(BBQChickenStep1Test, Cutting_TheKnifeIgnoresTouchesWhileItCutsAndReturns) {
    start();
    drag(kKnifeHome, kLines[0], 0.2);
    wait(0.3);
    drag(screenPos(knife()), kLines[1], 0.2);
    wait(0.6);
    drag(screenPos(knife()), kLines[1], 0.2);
    EXPECT_FALSE(lineShown(1)) << "the next line waits for the knife to be picked up";
    wait(1.5);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
    EXPECT_FALSE(lineShown(1));
    cut(1);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 2);
}

TEST_F(BBQChickenStep1Test, Cutting_ASecondFingerNeitherTakesNorDropsTheKnife) {
    start();
    down(kKnifeHome, 0);
    move({600, 450}, 0);
    // Finger 1 lands where the knife is now, moves onto the line and lifts.
    down({600, 450}, 1);
    move(kLines[0], 1);
    up(kLines[0], 1);
    EXPECT_NEAR(screenPos(knife()).distance({600, 450}), 0.f, 0.01f);
    EXPECT_NE(find(kKnifeHeld), nullptr) << "still held by the first finger";
    move(kLines[0], 0);
    up(kLines[0], 0);
    wait(2.3);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
}

TEST_F(BBQChickenStep1Test, Meat_AMissReturnsAboveTheBoardAndOnlyOneDropFillsTheBowl) {
    start();
    cutAll();
    drag(kMeat, kNowhere, 0.2);
    EXPECT_FALSE(eng::probe::isShown(find(kWholeMeat)));
    eng::Node* meat = find(kBowlMeat);
    EXPECT_TRUE(eng::probe::isShown(meat));
    EXPECT_NEAR(screenPos(meat).distance({379, 295}), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 0);

    drag(kMeat, kBowl, 0.2);
    wait(0.7);
    // The whole meat's box takes nothing any more, not even while the meat drops into the bowl.
    drag(kMeat, kBowl, 0.2);
    wait(0.1);
    EXPECT_EQ(countEffect("sfx/jatuh.ogg"), 1);
    EXPECT_NEAR(screenPos(meat).distance({899, 337}), 0.f, 0.01f);
    EXPECT_EQ(find(kStep1 + "MangkokBesarDepan.png")->getLocalZOrder(), 1)
        << "the rim is drawn over the meat";
    wait(3.2);
    EXPECT_NEAR(screenPos(find(kBowlBack)).distance(kBowlAtGrater), 0.f, 0.01f) << "moved to the grater once";
    EXPECT_EQ(countEffect("sfx/menu3_step3.ogg"), 1);
    drag(kMeat, kBowl, 0.2);
    wait(3.0);
    EXPECT_NEAR(screenPos(meat).distance({239, 195}), 0.f, 0.01f) << "the meat stays in the bowl";
    EXPECT_NEAR(screenPos(find(kBowlBack)).distance(kBowlAtGrater), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/menu3_step3.ogg"), 1);
}

TEST_F(BBQChickenStep1Test, Grating_OnlyInTheBandOnceTheCheeseIsOnTheGrater) {
    start();
    cutAll();
    meatIntoBowl();
    drag(kCheeseHome, kNowhere, 0.2);
    EXPECT_NEAR(screenPos(find(kCheese)).distance({695, 217}), 0.f, 0.01f) << "a miss lands above the plate";
    drag({695, 217}, kGrater, 0.2);
    wait(0.6);
    eng::Node* cheese = find(kCheese);
    EXPECT_NEAR(screenPos(cheese).distance(kCheeseOnGrater), 0.f, 0.01f);
    EXPECT_FLOAT_EQ(cheese->getRotation(), 90.f);

    down(kCheeseOnGrater);
    for (float y : {320.f, 200.f, 300.f, 150.f}) {
        move({kCheeseOnGrater.x, y});
        EXPECT_FLOAT_EQ(cheese->getScale(), 1.f) << y;
        EXPECT_FLOAT_EQ(screenPos(cheese).y, kCheeseOnGrater.y) << y;
    }
    EXPECT_EQ(countEffect("sfx/selai.ogg"), 0);
    move({kCheeseOnGrater.x, 260});
    EXPECT_FLOAT_EQ(screenPos(cheese).y, 260.f);
    EXPECT_NEAR(cheese->getScale(), 0.995f, 1e-5f);
    EXPECT_EQ(countEffect("sfx/selai.ogg"), 1);
    // Strokes while the shreds still fall shrink the cheese but make no new shreds.
    grate(20);
    EXPECT_NEAR(cheese->getScale(), 1.f - 0.005f * 21, 1e-4f);
    EXPECT_EQ(countEffect("sfx/selai.ogg"), 1);
    up({kCheeseOnGrater.x, 260});
}

TEST_F(BBQChickenStep1Test, Grating_ThreePilesAtMostAndTheCheeseIsUsedUpOnce) {
    start();
    cutAll();
    meatIntoBowl();
    cheeseOntoGrater();
    // Four strokes with pauses for the shreds: four shred falls, but only three piles.
    down(kCheeseOnGrater);
    for (int round = 0; round < 3; ++round) {
        grate(40);
        wait(1.6);
    }
    grate(40);
    eng::Node* cheese = find(kCheese);
    EXPECT_TRUE(eng::probe::isShown(cheese)) << "160 moves leave a little cheese";
    grate(1);
    EXPECT_FALSE(eng::probe::isShown(cheese));
    EXPECT_EQ(countEffect("sfx/selai.ogg"), 4);
    // Moving on with the same finger grates nothing more.
    grate(10);
    EXPECT_NEAR(cheese->getScale(), 1.f - 0.005f * 161, 1e-4f);
    up({kCheeseOnGrater.x, 250});
    // The cheese's (hidden) box takes nothing any more, before the grater has gone either.
    drag(screenPos(cheese), {kCheeseOnGrater.x, 250}, 0.2);
    wait(1.5);
    EXPECT_EQ(countShown(kPile), 3);
    EXPECT_NEAR(screenPos(find(kGraterPicture)).y, 302.f + 649.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kContainer)).distance(kContainerHome), 0.f, 0.01f) << "the sauce came once";
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BBQChickenStep1Test, Sauce_AMissStaysWherePutThePourSoundStartsAndStopsOnceAndStep3Follows) {
    reachSauce();
    drag(kContainerHome, kNowhere, 0.2);
    EXPECT_NEAR(screenPos(find(kContainer)).distance(kNowhere), 0.f, 0.01f);
    EXPECT_FALSE(eng::probe::isShown(find(kContainerShadow)));
    wait(0.5);
    EXPECT_NEAR(screenPos(find(kContainer)).distance(kNowhere), 0.f, 0.01f) << "no snap back";

    drag(kNowhere, {273, 150}, 0.2);
    wait(0.5);
    // Picking it up again while it pours does nothing.
    drag(screenPos(find(kContainer)), kNowhere, 0.2);
    wait(0.4);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    EXPECT_EQ(stopsOf("sfx/tuang_air.ogg"), 0);
    wait(1.0);
    EXPECT_EQ(stopsOf("sfx/tuang_air.ogg"), 1);
    EXPECT_FALSE(eng::probe::isShown(find(kSauce)));
    EXPECT_EQ(sceneName(), "SceneMenu3BBQChickenCupStep1");
    wait(3.0);
    EXPECT_EQ(countEffect("sfx/tuang_air.ogg"), 1);
    EXPECT_EQ(stopsOf("sfx/tuang_air.ogg"), 1);
    EXPECT_EQ(sceneName(), "SceneMenu3BBQChickenCupStep3") << "at once, without a fade";
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(BBQChickenStep1Test, LeavePopup_YesFreesTheSeatAndGoesToTheDiningRoom) {
    start();
    drag(kKnifeHome, kLines[0], 0.2);
    leaveThroughThePopup(0);
    EXPECT_EQ(platform_->audioLog().currentMusic(), "sfx/theme.ogg");
}

}  // namespace
