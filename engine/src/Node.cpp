/*
 * Keeps the scene tree: parents hold counted references to their children in z-order, and children
 * point back with a plain pointer. Each node also owns its actions, schedules and event listeners.
 * Setters mark the local transform as out of date, and it is computed again when next asked for;
 * world transforms are multiplied up the parent chain. advanceActionsAndSchedules drives the timed
 * work of one node, and much of the code here copies lists or holds references because the
 * callbacks it runs may change the tree, the actions or the schedules.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "LifetimeCheck.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Scene.h"

namespace eng {

namespace {
// Source of the arrival_ numbers: adding a child or changing a z-order takes the next one, so a
// later arrival has a higher number.
unsigned long long g_arrival = 0;
// A function-local static is built on first use, so a node made during static initialisation
// already finds it ready.
std::vector<Node*>& listenerHolders() {
    static std::vector<Node*> holders;
    return holders;
}
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
}  // namespace

Node* Node::create() {
    return autoreleased(new Node());
}

Node::Node() = default;

Node::Node(NodeKind kind) : kind_(kind) {}

// Children, actions and listeners may outlive the node when something else holds them, so their
// links to it are cut here. Actions are marked finished, which makes advancing skip them, but
// their stop() is not called. The listeners are cleared before updateListenerSlot, which gives up
// the slot only when the list is empty.
Node::~Node() {
    if constexpr (kLifetimeChecks) lifetime_check::nodeDestroyed(this);
    for (auto& a : actions_) a->finished = true;
    for (auto& child : children_) child->parent_ = nullptr;
    for (auto& l : listeners_) l->setOwner(nullptr);
    listeners_.clear();
    updateListenerSlot();
}

// Like the setters below, marks the cached matrix as stale. Any new setter for a value that
// nodeToParentTransform reads must do the same, or the old matrix stays in use.
void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}
void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}
void Node::setContentSize(Size size) {
    contentSize_ = size;
    transformDirty_ = true;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}
// Positive angles turn clockwise when y points up: at 90 degrees the point (1, 0) goes to (0, -1).
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// Setting the value it already has keeps the node's place among its siblings; a real change puts
// it behind those already at the new z-order in the list, as if newly added.
void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    if (!parent_) {
        zOrder_ = z;
        arrival_ = ++g_arrival;
        return;
    }
    Node* parent = parent_;
    // The parent's list may hold the last reference, and the erase below drops it.
    RefPtr<Node> keep(this);
    auto& siblings = parent->children_;
    // Taken out before zOrder_ changes, because insertChildSorted searches a list that must still
    // be in order.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    zOrder_ = z;
    arrival_ = ++g_arrival;
    parent->insertChildSorted(this);
}

// Needs children_ sorted by z-order. With siblings at 0, 1, 1, 5 a new child at 1 goes between the
// second 1 and the 5.
void Node::insertChildSorted(Node* child) {
    // The newest arrival goes after every sibling with the same or lower z-order.
    auto it = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                               [](int z, const RefPtr<Node>& n) { return z < n->zOrder_; });
    children_.insert(it, RefPtr<Node>(child));
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    child->tag_ = tag;
    addChild(child, zOrder);
}

// Adding a child that has a parent moves it here. The detach passes false, so its actions and
// schedules carry on, and the reference held meanwhile keeps it alive between the two lists.
void Node::addChild(Node* child, int zOrder) {
    if (!child || child == this) return;
    RefPtr<Node> keep(child);
    if (child->parent_) child->parent_->detachChild(child, false);
    child->zOrder_ = zOrder;
    child->arrival_ = ++g_arrival;
    child->parent_ = this;
    insertChildSorted(child);
}

void Node::detachChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    RefPtr<Node> keep(child);
    if constexpr (kLifetimeChecks) {
        if (cleanupChild) lifetime_check::nodeRemoved(child);
    }
    // Runs while parent_ is still set, so the stop() of an action can still reach the tree above
    // the child.
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    // Searched for again, since the stop() calls made by cleanup may have changed children_ and
    // left the first iterator stale.
    children_.erase(std::find(children_.begin(), children_.end(), child));
}

void Node::removeChild(Node* child) {
    detachChild(child, true);
}

void Node::removeChildByTag(int tag) {
    if (Node* c = getChildByTag(tag)) removeChild(c);
}

void Node::removeAllChildren() {
    // Iterates over a copy, as each removal changes children_.
    auto children = children_;
    for (auto& c : children) removeChild(c.get());
}

// The parent's reference may be the last one, so the node may no longer exist when this returns.
void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// Stops the actions and schedules of the whole subtree. The stencil needs its own call because it
// is not in children_. Listeners stay registered: a node that is added again later still has them,
// but not its actions.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    if (Node* stencil = getStencil()) stencil->cleanup();
    auto children = children_;
    for (auto& c : children) c->cleanup();
}

// Looks at direct children only; if several share the tag, the first in z-order is returned.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

// Climbs to the root and returns null when that is not a scene, as in a subtree not yet added to
// one.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->kind_ == NodeKind::Scene ? static_cast<Scene*>(const_cast<Node*>(n)) : nullptr;
}

bool Node::isRunning() const {
    return Director::getInstance()->isSceneRunning(getScene());
}

Transform Node::nodeToParentTransform() const {
    // Most nodes stand still: their transform is worked out again only after a setter ran.
    if (!transformDirty_) return localTransform_;
    const float r = rotation_ * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    Transform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // Places the anchor point, after scaling and rotation, exactly at position_. For a 40 x 20
    // node with anchor (0.5, 0.5) at (100, 50), scaled by 2 and not rotated, the anchor is (20,
    // 10) and the origin lands at (100 - 40, 50 - 20) = (60, 30).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    localTransform_ = t;
    transformDirty_ = false;
    return t;
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    // Each parent's matrix goes on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// In the parent's coordinates, and for the node's own content size: children that stick out are
// not counted.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    action->finished = false;
    // The action first advances in the next update: started while the serial is 41, it waits for
    // 42. Otherwise one started from a callback could be charged time that passed before it began.
    action->firstUpdate = Director::getInstance()->getUpdateSerial() + 1;
    action->startWithTarget(this);
    actions_.emplace_back(action);
    return action;
}

void Node::stopAllActions() {
    // The list is emptied before any stop() runs, so an action started from there goes into the
    // fresh list and is not stopped with the old ones.
    auto actions = std::move(actions_);
    actions_.clear();
    for (auto& a : actions) {
        if (!a->finished) {
            a->finished = true;
            a->stop();
        }
    }
}

void Node::stopAction(Action* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    // The list may hold the last reference. The action leaves the list and is marked finished
    // before stop(), so a nested call to stop it does nothing.
    RefPtr<Action> keep(action);
    actions_.erase(it);
    if (!action->finished) {
        action->finished = true;
        action->stop();
    }
}

void Node::stopActionByTag(int tag) {
    for (auto& a : actions_) {
        if (a->getTag() == tag) {
            stopAction(a.get());
            // Must leave at once: stopAction has erased an element from the list being walked.
            return;
        }
    }
}

int Node::getNumberOfRunningActions() const {
    int n = 0;
    for (const auto& a : actions_) n += a->finished ? 0 : 1;
    return n;
}

// --- schedules

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // Drops the earlier schedule of this key, so lookups by key find a single entry. An interval
    // of zero or less means a call in every update, starting with the next one.
    unschedule(key);
    Schedule s;
    s.key = key;
    s.callback = std::move(callback);
    s.interval = interval;
    s.firstUpdate = Director::getInstance()->getUpdateSerial() + 1;
    schedules_.push_back(std::move(s));
}

void Node::unschedule(const std::string& key) {
    std::erase_if(schedules_, [&](const Schedule& s) { return s.key == key; });
}

void Node::unscheduleAll() {
    schedules_.clear();
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(schedules_.begin(), schedules_.end(), [&](const Schedule& s) { return s.key == key; });
}

void Node::advanceActionsAndSchedules(double dt, unsigned long long updateSerial) {
    // advance returns the time left over once the action is done, and a negative value while it
    // still runs. The finished flag is tested again afterwards because the action's callbacks may
    // have stopped it, in which case it has already left the list.
    auto advanceOne = [&](Action* a) {
        if (a->finished || a->firstUpdate > updateSerial) return;
        const double left = a->advance(dt);
        if (left >= 0.0 && !a->finished) {
            a->finished = true;
            auto it = std::find(actions_.begin(), actions_.end(), a);
            if (it != actions_.end()) actions_.erase(it);
        }
    };
    if (actions_.size() == 1) {
        // The usual case: the one action held while it runs (its callbacks may stop it).
        const RefPtr<Action> only = actions_.front();
        advanceOne(only.get());
    } else if (!actions_.empty()) {
        // A snapshot: callbacks may start or stop actions of this node. Kept on a stack shared by
        // all nodes (an action's callback can advance another scene's nodes), so that a frame
        // allocates nothing for it.
        static thread_local std::vector<RefPtr<Action>> snapshots;
        // A nested call works above this base and shrinks the stack back to where it began.
        // Elements are reached by index because such a call may reallocate the vector.
        const std::size_t base = snapshots.size();
        snapshots.insert(snapshots.end(), actions_.begin(), actions_.end());
        const std::size_t end = snapshots.size();
        for (std::size_t i = base; i < end; ++i) advanceOne(snapshots[i].get());
        snapshots.resize(base);
    }
    if (!schedules_.empty()) {
        // Callbacks may add or remove schedules, so the keys are copied and each entry is looked
        // up again before use.
        std::vector<std::string> keys;
        for (const auto& s : schedules_) keys.push_back(s.key);
        for (const auto& key : keys) {
            auto it = std::find_if(schedules_.begin(), schedules_.end(),
                                   [&](const Schedule& s) { return s.key == key; });
            if (it == schedules_.end() || it->firstUpdate > updateSerial) continue;
            it->elapsed += dt;
            if (it->interval <= 0.f) {
                // Copied because the callback may unschedule its own key, which would destroy the
                // function while it runs.
                auto cb = it->callback;
                cb(static_cast<float>(dt));
                continue;
            }
            // Fire once per interval that has passed, keeping the remainder so nothing drifts.
            while (true) {
                it = std::find_if(schedules_.begin(), schedules_.end(),
                                  [&](const Schedule& s) { return s.key == key; });
                // With an interval of 0.25 and 0.6 elapsed, this fires twice and keeps 0.1. The
                // small tolerance lets a sum that rounding left just short of the interval still
                // fire in this update.
                if (it == schedules_.end() || it->elapsed + 1e-9 < it->interval) break;
                it->elapsed -= it->interval;
                auto cb = it->callback;
                const float interval = it->interval;
                cb(interval);
            }
        }
    }
}

// --- input

void Node::addEventListener(EventListener* listener) {
    if (!listener) return;
    listener->setOwner(this);
    listeners_.emplace_back(listener);
    updateListenerSlot();
}

void Node::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    (*it)->setOwner(nullptr);
    listeners_.erase(it);
    updateListenerSlot();
}

void Node::removeAllEventListeners() {
    for (auto& l : listeners_) l->setOwner(nullptr);
    listeners_.clear();
    updateListenerSlot();
}

// The live list, in no dependable order: updateListenerSlot moves the last node into a freed slot.
// Adding or removing listeners may invalidate iterators into it.
const std::vector<Node*>& Node::nodesWithListeners() {
    return listenerHolders();
}

// Call after every change to listeners_. A node leaves the list without a search: in [A, B, C],
// when A goes, C takes slot 0 and the list becomes [C, B]. Its own slot is reset last, because
// when the node is itself the last holder the line before has just written to it.
void Node::updateListenerSlot() {
    auto& holders = listenerHolders();
    if (!listeners_.empty() && listenerSlot_ == kNoSlot) {
        listenerSlot_ = holders.size();
        holders.push_back(this);
    } else if (listeners_.empty() && listenerSlot_ != kNoSlot) {
        holders[listenerSlot_] = holders.back();
        holders[listenerSlot_]->listenerSlot_ = listenerSlot_;
        holders.pop_back();
        listenerSlot_ = kNoSlot;
    }
}

}  // namespace eng
