// Crispy mushroom inside, the first kitchen scene, played: each mushroom onto the board, two cuts
// along the guide lines, the cut mushroom onto the plate, four times, then on to the filling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ClippingNode.h"
#include "scenes/KitchenTableTest.h"

namespace {

const std::string kPic = "gfx/SceneMenu8CrispyMushroomInsideStep1/";
const std::string kKnifeResting = kPic + "Pisau1.png";
const std::string kKnifeHeld = kPic + "Pisau2.png";
const std::string kKnifeShadow = kPic + "Pisau1Bayangan.png";
const std::string kLine = kPic + "GarisBantu.png";
const std::string kBoardMushroom = kPic + "JamurTelenan.png";
const std::string kPiece = kPic + "JamurPotongan.png";
const std::string kBowlFront = kPic + "MangkoDepan.png";

constexpr eng::Vec2 kMushrooms[4] = {{988, 285}, {871, 255}, {1040, 209}, {928, 177}};
constexpr eng::Vec2 kBoard{535, 235};
constexpr eng::Vec2 kOnBoard{533, 268};
constexpr eng::Vec2 kLines[2] = {{515, 265}, {552, 266}};
constexpr eng::Vec2 kKnifeHome{712, 49};
constexpr eng::Vec2 kPlate{156, 232};
constexpr eng::Vec2 kPieceTargets[4] = {{129, 306}, {129, 275}, {129, 244}, {129, 213}};
constexpr eng::Vec2 kNowhere{700, 500};  // clear of the board, the plate and the lines

std::string mushroomPicture(int i) {
    return kPic + "Jamur" + std::to_string(i + 1) + ".png";
}

class CrispyMushroomStep1Test : public KitchenTableTest {
protected:
    void SetUp() override {
        KitchenTableTest::SetUp();
        CustomVar::idxSelectedPesanan = 8;
    }
    void start() {
        startScene("SceneMenu8CrispyMushroomInsideStep1");
        wait(1.6);  // everything has come in
    }
    eng::Node* knife() const {
        eng::Node* k = find(kKnifeResting);
        return k ? k : find(kKnifeHeld);
    }
    eng::Node* stencil() const {
        auto clips = eng::probe::findAllByKind(eng::probe::runningLayer(), "ClippingNode");
        return clips.empty() ? nullptr : static_cast<eng::ClippingNode*>(clips[0])->getStencil();
    }
    // The guide line itself (not a gap in the stencil) shown at line `i`.
    bool lineShown(int i) const {
        eng::Node* n = shownAt(kLine, kLines[i]);
        return n && n->getParent() != stencil();
    }
    int gapsShown() const {
        int n = 0;
        for (const auto& gap : stencil()->getChildren()) n += gap->isVisible() ? 1 : 0;
        return n;
    }
    void mushroomOntoBoard(int i) {
        drag(kMushrooms[i], kBoard, 0.2);
        wait(0.6);
    }
    void cut(eng::Vec2 at) {
        drag(screenPos(knife()), at, 0.2);
        wait(1.4);  // the knife has chopped and the scene takes touches again
    }
    void cutBoth() {
        cut(kLines[0]);
        cut(kLines[1]);
        wait(0.5);  // the knife is back home
    }
    void pieceOntoPlate() {
        drag(kOnBoard, kPlate, 0.2);
        wait(0.6);
    }
    void oneMushroom(int i) {
        mushroomOntoBoard(i);
        cutBoth();
        pieceOntoPlate();
    }
    // Index of `node` among its siblings in drawing order.
    static int drawIndex(const eng::Node* node) {
        const auto& siblings = node->getParent()->getChildren();
        return static_cast<int>(std::find_if(siblings.begin(), siblings.end(),
                                             [node](const auto& n) { return n.get() == node; }) -
                                siblings.begin());
    }
};

TEST_F(CrispyMushroomStep1Test, Opening_GameplayMusicVoicesAndEntrances) {
    startScene("SceneMenu8CrispyMushroomInsideStep1");
    const std::string music = platform_->audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;
    EXPECT_EQ(hostMethods().at(0), "logEvent");
    EXPECT_GT(screenPos(find(mushroomPicture(0))).x, 1136.f);
    EXPECT_LT(screenPos(knife()).y, 0.f);
    wait(1.05);
    EXPECT_EQ(countEffect("sfx/bell3.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 2);
    EXPECT_EQ(countEffect("sfx/title_menu8.ogg"), 1);
    wait(1.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(screenPos(find(mushroomPicture(i))).distance(kMushrooms[i]), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kPic + "PiringPotongan.png")).distance(kPlate), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(kPic + "Telenan.png")).distance(kBoard), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/menu8_step1.ogg"), 0);
    wait(1.2);
    EXPECT_EQ(countEffect("sfx/menu8_step1.ogg"), 1);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CrispyMushroomStep1Test, FourMushrooms_CutAndPlatedThenTheFillingOnce) {
    start();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        mushroomOntoBoard(i);
        EXPECT_FALSE(eng::probe::isShown(find(mushroomPicture(i))));
        EXPECT_TRUE(eng::probe::isShown(find(kBoardMushroom)));
        EXPECT_FALSE(lineShown(0));
        down(screenPos(knife()));
        EXPECT_NE(find(kKnifeHeld), nullptr);
        EXPECT_FALSE(eng::probe::isShown(find(kKnifeShadow)));
        EXPECT_TRUE(lineShown(0) && lineShown(1)) << "both lines show while the knife is held";
        move(kLines[0]);
        up(kLines[0]);
        EXPECT_FALSE(lineShown(0));
        EXPECT_TRUE(lineShown(1));
        EXPECT_EQ(gapsShown(), 0);
        wait(1.35);
        EXPECT_EQ(gapsShown(), 1);
        EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 2 * i + 1);
        // After the first cut the knife stays where it cut.
        EXPECT_LT(screenPos(knife()).distance(kLines[0]), 40.f);
        cut(kLines[1]);
        EXPECT_EQ(gapsShown(), 2);
        wait(0.5);
        EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
        EXPECT_NE(find(kKnifeResting), nullptr);
        EXPECT_NEAR(knife()->getRotation(), 0.f, 0.01f);
        EXPECT_TRUE(eng::probe::isShown(find(kKnifeShadow)));

        down(kOnBoard);
        EXPECT_EQ(gapsShown(), 0) << "the stencil is emptied when the cut mushroom is taken";
        EXPECT_FALSE(eng::probe::isShown(find(kBoardMushroom)));
        EXPECT_EQ(countShown(kPiece), i + 1);
        move(kPlate);
        up(kPlate);
        if (i < 3) {
            wait(0.55);
            EXPECT_NE(shownAt(kPiece, kPieceTargets[i]), nullptr);
        }
    }
    // Taps on the board before the scene leaves take no fifth piece.
    tap(kOnBoard);
    tap(kOnBoard, 1);
    wait(0.4);
    EXPECT_EQ(countShown(kPiece), 4);
    wait(1.2);
    EXPECT_EQ(sceneName(), "SceneMenu8CrispyMushroomInsideStep2");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(CrispyMushroomStep1Test, MushroomDroppedAwayGoesBackBehindTheBowlFront) {
    start();
    eng::Node* mushroom = find(mushroomPicture(1));
    down(kMushrooms[1]);
    move(kNowhere);
    EXPECT_GT(drawIndex(mushroom), drawIndex(find(kBowlFront))) << "a dragged mushroom is drawn on top";
    up(kNowhere);
    EXPECT_NEAR(screenPos(mushroom).distance(kMushrooms[1]), 0.f, 0.01f);
    EXPECT_LT(drawIndex(mushroom), drawIndex(find(kBowlFront)));
    EXPECT_FALSE(eng::probe::isShown(find(kBoardMushroom)));
    // The knife is not taken while no mushroom lies on the board.
    down(kKnifeHome);
    EXPECT_EQ(find(kKnifeHeld), nullptr);
    up(kKnifeHome);
}

TEST_F(CrispyMushroomStep1Test, Knife_MissGoesHomeTurningAndCutLinesStayCut) {
    start();
    mushroomOntoBoard(0);
    cut(kNowhere);  // the miss: home within 0.5 s, with a quarter turn
    EXPECT_NE(find(kKnifeResting), nullptr);
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 0);
    EXPECT_EQ(countEffect("sfx/pindah.ogg"), 2);  // the mushroom landing, the knife back home

