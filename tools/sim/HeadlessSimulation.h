#pragma once
// The game run headless, exactly as the app starts it (the application delegate and its first
// scene), with every audio, host, scene, setting and report event written to a trace. It is the
// simulator's `GameDriver`; tests and benchmarks may also use it in-process.

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "ScriptRunner.h"
#include "Trace.h"
#include "engine/Headless.h"

namespace sim {

class HeadlessSimulation : public GameDriver {
public:
    struct Options {
        float visibleHeight = 640.f;         // design units
        std::filesystem::path assetRoot;     // empty: sizes from the manifest only
        std::filesystem::path settingsFile;  // empty: kept in memory
        double frameSeconds = 1.0 / 60.0;
        std::optional<unsigned> seed;  // none: the random device, as in the app
    };

    HeadlessSimulation(Options options, std::ostream& trace);
    ~HeadlessSimulation() override;

    // Creates the application delegate and runs its launch (the first scene starts at t = 0).
    bool launch();

    double frameSeconds() const override { return options_.frameSeconds; }
    void step(double dt) override { platform_->step(dt); }
    void touchDown(eng::Vec2 point, int id) override { platform_->touchDown(point, id); }
    void touchMove(eng::Vec2 point, int id) override { platform_->touchMove(point, id); }
    void touchUp(eng::Vec2 point, int id) override { platform_->touchUp(point, id); }
    void backKeyDown() override { platform_->keyDown(eng::KeyCode::Back); }
    void backKeyUp() override { platform_->keyUp(eng::KeyCode::Back); }
    void enterBackground() override { platform_->enterBackground(); }
    void enterForeground() override { platform_->enterForeground(); }
    bool gameEnded() const override;

    eng::HeadlessPlatform& platform() { return *platform_; }

private:
    Options options_;
    std::unique_ptr<eng::Application> app_;
    std::unique_ptr<eng::HeadlessPlatform> platform_;
    std::unique_ptr<Trace> trace_;
};

}  // namespace sim
