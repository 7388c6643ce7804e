/*
 * Runs the engine without a window by replacing the global director and services with fresh ones,
 * then queueing input on the director and stepping its main loop. Construction and destruction
 * both reset that global state, so two platforms must not overlap. Queued touches and keys need a
 * step after them, which tap, drag and pressBack do themselves.
 */
#include "engine/Headless.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/ParticleSystem.h"

namespace eng {

HeadlessPlatform::HeadlessPlatform(Options options) : options_(std::move(options)) {
    // Comes before the setup below, which must land on the new director.
    Director::resetInstance();
    resetReportedOnce();
    setReportToStderr(options_.reportToStderr);
    Director* d = Director::getInstance();
    const float height = options_.visibleHeight;
    d->setRenderViewFactory([height](const std::string& name) {
        return std::make_unique<RenderView>(name, Size(kDesignWidth, height));
    });
    auto& sizes = d->getTextureCache()->sizes();
    if (!options_.manifest.empty()) sizes.loadManifest(options_.manifest);
    sizes.setAssetRoot(options_.assetRoot);

    auto audio = std::make_unique<RecordingAudioEngine>();
    // The raw pointer is taken before ownership moves away; audioLog is valid only while this
    // engine stays installed.
    audio_ = audio.get();
    setAudioEngine(std::move(audio));
    auto host = std::make_unique<RecordingHostShell>();
    host_ = host.get();
    setHostShell(std::move(host));
    setSettingsStore(std::make_unique<SettingsStore>(options_.settingsFile));
    ParticleSystem::seedGenerator(20261223u);
}

HeadlessPlatform::~HeadlessPlatform() {
    // The director goes first, while the services are still installed for whatever its teardown
    // calls.
    Director::resetInstance();
    setAudioEngine(nullptr);
    setHostShell(nullptr);
    setSettingsStore(nullptr);
    resetReportedOnce();
    setReportToStderr(true);
}

void HeadlessPlatform::ensureView() {
    Director* d = Director::getInstance();
    if (d->getOpenGLView()) return;
    auto view = d->createRenderView("headless");
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, RenderView::Policy::FixedWidth);
    d->setOpenGLView(std::move(view));
}

bool HeadlessPlatform::launch(Application& app) {
    // Only the address is kept, so the app must outlive later background and foreground calls.
    app_ = &app;
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

void HeadlessPlatform::step(double dt) {
    Director::getInstance()->mainLoop(dt);
}

void HeadlessPlatform::advance(double seconds, double dt) {
    if (seconds <= 0.0 || dt <= 0.0) return;
    // The small addition stops rounding from losing a whole frame when the quotient falls just
    // under an integer. For 0.1 s at dt 0.04 this gives 2 frames and a rest of 0.02.
    const long frames = static_cast<long>(std::floor(seconds / dt + 1e-6));
    for (long i = 0; i < frames; ++i) step(dt);
    const double rest = seconds - static_cast<double>(frames) * dt;
    if (rest > 1e-9) step(rest);
}

void HeadlessPlatform::tap(Vec2 point, int id) {
    touchDown(point, id);
    step();
    touchUp(point, id);
    step();
}

void HeadlessPlatform::drag(Vec2 from, Vec2 to, double seconds, int id) {
    touchDown(from, id);
    step();
    // At least one move, even for zero seconds; 0.5 s gives 30, and the last has t = 1, so it
    // lands on `to`.
    const long moves = std::max(1L, std::lround(seconds / kFrame));
    for (long i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        touchMove(from + (to - from) * t, id);
        step();
    }
    touchUp(to, id);
    step();
}

void HeadlessPlatform::pressBack() {
    keyDown(KeyCode::Back);
    step();
    keyUp(KeyCode::Back);
    step();
}

void HeadlessPlatform::enterBackground() {
    // Without a launched application the director is stopped directly.
    if (app_) {
        app_->applicationDidEnterBackground();
    } else {
        Director::getInstance()->stopAnimation();
    }
}

void HeadlessPlatform::enterForeground() {
    if (app_) {
        app_->applicationWillEnterForeground();
    } else {
        Director::getInstance()->startAnimation();
    }
}

}  // namespace eng