    // While it glides home it cannot be taken: a drag from it onto the lines cuts nothing.
    drag(kKnifeHome, kNowhere, 0.1);
    wait(0.1);
    down(screenPos(knife()));
    move(kLines[0]);
    up(kLines[0]);
    wait(0.6);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 0);
    EXPECT_NEAR(screenPos(knife()).distance(kKnifeHome), 0.f, 0.01f);

    // Over both lines only line 0 is cut; line 1 goes next.
    cut(kLines[1]);
    EXPECT_EQ(countEffect("sfx/potong_pisang.ogg"), 1);
    EXPECT_FALSE(lineShown(0));
    EXPECT_EQ(gapsShown(), 1);
    EXPECT_LT(screenPos(stencil()->getChildren()[0].get()).distance(kLines[0]), 0.01f);
    cut(kLines[0]);
    EXPECT_EQ(gapsShown(), 2);
    EXPECT_NEAR(stencil()->getChildren()[1]->getPositionX(), kLines[1].x, 0.01f);
}

TEST_F(CrispyMushroomStep1Test, PieceDroppedAwayReturnsToItsPickUpPoint) {
    start();
    mushroomOntoBoard(3);
    cutBoth();
    const eng::Vec2 pickUp{500, 300};
    drag(pickUp, kNowhere, 0.2);
    eng::Node* piece = shownAt(kPiece, pickUp);
    ASSERT_NE(piece, nullptr);
    // Taken again, the same piece goes to the plate's first place.
    pieceOntoPlate();
    EXPECT_EQ(countShown(kPiece), 1);
    EXPECT_NE(shownAt(kPiece, kPieceTargets[0]), nullptr);
    // The next mushroom comes whole.
    mushroomOntoBoard(2);
    EXPECT_TRUE(eng::probe::isShown(find(kBoardMushroom)));
    EXPECT_EQ(gapsShown(), 0);
}

