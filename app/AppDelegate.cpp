/*
 * Brings the game up and carries it through background periods. The constructor only stores the
 * scene factory; launch makes sure the director has a view, configures both and then asks the
 * factory for the scene to run. The two background methods are a pair joined by one flag, which
 * remembers whether leaving paused the music.
 */
#include "app/AppDelegate.h"

#include "engine/Audio.h"

namespace {
constexpr const char* kViewName = "Quillowen";
}  // namespace

AppDelegate::AppDelegate(SceneFactory firstScene) : firstScene_(std::move(firstScene)) {}
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    // Red, green, blue, alpha, depth, stencil, in that order.
    eng::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    eng::Application::setSurfaceAttributes(attributes);
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // A view set before launch is kept. Creation can yield nothing, so the view is fetched again
    // and tested before use.
    if (!director->getOpenGLView()) {
        if (auto view = director->createRenderView(kViewName)) director->setOpenGLView(std::move(view));
    }
    eng::RenderView* view = director->getOpenGLView();
    if (view) {
        view->setDesignResolutionSize(eng::kDesignWidth, eng::kDesignHeight,
                                      eng::RenderView::Policy::FixedWidth);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);

    // The pictures are drawn for the design area: one scale on every screen.
    director->setContentScaleFactor(1.f);

    // Calling an empty std::function would throw, hence the test. Without a factory or a scene,
    // launch still returns true.
    if (eng::Scene* scene = firstScene_ ? firstScene_() : nullptr) director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::audio()->pauseAllEffects();
    // Music that was already silent is not marked, so returning does not start it.
    if (eng::audio()->isBackgroundMusicPlaying()) {
        musicPausedInBackground = true;
        eng::audio()->pauseBackgroundMusic();
    }
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::audio()->resumeAllEffects();
    if (musicPausedInBackground) {
        musicPausedInBackground = false;
        eng::audio()->resumeBackgroundMusic();
    }
}
