/*
 * Gives each test a fresh platform, a running scene and a list of the reports raised, with time
 * passing only when the test asks for it. A fixture with its own SetUp calls this one before it
 * adds nodes, since the scene pointer is null until then.
 */
#pragma once
// A headless engine with one running scene, for the engine's own tests.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Log.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::HeadlessPlatform::Options options;
        options.reportToStderr = false;
        platform = std::make_unique<eng::HeadlessPlatform>(options);
        platform->ensureView();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        errorSink = eng::addReportSink([this](const std::string& m) { errors.push_back(m); });
    }
    void TearDown() override {
        // The sink's lambda writes to this fixture, so it must not outlive it.
        eng::removeReportSink(errorSink);
        platform.reset();
    }
    void step(double dt = 1.0 / 60.0) { platform->step(dt); }
    // Frames of exactly `dt` seconds.
    void steps(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) step(dt);
    }

    std::unique_ptr<eng::HeadlessPlatform> platform;
    eng::Scene* scene = nullptr;
    std::vector<std::string> errors;
    int errorSink = -1;
};
