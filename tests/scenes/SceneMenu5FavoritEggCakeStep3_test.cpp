// Recipe 5's serving table, played: the cake is on the plate from the start, so the scene opens
// straight into decorating.
#include <gtest/gtest.h>

#include <string>

#include "scenes/KitchenTableTest.h"

namespace {

// Plays the egg cake's serving table: the opening, placing stickers, the finish picture and
// leaving. startTable stores a leftover recipe number before it opens the scene, and the tests
// then wait for the strip and the next button before touching them. The decorating strip uses
// pictures from another recipe's folder, while the cake and plate have their own.
constexpr eng::Vec2 kCake{563, 258};
constexpr eng::Vec2 kCentre{568, 320};
constexpr eng::Vec2 kNext{1068, 175};
const std::string kStripFolder = "gfx/SceneMenu1BaconEggMuffinStep5/";

class EggCakeTableTest : public KitchenTableTest {
protected:
    // Recipe 5 never passes the oven, so whatever recipe was baked last is still noted there.
    void startTable(int leftOverRecipe = 4) {
        CustomVar::callerScene = leftOverRecipe;
        startScene("SceneMenu5FavoritEggCakeStep3");
    }
    // k counts from 0 but the picture names count from 1, so k = 2 finds HiasanPanel3.png.
    eng::Vec2 decorationAt(int k) const {
        return screenPos(find(kStripFolder + "HiasanPanel" + std::to_string(k + 1) + ".png"));
    }
    std::string sticker(int k) const { return kStripFolder + "Hiasan" + std::to_string(k + 1) + ".png"; }
};

TEST_F(EggCakeTableTest, Opening_TheCakeIsServedAndDecoratingStartsAtOnce) {
    // Both leftover numbers must give the same opening.
    for (int leftOver : {4, 8}) {
        SCOPED_TRACE(leftOver);
        // gtest has already run SetUp once. Running it again for each pass renews the fixture; the
        // exact sound counts below would otherwise add up over the two passes.
        SetUp();
        startTable(leftOver);
        EXPECT_EQ(hostMethods(), std::vector<std::string>{"logEvent"}) << "the banner stays where it is";
        EXPECT_NE(shownAt("gfx/SceneMenu5FavoritEggCakeStep3/Roti.png", kCake), nullptr);
        EXPECT_TRUE(shown("gfx/SceneMenu5FavoritEggCakeStep3/Piring.png"));
        EXPECT_FALSE(shown(kStripFolder + "PaperCupBayangan.png"));
        wait(0.6);
        EXPECT_NEAR(decorationAt(0).y, 60.f, 0.01f) << "the strip is up";
        // A sticker can be taken before the next button has even arrived.
        tap(decorationAt(0));
        EXPECT_NE(shownAt(sticker(0), kCentre), nullptr);
        wait(0.5);
        EXPECT_EQ(countEffect("sfx/menu1_step9.ogg"), 1);
        EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 0);
        // 0.6 + 0.5 + 0.5 = 1.6 s in all, the wait the other tests use before they touch the
        // table.
        wait(0.5);
        EXPECT_NEAR(screenPos(find("gfx/Button/ButtonNext1.png")).x, kNext.x, 0.01f);
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(EggCakeTableTest, Stickers_StayOnTheCakeAndReturnFromBesideIt) {
    startTable();
    wait(1.6);
    tap(decorationAt(2));
    tap(decorationAt(3));
    wait(0.6);
    // Both stickers lie on the centre. The drag takes the one tapped first, which leaves the other
    // for the next drag.
    drag(kCentre, {640, 300}, 0.3);
    EXPECT_NE(shownAt(sticker(2), {640, 300}), nullptr) << "on the cake";
    drag(kCentre, {900, 450}, 0.3);
    EXPECT_NE(shownAt(sticker(3), kCentre), nullptr) << "beside the cake: back to the centre";
}

TEST_F(EggCakeTableTest, Finish_UsesTheFirstFinishPictureAndOkLeavesWithTheCloseAdvert) {
    startTable();
    wait(1.6);
    tap(kNext);
    wait(0.6);
    EXPECT_TRUE(shown("gfx/SceneFinish/BGFinish1.jpg"));
    wait(5.5);
    ASSERT_TRUE(shown("gfx/Button/ButtonOk1.png"));
    // From here on the host log holds just what the OK button causes.
    clearLogs();
    tapPicture("gfx/Button/ButtonOk1.png");
    EXPECT_EQ(countHost("showCloseAdsMust"), 1);
    // Finishing keeps the seat taken, unlike leaving through the popup.
    EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]);
    expectInDiningRoom();
}

TEST_F(EggCakeTableTest, LeavePopup_YesFreesTheSeatAndRequestsTheCloseAdvert) {
    startTable();
    leaveThroughThePopup(1);
}

}  // namespace
