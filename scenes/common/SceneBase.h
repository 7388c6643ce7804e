#pragma once
// The part of the scene skeleton every screen shares: the factory, the layout rule
// (`verticalOffset`), the bars above and below the design area, the touch and key listeners with
// the freeze rule, one drag at a time across fingers, buttons that do nothing once the scene is
// closing, and the clean-up and hand-over to the next scene.
//
// A screen derives from SceneBase (front end, restaurant) or StepScene (kitchen), implements
// `className()` and `init()`, and is built by `SceneBase::create<T>()`.
//
// Lifetime: a screen keeps plain pointers to its nodes (`eng::Sprite* board_`). They are borrowed
// views, valid because the tree holds every node and a screen never removes a node it points to
// (hiding it is the way to take it off the screen). Nodes made by `addSprite`, the background and
// the bars, and any node passed to `hold` are checked for it in debug and sanitizer builds
// (engine/Lifetime.h): removing or destroying one while the screen lives stops the program with a
// report naming its picture.

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Event.h"
#include "engine/Lifetime.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "scenes/common/DragDrop.h"

class SceneBase : public eng::Layer {
public:
    // The factory: an empty scene, one layer built by `init()`, given tag 1 and added to the scene.
    template <class T>
    static eng::Scene* create() {
        auto* scene = eng::Scene::create();
        auto* layer = eng::autoreleased(new T());
        beginSounds();
        static_cast<SceneBase*>(layer)->init();
        layer->setTag(1);
        scene->addChild(layer);
        return scene;
    }

    // The class name, as spelled in the event log and the simulator's trace.
    const char* className() const override = 0;

    bool isFrozen() const { return frozen; }
    bool isClosing() const { return closing_; }
    int getVerticalOffset() const { return verticalOffset; }

    // The screen's draggables, read-only: what a tool may ask of the running screen.
    const drag::DragBoard& draggables() const { return drags_; }
    // The buttons a touch would press now: every menu item that is shown and enabled in a menu that
    // is shown and enabled, in drawing order. Buttons a screen makes (an oven key: "key 3") carry
    // their name (`getName()`). A button pressed while the screen is closing does nothing.
    std::vector<const eng::MenuItem*> enabledButtons() const;

    static constexpr const char* kBarPicture = "gfx/FG.png";
    static constexpr float kCentreX = 568.f;
    static constexpr float kCentreY = 320.f;

protected:
    SceneBase() : eng::Layer(eng::NodeKind::ScreenLayer) {}
    ~SceneBase() override;
    // Builds the whole screen; called once by the factory.
    virtual void init() = 0;

    // --- creation
    // The common start of a screen's creation: the event log with the class name, the touch and
    // key listeners, `frozen` false and `nextScene` 0, `verticalOffset`, and the background (added
    // at z 0) with the bars above and below it (created and placed, not added).
    void beginCreation(const std::string& backgroundPicture);

    // --- layout
    // int((visible height - 640) * 0.5), truncated toward zero.
    static int computeVerticalOffset(float visibleHeight);
    // Computes `verticalOffset` from the director's visible size.
    void computeVerticalOffset();
    // A design point with y offset: (x, verticalOffset + y).
    eng::Vec2 at(int x, int y) const {
        return {static_cast<float>(x), static_cast<float>(verticalOffset + y)};
    }
    eng::Vec2 at(float x, float y) const { return {x, static_cast<float>(verticalOffset) + y}; }
    float oy(float y) const { return static_cast<float>(verticalOffset) + y; }
    // Creates the background at (568, 320) + offset and the two bars touching its top and bottom
    // edges. Adds nothing: see `addBackground` and `addBars`.
    void createBackgroundAndBars(const std::string& backgroundPicture);
    void placeBackgroundAndBars();
    void addBars(int zOrder);
    // Creates, places and adds a sprite at `position` (already offset) with z-order `z`; the screen
    // holds it (see `hold`).
    eng::Sprite* addSprite(const std::string& picture, eng::Vec2 position, int z = 0);
    // Pictures the screen shows only later (confetti, a result's text, an icon swapped in), asked for
    // while it is built so that they are loaded with the rest before its first frame.
    static void picturesShownLater(std::initializer_list<std::string> pictures);
    // The numbered pictures `format` with first..last ("gfx/Finish/%d.png", 1, 10).
    static void picturesShownLater(const char* format, int first, int last);
    // Sound effects the screen plays (names as GlobalVar plays them: "sfx/touch"), asked for while
    // it is built, before it plays them, so that they are decoded ahead and their first play does
    // not wait for a decode.
    static void soundsPlayedHere(std::initializer_list<const char*> sounds);
    // A table of sound names (null entries stand for none).
    static void soundsPlayedHere(std::span<const char* const> sounds);
    // The numbered sounds `format` with first..last ("sfx/result_%d", 1, 5).
    static void soundsPlayedHere(const char* format, int first, int last);
    // Marks `node` as held by this screen through a plain pointer, for the lifetime check; returns
    // it, so a member can be set and held in one line.
    template <class T>
    T* hold(T* node) {
        if constexpr (eng::kLifetimeChecks) eng::holdNode(node, this, className());
        return node;
    }

