// The loading screen: the bar's fill, its timing, the fade to the title menu, and that it keeps
// the texture cache.

#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "support/GameTest.h"

namespace {

// The piece at index 0 serves as the size reference in the layout test, so every other piece must
// have its content size and sit at the same point.
constexpr const char* kBarPieces[] = {"gfx/SceneLoading/Loading3.png", "gfx/SceneLoading/Loading2.png",
                                      "gfx/SceneLoading/Loading4.png", "gfx/SceneLoading/Loading1.png"};

eng::Director* director() {
    return eng::Director::getInstance();
}

}  // namespace

using SceneLoadingTest = GameTest;

TEST_F(SceneLoadingTest, Layout_BarPiecesLineUpUnderTheIcon) {
    startScene("SceneLoading");
    EXPECT_EQ(find("gfx/SceneLoading/BG.jpg")->getContentSize(), eng::Size(1136, 640));
    const eng::Node* back = find(kBarPieces[0]);
    ASSERT_NE(back, nullptr);
    for (const char* piece : kBarPieces) {
        SCOPED_TRACE(piece);
        const eng::Node* node = find(piece);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(screenPos(node), eng::Vec2(568, 126));
        EXPECT_EQ(node->getContentSize(), back->getContentSize());
    }
    // One frame has run: the icon has just set off from (368, 151).
    const eng::Vec2 icon = screenPos(find("gfx/SceneLoading/LoadingIcon.png"));
    // The icon covers 424 units in roughly half a second, about 14 in one frame at 60 frames a
    // second, so 15 leaves room for that single step.
    EXPECT_NEAR(icon.x, 368.f, 15.f);
    EXPECT_EQ(icon.y, 151.f);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(SceneLoadingTest, Fill_BothBarsReachFullTogetherAsTheIconArrives) {
    startScene("SceneLoading");
    // The cast gives null for a node that is not a progress timer, so the asserts below check the
    // kind of node as well as its presence.
    auto* first = dynamic_cast<eng::ProgressTimer*>(find("gfx/SceneLoading/Loading2.png"));
    auto* second = dynamic_cast<eng::ProgressTimer*>(find("gfx/SceneLoading/Loading4.png"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getMidpoint(), eng::Vec2(0, 0));
    EXPECT_EQ(first->getBarChangeRate(), eng::Vec2(1, 0));

    // The wide range only places the fill near its middle; the exact comparison is between the two
    // bars, which must advance together.
    wait(0.25);
    EXPECT_GT(first->getPercentage(), 30.f);
    EXPECT_LT(first->getPercentage(), 70.f);
    EXPECT_FLOAT_EQ(second->getPercentage(), first->getPercentage());

    wait(0.3);
    EXPECT_FLOAT_EQ(first->getPercentage(), 100.f);
    EXPECT_FLOAT_EQ(second->getPercentage(), 100.f);
    EXPECT_EQ(screenPos(find("gfx/SceneLoading/LoadingIcon.png")), eng::Vec2(792, 151));
    EXPECT_FALSE(director()->isInTransition()) << "full for 0.15 s before the fade";
}

TEST_F(SceneLoadingTest, HandOver_FadesToTheTitleMenuKeepingTextures) {
    startScene("SceneLoading");
    // The count is taken before the hand-over and compared after it, so purges made earlier do not
    // matter.
    const int purges = director()->getTextureCache()->purgeCount();
    // The waits add up to 0.6, 0.7, 1.1 and 1.25 s: the fade must start between the first two and
    // end between the last two.
    wait(0.6);
    EXPECT_FALSE(director()->isInTransition());
    wait(0.1);
    EXPECT_TRUE(director()->isInTransition());
    wait(0.4);
    EXPECT_TRUE(director()->isInTransition());
    wait(0.15);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(sceneName(), "SceneMenu");
    EXPECT_EQ(director()->getTextureCache()->purgeCount(), purges);
}

TEST_F(SceneLoadingTest, Input_TouchesAndKeysHaveNoEffect) {
    startScene("SceneLoading");
    clearLogs();
    tap(568, 126);
    back();
    tap(368, 151, 1);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(hostMethods().empty());
    // The input may have used up some game time, so only the rest up to 0.6 s is waited; a fixed
    // 0.6 could run past the start of the fade.
    wait(0.6 - game().time());
    EXPECT_FALSE(director()->isInTransition());
    wait(0.1);
    EXPECT_TRUE(director()->isInTransition());
}
