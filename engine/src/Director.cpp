/*
 * Runs the frame loop: swaps scenes, hands queued input to listeners, advances the scenes and has
 * the result drawn. Replacements wait in pending_ and input in input_ until mainLoop takes them
 * up, so a handler can ask for a new scene while its own is still in use. During a fade the
 * leaving scene stays in outgoing_ beside running_; both are advanced, input is dropped and a
 * further replacement waits. InputDispatch keeps the current touches and the listeners that
 * claimed them from frame to frame. It lives outside the Director, so resetInstance has to empty
 * it as well.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/Log.h"

namespace eng {

// --- render view

void RenderView::setDesignResolutionSize(float width, float height, Policy) {
    design_ = {width, height};
}

// Keeps the design width and derives the height from the frame's shape. A design width of 720 on a
// 1080 x 2340 frame gives a scale of 1.5 and a height of 1560. Until a frame size is set, the
// design size is returned.
Size RenderView::getVisibleSize() const {
    if (frameSize_.width <= 0.f) return design_;
    const float scale = frameSize_.width / design_.width;
    // A small tolerance keeps exact ratios from rounding up by float noise.
    return {design_.width, std::ceil(frameSize_.height / scale - 1e-3f)};
}

// Pixels count down from the top and design units up from the bottom, hence the flipped y. With
// 720 units across a 1080 x 2340 frame, pixel (540, 0) becomes (360, 1560).
Vec2 RenderView::pixelToDesign(Vec2 pixel) const {
    const float scale = frameSize_.width > 0.f ? design_.width / frameSize_.width : 1.f;
    return {pixel.x * scale, (frameSize_.height - pixel.y) * scale};
}

// --- input dispatch

class InputDispatch {
public:
    // Records that a listener accepted a touch and is to get its later events. The reference keeps
    // the listener alive until then; scene is compared with the running scene before delivery.
    struct Claim {
        int touchId;
        RefPtr<EventListener> listener;
        Scene* scene;
    };
    std::vector<Claim> claims;
    std::map<int, Touch> touches;

    // Listeners of `scene` in priority order: the node drawn on top first. Only the nodes holding
    // listeners are looked at, so a touch costs the same in a large tree as in a small one.
    static std::vector<RefPtr<EventListener>> listenersOf(Scene* scene, EventListener::Type type) {
        std::vector<std::vector<Node*>> paths;
        for (Node* holder : Node::nodesWithListeners()) {
            std::vector<Node*> path = pathFromRoot(holder);
            // A holder outside the running scene, in a detached tree for instance, has another
            // root and is passed over.
            if (path.front() == scene) paths.push_back(std::move(path));
        }
        std::sort(paths.begin(), paths.end(), drawnBefore);
        std::vector<RefPtr<EventListener>> out;
        for (const auto& path : paths) {
            for (const auto& l : path.back()->getEventListeners()) {
                if (l->type() == type) out.push_back(l);
            }
        }
        // Sorting puts what is drawn first in front; reversing gives the topmost node the first
        // say. Within one node, listeners later in its list then come first.
        std::reverse(out.begin(), out.end());
        return out;
    }

    // Asked again right before each delivery, because a handler called earlier in the same round
    // may have disabled a listener or taken its node out of the scene.
    static bool stillInScene(EventListener* l, Scene* scene) {
        return l->isEnabled() && l->owner() && l->owner()->getScene() == scene;
    }

private:
    // The node's ancestors from its root down to it; a stencil's subtree, drawn apart from the
    // children, holds no listeners that count (the path then starts at the stencil).
    static std::vector<Node*> pathFromRoot(Node* node) {
        std::vector<Node*> path{node};
        for (Node* parent = node->getParent(); parent; parent = parent->getParent()) {
            if (parent->getStencil() == path.back() && !isChild(parent, path.back())) break;
            path.push_back(parent);
        }
        std::reverse(path.begin(), path.end());
        return path;
    }
    static bool isChild(Node* parent, Node* node) {
        const auto& children = parent->getChildren();
        return std::any_of(children.begin(), children.end(), [&](const auto& c) { return c.get() == node; });
    }
    // Drawing order: children with z < 0, the node, children with z >= 0; siblings by (z, arrival).
    static bool drawnBefore(const std::vector<Node*>& a, const std::vector<Node*>& b) {
        // Skips the shared ancestors. The first nodes that differ have the same parent, so their z
        // and arrival decide for everything below them.
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        // std::sort needs a node not to come before itself.
        if (i == a.size() && i == b.size()) return false;
        if (i == a.size()) return b[i]->getLocalZOrder() >= 0;  // a holds b
        if (i == b.size()) return a[i]->getLocalZOrder() < 0;   // b holds a
        if (a[i]->getLocalZOrder() != b[i]->getLocalZOrder())
            return a[i]->getLocalZOrder() < b[i]->getLocalZOrder();
        return a[i]->getArrivalOrder() < b[i]->getArrivalOrder();
    }
};

namespace {
InputDispatch& dispatch() {
    static InputDispatch d;
    return d;
}
Director*& instanceSlot() {
    static Director* d = nullptr;
    return d;
}
SurfaceAttributes& surface() {
    static SurfaceAttributes s;
    return s;
}
}  // namespace

void Application::setSurfaceAttributes(SurfaceAttributes attributes) {
    surface() = attributes;
}
SurfaceAttributes Application::getSurfaceAttributes() {
    return surface();
}

Director* Director::getInstance() {
    if (!instanceSlot()) instanceSlot() = new Director();
    return instanceSlot();
}

// The slot is emptied after the scenes and the pool, so destructors that run here still get this
// Director from getInstance and do not create another.
void Director::resetInstance() {
    Director* d = instanceSlot();
    if (!d) return;
    dispatch().claims.clear();
    dispatch().touches.clear();
    d->pending_ = {};
    d->outgoing_.reset();
    d->running_.reset();
    drainAutoreleasePool();
    instanceSlot() = nullptr;
    delete d;
}

std::unique_ptr<RenderView> Director::createRenderView(const std::string& name) {
    if (!viewFactory_) return nullptr;
    return viewFactory_(name);
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size(kDesignWidth, kDesignHeight);
}

// --- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    if (sceneStarted_) sceneStarted_(scene);
}

void Director::replaceScene(Scene* scene) {
    requestReplacement(scene, false, 0.f);
}

void Director::replaceSceneWithFade(Scene* scene, float duration) {
    requestReplacement(scene, true, duration);
}

// Only notes the wish; applyPending carries it out. The first request wins, and one made while the
// leaving scene is being advanced is dropped, since that scene has already been replaced.
void Director::requestReplacement(Scene* scene, bool withFade, float duration) {
    if (!scene) return;
    if (outgoing_ && updatingScene_ == outgoing_.get()) {
        logInfo("a replacement asked for by a leaving scene is ignored");
        return;
    }
    if (pending_.scene) {
        reportError("a second scene replacement was asked for before the first took effect; it is ignored");
        return;
    }
    pending_.scene = scene;
    pending_.withFade = withFade;
    pending_.fade = duration;
}

void Director::applyPending() {
    if (!pending_.scene || outgoing_) return;  // during a fade, a replacement waits for its end
    Pending p = std::move(pending_);
    // Emptied before the new scene starts, so that a replacement asked for by the start callback
    // is accepted and not taken for a second one.
    pending_ = {};
    // Listeners of the old scene get nothing more of the touches they claimed.
    dispatch().claims.clear();
    if (p.withFade && p.fade > 0.f && running_) {
        // Takes hold of the old scene before running_ is overwritten, which would otherwise
        // release it.
        outgoing_ = running_;
        running_ = p.scene;
        fadeElapsed_ = 0.0;
        fadeDuration_ = p.fade;
    } else {
        running_ = p.scene;  // the old scene is destroyed here
    }
    startScene(running_.get());
}

void Director::startScene(Scene* scene) {
    if (sceneStarted_) sceneStarted_(scene);
}

// --- input

void Director::queueTouchBegan(int id, Vec2 p) {
    input_.push_back({InputEvent::Kind::Began, id, p, KeyCode::Unknown});
}
void Director::queueTouchMoved(int id, Vec2 p) {
    input_.push_back({InputEvent::Kind::Moved, id, p, KeyCode::Unknown});
}
void Director::queueTouchEnded(int id, Vec2 p) {
    input_.push_back({InputEvent::Kind::Ended, id, p, KeyCode::Unknown});
}
void Director::queueTouchCancelled(int id, Vec2 p) {
    input_.push_back({InputEvent::Kind::Cancelled, id, p, KeyCode::Unknown});
}
void Director::queueKeyPressed(KeyCode key) {
    input_.push_back({InputEvent::Kind::KeyPressed, 0, {}, key});
}
void Director::queueKeyReleased(KeyCode key) {
    input_.push_back({InputEvent::Kind::KeyReleased, 0, {}, key});
}

void Director::deliverInput() {
    if (input_.empty()) return;  // most frames: no queue to take over (a deque allocates when made)
    std::deque<InputEvent> events;
    // Events queued by a handler land in the emptied input_ and wait for the next frame; the list
    // being walked does not change.
    events.swap(input_);
    InputDispatch& d = dispatch();
    for (const InputEvent& e : events) {
        Scene* scene = running_.get();
        // No input during a transition or when no scene runs; a replacement asked for by a
        // handler takes effect next frame, so later events of this frame still go to this scene.
        if (!scene || outgoing_) {
            d.claims.clear();
            d.touches.clear();
            continue;
        }
        // Holds the scene in case a handler releases it during delivery.
        RefPtr<Scene> keepScene(scene);
        switch (e.kind) {
            case InputEvent::Kind::Began: {
                Touch& t = d.touches[e.id];
                t = Touch{e.id, e.point, e.point, e.point};
                // A second began with the same id starts the touch over, without claims left from
                // the first.
                std::erase_if(d.claims, [&](const InputDispatch::Claim& c) { return c.touchId == e.id; });
                for (auto& l : InputDispatch::listenersOf(scene, EventListener::Type::Touch)) {
                    if (!InputDispatch::stillInScene(l.get(), scene)) continue;
                    auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
                    if (!tl->onTouchBegan) continue;
                    // Each listener gets its own copy, so one that alters the touch does not
                    // affect the next.
                    Touch copy = t;
                    if (tl->onTouchBegan(&copy)) {
                        // Accepting the began is what earns a listener the later events of this
                        // touch. One that swallows also keeps the began from the nodes below it.
                        d.claims.push_back({e.id, l, scene});
                        if (tl->isSwallowTouches()) break;
                    }
                }
                break;
            }
            case InputEvent::Kind::Moved:
            case InputEvent::Kind::Ended:
            case InputEvent::Kind::Cancelled: {
                auto found = d.touches.find(e.id);
                if (found == d.touches.end()) break;  // its began was never delivered
                Touch& t = found->second;
                t.previousLocation = t.location;
                t.location = e.point;
                // Handlers may change the claims while they run, so the loop below walks a
                // separate list.
                std::vector<InputDispatch::Claim> claims;
                for (const auto& c : d.claims) {
                    if (c.touchId == e.id) claims.push_back(c);
                }
                if (e.kind != InputEvent::Kind::Moved) {
                    std::erase_if(d.claims, [&](const InputDispatch::Claim& c) { return c.touchId == e.id; });
                }
                // Copied before the entry is erased, since t refers into the map. Claims and touch
                // are gone before the handlers of an ended or cancelled touch run.
                const Touch copyBase = t;
                if (e.kind != InputEvent::Kind::Moved) d.touches.erase(found);
                for (auto& c : claims) {
                    if (c.scene != scene || !InputDispatch::stillInScene(c.listener.get(), scene)) continue;
                    auto* tl = static_cast<EventListenerTouchOneByOne*>(c.listener.get());
                    Touch copy = copyBase;
                    if (e.kind == InputEvent::Kind::Moved && tl->onTouchMoved) tl->onTouchMoved(&copy);
                    if (e.kind == InputEvent::Kind::Ended && tl->onTouchEnded) tl->onTouchEnded(&copy);
                    if (e.kind == InputEvent::Kind::Cancelled && tl->onTouchCancelled)
                        tl->onTouchCancelled(&copy);
                }
                break;
            }
            case InputEvent::Kind::KeyPressed:
            case InputEvent::Kind::KeyReleased: {
                // Keys are not claimed or swallowed: each enabled listener of the scene hears
                // them, topmost first.
                for (auto& l : InputDispatch::listenersOf(scene, EventListener::Type::Keyboard)) {
                    if (!InputDispatch::stillInScene(l.get(), scene)) continue;
                    auto* kl = static_cast<EventListenerKeyboard*>(l.get());
                    if (e.kind == InputEvent::Kind::KeyPressed && kl->onKeyPressed) kl->onKeyPressed(e.key);
                    if (e.kind == InputEvent::Kind::KeyReleased && kl->onKeyReleased)
                        kl->onKeyReleased(e.key);
                }
                break;
            }
        }
    }
}

// --- frame

void Director::mainLoop(double dt) {
    if (ended_) return;
    if (!animating_) {
        // Input that arrives while the animation is paused is thrown away, so it does not come in
        // a burst on resuming.
        input_.clear();
        return;
    }
    // Swapping comes first, so that the frame's input and update already go to the new scene.
    applyPending();
    deliverInput();

    insideUpdate_ = true;
    ++updateSerial_;
    if (outgoing_) {
        RefPtr<Scene> out = outgoing_;
        // Tells requestReplacement which scene a call comes from. The local reference keeps that
        // scene alive until its advance returns.
        updatingScene_ = out.get();
        out->advance(dt, updateSerial_);
    }
    if (running_) {
        RefPtr<Scene> in = running_;
        updatingScene_ = in.get();
        in->advance(dt, updateSerial_);
    }
    updatingScene_ = nullptr;
    insideUpdate_ = false;
    totalTime_ += dt;

    float black = 0.f;
    Scene* shown = running_.get();
    if (outgoing_) {
        fadeElapsed_ += dt;
        // The tolerance lets a fade whose frame steps add up to a hair under its duration end on
        // the expected frame.
        if (fadeElapsed_ + 1e-9 >= fadeDuration_) {
            outgoing_.reset();  // the fade is over: the leaving scene goes
        } else {
            const double t = fadeElapsed_ / fadeDuration_;
            // Darkens over the first half and clears over the second. For a 1 s fade, 0.25 s gives
            // 0.5 over the old scene, 0.5 s gives full black as the new one takes over, and 0.75 s
            // gives 0.5 again.
            black = static_cast<float>(t < 0.5 ? t * 2.0 : (1.0 - t) * 2.0);
            if (t < 0.5) shown = outgoing_.get();
        }
    }
    if (renderer_ && shown) renderer_->drawFrame(shown, black);
    // Comes last, so that objects made during this frame stay usable until it has been drawn.
    drainAutoreleasePool();
}

}  // namespace eng
