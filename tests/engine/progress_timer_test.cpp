/*
 * Checks that a progress bar turns its percentage into the rectangle it shows, and that an action
 * moves that percentage with time.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Action.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace eng;

namespace {

class ProgressTimerTest : public EngineTest {};

TEST_F(ProgressTimerTest, Bar_RevealsFromItsMidpointAlongItsRate) {
    Director::getInstance()->getTextureCache()->sizes().setManifestEntry("gfx/bar.png", {200, 20});
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("gfx/bar.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(27);
    auto expectRect = [](Rect r, Rect want) {
        EXPECT_NEAR(r.minX(), want.minX(), 1e-3);
        EXPECT_NEAR(r.size.width, want.size.width, 1e-3);
        EXPECT_NEAR(r.size.height, want.size.height, 1e-3);
    };
    // 27 % of the 200 wide picture is 54, grown from the left edge.
    expectRect(bar->visibleRect(), Rect(0, 0, 54, 20));
    bar->setMidpoint({1, 0});
    // From the right edge the same 54 starts at 200 - 54 = 146.
    expectRect(bar->visibleRect(), Rect(146, 0, 54, 20));
    scene->addChild(bar);
    bar->runAction(ProgressFromTo::create(0.5, 0, 100));
    // Half of the action's 0.5 s, hence 50 %.
    platform->advance(0.25);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3);
}

}  // namespace
