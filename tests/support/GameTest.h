#pragma once
// The fixture for scene tests: a headless game with the manifest's picture sizes, fresh shared
// state and a seeded random source. Drive it as a player would (taps, drags, the back key, time)
// and look at what can be observed (nodes by picture, sounds, host calls, the running scene).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Headless.h"
#include "engine/Probe.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { setUpGame(640.f); }
    void TearDown() override;

    // Builds the platform (visible height in design units); called by SetUp with 640.
    void setUpGame(float visibleHeight, unsigned seed = 1);
    // Starts the app as it starts on a device (delegate, splash).
    void launchApp();
    // Runs the scene registered under `className` as the first scene, then one frame.
    void startScene(const std::string& className);

    eng::HeadlessPlatform& game() { return *platform_; }
    void wait(double seconds) { platform_->advance(seconds); }
    void frame() { platform_->step(); }
    void tap(float x, float y, int id = 0) { platform_->tap({x, y}, id); }
    void tap(eng::Vec2 p, int id = 0) { platform_->tap(p, id); }
    void drag(eng::Vec2 from, eng::Vec2 to, double seconds = 0.5, int id = 0) {
        platform_->drag(from, to, seconds, id);
    }
    void down(eng::Vec2 p, int id = 0) {
        platform_->touchDown(p, id);
        frame();
    }
    void move(eng::Vec2 p, int id = 0) {
        platform_->touchMove(p, id);
        frame();
    }
    void up(eng::Vec2 p, int id = 0) {
        platform_->touchUp(p, id);
        frame();
    }
    void back() { platform_->pressBack(); }
    // Taps the centre of the first shown node with this picture (fails the test if none).
    void tapPicture(const std::string& picture);

    // The running scene's layer class name ("" when none).
    std::string sceneName() const;
    eng::Node* find(const std::string& picture) const { return eng::probe::findByPicture(picture); }
    std::vector<eng::Node*> findAll(const std::string& picture) const {
        return eng::probe::findAllByPicture(picture);
    }
    eng::Vec2 screenPos(const eng::Node* node) const { return eng::probe::worldPosition(node); }

    // Sound effects started since the last `clearLogs` (paths as handed to the audio engine).
    std::vector<std::string> effectsPlayed() const;
    int countEffect(const std::string& path) const;
    // Host methods called since the last `clearLogs` ("logEvent", "showBanner", ...).
    std::vector<std::string> hostMethods() const;
    int countHost(const std::string& method) const;
    void clearLogs();
    // Engine error reports since SetUp.
    int errorCount() const;

    std::unique_ptr<eng::HeadlessPlatform> platform_;
    std::unique_ptr<eng::Application> app_;
    int errorSink_ = -1;
    int errors_ = 0;
};