TEST_F(CrispyMushroomStep1Test, SecondFingerNeitherTakesNorDropsTheDrag) {
    start();
    down(kMushrooms[0], 0);
    move({900, 400}, 0);
    // A second finger on another mushroom, let go over the board: nothing of it.
    down(kMushrooms[2], 1);
    move(kBoard, 1);
    up(kBoard, 1);
    EXPECT_NEAR(screenPos(find(mushroomPicture(2))).distance(kMushrooms[2]), 0.f, 0.01f);
    EXPECT_NEAR(screenPos(find(mushroomPicture(0))).distance({900, 400}), 0.f, 0.01f);
    move(kBoard, 0);
    up(kBoard, 0);
    wait(0.6);
    EXPECT_FALSE(eng::probe::isShown(find(mushroomPicture(0))));
    EXPECT_TRUE(eng::probe::isShown(find(kBoardMushroom)));
    // Knife held by one finger; another finger's end does not cut.
    down(screenPos(knife()), 0);
    move({600, 450}, 0);
    down(kLines[0], 1);
    up(kLines[0], 1);
    EXPECT_TRUE(lineShown(0));
    EXPECT_NE(find(kKnifeHeld), nullptr);
    up({600, 450}, 0);
}

TEST_F(CrispyMushroomStep1Test, LeavingThroughThePopupFreesTheSeat) {
    start();
    leaveThroughThePopup(0);
}

}  // namespace
