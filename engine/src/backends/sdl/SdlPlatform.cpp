/*
 * Runs the game on SDL and OpenGL: it opens the display and window, turns SDL's events into engine
 * touches and keys, steps the director once per frame and, on request, takes screenshots and
 * measurements. `launch` installs the engine's services, lets the application build its first
 * scene and only then opens the window on a desktop, while `run` repeats `step` and `paceFrame`
 * until the game ends. The state shared by these calls sits in `Impl`, and the director, audio
 * engine, settings store and host shell are reached through engine-wide accessors. Because of
 * that, the destructor takes things down in a fixed order, with scenes going before the renderer
 * and the renderer before the GL context. The end of the code holds the measurement report, the
 * default settings path and the peak memory reading.
 */
#include "engine/SdlPlatform.h"

#include <SDL.h>
// Has to come before the GL header, which declares the prototypes of extension functions only when
// this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own; Clang is asked through
// `__has_feature` in the branch below.
#define QUILLOWEN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLOWEN_LEAK_CHECKED 1
#endif
#endif
#if defined(QUILLOWEN_LEAK_CHECKED) && defined(__GLIBC__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/ImageIo.h"
#include "backends/sdl/SdlAudio.h"
#include "engine/Audio.h"
#include "engine/HostShell.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"

namespace eng {

namespace {

#if defined(QUILLOWEN_LEAK_CHECKED) && defined(__GLIBC__)
// The leak checker runs at exit, after the GL driver and the X libraries that SDL and the driver
// load have been unloaded with the display: the caches they keep in their own globals would then
// show as leaks with no names to them. Kept loaded, what they hold stays reachable, and a leak of
// ours is still reported with its whole stack.
void keepLoadedLibrariesLoaded() {
    // The names are collected first and reopened after the walk, so that `dlopen` does not run
    // inside the loader's own iteration over its list.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            // The main program is listed with an empty name and needs no pinning.
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new and RTLD_NODELETE marks the library already in memory as never
    // to be unloaded. The returned handles are not needed for that.
    for (const auto& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
// Does nothing in other builds, so that the caller needs no condition of its own.
void keepLoadedLibrariesLoaded() {}
#endif

// Frames whose CPU time --measure keeps for its median, 95th and 99th percentiles.
constexpr std::size_t kFrameSamples = 1u << 16;
#ifdef __EMSCRIPTEN__
// In a web page SDL's video is the page's canvas: there is no display to look for, and the page's
// own frame callback paces the game, so nothing may wait or sleep.
constexpr bool kBrowser = true;
#else
// A constant rather than a macro at each use: both branches of the tests on it are compiled on
// every platform.
constexpr bool kBrowser = false;
#endif

// CPU time of the calling thread alone: sleeping, waiting for the display and work on other
// threads do not count. For example 2 s and 500,000,000 ns give 2500.0 ms.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Read from the steady clock, so a change of the system's time cannot distort a measurement. Only
// the difference of two readings means anything.
double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

#ifdef __GLIBC__
// glibc counts blocks it mapped directly (`hblkhd`) apart from those in its arenas (`uordblks`);
// large buffers are usually among the former, so both are added.
std::size_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}
#endif

// The program's start, near enough: libraries are initialised before `main`.
const double gProgramStartMs = wallMs();

std::string sceneName(Scene* scene) {
    return scene ? scene->screenName() : "(none)";
}

// The window's view: its frame size follows the window's drawable size.
class SdlRenderView : public RenderView {
public:
    SdlRenderView(std::string name, Size frame) : RenderView(std::move(name), frame) {}
};

}  // namespace

// What lasts from frame to frame. The window and context are raw SDL handles that the destructor
// releases by hand; the application and audio pointers are borrowed.
struct SdlPlatform::Impl {
    // The fixed seed makes runs with the same number of frames keep the same frame positions.
    std::minstd_rand sampling{20240611u};  // which frames the measurement keeps
    // True once SDL's video has been started and accepted by `open`; the destructor shuts SDL down
    // only then.
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string glVersion;
    std::unique_ptr<GlRenderer> renderer;
    Application* app = nullptr;
    // The engine itself is handed to `setAudioEngine`; this pointer keeps its concrete type within
    // reach for `hasDevice`.
    SdlMixerAudio* audio = nullptr;
    SurfaceAttributes attributes;
    bool quit = false;
    // Guards both transitions, so that two events reporting the same change, such as a minimise
    // and an app event, tell the game once.
    bool inBackground = false;
    bool mouseDown = false;
    // Fingers on a touch screen by SDL's finger id, each with the engine touch id it was given:
    // the lowest free from 1 up, the mouse being touch 0.
    std::map<SDL_FingerID, int> fingers;
    // RGBA with the top row first and alpha 255, or empty until a frame has been kept for a
    // screenshot or by `keepFrames`.
    std::vector<std::uint8_t> lastFrame;
    int lastWidth = 0, lastHeight = 0;
    // Index of the first timed screenshot not yet taken; it relies on the list being sorted by
    // time.
    std::size_t nextShot = 0;
    bool shotFailed = false;
    // The screen waiting for its scene screenshot, and how often each screen has been shown.
    std::string sceneShotFile;
    // Game time at which the waiting scene screenshot is due; negative when none waits.
    double sceneShotAt = -1.0;
    std::map<std::string, int> sceneShown;
    // Scene switch being measured.
    Scene* switchScene = nullptr;
    std::string switchName;
    double switchLongestMs = 0.0;
    // The scene being switched to, from the frame that built it until its first drawn frame, and
    // the longest of those frames.
    Scene* switchingTo = nullptr;
    double switchWorstMs = 0.0;
    // When the next frame is due, moved on by `paceFrame`.
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();

