// Bacon egg muffin, step 1, played through touches: four cuts in the bread, four discs onto the
// plate, the same with the meat, then straight on to step 2.
#include <gtest/gtest.h>

#include "app/CustomVar.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "support/GameTest.h"

namespace {

using eng::Vec2;

constexpr const char* kCutter = "gfx/SceneMenu1BaconEggMuffinStep1/PisauCetakan.png";
constexpr const char* kCutterShadow = "gfx/SceneMenu1BaconEggMuffinStep1/PisauCetakanBayangan.png";
constexpr const char* kWholeBread = "gfx/SceneMenu1BaconEggMuffinStep1/RotiUtuh.png";
constexpr const char* kWholeMeat = "gfx/SceneMenu1BaconEggMuffinStep1/DagingUtuh.png";
constexpr const char* kBreadDisc = "gfx/SceneMenu1BaconEggMuffinStep1/RotiPotong.png";
constexpr const char* kMeatDisc = "gfx/SceneMenu1BaconEggMuffinStep1/DagingPotong.png";
constexpr const char* kBreadPlate = "gfx/SceneMenu1BaconEggMuffinStep1/PiringRoti.png";
constexpr const char* kMeatPlate = "gfx/SceneMenu1BaconEggMuffinStep1/PiringDaging.png";

constexpr Vec2 kBreadCuts[4] = {{534, 294}, {689, 294}, {609, 179}, {764, 179}};
constexpr Vec2 kMeatCuts[4] = {{569, 279}, {719, 279}, {569, 164}, {719, 164}};
constexpr Vec2 kBreadSlots[4] = {{84, 233}, {217, 233}, {84, 176}, {217, 176}};
constexpr Vec2 kMeatSlots[4] = {{86, 232}, {220, 232}, {86, 175}, {221, 175}};
// Drops anywhere on the slice: the cuts still go to the positions in order.
constexpr Vec2 kDropsOnSlice[4] = {{750, 300}, {500, 150}, {644, 221}, {820, 120}};
constexpr Vec2 kAway{1000, 470};

class BaconEggMuffinStep1Test : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        open();
    }
    void open(float visibleHeight = 640.f) {
        if (visibleHeight != 640.f) setUpGame(visibleHeight);
        offset_ = (visibleHeight - 640.f) * 0.5f;
        // As the restaurant leaves it when the player cooks recipe 1 for seat 2.
        CustomVar::idxSelectedPelanggan = 2;
        CustomVar::idxSelectedPesanan = 1;
        CustomVar::kursiPelanggan[2] = true;
        startScene("SceneMenu1BaconEggMuffinStep1");
        wait(1.6);  // the cutter has slid in
    }
    Vec2 at(Vec2 p) const { return {p.x, p.y + offset_}; }
    eng::Node* cutter() const { return find(kCutter); }
    eng::Node* shadow() const { return find(kCutterShadow); }
    // The cut sprites in the hole mask's stencil.
    std::vector<eng::Node*> holes() const {
        auto masks = eng::probe::findAllByKind(eng::probe::runningLayer(), "ClippingNode");
        if (masks.size() != 1) return {};
        auto* mask = static_cast<eng::ClippingNode*>(masks.front());
        std::vector<eng::Node*> out;
        for (const auto& child : mask->getStencil()->getChildren()) out.push_back(child.get());
        return out;
    }
    void dropCutter(Vec2 to) { drag(screenPos(cutter()), to, 0.3); }
    // Four cuts, each dropped somewhere on the slice, then the 2.5 s pause.
    void cutFour(Vec2 sliceCentre) {
        for (const Vec2 d : kDropsOnSlice) {
            dropCutter(d + (sliceCentre - Vec2{644, 221}));
            wait(1.3);
        }
        wait(1.3);
    }
    void carry(eng::Node* disc, Vec2 to) {
        drag(screenPos(disc), to, 0.3);
        wait(0.6);
    }
    float offset_ = 0;
};

class BaconEggMuffinStep1PlayTest : public BaconEggMuffinStep1Test,
                                    public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        open(GetParam());
    }
};

TEST_P(BaconEggMuffinStep1PlayTest, BreadThenMeatThenStraightOnToStep2) {
    EXPECT_EQ(screenPos(cutter()), at({1048, 200}));
    const auto music = game().audioLog().currentMusic();
    EXPECT_TRUE(music == "sfx/gameplay1.ogg" || music == "sfx/gameplay2.ogg") << music;

    // Bread: each cut opens its hole at the next position in order, as the shaking ends.
    for (int c = 0; c < 4; ++c) {
        dropCutter(at(kDropsOnSlice[c]));
        ASSERT_EQ(holes().size(), static_cast<std::size_t>(c + 1));
        EXPECT_FALSE(eng::probe::isShown(holes()[c]));
        wait(1.3);
        EXPECT_TRUE(eng::probe::isShown(holes()[c]));
        EXPECT_EQ(screenPos(holes()[c]), at(kBreadCuts[c]));
        EXPECT_EQ(screenPos(cutter()), at(kBreadCuts[c]));
    }
    wait(1.3);
    auto breadDiscs = findAll(kBreadDisc);
    ASSERT_EQ(breadDiscs.size(), 4u);
    // Carried in any order, each disc lies in the slot of its own index, at full size.
    for (int n : {3, 0, 2, 1}) carry(breadDiscs[n], screenPos(find(kBreadPlate)));
    wait(3.0);
    // The plate has left with its discs, 700 to the left.
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(screenPos(breadDiscs[n]), at(kBreadSlots[n] - Vec2{700, 0})) << n;
        EXPECT_FLOAT_EQ(breadDiscs[n]->getScale(), 1.f);
    }
    EXPECT_FALSE(eng::probe::isShown(find(kWholeBread)));
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(countEffect("sfx/menu1_step2.ogg"), 1);

    // Meat.
    EXPECT_EQ(screenPos(cutter()), at({1048, 200}));
    cutFour(screenPos(find(kWholeMeat)));
    ASSERT_EQ(holes().size(), 4u);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(screenPos(holes()[c]), at(kMeatCuts[c]));
    auto meatDiscs = findAll(kMeatDisc);
    ASSERT_EQ(meatDiscs.size(), 4u);
    clearLogs();
    for (int n : {1, 2, 3}) {
        carry(meatDiscs[n], screenPos(find(kMeatPlate)));
        EXPECT_EQ(screenPos(meatDiscs[n]), at(kMeatSlots[n])) << n;
    }
    carry(meatDiscs[0], screenPos(find(kMeatPlate)));
    EXPECT_EQ(countEffect("sfx/feedback_nice_work.ogg"), 1);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep1");

    wait(1.0);
    // Replaced at once, without a fade.
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep2");
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    EXPECT_TRUE(CustomVar::kursiPelanggan[2]);
    EXPECT_EQ(errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenHeights, BaconEggMuffinStep1PlayTest, ::testing::Values(640.f, 720.f));