    // --- listeners
    // A one-by-one touch listener with swallowing, bound to the handlers below through the freeze
    // rule, and a keyboard listener bound to `onKeyPressed`.
    void registerTouchListener();
    void registerKeyboardListener();

    // The screen's touch handling; by default, its draggables' (every touch is taken, even one that
    // takes nothing). `touchBegan` returns whether the screen takes the touch. A screen with a
    // gesture of its own overrides these and calls them for its draggables.
    virtual bool touchBegan(eng::Touch* touch) {
        drags_.touchBegan(touch->location);
        return true;
    }
    virtual void touchMoved(eng::Touch* touch) { drags_.touchMoved(touch->location); }
    virtual void touchEnded(eng::Touch* touch) { drags_.touchEnded(touch->location); }
    // Whether the screen holds something (a dragged object) right now. The touch during whose
    // handler this becomes true is the one drag: until it ends, other touches are declined and
    // their moves and ends ignored. A touch that holds nothing blocks nobody.
    virtual bool isHolding() const { return drags_.isHolding(); }
    // The draggables the screen declares (in `buildScene`, or anew for a sub-step).
    drag::DragBoard& drags() { return drags_; }
    // The touch that holds the drag, or -1.
    int holdingTouchId() const { return holdingTouch_; }
    // Whether touches are declined now (frozen, closing, or a popup open).
    virtual bool declinesTouches() const { return frozen || closing_; }
    virtual void onKeyPressed(eng::KeyCode key) { (void)key; }

    // --- buttons
    // An image button whose callback does nothing once the scene is closing.
    eng::MenuItemImage* makeButton(const std::string& normal, const std::string& pressed,
                                   std::function<void(eng::MenuItem*)> callback);
    // Wraps a handler so that it does nothing once the scene is closing.
    std::function<void(eng::MenuItem*)> guarded(std::function<void(eng::MenuItem*)> callback);

    // --- popups
    // A popup's panel or button slides to the design point `to` (offset added), overshooting a little
    // at the end; whatever it was doing before stops.
    void slidePopupPart(eng::Node* node, eng::Vec2 to, double seconds);

    // --- freezing
    void freeze() { frozen = true; }
    virtual void unfreeze() { frozen = false; }

    // --- closing
    // Marks the scene as closing: from now on buttons, the back key and touches do nothing.
    // Returns false when it was closing already (the caller then does nothing).
    bool beginClosing();
    // Stops the layer's actions and every sound effect.
    void stopLayerAndEffects();
    // Replaces the running scene with the scene registered as `className`, through a fade of
    // `fadeSeconds` (0 or less: at once). A scene not built yet is reported and the closing is
    // undone, so the screen stays usable.
    void handOverTo(const std::string& className, float fadeSeconds);
    static bool sceneExists(const std::string& className);

    bool frozen = false;
    int nextScene = 0;
    int verticalOffset = 0;
    eng::Sprite* background = nullptr;
    eng::Sprite* fgTop = nullptr;
    eng::Sprite* fgBottom = nullptr;

private:
    // The sounds asked for from now on are the new screen's.
    static void beginSounds();
    bool handleTouchBegan(eng::Touch* touch);
    void handleTouchMoved(eng::Touch* touch);
    void handleTouchEnded(eng::Touch* touch);
    bool closing_ = false;
    int holdingTouch_ = -1;
    drag::DragBoard drags_;
};

// The node as a screen's layer, or null: one comparison, for tools that look at the running
// screen each frame (a screen's layer is the only one of its kind).
inline const SceneBase* asSceneBase(const eng::Node* node) {
    return node && node->nodeKind() == eng::NodeKind::ScreenLayer ? static_cast<const SceneBase*>(node)
                                                                  : nullptr;
}
inline SceneBase* asSceneBase(eng::Node* node) {
    return node && node->nodeKind() == eng::NodeKind::ScreenLayer ? static_cast<SceneBase*>(node) : nullptr;
}
