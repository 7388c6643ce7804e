#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"

using namespace eng;

namespace {

class ParticleTest : public EngineTest {};

TEST_F(ParticleTest, EmitsForItsDurationEachParticleLivesItsLifeAndItRemovesItself) {
    ParticleSystem* p = ParticleSystem::createFlower();
    p->setDuration(1.0f);
    p->setLife(1.0f);
    p->setLifeVar(0.f);
    p->setEmissionRate(100.f);
    p->setAutoRemoveOnFinish(true);
    RefPtr<ParticleSystem> keep(p);
    scene->addChild(p);
    platform->advance(0.5);
    EXPECT_TRUE(p->isActive());
    EXPECT_NEAR(p->liveParticleCount(), 50, 2);
    platform->advance(0.55);
    EXPECT_FALSE(p->isActive());
    EXPECT_NE(p->getParent(), nullptr);  // its particles still live
    platform->advance(1.0);
    EXPECT_EQ(p->liveParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, TotalParticlesCapsTheLiveCountAndRateZeroEmitsNothing) {
    ParticleSystem* smoke = ParticleSystem::createSmoke();
    smoke->setTotalParticles(5);
    scene->addChild(smoke);
    ParticleSystem* spray = ParticleSystem::createFireworks();
    spray->setEmissionRate(0.f);
    scene->addChild(spray);
    platform->advance(2.0);
    EXPECT_EQ(smoke->liveParticleCount(), 5);
    EXPECT_EQ(spray->liveParticleCount(), 0);
    spray->setEmissionRate(60.f);
    platform->advance(0.5);
    EXPECT_NEAR(spray->liveParticleCount(), 30, 2);
    // Fireworks fall under gravity.
    EXPECT_LT(ParticleSystem::createFireworks()->getGravity().y, 0.f);
}

TEST_F(ParticleTest, ABarTimerRevealsFromItsMidpointAlongItsRate) {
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
    expectRect(bar->visibleRect(), Rect(0, 0, 54, 20));
    bar->setMidpoint({1, 0});
    expectRect(bar->visibleRect(), Rect(146, 0, 54, 20));
    scene->addChild(bar);
    bar->runAction(ProgressFromTo::create(0.5, 0, 100));
    platform->advance(0.25);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3);
}

TEST_F(ParticleTest, AStencilBelongsToTheSceneAndRunsItsActions) {
    Node* stencil = Node::create();
    Node* hole = Node::create();
    stencil->addChild(hole);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    scene->addChild(clip);
    EXPECT_EQ(hole->getScene(), scene);
    hole->runAction(MoveBy::create(1, {10, 0}));
    platform->advance(1.0);
    EXPECT_NEAR(hole->getPositionX(), 10, 1e-3);
}

}  // namespace
