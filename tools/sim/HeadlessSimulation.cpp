/*
 * Builds the headless platform, ties the trace to it and starts the game with its first scene. The
 * trace hooks the reports before the platform exists, so that reports raised while it is built are
 * caught; the audio and host recorders need the platform's logs and follow it. launch() comes
 * after construction, once the game's variables are reset and any seed is set.
 */
#include "HeadlessSimulation.h"

#include "app/AppDelegate.h"
#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/frontend/SceneSplash.h"

namespace sim {

HeadlessSimulation::HeadlessSimulation(Options options, std::ostream& trace) : options_(std::move(options)) {
    trace_ = std::make_unique<Trace>(trace);
    trace_->attachReports();

    eng::HeadlessPlatform::Options platform;
    platform.visibleHeight = options_.visibleHeight;
    platform.manifest = QUILLOWEN_MANIFEST;
    platform.assetRoot = options_.assetRoot;
    platform.settingsFile = options_.settingsFile;
    // Reports reach the trace as `error` and `warning` lines instead.
    platform.reportToStderr = false;
    platform_ = std::make_unique<eng::HeadlessPlatform>(platform);

    trace_->attachEngine();
    trace_->attachRecorders(platform_->audioLog(), platform_->hostLog());

    CustomVar::reset();
    if (options_.seed) GlobalVar::seedRandom(*options_.seed);
}

HeadlessSimulation::~HeadlessSimulation() {
    // The trace unhooks first, then the game goes down, then its delegate.
    trace_.reset();
    platform_.reset();
    app_.reset();
}

bool HeadlessSimulation::launch() {
    app_ = std::make_unique<AppDelegate>(&SceneSplash::createScene);
    return platform_->launch(*app_);
}

bool HeadlessSimulation::gameEnded() const {
    return eng::Director::getInstance()->isEnded();
}

}  // namespace sim
