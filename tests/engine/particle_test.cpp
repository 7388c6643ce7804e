/*
 * Runs particle systems in a scene on a clock the test advances by hand, and reads back how many
 * particles are alive. Emission stops before the last particles die, so a system can be inactive
 * yet still shown.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/ParticleSystem.h"

using namespace eng;

namespace {

class ParticleTest : public EngineTest {};

TEST_F(ParticleTest, Emission_LastsItsDurationEachParticleLivesItsLifeAndTheSystemRemovesItself) {
    ParticleSystem* p = ParticleSystem::createFlower();
    p->setDuration(1.0f);
    p->setLife(1.0f);
    p->setLifeVar(0.f);
    p->setEmissionRate(100.f);
    p->setAutoRemoveOnFinish(true);
    // Held here because the system leaves its parent during the test and is still read afterwards.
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

TEST_F(ParticleTest, TotalParticles_CapsTheLiveCountAndRateZeroEmitsNothing) {
    ParticleSystem* smoke = ParticleSystem::createSmoke();
    smoke->setTotalParticles(5);
    scene->addChild(smoke);
    ParticleSystem* spray = ParticleSystem::createFireworks();
    spray->setEmissionRate(0.f);
    scene->addChild(spray);
    platform->advance(2.0);
    EXPECT_EQ(smoke->liveParticleCount(), 5);
    EXPECT_EQ(spray->liveParticleCount(), 0);
    // The same running system starts emitting: 60 a second for 0.5 s is about 30, with no backlog
    // from the two idle seconds.
    spray->setEmissionRate(60.f);
    platform->advance(0.5);
    EXPECT_NEAR(spray->liveParticleCount(), 30, 2);
    // Fireworks fall under gravity.
    EXPECT_LT(ParticleSystem::createFireworks()->getGravity().y, 0.f);
}

}  // namespace
