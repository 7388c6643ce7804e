// Baked cheese potato, step 2, played: the potatoes onto the board, the knife halving them, the
// spoon scraping the four halves and the way on to the frying pan.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

const std::string kPic = "gfx/SceneMenu6BakedCheesePotatoStep2/";
const std::string kPotato = kPic + "Kentang1.png";
const std::string kKnife = kPic + "Pisau1.png";
const std::string kKnifeHeld = kPic + "Pisau2.png";
const std::string kKnifeShadow = kPic + "Pisau1Bayangan.png";
const std::string kCuttingLine = kPic + "GarisBantu1.png";
const std::string kSpoon = kPic + "Sendok1.png";
const std::string kSpoonShadow = kPic + "Sendok1Bayangan.png";
const std::string kFilling = kPic + "SendokIsi.png";
const std::string kHalf = kPic + "KentangPotong1.png";
const std::string kHalfEmptied = kPic + "KentangPotong2.png";
const std::string kScrapingLine = kPic + "GarisBantu2.png";

constexpr eng::Vec2 kPotatoHome[2] = {{909, 326}, {999, 313}};
constexpr eng::Vec2 kBoard{338, 213};
constexpr eng::Vec2 kSpots[2] = {{221, 264}, {463, 264}};
constexpr eng::Vec2 kLines[2] = {{221, 264}, {464, 264}};
constexpr eng::Vec2 kKnifeHome{664, 193};
constexpr eng::Vec2 kSpoonHome{755, 173};
constexpr eng::Vec2 kScrapes[4] = {{230, 381}, {472, 380}, {220, 237}, {472, 243}};
constexpr eng::Vec2 kNowhere{750, 500};  // clear of the board and of every line

class PotatoStep2Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 6;
    }
    void start() {
        startScene("SceneMenu6BakedCheesePotatoStep2");
        wait(1.1);
    }
    eng::Node* knife() const {
        eng::Node* k = find(kKnife);
        return k ? k : find(kKnifeHeld);
    }
    eng::Node* spoon() const { return find(kSpoon); }
    // Both potatoes on the board; the knife is home and takes touches.
    void potatoesOnBoard() {
        drag(kPotatoHome[0], kBoard, 0.2);
        drag(kPotatoHome[1], kBoard, 0.2);
        wait(2.1);
    }
    void cut(int line) {
        drag(kKnifeHome, kLines[line], 0.2);
        wait(1.6);
    }
    // Both potatoes halved; the spoon is home and takes touches.
    void reachScraping() {
        start();
        potatoesOnBoard();
        cut(0);
        cut(1);
        wait(2.0);
    }
    // Scrapes mark `n` with the spoon wherever it stands, and waits for the stroke.
    void scrape(int n) {
        drag(screenPos(spoon()), kScrapes[n], 0.2);
        wait(1.05);
    }
};

TEST_F(PotatoStep2Test, Potatoes_AMissGoesBackIntoTheBowlAndThePotatoOnTheBoardStaysThere) {
    start();
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    wait(0.1);
    EXPECT_EQ(countEffect("sfx/menu6_step3.ogg"), 1);
    drag(kPotatoHome[1], kNowhere, 0.2);
    EXPECT_NE(shownAt(kPotato, kPotatoHome[1]), nullptr);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 0);

    drag(kPotatoHome[0], kBoard, 0.2);
    wait(0.6);
    EXPECT_NE(shownAt(kPotato, kSpots[0]), nullptr) << "each potato has its own spot";
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 1);
    drag(kSpots[0], kNowhere, 0.2);
    EXPECT_NE(shownAt(kPotato, kSpots[0]), nullptr) << "not taken again";
    EXPECT_GT(screenPos(knife()).x, 1136.f) << "one potato does not bring the knife";
}