    // The size in real pixels, at least 1 by 1, so that a window without area cannot give an empty
    // frame size.
    void drawableSize(int& w, int& h) const {
        SDL_GL_GetDrawableSize(window, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
    }
    // Mouse positions come in window units, which on a dense screen are not pixels, so they pass
    // through fractions of the window. With a window 640 wide and a drawable 1280 wide, x = 160
    // becomes 0.25 and then pixel 320.
    Vec2 toDesign(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return fractionToDesign(static_cast<float>(x) / std::max(ww, 1),
                                static_cast<float>(y) / std::max(wh, 1));
    }
    // A point given as fractions of the window's width and height (as fingers are).
    Vec2 fractionToDesign(float fx, float fy) const {
        // The view maps the pixel to the game's design coordinates; before a view exists the pixel
        // is returned as it is.
        int dw = 1, dh = 1;
        drawableSize(dw, dh);
        auto* view = Director::getInstance()->getOpenGLView();
        const Vec2 pixel{fx * static_cast<float>(dw), fy * static_cast<float>(dh)};
        return view ? view->pixelToDesign(pixel) : pixel;
    }
    // Tries ids upwards until no finger holds one: with 1 and 3 in use the new finger gets 2. The
    // caller makes sure the finger is not in the map yet, or its earlier id would be overwritten.
    int fingerDown(SDL_FingerID finger) {
        int id = 1;
        while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; }))
            ++id;
        fingers[finger] = id;
        return id;
    }
};

// Sorts the screenshots by time because `step` walks them with a single index and looks no further
// than the first one that is not due.
SdlPlatform::SdlPlatform(Options options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    std::sort(options_.screenshots.begin(), options_.screenshots.end(),
              [](const SdlScreenshot& a, const SdlScreenshot& b) { return a.seconds < b.seconds; });
    auto& sizes = Director::getInstance()->getTextureCache()->sizes();
    // An empty manifest path means none was given and is passed over silently; only a given one
    // that fails to load is reported.
    if (!options_.manifest.empty() && !sizes.loadManifest(options_.manifest)) {
        reportError("picture manifest " + options_.manifest.string() + " unreadable: sizes fall back");
    }
    sizes.setAssetRoots({options_.assetRoot, options_.kitRoot});
}

// The order matters throughout: whatever still refers to the renderer, the GL context or SDL goes
// before the thing it refers to.
SdlPlatform::~SdlPlatform() {
    const double exitStartMs = wallMs();
    auto* director = Director::getInstance();
    // The director lets go of the renderer first, since the renderer is destroyed further down.
    director->setRenderer(nullptr);
    // The GL context goes below and every texture with it: scenes and pictures freed now leave
    // their GL names alone rather than freeing them one by one.
    if (impl_->renderer) impl_->renderer->contextLost();
    Director::resetInstance();
    // Objects still waiting in the pool are released while the renderer and the context exist.
    drainAutoreleasePool();
    // The sound is ended before the engine is dropped; its device may go on closing on a thread of
    // its own, which is asked about below.
    if (audio()) audio()->end();
    setAudioEngine(nullptr);
    setHostShell(nullptr);
    setSettingsStore(nullptr);
    // The renderer is destroyed while its context still exists, and the context before the window
    // it was made for.
    impl_->renderer.reset();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->videoStarted) {
        // The sound device may still be closing: the exit does not wait for it.
        if (soundDeviceClosing()) {
            // SDL's audio is left running here because the closing thread is still using it.
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        } else {
            SDL_Quit();
        }
    }
    if (options_.measure)
        std::printf("exit (sound, scenes, pictures, window): %.3f ms\n", wallMs() - exitStartMs);
}

std::string SdlPlatform::noDisplayHelp(const std::string& error) {
    return "quillowen: no display to open the game's window on (" + error +
           ").\n"
           "Run it under a virtual display, for example:\n"
           "  xvfb-run -s \"-screen 0 1280x720x24\" quillowen [options]\n"
           "(Debian: apt-get install xvfb xauth)\n";
}

