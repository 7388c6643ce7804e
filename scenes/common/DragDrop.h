#pragma once
// Drag and drop as data. A screen declares each object the player can drag as a `DraggableDef`
// (the node and its shadow, how a touch takes it, where it may be dropped and what each drop does,
// what a miss does, when it takes touches at all), adds it to its `DragBoard`, and the board does
// the rest: one object held at a time, moved with the finger, dropped on the first target it is
// over, sent home or left where it is on a miss.
//
//     drag::DraggableDef toast;
//     toast.name = "toast";
//     toast.node = toast_;
//     toast.shadow = toastShadow_;
//     toast.takesTouches = [this] { return phase == 1; };
//     toast.targets = {drag::onto(board_, [this] { putToastOnBoard(); })};
//     toast.miss = drag::Miss::returnHome(0.5);
//     drags().add(toast);
//
// The rules `SceneBase` keeps around the board (one drag at a time across fingers, a touch end
// acting only on what that touch took, nothing while frozen, closing or under a popup) hold for
// every board; a screen never repeats them.
//
// Nodes are borrowed: a board holds raw pointers to nodes its screen owns through the scene graph,
// and screens never remove a node they declared (see `SceneBase::checkNodesKept`).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"

namespace drag {

// --- the picking rule: an object can be taken only inside its bounding box, only while it runs
// no action and only while it is not used yet (tag kUsedTag: used, placed or cut).
constexpr int kUsedTag = 100;

inline bool isUsed(const eng::Node* node) {
    return node->getTag() == kUsedTag;
}
inline bool isIdle(const eng::Node* node) {
    return node->getNumberOfRunningActions() == 0;
}
inline bool contains(const eng::Node* node, eng::Vec2 point) {
    return node->getBoundingBox().containsPoint(point);
}
inline bool overlaps(const eng::Node* a, const eng::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// Which parts of the picking rule a draggable uses; they are tried in this order: inside (its box,
// or `DraggableDef::hit`), idle, not used, shown.
struct PickRule {
    bool whileIdle = true;
    bool whileUnused = true;
    bool whileShown = false;
};

// A place a draggable may be dropped. A drop hits it when the dragged node's box overlaps the
// target's box (or when `hits` says so), and only while `accepts` says yes.
struct DropTarget {
    const eng::Node* node = nullptr;
    std::function<void()> onDrop;
    std::function<bool()> accepts;                       // default: always
    std::function<bool(const eng::Node* dragged)> hits;  // default: the boxes overlap
};

// A target hit when the boxes overlap, accepting drops while `accepts` says yes (default: always).
inline DropTarget onto(const eng::Node* node, std::function<void()> onDrop,
                       std::function<bool()> accepts = {}) {
    return {node, std::move(onDrop), std::move(accepts), {}};
}

// What a drop that hits no target does.
struct Miss {
    enum class Kind { ReturnHome, Stay };
    Kind kind = Kind::ReturnHome;
    double seconds = 0;  // the way home; 0: at once

    static Miss returnHome(double seconds = 0) { return {Kind::ReturnHome, seconds}; }
    static Miss stay() { return {Kind::Stay, 0}; }
};

// How the finger moves a taken draggable, for tools that play a screen: carried onto a target, or a
// continuous gesture inside a zone that a screen's `onMove` turns into progress (stirring round a
// pan, grating up and down a grater, holding a spray over its target).
enum class Motion {
    Carry,   // moved onto one of its targets and let go
    Circle,  // moved round and round inside `zone` (stirring, whisking)
    Sweep,   // moved back and forth across `zone` (grating, rubbing)
    Hold,    // kept over `zone` while the gesture works (spraying)
    Tap,     // touched and let go where it is (a strip's icon that gives a sticker)
};

// One draggable, declared whole (defaults for the rest).
struct DraggableDef {
    std::string name;             // for tools and reports: "toast", "knife"
    eng::Node* node = nullptr;    // what the finger moves
    eng::Node* shadow = nullptr;  // hidden while taken; shown again on a miss if `shadowReturns`
    bool shadowReturns = true;
    PickRule pick;
    std::function<bool(eng::Vec2)> hit;  // replaces the bounding box test (a handle, a stack)
    std::function<bool()> takesTouches;  // the screen's own condition (a phase); default: always
    // While the node is not used yet, a touch on it runs `prepares` instead of taking it (a toast
    // lifted out of its slot by a first touch); the node is then marked used by the screen and the
    // next touch takes it. Picking then skips the used test.
    std::function<void()> prepares;
    // Taking: `lifted` (default: the node) goes to z `liftZ` unless `lifts` is false; `onTake` runs
    // after, with the touch's point.
    eng::Node* lifted = nullptr;
    bool lifts = true;
    int liftZ = 1;  // higher where the screen stands things above z 1 (a tray's front edge)
    std::function<void(eng::Vec2)> onTake;
    // Moving: the node follows the finger, unless `onMove` handles the moves itself.
    std::function<void(eng::Vec2)> onMove;
    // Letting go: `lowers` puts the lifted node back at z 0 first; `usedOnDrop` marks it used before a
    // target's drop runs. A draggable that `staysTaken` is not let go by a touch end (only its
    // `onLetGo` runs, a sound stopped): the screen lets it go with `DragBoard::release` (a spatula
    // held through a whole stirring). One that also `retakes` is taken anew by a touch on it while
    // it is still in hand (its `onTake` runs again: a mixer put back in its place in the hand).
    bool lowers = false;
    bool usedOnDrop = false;
    bool staysTaken = false;
    bool retakes = false;
    std::vector<DropTarget> targets;
    Miss miss;
    std::function<eng::Vec2()> home;         // where a miss returns to; default: where it was taken
    std::function<void()> onMiss;            // after the miss's own move
    std::function<void()> afterRelease;      // after every letting go, hit or miss (a count checked)
    std::function<void(eng::Vec2)> onLetGo;  // first on a touch end, with its point (a tap told apart)
    // For tools: how the finger moves it once taken, and where a continuous gesture happens.
    Motion motion = Motion::Carry;
    const eng::Node* zone = nullptr;
    // For tools: where a touch takes it when that is another node (a piece taken off the whole);
    // default: the node.
    const eng::Node* grip = nullptr;
};

// A place the player taps: a lever, an oven door, a stove knob. A tap does its work on the touch's
// beginning and takes nothing. Buttons are menu items, not taps: see `SceneBase::enabledButtons`.
struct TapDef {
    std::string name;                    // for tools and reports: "lever", "door"
    const eng::Node* node = nullptr;     // where a tap lands: inside its box
    std::function<bool(eng::Vec2)> hit;  // replaces the box test (a whole screen that shuts a door)
    std::function<bool()> takesTouches;  // the screen's own condition (a phase); default: always
    std::function<void()> onTap;
};

// A question the player answers on the screen's buttons: what the card asks now (`asked`, "45")
// and what the screen shows answered so far (`answered`, "4"), spelled in the last character of
// the buttons' names ("key 4"). `asked` is empty while nothing is asked.
struct QuestionDef {
    std::string name;          // for tools and reports: "baking time"
    std::string buttonPrefix;  // the answer's buttons are named this and one character: "key "
    std::function<std::string()> asked;
    std::function<std::string()> answered;
};

// What a tool may read of the question, as it is now.
struct QuestionInfo {
    const std::string& name;
    const std::string& buttonPrefix;
    std::string asked;
    std::string answered;
};

// What a tool may read of a draggable, as it is now.
struct DraggableInfo {
    const std::string& name;
    const eng::Node* node;
    const eng::Node* shadow;
    std::vector<const eng::Node*> targets;  // the targets that accept a drop now
    bool takesTouches;                      // a touch on its anchor now would take it (or prepare it)
    bool preparesFirst;                     // a touch now only prepares it (`prepares`)
    bool held;
    Motion motion;
    const eng::Node* zone;  // where a continuous gesture happens; null for a carry
    bool staysTaken;        // a touch end does not let it go: the screen does, when its work is done
    const eng::Node* grip;  // where a touch takes it: the node, or the one its `grip` names
};

// What a tool may read of a tap, as it is now.
struct TapInfo {
    const std::string& name;
    const eng::Node* node;
    bool takesTouches;  // a touch on its anchor now would tap it
};

class DragBoard {
public:
    // Adds a draggable; the order of adding is the order touches try them. Returns its index.
    std::size_t add(DraggableDef def);
    // Adds a tap; taps are tried before the draggables, in the order of adding.
    std::size_t addTap(TapDef def);
    // Declares the screen's question (one at most; a second replaces the first).
    void ask(QuestionDef def);
    // Removes every draggable, tap and question (a screen that declares its objects anew for a sub-step).
    void clear();

    // The touch handling `SceneBase` calls. `touchBegan` returns whether something was taken; a
    // touch that taps takes nothing.
    bool touchBegan(eng::Vec2 p);
    void touchMoved(eng::Vec2 p);
    void touchEnded(eng::Vec2 p);
    bool isHolding() const { return held_ != kNone; }
    // Lets go of a held draggable that `staysTaken`, without a drop.
    void release();

    // --- read-only, for tools
    std::size_t size() const { return defs_.size(); }
    DraggableInfo info(std::size_t index) const;
    std::size_t tapCount() const { return taps_.size(); }
    TapInfo tapInfo(std::size_t index) const;
    bool hasQuestion() const { return static_cast<bool>(question_.asked); }
    QuestionInfo question() const;
    // The index of the held draggable, or -1.
    int heldIndex() const { return held_ == kNone ? -1 : static_cast<int>(held_); }
    // The position the last draggable taken was taken from (its way back after a drop).
    eng::Vec2 takenFrom() const { return takenFrom_; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    bool canTake(const DraggableDef& def, eng::Vec2 p) const;
    void take(std::size_t index, eng::Vec2 p);
    bool isAvailable(const DraggableDef& def) const;
    bool canTap(const TapDef& tap, eng::Vec2 p) const;
    std::vector<DraggableDef> defs_;
    std::vector<TapDef> taps_;
    QuestionDef question_;
    std::size_t held_ = kNone;
    eng::Vec2 takenFrom_;
};

}  // namespace drag