TEST_F(PotatoStep2Test, Knife_CutsOnlyAnUncutLineAndAMissGlidesHomeReset) {
    start();
    potatoesOnBoard();
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
    down(kKnifeHome);
    EXPECT_NE(find(kKnifeHeld), nullptr);
    EXPECT_FLOAT_EQ(knife()->getRotation(), 90.f);
    EXPECT_EQ(countShown(kCuttingLine), 2);
    EXPECT_FALSE(eng::probe::isShown(find(kKnifeShadow)));
    move(kNowhere);
    up(kNowhere);
    wait(0.55);
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
    EXPECT_NE(find(kKnife), nullptr);
    EXPECT_FLOAT_EQ(knife()->getRotation(), 0.f);
    EXPECT_TRUE(eng::probe::isShown(find(kKnifeShadow)));
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 0);

    cut(0);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
    EXPECT_EQ(countShown(kHalf), 2);
    EXPECT_EQ(shownAt(kPotato, kSpots[0]), nullptr);
    // The cut line stays hidden the next time the knife is taken, and cutting it again does nothing.
    down(kKnifeHome);
    EXPECT_EQ(countShown(kCuttingLine), 1);
    move(kLines[0]);
    up(kLines[0]);
    wait(1.6);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
    EXPECT_EQ(countShown(kHalf), 2);
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
}

TEST_F(PotatoStep2Test, Knife_ASecondFingerNeitherTakesNorDropsIt) {
    start();
    potatoesOnBoard();
    down(kKnifeHome, 0);
    move(kNowhere, 0);
    down(kNowhere, 1);
    move(kLines[1], 1);
    up(kLines[1], 1);
    EXPECT_NEAR(screenPos(knife()).distance(kNowhere), 0.f, 0.01f);
    move(kLines[0], 0);
    up(kLines[0], 0);
    wait(1.6);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
    EXPECT_EQ(countShown(kHalf), 2);
}

TEST_F(PotatoStep2Test, Scraping_FillingGrowsPerScrapeOnlyAndTheSceneFadesToTheFryingPanOnce) {
    reachScraping();
    EXPECT_GT(screenPos(knife()).x, 1136.f) << "the knife has left";
    EXPECT_NEAR(screenPos(spoon()).distance(kSpoonHome), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/menu6_step4.ogg"), 1);
    eng::Node* filling = find(kFilling);
    EXPECT_FLOAT_EQ(filling->getScale(), 0.f);

    // A miss glides home and leaves the filling as it is.
    drag(kSpoonHome, kNowhere, 0.2);
    wait(0.55);
    EXPECT_NEAR(screenPos(spoon()).distance(kSpoonHome), 0.f, 0.01f);
    EXPECT_TRUE(eng::probe::isShown(find(kSpoonShadow)));
    EXPECT_FLOAT_EQ(filling->getScale(), 0.f);

    scrape(0);
    EXPECT_NEAR(filling->getScale(), 0.55f, 1e-4f);
    EXPECT_EQ(countShown(kHalfEmptied), 1);
    EXPECT_EQ(countEffect("sfx/pop.ogg"), 1);
    // The same mark again: home without a sound, the filling unchanged.
    drag(screenPos(spoon()), kScrapes[0], 0.2);
    wait(0.55);
    EXPECT_NEAR(screenPos(spoon()).distance(kSpoonHome), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/pop.ogg"), 1);
    EXPECT_NEAR(filling->getScale(), 0.55f, 1e-4f);

    for (int n : {3, 1, 2}) scrape(n);
    EXPECT_NEAR(filling->getScale(), 1.f, 1e-4f);
    EXPECT_EQ(countShown(kHalfEmptied), 4);
    EXPECT_EQ(countShown(kHalf), 0);
    EXPECT_EQ(countEffect("sfx/pop.ogg"), 4);
    for (int i = 0; i < 3; ++i) tap(kNowhere);
    wait(0.8);
    // The opening, the bowl leaving, the knife coming and leaving, the spoon leaving.
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 5);
    EXPECT_EQ(sceneName(), "SceneMenu6BakedCheesePotatoStep2");
    wait(0.8);
    EXPECT_EQ(sceneName(), "SceneMenu6BakedCheesePotatoStep3");
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PotatoStep2Test, LeavePopup_YesFreesTheSeatAndGoesToTheDiningRoom) {
    start();
    drag(kPotatoHome[0], kBoard, 0.2);
    clearLogs();
    leaveThroughThePopup(0);
}

}  // namespace