// Starts SDL's video and events once; later calls return true at once. On failure `error`, which
// may be null, receives the reason, and `videoStarted` stays false so that a later call can try
// again.
bool SdlPlatform::open(std::string* error) {
    if (impl_->videoStarted) return true;
    // Without this hint SDL catches SIGINT and SIGTERM and turns them into quit events; with it
    // the signals keep the action they had.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A variable set to an empty string counts as unset.
    auto unset = [](const char* var) {
        const char* v = std::getenv(var);
        return !v || !*v;
    };
    if (kBrowser) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        impl_->videoStarted = true;
        return true;
    }
    // Fails at once instead of going through the retries below. Naming a driver in SDL_VIDEODRIVER
    // gets past this check, which is how a run without a display is asked for.
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        if (error) *error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // An X server that has just lost its last client resets for a moment: try a few times.
    for (int attempt = 0;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            const char* driver = SDL_GetCurrentVideoDriver();
            const std::string name = driver ? driver : "";
            // A real display ends the loop straight away. Another driver is accepted only on the
            // eleventh try (attempt 10), after ten pauses of 100 ms, and is then judged below.
            if (name == "x11" || name == "wayland" || attempt >= 10) break;
            // SDL must be shut down before the next try, or `SDL_Init` would keep the driver it
            // has already chosen.
            SDL_Quit();
        } else if (attempt >= 10) {
            if (error) *error = SDL_GetError();
            return false;
        }
        SDL_Delay(100);
    }
    impl_->videoStarted = true;
    // Without a display SDL may fall back to drawing nowhere; that is only wanted when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    // A driver that draws nowhere passes only when SDL_VIDEODRIVER names exactly that one. With
    // the variable unset and "offscreen" chosen by SDL, this ends in an error.
    if ((name == "offscreen" || name == "dummy" || name == "evdev") && !(asked && name == asked)) {
        if (error)
            *error = "no X11 or Wayland display found (DISPLAY is " +
                     std::string(std::getenv("DISPLAY") ? "set but unusable" : "not set") + ")";
        SDL_Quit();
        impl_->videoStarted = false;
        return false;
    }
    return true;
}

// The order is part of the contract: sound, settings and host shell are in place before the
// application runs, the surface attributes are read after it has had its chance to set them, and
// the view factory exists before it can ask for a view.
bool SdlPlatform::launch(Application& app) {
    impl_->app = &app;
    auto* director = Director::getInstance();
    // The kit is a place for sounds only once the build writes some: until then a missing sound is
    // the plain silence of a game without sound files, not an error per sound.
    std::error_code ec;
    // The overload with an error code makes an unreadable folder count as absent instead of
    // throwing.
    const bool kitHasSounds =
        !options_.kitRoot.empty() && std::filesystem::is_directory(options_.kitRoot / "sfx", ec);
    auto audioEngine = std::make_unique<SdlMixerAudio>(std::vector<std::filesystem::path>{
        options_.assetRoot, kitHasSounds ? options_.kitRoot : std::filesystem::path()});
    // Taken before the move, after which `audioEngine` is empty.
    impl_->audio = audioEngine.get();
    setAudioEngine(std::move(audioEngine));
    const auto settingsFile = options_.settingsFile.empty() ? defaultSettingsFile() : options_.settingsFile;
    setSettingsStore(std::make_unique<SettingsStore>(settingsFile));
    setHostShell(std::make_unique<PrintingHostShell>());

#ifdef __GLIBC__
    // Set before any window opens, because `openWindow` already measures what the driver adds to
    // the heap.
    if (options_.measure) GlRenderer::driverHeap().setProbe(&heapInUse);
#endif
    app.initGLContextAttrs();
    // Copied here for `openWindow`, which may run from the factory in the next call or after it.
    impl_->attributes = Application::getSurfaceAttributes();
    director->setRenderViewFactory([this](const std::string& name) -> std::unique_ptr<RenderView> {
        // The window opens once the first screen is built (below), so that the screen's pictures
        // decode while the window and its GL context are being made. Its size is the one asked for
        // (a window the system sizes otherwise is followed frame by frame, as any resize is).
        // A page's canvas takes its size from the page: it opens now.
        if (!kBrowser)
            return std::make_unique<SdlRenderView>(name, Size(static_cast<float>(options_.windowWidth),
                                                              static_cast<float>(options_.windowHeight)));
        // A null view tells the caller that the window could not be opened.
        if (!openWindow(name)) return nullptr;
        int w = 0, h = 0;
        impl_->drawableSize(w, h);
        return std::make_unique<SdlRenderView>(name, Size(static_cast<float>(w), static_cast<float>(h)));
    });
    // The result is kept until the end: the window is still opened when the application has made a
    // view.
    const bool ok = app.applicationDidFinishLaunching();
    // The desktop path: the factory gave a view but no window. The first scene's pictures start
    // loading before there is a context, `openWindow` initialises that same renderer, and only
    // then can the pictures be uploaded.
    if (RenderView* view = director->getOpenGLView(); view && !impl_->window) {
        if (Scene* first = director->getRunningScene()) makeRenderer().preloadBeforeInit(first);
        if (!openWindow(view->getName())) return false;
        impl_->renderer->uploadPreloaded();
    }
    // Reached without a window when the application created no view.
    if (!impl_->window) {
        reportError("the game asked for no window: nothing can be shown");
        return false;
    }
    return ok;
}

