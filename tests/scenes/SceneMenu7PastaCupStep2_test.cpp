// Pasta cup, the frying pan, played: four ingredients in any order, misses that go home, the
// spatula's stirring and the fade to step 3.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

const std::string kPic = "gfx/SceneMenu7PastaCupStep2/";
const std::string kSpatula = kPic + "Spatula.png";
const std::string kBeefPiece = kPic + "Beef.png";
const std::string kOnion = kPic + "Bawang.png";
const std::string kSaltPowder = kPic + "GaramBubuk.png";
const std::string kDrizzle = kPic + "Adonan1.png";

constexpr eng::Vec2 kPan{252, 238};
constexpr eng::Vec2 kAway{600, 560};
constexpr eng::Vec2 kSpatulaUp{415, 160};
constexpr int kStirMoves = 206;

enum Item { Beef, Sauce, Salt, Onion };
struct ItemInfo {
    std::string picture, shadow;
    eng::Vec2 home;
};
const ItemInfo kItems[] = {
    {kPic + "BeefWadah2Belakang.png", "", {755, 340}},
    {kPic + "Saus1.png", kPic + "SausBayangan.png", {1012, 182}},
    {kPic + "Garam.png", kPic + "GaramBayangan.png", {848, 140}},
    {kPic + "BawangBelakang.png", kPic + "BawangBayangan.png", {1018, 380}},
};

class PastaCupPanTest : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 7;
    }
    void start() {
        startScene("SceneMenu7PastaCupStep2");
        wait(1.1);  // the pan and the ingredients have slid in
    }
    void drop(Item item, eng::Vec2 to = kPan) { drag(kItems[item].home, to, 0.2); }
    // All four in, the onion last; the spatula has risen.
    void addAll() {
        for (Item item : {Beef, Sauce, Salt, Onion}) drop(item);
        wait(3.8);
    }
    void stirMoves(int n, eng::Vec2 a = {200, 250}, eng::Vec2 b = {300, 250}) {
        for (int i = 0; i < n; ++i) move(i % 2 ? b : a);
    }
};

TEST_F(PastaCupPanTest, Opening_EverythingSlidesInAndTheMusicStays) {
    startScene("SceneMenu7PastaCupStep2");
    EXPECT_EQ(platform_->audioLog().currentMusic(), "");
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 1);
    wait(1.1);
    EXPECT_EQ(countEffect("sfx/menu7_step2.ogg"), 1);
    for (const ItemInfo& item : kItems)
        EXPECT_NEAR(screenPos(find(item.picture)).distance(item.home), 0.f, 0.01f);
    EXPECT_LT(screenPos(find(kSpatula)).y, 0.f) << "the spatula waits below the screen";
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PastaCupPanTest, Ingredients_AMissGoesHomeWithItsShadowAndEachHitPoursOnce) {
    start();
    const struct {
        Item item;
        const char* sound;
        int sounds;
        std::string shows;
        int shown;
    } cases[] = {
        {Sauce, "sfx/saos.ogg", 1, kDrizzle, 1},
        {Beef, "sfx/pindah.ogg", 11, kBeefPiece, 11},
        {Salt, "sfx/pindah.ogg", 0, kSaltPowder, 1},  // the salt pours silently
        {Onion, "sfx/pindah.ogg", 6, kOnion, 6},      // all six in the pan, none left in the bowl
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kItems[c.item].picture);
        const ItemInfo& info = kItems[c.item];
        down(info.home);
        if (!info.shadow.empty()) {
            EXPECT_FALSE(shown(info.shadow));
        }
        move(kAway);
        up(kAway);
        EXPECT_NEAR(screenPos(find(info.picture)).distance(info.home), 0.f, 0.01f);
        if (!info.shadow.empty()) {
            EXPECT_TRUE(shown(info.shadow));
        }
        clearLogs();
        drop(c.item);
        wait(3.0);
        EXPECT_EQ(countEffect(c.sound), c.sounds);
        EXPECT_EQ(countShown(c.shows), c.shown);
        // Gone for good: a touch where it stood takes nothing.
        drag(info.home, kPan, 0.2);
        wait(1.0);
        EXPECT_EQ(countEffect(c.sound), c.sounds);
    }
}

TEST_F(PastaCupPanTest, Ingredients_TheOnionHoldsTheSceneWhileItPoursAndASecondFingerTakesNothing) {
    start();
    drop(Onion);
    wait(1.0);
    drop(Salt);  // declined while the onion pours
    EXPECT_NEAR(screenPos(find(kItems[Salt].picture)).distance(kItems[Salt].home), 0.f, 0.01f);
    wait(2.6);  // the onion bowl has turned back: the scene takes touches again
    down(kItems[Beef].home, 0);
    move(kAway, 0);
    down(kItems[Salt].home, 1);
    move(kPan, 1);
    up(kPan, 1);
    EXPECT_NEAR(screenPos(find(kItems[Salt].picture)).distance(kItems[Salt].home), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kItems[Beef].picture)).distance(kAway), 0.f, 0.01f);
    move(kPan, 0);
    up(kPan, 0);
    wait(1.5);
    EXPECT_EQ(countShown(kBeefPiece), 11);
    EXPECT_FALSE(shown(kSaltPowder));
}

TEST_F(PastaCupPanTest, Stirring_CountsOnlyInsideThePanAndFinishesOnceIntoStep3) {
    start();
    addAll();
    EXPECT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaUp), 0.f, 0.01f);
    down(kSpatulaUp);
    move({600, 300});  // outside the stirring area: the spatula stays
    EXPECT_NEAR(screenPos(find(kSpatula)).distance(kSpatulaUp), 0.f, 0.01f);
    stirMoves(100);
    // The finger lifts: the spatula stays taken and the next touch stirs on.
    up({300, 250});
    down({250, 300});
    stirMoves(kStirMoves - 101);
    EXPECT_EQ(find(kSaltPowder)->getOpacity(), 50);
    eng::Node* piece = find(kBeefPiece);
    EXPECT_GT(piece->getScale(), 0.f);
    EXPECT_NEAR(piece->getScale(), 1.f - 205 * 0.004f, 1e-3f);
    EXPECT_TRUE(shown(kDrizzle));
    stirMoves(1);
    EXPECT_FALSE(shown(kSaltPowder));
    EXPECT_EQ(countShown(kBeefPiece), 0);
    EXPECT_EQ(countShown(kOnion), 0);
    stirMoves(20);  // the spatula is gone: nothing more counts
    up({300, 250});
    wait(0.5);
    EXPECT_EQ(sceneName(), "SceneMenu7PastaCupStep2");
    wait(1.0);
    EXPECT_EQ(sceneName(), "SceneMenu7PastaCupStep3");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(PastaCupPanTest, LeavePopup_YesFreesTheSeat) {
    start();
    drop(Beef);
    leaveThroughThePopup(0);
}

}  // namespace
