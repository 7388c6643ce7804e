/*
 * Drives the director frame by frame to pin down when a scene change takes effect, what runs and
 * is drawn during a fade, and what a frame does to the autorelease pool. A request to replace the
 * scene is stored and carried out in a later frame, so tests step before they look for the new
 * scene. A RefPtr holds what must survive a frame without an owner in the tree.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Action.h"

using namespace eng;

namespace {

class DirectorTest : public EngineTest {
protected:
    Director* director() { return Director::getInstance(); }
    // The node moves 60 units per second, so one frame shows as 1 and half a second as 30.
    Node* mover(Scene* s) {
        Node* n = Node::create();
        s->addChild(n);
        n->runAction(MoveBy::create(10, {600, 0}));
        return n;
    }
};

TEST_F(DirectorTest, Replacement_AskedInACallbackTakesEffectNextFrame) {
    Scene* next = Scene::create();
    bool replacedInside = false;
    scene->runAction(CallFunc::create([&] {
        director()->replaceScene(next);
        replacedInside = director()->getRunningScene() != scene;
    }));
    step();
    EXPECT_FALSE(replacedInside);
    EXPECT_EQ(director()->getRunningScene(), scene);
    step();
    EXPECT_EQ(director()->getRunningScene(), next);
}

TEST_F(DirectorTest, Fade_BothScenesRunAndTheOutgoingOneGoesAtItsEnd) {
    Node* oldNode = mover(scene);
    // This reference lets the node be read after its scene is destroyed; a count of 1 at the end
    // shows that nothing else holds it.
    RefPtr<Node> keep(oldNode);
    Scene* next = Scene::create();
    Node* newNode = mover(next);
    director()->replaceSceneWithFade(next, 0.5f);
    step();  // the fade starts: both advance
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_NEAR(oldNode->getPositionX(), 1, 1e-3);
    EXPECT_NEAR(newNode->getPositionX(), 1, 1e-3);
    for (int i = 0; i < 28; ++i) step();
    EXPECT_TRUE(director()->isInTransition());
    step();  // 30 frames = 0.5 s
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(oldNode->getScene(), nullptr);  // destroyed with its scene
    EXPECT_EQ(keep->referenceCount(), 1);
}

TEST_F(DirectorTest, Replacement_AskedDuringAFade) {
    Scene* next = Scene::create();
    Scene* fromOld = Scene::create();
    Scene* fromNew = Scene::create();
    // The callbacks capture bare pointers and the autorelease pool is emptied each frame, so
    // without these references the scenes would be gone before they are asked for.
    RefPtr<Scene> keepOld(fromOld), keepNew(fromNew);
    scene->runAction(Sequence::create(
        {DelayTime::create(0.1), CallFunc::create([&] { director()->replaceScene(fromOld); })}));
    next->runAction(Sequence::create(
        {DelayTime::create(0.2), CallFunc::create([&] { director()->replaceScene(fromNew); })}));
    director()->replaceSceneWithFade(next, 0.5f);
    platform->advance(0.45);
    // The outgoing scene asked at 0.1 s and the incoming one at 0.2 s, both inside the 0.5 s fade.
    // The first request is dropped and the second waits until the fade is over.
    EXPECT_EQ(director()->getRunningScene(), next);
    platform->advance(0.1);  // the fade has ended; the incoming scene's wish comes next frame
    step();
    EXPECT_EQ(director()->getRunningScene(), fromNew);
}

TEST_F(DirectorTest, FrameLoop_UpdatesNothingWhileStopped) {
    Node* n = mover(scene);
    director()->stopAnimation();
    platform->advance(1.0);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(director()->getTotalTime(), 0);
    director()->startAnimation();
    step(0.5);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(DirectorTest, Fade_BlackPeaksAtTheMiddleAndTheIncomingSceneIsDrawnFromThen) {
    struct Capture : Renderer {
        std::vector<std::pair<Scene*, float>> frames;
        void drawFrame(Scene* s, float black) override { frames.emplace_back(s, black); }
    } capture;
    director()->setRenderer(&capture);
    Scene* next = Scene::create();
    director()->replaceSceneWithFade(next, 1.0f);
    for (int i = 0; i < 60; ++i) step();
    // The renderer is a local object, so the director must let go of it before the test returns.
    director()->setRenderer(nullptr);
    ASSERT_EQ(capture.frames.size(), 60u);
    EXPECT_EQ(capture.frames[10].first, scene);
    // Index 29 is the 30th of 60 frames, the middle of the 1 s fade.
    EXPECT_NEAR(capture.frames[29].second, 1.0f, 0.05f);
    EXPECT_EQ(capture.frames[31].first, next);
    EXPECT_EQ(capture.frames[59].second, 0.f);
}

TEST_F(DirectorTest, Frame_DrainsTheAutoreleasePool) {
    Node* kept = Node::create();
    scene->addChild(kept);
    Node::create();  // nobody keeps this one
    EXPECT_GT(autoreleasePoolSize(), 0u);
    step();
    EXPECT_EQ(autoreleasePoolSize(), 0u);
    EXPECT_EQ(kept->referenceCount(), 1);  // the parent's reference alone
}

TEST_F(DirectorTest, VisibleSize_FollowsTheFixedWidthRule) {
    struct Case {
        Size frame;
        float visibleHeight;
    };
    // The visible width stays 1136 and the height follows the frame's shape: 1024 x 768 gives 1136
    // * 768 / 1024 = 852.
    for (const Case c : {Case{{1136, 640}, 640}, Case{{2272, 1280}, 640}, Case{{1024, 768}, 852},
                         Case{{1920, 1080}, 639}, Case{{2560, 1600}, 710}}) {
        RenderView view("v", c.frame);
        view.setDesignResolutionSize(1136, 640, RenderView::Policy::FixedWidth);
        EXPECT_EQ(view.getVisibleSize(), Size(1136, c.visibleHeight))
            << c.frame.width << "x" << c.frame.height;
    }
}

}  // namespace
