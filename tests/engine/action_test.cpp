/*
 * Runs actions on nodes of a live scene and compares position, rotation, opacity, visibility or
 * call counts after a known amount of stepped time. The checks rest on two rules: moves progress
 * only in updates, not in runAction itself, and time left over when one part of a sequence ends
 * goes to the next part. Large single steps test that carrying, while long runs of 1/60 s frames
 * test that rounding does not build up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Sprite.h"

using namespace eng;

namespace {

class ActionTest : public EngineTest {
protected:
    Node* addNode(Vec2 at = {0, 0}) {
        Node* n = Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }
};

TEST_F(ActionTest, JumpBy_RisesToItsHeightAndEndsExactlyAtTheTarget) {
    Node* n = addNode({10, 20});
    n->runAction(JumpBy::create(1.0, {100, 0}, 50, 1));
    step(0.5);  // the top of the only jump
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 70, 1e-3);
    step(0.5);
    EXPECT_EQ(n->getPosition(), Vec2(110, 20));

    Node* m = addNode({0, 0});
    m->runAction(JumpTo::create(0.9, {30, 40}, 20, 3));
    // Sixty frames are 1 s, past the 0.9 s length, so the last update overshoots the end and the
    // position must still be exactly the target.
    for (int i = 0; i < 60; ++i) step(1.0 / 60.0);
    EXPECT_EQ(m->getPosition(), Vec2(30, 40));
}

TEST_F(ActionTest, EaseBackOut_OvershootsThenSettles) {
    Node* n = addNode();
    n->runAction(EaseBackOut::create(MoveTo::create(1.0, {100, 0})));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        step(1.0 / 60.0);
        highest = std::max(highest, n->getPositionX());
    }
    EXPECT_GT(highest, 105.f);  // about 110 at t = 0.6
    EXPECT_FLOAT_EQ(n->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(EaseBackOut::ease(0.f), 0.f);
    EXPECT_FLOAT_EQ(EaseBackOut::ease(1.f), 1.f);
}

TEST_F(ActionTest, MoveBy_RelativeMovesAddUpAndKeepAHandPlacement) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1.0, {100, 0}));
    n->runAction(MoveBy::create(1.0, {0, 50}));
    step(0.5);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 25, 1e-3);
    // Each move adds its own change to wherever the node is, so the remaining half brings 500 + 50
    // and 500 + 25.
    n->setPosition(500, 500);  // by hand, while the moves run
    step(0.5);
    EXPECT_NEAR(n->getPositionX(), 550, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 525, 1e-3);
}

TEST_F(ActionTest, Sequence_CarriesLeftoverTimeAndRunsInstantChainsInOrder) {
    Node* n = addNode();
    std::vector<int> order;
    n->runAction(Sequence::create(
        {MoveBy::create(0.25, {100, 0}), CallFunc::create([&] { order.push_back(1); }), Place::create({0, 7}),
         CallFunc::create([&] { order.push_back(2); }), Hide::create(), MoveBy::create(0.5, {100, 0})}));
    // The first move uses 0.25 s and ends at x 100, Place puts the node at (0, 7), and the
    // remaining 0.25 s is half of the second move: 0 + 50. The instant actions between them take
    // no time and run in this one update.
    step(0.5);  // 0.25 s into the second move
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(n->isVisible());
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_EQ(n->getPositionY(), 7);
}

TEST_F(ActionTest, Repeat_RestartsWithFreshStartValues) {
    Node* n = addNode();
    n->runAction(Repeat::create(MoveBy::create(0.5, {10, 0}), 3));
    steps(90);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    Node* r = addNode();
    r->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.5, 2.f), ScaleTo::create(0.5, 1.f)})));
    // Ten full cycles of 1 s leave 0.25 s, half of the growth from 1 to 2.
    steps(60 * 10 + 15);  // 10.25 s
    EXPECT_NEAR(r->getScale(), 1.5f, 1e-3);
    EXPECT_EQ(r->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, Blink_RestoresVisibilityWhenItEndsAndWhenStopped) {
    Node* a = addNode();
    a->runAction(Blink::create(1.0, 4));
    // Four blinks in 1 s take 0.25 s each, hidden for the first half: at 0.1 s the node is hidden,
    // at 0.13 s it shows.
    step(0.1);
    EXPECT_FALSE(a->isVisible());
    step(0.03);
    EXPECT_TRUE(a->isVisible());
    step(0.9);
    EXPECT_TRUE(a->isVisible());

    Node* b = addNode();
    b->setVisible(false);
    b->runAction(Blink::create(1.0, 4));
    step(0.2);
    EXPECT_TRUE(b->isVisible());
    b->stopAllActions();
    EXPECT_FALSE(b->isVisible());
}

TEST_F(ActionTest, RotateTo_TurnsTheShortWay) {
    // The turn is at most 180 degrees and the angle is not wrapped: 350 to 10 is +20, so half way
    // is 360. An exact half turn goes the positive way, even from 0 to -180, which passes 90.
    struct Case {
        float from, to, half;
    };
    for (const Case c :
         {Case{350, 10, 360}, Case{10, 350, 0}, Case{0, 180, 90}, Case{0, -180, 90}, Case{90, -90, 180}}) {
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.0, c.to));
        step(0.5);
        EXPECT_NEAR(n->getRotation(), c.half, 1e-3) << c.from << " to " << c.to;
    }
}

TEST_F(ActionTest, ZeroLength_ActionsApplyInTheUpdateTheyStart) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0, {5, 6}));
    n->runAction(FadeOut::create(0));
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));  // nothing before the next update
    step();
    EXPECT_EQ(n->getPosition(), Vec2(5, 6));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, Callback_AnActionItStartsWaitsForTheNextUpdate) {
    Node* n = addNode();
    n->runAction(CallFunc::create([n] { n->runAction(MoveBy::create(1.0, {60, 0})); }));
    step();
    EXPECT_EQ(n->getPositionX(), 0);
    step(0.5);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

// A callback that gives a node with nothing to run an action or a schedule: either waits for
// the next update, whether that node comes before or after the callback's own in the tree.
TEST_F(ActionTest, Callback_WhatItGivesAnIdleNodeWaitsForTheNextUpdate) {
    for (const bool idleFirst : {true, false}) {
        Node* idle = idleFirst ? addNode() : nullptr;
        Node* caller = addNode();
        if (!idle) idle = addNode();
        int ticks = 0;
        caller->runAction(CallFunc::create([idle, &ticks] {
            idle->runAction(MoveBy::create(1.0, {60, 0}));
            // An interval of 0 fires once per update, however long the step, so the 0.5 s step
            // below counts one tick.
            idle->schedule([&ticks](float) { ++ticks; }, 0.f, "tick");
        }));
        step();
        EXPECT_EQ(idle->getPositionX(), 0) << idleFirst;
        EXPECT_EQ(ticks, 0) << idleFirst;
        step(0.5);
        EXPECT_NEAR(idle->getPositionX(), 30, 1e-3) << idleFirst;
        EXPECT_EQ(ticks, 1) << idleFirst;
        // The schedule refers to this round's ticks, so its node must leave the scene before the
        // variable goes out of scope.
        idle->removeFromParent();
        caller->removeFromParent();
    }
}

// A clipping node's stencil is not a child, yet belongs to the scene: its actions run.
TEST_F(ActionTest, Stencil_ItsActionsRun) {
    Node* stencil = Node::create();
    scene->addChild(ClippingNode::create(stencil));
    stencil->runAction(MoveBy::create(1.0, {60, 0}));
    step(0.5);
    EXPECT_NEAR(stencil->getPositionX(), 30, 1e-3);
}

TEST_F(ActionTest, Callback_MayStopItsOwnNodesActions) {
    Node* n = addNode();
    // The callback runs in the first update, before the second action has moved anything; stopping
    // ends both the rest of its own sequence and that action.
    n->runAction(
        Sequence::create({CallFunc::create([n] { n->stopAllActions(); }), MoveBy::create(1, {100, 0})}));
    n->runAction(MoveBy::create(1, {0, 100}));
    steps(60);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, Removal_StopsTheSubtreesActions) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(MoveBy::create(1, {100, 0}));
    // No frame has run yet, so the autorelease pool still holds both nodes and the child can be
    // read after the removal.
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, LongRun_DoesNotDrift) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++calls; })})));
    // 216000 frames are 3600 s, which hold 36000 delays of 0.1 s; one call either way allows for
    // rounding.
    for (int i = 0; i < 60 * 3600; ++i) step(1.0 / 60.0);
    EXPECT_NEAR(calls, 36000, 1);
}

TEST_F(ActionTest, Spawn_LastsAsLongAsItsLongestPart) {
    Node* n = addNode();
    n->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.2, {10, 0}), FadeOut::create(0.5)}), MoveBy::create(0.5, {0, 10})}));
    // The 0.2 s move is over but the fade lasts until 0.5 s, so the following move waits; at 0.75
    // s it is half done, at y 5.
    step(0.25);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    EXPECT_GT(n->getOpacity(), 0);
    step(0.5);  // 0.25 s into the last move
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getPositionY(), 5, 1e-3);
}

TEST_F(ActionTest, Animate_ShowsEachFrameAtItsTimeAndSizesAnEmptySprite) {
    platform->ensureView();
    auto& sizes = Director::getInstance()->getTextureCache()->sizes();
    sizes.setManifestEntry("gfx/sheet.png", {200, 100});
    Sprite* s = Sprite::create();
    scene->addChild(s);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::create("gfx/sheet.png", Rect(i * 50.f, 0, 50, 80)));
    s->runAction(Animate::create(Animation::create(frames, 0.1f, 1)));
    EXPECT_EQ(s->getContentSize(), Size(50, 80));  // from the first frame on
    EXPECT_EQ(s->getBoundingBox().size, Size(50, 80));
    // Frames last 0.1 s, so 0.25 s shows index 2, at x 100. After 0.45 s the single run is over
    // and the last picture stays.
    step(0.25);
    EXPECT_EQ(s->getTextureRect().origin.x, 100);
    step(0.2);
    EXPECT_EQ(s->getTextureRect().origin.x, 150);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
    EXPECT_EQ(s->picturePath(), "gfx/sheet.png");
}

}  // namespace