TEST_F(BaconEggMuffinStep1Test, MissedCutReturnsTheCutterAndOnlyAMissShowsTheShadow) {
    ASSERT_TRUE(eng::probe::isShown(shadow()));
    dropCutter(kAway);
    EXPECT_EQ(screenPos(cutter()), at({1048, 200}));
    EXPECT_TRUE(eng::probe::isShown(shadow()));
    EXPECT_TRUE(holes().empty());

    dropCutter(at({644, 221}));
    EXPECT_FALSE(eng::probe::isShown(shadow()));
    // Shaking: the cutter cannot be taken and a second cut cannot happen.
    drag(screenPos(cutter()), at({500, 150}), 0.2);
    EXPECT_EQ(holes().size(), 1u);
    wait(1.3);
    EXPECT_EQ(screenPos(cutter()), at(kBreadCuts[0]));
    EXPECT_FALSE(eng::probe::isShown(shadow()));

    // The shadow stays hidden after the bread, into the meat phase, until a miss.
    for (int c = 1; c < 4; ++c) {
        dropCutter(at({644, 221}));
        wait(1.3);
    }
    wait(1.3);
    for (eng::Node* disc : findAll(kBreadDisc)) carry(disc, screenPos(find(kBreadPlate)));
    wait(3.0);
    EXPECT_FALSE(eng::probe::isShown(shadow()));
    EXPECT_EQ(screenPos(shadow()), at({1049, 175}));
    dropCutter(kAway);
    EXPECT_TRUE(eng::probe::isShown(shadow()));
}

TEST_F(BaconEggMuffinStep1Test, DiscsMissGlideBackAndPlacedDiscsCannotBeTakenAgain) {
    cutFour({644, 221});
    auto discs = findAll(kBreadDisc);
    ASSERT_EQ(discs.size(), 4u);

    drag(screenPos(discs[2]), {640, 520}, 0.3);
    wait(0.25);
    EXPECT_NE(screenPos(discs[2]), at(kBreadCuts[2]));  // gliding, not snapping
    wait(0.3);
    EXPECT_EQ(screenPos(discs[2]), at(kBreadCuts[2]));

    carry(discs[2], screenPos(find(kBreadPlate)));
    EXPECT_EQ(screenPos(discs[2]), at(kBreadSlots[2]));
    // A placed disc stays: touching it on the plate takes nothing.
    drag(screenPos(discs[2]), {640, 520}, 0.3);
    wait(0.6);
    EXPECT_EQ(screenPos(discs[2]), at(kBreadSlots[2]));
}

TEST_F(BaconEggMuffinStep1Test, PhaseCompletionFiresOnceWhateverTouchesEndMeanwhile) {
    cutFour({644, 221});
    auto discs = findAll(kBreadDisc);
    for (eng::Node* disc : discs) carry(disc, screenPos(find(kBreadPlate)));
    clearLogs();
    // Touches end on the placed discs and elsewhere while the meat is on its way.
    for (int i = 0; i < 6; ++i) {
        tap(screenPos(discs[i % 4]));
        tap(at({644, 221}));
        wait(0.15);
    }
    wait(3.0);
    EXPECT_EQ(countEffect("sfx/menu1_step2.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/bahan_masuk.ogg"), 2);  // the meat comes in once, the cutter once
    EXPECT_EQ(screenPos(find(kWholeMeat)), at({644, 211}));
}

TEST_F(BaconEggMuffinStep1Test, ASecondFingerNeitherTakesNorDropsTheCutter) {
    const Vec2 home = screenPos(cutter());
    down(home, 0);
    move(at({700, 250}), 0);
    down(at({700, 250}), 1);
    move(kAway, 1);
    up(kAway, 1);
    EXPECT_EQ(screenPos(cutter()), at({700, 250}));
    EXPECT_TRUE(holes().empty());
    up(at({700, 250}), 0);
    EXPECT_EQ(holes().size(), 1u);
}

TEST_F(BaconEggMuffinStep1Test, TouchesAreDeclinedInThePauseAfterTheFourthCut) {
    for (int c = 0; c < 4; ++c) {
        dropCutter(at({644, 221}));
        wait(1.3);
    }
    wait(0.3);
    // Phase 2 has begun but the pause still runs: the discs cannot be taken yet.
    const auto discs = findAll(kBreadDisc);
    drag(screenPos(discs[0]), screenPos(find(kBreadPlate)), 0.2);
    wait(0.5);
    EXPECT_EQ(screenPos(discs[0]), at(kBreadCuts[0]));
    EXPECT_EQ(holes().size(), 4u);
}

}  // namespace