// Opens a window and a view without going through `launch`. A view that exists already is kept
// with its design size, and only the window's title changes.
bool SdlPlatform::createView(const std::string& name) {
    if (!openWindow(name)) return false;
    auto* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        int w = 0, h = 0;
        impl_->drawableSize(w, h);
        director->setOpenGLView(
            std::make_unique<SdlRenderView>(name, Size(static_cast<float>(w), static_cast<float>(h))));
        director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                           RenderView::Policy::FixedWidth);
    }
    return true;
}

// Creates the window, context and renderer on the first call; when the window already exists it
// only changes the title. Starting SDL is part of it, so callers need not call `open` first.
bool SdlPlatform::openWindow(const std::string& name) {
    std::string error;
    if (!open(&error)) {
        reportError("cannot start the display: " + error);
        return false;
    }
    if (!impl_->window) {
        DriverHeap& driver = GlRenderer::driverHeap();
        // Heap growth from here to `driver.end` is put down to the GL driver; the renderer's own
        // buffers, allocated in between, are taken out again afterwards.
        const std::int64_t beforeWindow = driver.begin();
        // Without `launch` nobody has read the attributes yet.
        if (!impl_->app) impl_->attributes = Application::getSurfaceAttributes();
        const SurfaceAttributes& a = impl_->attributes;
        // What the game asks for first; then without destination alpha and with a smaller depth
        // buffer, which some X servers lack. The stencil buffer is always asked for.
        const int tries[3][2] = {{a.alpha, a.depth}, {0, a.depth}, {0, 16}};
        // With alpha 8 and depth 24 asked for, the tries are 8 and 24, then 0 and 24, then 0 and
        // 16.
        for (const auto& t : tries) {
            // SDL keeps these attributes globally and reads them when the window is created, so
            // they are set anew before each try.
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, t[0]);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, t[1]);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            // Either OpenGL ES 2.0 or desktop OpenGL 2.1. A page always takes the first, whatever
            // the options say.
            if (options_.gles || kBrowser) {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            } else {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
            }
            // In a page the canvas takes its size from the page, in device pixels (sharp on dense screens).
            const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN |
                                 (kBrowser ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
            impl_->window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             options_.windowWidth, options_.windowHeight, flags);
            if (impl_->window) break;
            // Overwritten by each failed try, so the message below gives the reason of the last
            // one.
            error = SDL_GetError();
        }
        if (!impl_->window) {
            reportError("cannot open the window: " + error);
            return false;
        }
        impl_->context = SDL_GL_CreateContext(impl_->window);
        if (!impl_->context) {
            reportError(std::string("cannot create the OpenGL context: ") + SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(impl_->window, impl_->context);
        // Comes after the context is made, when SDL and the driver have loaded their libraries;
        // earlier, those would be missing from the list.
        keepLoadedLibrariesLoaded();
        // Applies to the current context, so it has to follow `SDL_GL_MakeCurrent`. Without pacing
        // the swap does not wait for the screen, and frames run as fast as they can.
        if (!kBrowser) SDL_GL_SetSwapInterval(options_.pace ? 1 : 0);
        impl_->glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // What was asked for is a wish; these are the sizes the context really has.
        int stencil = 0, alpha = 0, depth = 0;
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
        SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
        if (stencil < 8)
            reportError("the window has no 8-bit stencil buffer: clipped pictures draw unclipped");
        logInfo("window surface: alpha " + std::to_string(alpha) + ", depth " + std::to_string(depth) +
                ", stencil " + std::to_string(stencil) + "; " +
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        // This may be the renderer that `launch` has already given pictures to, which is why it is
        // fetched rather than created here.
        if (!makeRenderer().init()) return false;
        driver.end(beforeWindow);
        driver.notDriver(impl_->renderer->ownBufferBytes());
        // The director gets the renderer only after its start has succeeded.
        Director::getInstance()->setRenderer(impl_->renderer.get());
    } else {
        SDL_SetWindowTitle(impl_->window, name.c_str());
    }
    return true;
}

// Creates the renderer on first use and returns the same one afterwards. It needs no GL context
// yet: that is needed from `init` on, which `openWindow` calls.
GlRenderer& SdlPlatform::makeRenderer() {
    if (!impl_->renderer) {
        impl_->renderer = std::make_unique<GlRenderer>(options_.placeholderRoot);
        impl_->renderer->setPacking(options_.packPictures);
        impl_->renderer->setShowHitBoxes(options_.hitboxes);
    }
    return *impl_->renderer;
}

// Ends all touches before the game is told, since their releases may never arrive while the window
// is away. The flag is set first, so a repeated event does nothing.
void SdlPlatform::enterBackground() {
    if (impl_->inBackground) return;
    impl_->inBackground = true;
    auto* director = Director::getInstance();
    if (impl_->mouseDown) {
        // Cancelled rather than ended, so that a button under the pointer is not taken as pressed.
        // The mouse is touch 0.
        director->queueTouchCancelled(0, {});
        impl_->mouseDown = false;
    }
    noteInput(SdlInputNote::Kind::Background);
    for (const auto& [finger, id] : impl_->fingers) director->queueTouchCancelled(id, {});
    // With the map empty, a late motion or release of these fingers finds no entry and is ignored.
    impl_->fingers.clear();
    if (impl_->app) impl_->app->applicationDidEnterBackground();
    // From now on `step` returns before drawing and `run` waits for events instead of pacing
    // frames.
    director->stopAnimation();
}

// Undoes `enterBackground` in reverse: frames are switched on again before the application hears
// of it.
void SdlPlatform::enterForeground() {
    if (!impl_->inBackground) return;
    impl_->inBackground = false;
    noteInput(SdlInputNote::Kind::Foreground);
    Director::getInstance()->startAnimation();
    if (impl_->app) impl_->app->applicationWillEnterForeground();
}

// Empties SDL's queue even after a quit event, then returns false if one has been seen now or
// earlier. Touches and keys are queued at the director rather than handled here.
bool SdlPlatform::pumpEvents() {
    auto* director = Director::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                impl_->quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        impl_->quit = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        enterBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    // A minimised window can come back straight to maximised. For a window that
                    // was not in the background the call does nothing.
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        enterForeground();
                        break;
                    default:
                        break;
                }
                break;
            // A touch screen's fingers arrive as finger events; the mouse events SDL makes up from
            // them would be a second copy of the same touch.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // A second press without a release in between is dropped, so the director gets one
                // start for each end.
                if (e.button.button == SDL_BUTTON_LEFT && !impl_->mouseDown) {
                    impl_->mouseDown = true;
                    const Vec2 p = impl_->toDesign(e.button.x, e.button.y);
                    director->queueTouchBegan(0, p);
                    noteInput(SdlInputNote::Kind::TouchDown, p);
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion without the button held is no touch and is not passed on.
                if (e.motion.which != SDL_TOUCH_MOUSEID && impl_->mouseDown) {
                    const Vec2 p = impl_->toDesign(e.motion.x, e.motion.y);
                    director->queueTouchMoved(0, p);
                    noteInput(SdlInputNote::Kind::TouchMove, p);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release is passed on only for a press that is still open, so not after
                // `enterBackground` has cancelled it.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                    impl_->mouseDown) {
                    impl_->mouseDown = false;
                    const Vec2 p = impl_->toDesign(e.button.x, e.button.y);
                    director->queueTouchEnded(0, p);
                    noteInput(SdlInputNote::Kind::TouchUp, p);
                }
                break;
            case SDL_FINGERDOWN:
                // A finger already known keeps its id; a repeated down event starts no second
                // touch.
                if (!impl_->fingers.count(e.tfinger.fingerId)) {
                    const int id = impl_->fingerDown(e.tfinger.fingerId);
                    director->queueTouchBegan(id, impl_->fractionToDesign(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (auto it = impl_->fingers.find(e.tfinger.fingerId); it != impl_->fingers.end())
                    director->queueTouchMoved(it->second, impl_->fractionToDesign(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (auto it = impl_->fingers.find(e.tfinger.fingerId); it != impl_->fingers.end()) {
                    director->queueTouchEnded(it->second, impl_->fractionToDesign(e.tfinger.x, e.tfinger.y));
                    impl_->fingers.erase(it);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Escape stands in for a phone's back key. The repeats that a held key sends are
                // left out, which leaves one press and one release.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                    if (e.type == SDL_KEYDOWN) {
                        director->queueKeyPressed(KeyCode::Back);
                        noteInput(SdlInputNote::Kind::BackDown);
                    } else {
                        director->queueKeyReleased(KeyCode::Back);
                        noteInput(SdlInputNote::Kind::BackUp);
                    }
                }
                break;
            default:
                break;
        }
    }
    return !impl_->quit;
}

// The events are pumped right away so that those caused by the new size are handled before
// returning.
void SdlPlatform::resizeWindow(int width, int height) {
    if (!impl_->window) return;
    SDL_SetWindowSize(impl_->window, width, height);
    pumpEvents();
}

// Runs one frame: events, update and drawing, measurement, screenshots, then the swap. False means
// the game is over; true can also mean that nothing was drawn, as when there is no window or the
// animation is stopped.
bool SdlPlatform::step() {
    if (!pumpEvents()) return false;
    auto* director = Director::getInstance();
    if (director->isEnded()) return false;
    if (!impl_->window || !director->isAnimating()) return true;

    int w = 0, h = 0;
    impl_->drawableSize(w, h);
    if (auto* view = director->getOpenGLView(); view && view->getFrameSize() != Size(float(w), float(h))) {
        view->setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    }
    impl_->renderer->setFramebufferSize(w, h);

    // Compared with the scene drawn after the main loop to notice the first frame of a new one.
    Scene* before = impl_->renderer->lastScene();
    DriverHeap& driver = GlRenderer::driverHeap();
    const double probeMs0 = driver.probeCpuMs();
    const double cpu0 = threadCpuMs(), wall0 = wallMs();
    director->mainLoop(director->getAnimationInterval());
    // The heap probe runs inside the frame and its own CPU time is taken off: 6.0 ms of thread
    // time with 0.5 ms of probing count as 5.5 ms. The wall time keeps it.
    const double cpuMs = threadCpuMs() - cpu0 - (driver.probeCpuMs() - probeMs0), frameMs = wallMs() - wall0;

    if (options_.measure) {
        // Counted before the sampling below, which needs the number of frames including this one.
        stats_.frames++;
        // A fair sample of at most kFrameSamples frames (reservoir sampling), so that a long run's
        // figures cost no more memory than a short one's.
        if (stats_.cpuMs.size() < kFrameSamples) {
            stats_.cpuMs.push_back(cpuMs);
        } else if (const std::size_t slot = impl_->sampling() % static_cast<std::size_t>(stats_.frames);
                   slot < kFrameSamples) {
            // The slot is drawn from 0 to frames - 1, so a frame is kept with a chance of 65536 /
            // frames. At frame 131072 half of the draws land inside the sample and replace an
            // entry there; the others are dropped.
            stats_.cpuMs[slot] = cpuMs;
        }
        stats_.cpuMsTotal += cpuMs;
        if (cpuMs > stats_.cpuMsMax) {
            stats_.cpuMsMax = cpuMs;
            Scene* drawn = impl_->renderer->lastScene();
            stats_.worstScene = drawn ? sceneName(drawn) : std::string("(none)");
            stats_.worstAtSeconds = director->getTotalTime();
        }
        const int calls = impl_->renderer->drawCalls();
        stats_.drawCallsTotal += calls;
        stats_.drawCallsMax = std::max(stats_.drawCallsMax, calls);
        stats_.quadsTotal += impl_->renderer->quads();
        // A switch: the longest frame from the one that built the next scene (it is pending after
        // that frame) to the first one that draws it is the hitch a player sees. The first scene
        // is built before any frame; its first frame is its switch.
        if (impl_->switchingTo) impl_->switchWorstMs = std::max(impl_->switchWorstMs, frameMs);
        Scene* now = impl_->renderer->lastScene();
        if (now && now != before) {
            // Say a 40 ms frame leaves the new scene pending and the next one, of 25 ms, draws it:
            // the first stores 40, the second keeps max(40, 25) and records 40 ms. A scene that
            // was never seen pending is recorded with its first drawn frame alone.
            const bool built = impl_->switchingTo == now;
            stats_.switches.push_back({sceneName(now), built ? impl_->switchWorstMs : frameMs});
            if (built) impl_->switchingTo = nullptr;
        }
        // Looked at after the check for a drawn scene, so that the switch just finished is
        // recorded before the next one starts. A scene already being followed does not start anew.
        if (Scene* pending = director->getPendingScene(); pending && pending != impl_->switchingTo) {
            impl_->switchingTo = pending;
            impl_->switchWorstMs = frameMs;
        }
#ifdef __GLIBC__
        const struct mallinfo2 heap = mallinfo2();
        const std::size_t inUse = heap.uordblks + heap.hblkhd;
        stats_.peakHeapBytes = std::max(stats_.peakHeapBytes, inUse);
        // Both counts are unsigned; the `std::min` stops the difference at 0 should more texture
        // bytes be counted than the heap holds.
        stats_.peakOwnHeapBytes =
            std::max(stats_.peakOwnHeapBytes, inUse - std::min(inUse, GlRenderer::textureBytes()));
        stats_.peakDriverHeapBytes = std::max(stats_.peakDriverHeapBytes, driver.bytes());
        // Computed with signs, because the texture and driver bytes together may exceed the heap
        // in use.
        stats_.peakGameHeapBytes =
            std::max(stats_.peakGameHeapBytes, static_cast<std::int64_t>(inUse) -
                                                   static_cast<std::int64_t>(GlRenderer::textureBytes()) -
                                                   driver.bytes());
        stats_.peakPixelBytes = std::max(stats_.peakPixelBytes, pixelMemoryInUse());
#endif
    }

    if (Scene* now = impl_->renderer->lastScene(); !options_.sceneShots.empty() && now && now != before) {
        const std::string name = sceneName(now);
        // The first showing of a scene gets its plain name and later ones a number: with the
        // prefix "shots/" a scene named Menu gives shots/Menu.png, then shots/Menu-2.png. The
        // prefix is joined as it stands, so a folder needs its own slash.
        const int shown = ++impl_->sceneShown[name];
        impl_->sceneShotFile =
            options_.sceneShots + name + (shown > 1 ? "-" + std::to_string(shown) : "") + ".png";
        // Waits a while in game time after the first drawn frame. If another scene is drawn before
        // then, its screenshot takes the place of this one.
        impl_->sceneShotAt = director->getTotalTime() + kSceneShotSeconds;
    }
    // The small margin absorbs rounding in the total time, which would otherwise put a screenshot
    // off by a frame.
    const bool sceneShotDue =
        impl_->sceneShotAt >= 0.0 && impl_->sceneShotAt <= director->getTotalTime() + 1e-6;
    const bool shotDue =
        sceneShotDue || (impl_->nextShot < options_.screenshots.size() &&
                         options_.screenshots[impl_->nextShot].seconds <= director->getTotalTime() + 1e-6);
    // Reading pixels back makes the CPU wait for the drawing, so it is done only when a picture is
    // due or frames are to be kept. It must come before the swap, after which the back buffer's
    // contents are undefined.
    if (options_.keepFrames || shotDue) {
        impl_->lastWidth = w;
        impl_->lastHeight = h;
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        impl_->lastFrame.resize(raw.size());
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            // GL delivers the bottom row first while pictures start at the top: row 0 of the
            // result comes from row h - 1.
            std::copy_n(&raw[static_cast<std::size_t>(h - 1 - y) * row], row,
                        &impl_->lastFrame[static_cast<std::size_t>(y) * row]);
        }
        // The alpha left in the frame buffer is a by-product of blending; without this, a saved
        // picture could come out partly transparent.
        for (std::size_t i = 3; i < impl_->lastFrame.size(); i += 4) impl_->lastFrame[i] = 255;
    }
    while (impl_->nextShot < options_.screenshots.size() &&
           options_.screenshots[impl_->nextShot].seconds <= director->getTotalTime() + 1e-6) {
        // The index moves on before the saving, so a picture that fails is not tried again;
        // `shotFailed` makes `run` return 1 instead. Several screenshots due by now share this one
        // frame.
        const auto& shot = options_.screenshots[impl_->nextShot++];
        if (!saveScreenshot(shot.file)) {
            reportError("cannot write the screenshot " + shot.file.string());
            impl_->shotFailed = true;
        }
    }
    if (sceneShotDue) {
        impl_->sceneShotAt = -1.0;
        if (!saveScreenshot(impl_->sceneShotFile)) {
            reportError("cannot write the screenshot " + impl_->sceneShotFile);
            impl_->shotFailed = true;
        }
    }
    // Heap growth during the swap belongs to the driver too, so the swap runs under its
    // measurement.
    driver.across([&] {
        SDL_GL_SwapWindow(impl_->window);
        // `startupMs` is negative until it has been measured, so this happens on the first drawn
        // frame alone.
        if (options_.measure && stats_.startupMs < 0.0) {
            glFinish();  // the first frame is on the screen, not only queued
            stats_.startupMs = wallMs() - gProgramStartMs;
        }
    });
    // The callback is cleared before it is called, so it runs once even if it leads to another
    // step.
    if (options_.firstFrameShown) std::exchange(options_.firstFrameShown, nullptr)();
    if (afterFrame_) afterFrame_();
    return !director->isEnded() && !impl_->quit;
}

// Sleeps until the next frame is due. Due times are added up from one another rather than from the
// present, so a sleep that lasts a little too long does not slow the game: at 60 frames a second,
// a frame due at 100 ms is followed by one due at 116.7 ms even if it ended at 105.
void SdlPlatform::paceFrame() {
    using clock = std::chrono::steady_clock;
    auto* director = Director::getInstance();
    const auto now = clock::now();
    if (kBrowser || !options_.pace || !director->isAnimating()) {
        // Keeps the due time at the present, so that no backlog builds up while pacing is off.
        impl_->nextFrame = now;
        return;
    }
    impl_->nextFrame += std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    if (impl_->nextFrame > now) {
        std::this_thread::sleep_until(impl_->nextFrame);
    } else if (now - impl_->nextFrame > std::chrono::milliseconds(250)) {
        // At 300 ms behind, the backlog is dropped. At 100 ms it is kept, and the next frames
        // follow without sleep until the schedule is met again.
        impl_->nextFrame = now;  // far behind (a long load): do not rush to catch up
    }
}

// Returns the program's exit status: 1 when a screenshot was not reached or could not be written,
// otherwise 0.
int SdlPlatform::run() {
    auto* director = Director::getInstance();
    // Loading may have taken long since the due time was last set; starting from now keeps it from
    // counting as lateness.
    impl_->nextFrame = std::chrono::steady_clock::now();
    while (step()) {
        // A negative `exitAfter` sets no limit.
        if (options_.exitAfter >= 0.0 && director->getTotalTime() + 1e-6 >= options_.exitAfter) break;
        if (!director->isAnimating()) {
            // With a null event SDL only waits and leaves what arrives in the queue, where the
            // next `step` finds it. The 100 ms limit lets the loop look at the game's state even
            // without events.
            SDL_WaitEventTimeout(nullptr, 100);
            // Time spent stopped must not count as being late once frames run again.
            impl_->nextFrame = std::chrono::steady_clock::now();
            continue;
        }
        paceFrame();
    }
    int status = 0;
    // The screenshots from this index on were never due; each is named, so that a run that stopped
    // early does not pass for a complete one.
    for (std::size_t i = impl_->nextShot; i < options_.screenshots.size(); ++i) {
        std::fprintf(stderr, "quillowen: screenshot %s at %.3f s not taken: the game stopped at %.3f s\n",
                     options_.screenshots[i].file.string().c_str(), options_.screenshots[i].seconds,
                     director->getTotalTime());
        status = 1;
    }
    if (impl_->shotFailed) status = 1;
    return status;
}

// Copies the last kept frame. When there is none it returns false and leaves the arguments as they
// were.
bool SdlPlatform::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (impl_->lastFrame.empty()) return false;
    rgba = impl_->lastFrame;
    width = impl_->lastWidth;
    height = impl_->lastHeight;
    return true;
}

bool SdlPlatform::saveScreenshot(const std::filesystem::path& file) const {
    if (impl_->lastFrame.empty()) return false;
    std::error_code ec;
    // A failure to create the folder is not looked at here; it shows when the file cannot be
    // written.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return image::writePng(file, impl_->lastFrame.data(), impl_->lastWidth, impl_->lastHeight);
}

int SdlPlatform::lastDrawCalls() const {
    return impl_->renderer ? impl_->renderer->drawCalls() : 0;
}
int SdlPlatform::lastQuads() const {
    return impl_->renderer ? impl_->renderer->quads() : 0;
}
// False until `launch` has set up the sound.
bool SdlPlatform::hasSoundDevice() const {
    return impl_->audio && impl_->audio->hasDevice();
}

const std::string& SdlPlatform::glVersion() const {
    return impl_->glVersion;
}

// Leaves out the parts for which nothing was measured; on systems without glibc the heap figures
// stay at zero and their lines are missing.
std::string SdlPlatform::statsReport() const {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(3);
    const auto& s = stats_;
    if (s.frames > 0) {
        // Sorted as a copy, so that the kept samples stay in place for further sampling.
        std::vector<double> sorted = s.cpuMs;
        std::sort(sorted.begin(), sorted.end());
        auto pct = [&](double p) {
            // The index is the share times the count, held to the last element: with 200 samples
            // the median is `sorted[100]`. The sample cannot be empty here, as the first measured
            // frame is always kept.
            return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()))];
        };
        out << "frames: " << s.frames << "\n"
            << "cpu ms per frame (update + draw submission): mean " << s.cpuMsTotal / s.frames << ", median "
            << pct(0.5) << ", p95 " << pct(0.95) << ", p99 " << pct(0.99) << ", max " << s.cpuMsMax << " (in "
            << s.worstScene << " at " << s.worstAtSeconds << " s)\n"
            << "draw calls per frame: mean " << static_cast<double>(s.drawCallsTotal) / s.frames << ", max "
            << s.drawCallsMax << "; quads per frame: mean " << static_cast<double>(s.quadsTotal) / s.frames
            << "\n";
    }
    double worst = 0.0;
    for (const auto& sw : s.switches) {
        out << "scene " << sw.scene << ": longest frame from its build to its first drawn frame " << sw.ms
            << " ms\n";
        worst = std::max(worst, sw.ms);
    }
    if (!s.switches.empty()) out << "longest scene switch: " << worst << " ms\n";
    if (s.startupMs >= 0.0) out << "start-up to the first frame on the screen: " << s.startupMs << " ms\n";
    out << "peak memory (VmHWM): " << peakResidentKb() << " kB\n";
    if (s.peakHeapBytes > 0)
        out << "peak heap in use: " << s.peakHeapBytes / 1024
            << " kB; the game's own (less the pictures handed to GL): " << s.peakOwnHeapBytes / 1024
            << " kB\n";
    if (s.peakDriverHeapBytes > 0)
        out << "the GL driver's own heap (what the heap grew by inside window and context creation, "
               "the renderer's start, draw submission and buffer swaps, less pictures): "
            << s.peakDriverHeapBytes / 1024
            << " kB at most; the game's own without it: " << s.peakGameHeapBytes / 1024
            << " kB at its peak; pixels decoding or composed for GL: " << s.peakPixelBytes / 1024
            << " kB at most\n";
    return out.str();
}

// Creates the folder as well as naming the file. An empty path means that there is no place to
// keep settings.
std::filesystem::path defaultSettingsFile() {
    std::filesystem::path base;
    // Only an absolute path is accepted; a relative one would depend on the folder the game was
    // started from.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        // A shared folder such as /tmp would let any user plant or read the file: memory it is.
        reportWarning(
            "no home folder (neither HOME nor XDG_CONFIG_HOME is set): settings are kept in memory "
            "for this run");
        return {};
    }
    const auto folder = base / "quillowen";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Reported, but the path is returned all the same.
    if (ec) reportError("cannot create the settings folder " + folder.string() + ": " + ec.message());
    return folder / "settings";
}

// Reads the highest resident size from Linux's process status; 0 where that file or line does not
// exist.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the six characters of the label; `atol` skips the blanks before
        // it and stops at the unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

}  // namespace eng
