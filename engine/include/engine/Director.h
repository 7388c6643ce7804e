#pragma once
// The director: runs one scene at a time, replaces it at once or through a fade, owns the frame
// loop's order and the queue of input.
//
// One frame (`mainLoop(dt)`):
//   1. apply a pending scene replacement;
//   2. deliver queued input in arrival order (dropped during a transition or while stopped);
//   3. advance actions, schedules and particles of the running scene(s) by dt;
//   4. draw through the attached renderer, if any;
//   5. drain the autorelease pool.
// A replacement asked for during a frame takes effect at the start of the next one. During a fade
// both scenes advance; the outgoing one is drawn until the middle (black), the incoming one after;
// neither gets input. A replacement asked by the outgoing scene during the fade is ignored; one
// asked by the incoming scene (or from outside) waits for the fade's end. The outgoing scene is
// destroyed when the fade ends; a replacement at once destroys the old scene in the frame it takes
// effect.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace eng {

// The design area every screen is laid out in: always this wide; this high on the reference
// screen (a taller or shorter screen shows more or less of it, centred).
inline constexpr float kDesignWidth = 1136.f;
inline constexpr float kDesignHeight = 640.f;

// The window or surface the game is drawn in.
class RenderView {
public:
    enum class Policy { FixedWidth };
    explicit RenderView(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize) {}
    virtual ~RenderView() = default;
    const std::string& getName() const { return name_; }
    // The screen in pixels.
    Size getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(Size size) { frameSize_ = size; }
    // Fixed width: visible size = (design width, ceil(frame height / (frame width / design width))).
    void setDesignResolutionSize(float width, float height, Policy policy);
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const;
    // Pixel (top-left origin, y down) to design coordinates (y up).
    Vec2 pixelToDesign(Vec2 pixel) const;

private:
    std::string name_;
    Size frameSize_;
    Size design_{kDesignWidth, kDesignHeight};
};

// What a drawing backend implements. `drawFrame` gets the scene to show and the fade's black level.
class Renderer {
public:
    virtual ~Renderer() = default;
    // `fadeBlack` 0..1: the black overlay of a fade transition (0 without one).
    virtual void drawFrame(Scene* scene, float fadeBlack) = 0;
};

// Creates the render view when the game asks for one (the backend's window or a headless view).
using RenderViewFactory = std::function<std::unique_ptr<RenderView>(const std::string& name)>;

// Surface attributes the game asks for before the surface exists (bits per channel).
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Director {
public:
    static Director* getInstance();
    // Destroys the scenes, input queue, views and state (tests and tools between runs).
    static void resetInstance();

    // --- view
    RenderView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<RenderView> view) { view_ = std::move(view); }
    // Asks the backend to create a view (null when none is installed).
    std::unique_ptr<RenderView> createRenderView(const std::string& name);
    void setRenderViewFactory(RenderViewFactory factory) { viewFactory_ = std::move(factory); }
    Size getVisibleSize() const;
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // --- scenes
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void replaceSceneWithFade(Scene* scene, float duration);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return outgoing_ != nullptr; }
    bool hasPendingReplacement() const { return pending_.scene != nullptr; }
    // The scene that replaces the running one at the start of the next frame, if any.
    Scene* getPendingScene() const { return pending_.scene.get(); }
    // Whether `scene` is one the director currently advances.
    bool isSceneRunning(const Scene* scene) const {
        return scene && (scene == running_.get() || scene == outgoing_.get());
    }

    // --- frame loop
    void mainLoop(double dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }
    double getTotalTime() const { return totalTime_; }
    unsigned long long getUpdateSerial() const { return updateSerial_; }
    bool isInsideUpdate() const { return insideUpdate_; }

    // --- input (queued; delivered at the next frame)
    void queueTouchBegan(int id, Vec2 designPoint);
    void queueTouchMoved(int id, Vec2 designPoint);
    void queueTouchEnded(int id, Vec2 designPoint);
    void queueTouchCancelled(int id, Vec2 designPoint);
    void queueKeyPressed(KeyCode key);
    void queueKeyReleased(KeyCode key);

    // --- services
    TextureCache* getTextureCache() { return &textures_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Called whenever a scene starts running (at the start of its transition, if any).
    void setSceneStartedHook(std::function<void(Scene*)> hook) { sceneStarted_ = std::move(hook); }

private:
    Director() = default;
    struct InputEvent {
        enum class Kind { Began, Moved, Ended, Cancelled, KeyPressed, KeyReleased } kind;
        int id = 0;
        Vec2 point;
        KeyCode key = KeyCode::Unknown;
    };
    struct Pending {
        RefPtr<Scene> scene;
        float fade = 0.f;
        bool withFade = false;
    };
    void requestReplacement(Scene* scene, bool withFade, float duration);
    void applyPending();
    void deliverInput();
    void startScene(Scene* scene);

    std::unique_ptr<RenderView> view_;
    RenderViewFactory viewFactory_;
    float contentScale_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;

    RefPtr<Scene> running_;
    RefPtr<Scene> outgoing_;
    Pending pending_;
    double fadeElapsed_ = 0.0;
    double fadeDuration_ = 0.0;
    Scene* updatingScene_ = nullptr;

    std::deque<InputEvent> input_;
    bool animating_ = true;
    bool ended_ = false;
    bool insideUpdate_ = false;
    double totalTime_ = 0.0;
    unsigned long long updateSerial_ = 0;

    TextureCache textures_;
    Renderer* renderer_ = nullptr;
    std::function<void(Scene*)> sceneStarted_;

    friend class InputDispatch;
};

// The application delegate's base: the backend calls these at the platform's life-cycle points.
class Application {
public:
    virtual ~Application() = default;
    // Before the surface is created.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The attributes the delegate asked for, in the order it set them.
    static void setSurfaceAttributes(SurfaceAttributes attributes);
    static SurfaceAttributes getSurfaceAttributes();
};

}  // namespace eng
