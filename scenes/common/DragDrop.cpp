/*
 * Turns touches into taps, drags and drops over a list of declared objects, and reports the same
 * state read-only for tools. A touch tries taps first, then draggables, and the first match in
 * order of adding wins. The index of the object in hand links the three touch handlers: it is set
 * on taking, read on moves and cleared on letting go. Screen callbacks may empty or refill the
 * lists while a handler runs, so several handlers copy what they still need before calling out.
 */
#include "scenes/common/DragDrop.h"

#include <utility>

#include "engine/Action.h"

namespace drag {

std::size_t DragBoard::add(DraggableDef def) {
    defs_.push_back(std::move(def));
    return defs_.size() - 1;
}

std::size_t DragBoard::addTap(TapDef def) {
    taps_.push_back(std::move(def));
    return taps_.size() - 1;
}

void DragBoard::ask(QuestionDef def) {
    question_ = std::move(def);
}

// The name and prefix are references into the board, so they follow a later `ask` or `clear`; the
// two texts are computed afresh for each call.
QuestionInfo DragBoard::question() const {
    return {question_.name, question_.buttonPrefix, question_.asked ? question_.asked() : std::string{},
            question_.answered ? question_.answered() : std::string{}};
}

void DragBoard::clear() {
    defs_.clear();
    taps_.clear();
    question_ = {};
    // The index would otherwise point into the emptied list. No callback runs here, and nodes keep
    // their z order and hidden shadows.
    held_ = kNone;
}

bool DragBoard::isAvailable(const DraggableDef& def) const {
    if (def.takesTouches && !def.takesTouches()) return false;
    if (def.pick.whileIdle && !isIdle(def.node)) return false;
    // With `prepares` the used tag means ready to be taken, so it must not rule the object out.
    if (def.pick.whileUnused && !def.prepares && isUsed(def.node)) return false;
    if (def.pick.whileShown && !def.node->isVisible()) return false;
    return true;
}

bool DragBoard::canTake(const DraggableDef& def, eng::Vec2 p) const {
    const bool inside = def.hit ? def.hit(p) : contains(def.node, p);
    return inside && isAvailable(def);
}

bool DragBoard::canTap(const TapDef& tap, eng::Vec2 p) const {
    if (tap.takesTouches && !tap.takesTouches()) return false;
    return tap.hit ? tap.hit(p) : contains(tap.node, p);
}

bool DragBoard::touchBegan(eng::Vec2 p) {
    if (held_ != kNone) {
        // Still in hand between touches: a touch on it takes it anew, where the screen says so.
        const DraggableDef& def = defs_[held_];
        // The result stays false even when this takes the object anew, since it was already in
        // hand.
        if (def.staysTaken && def.retakes && canTake(def, p)) take(held_, p);
        return false;
    }
    for (const TapDef& tap : taps_) {
        if (!canTap(tap, p)) continue;
        // A copy: a tap may declare the board anew.
        const std::function<void()> onTap = tap.onTap;
        if (onTap) onTap();
        return false;
    }
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        DraggableDef& def = defs_[i];
        if (!canTake(def, p)) continue;
        if (def.prepares && !isUsed(def.node)) {
            def.prepares();
            return false;
        }
        take(i, p);
        return true;
    }
    return false;
}

void DragBoard::take(std::size_t index, eng::Vec2 p) {
    const DraggableDef& def = defs_[index];
    held_ = index;
    // Read before `onTake`, which may move the node. Taking anew replaces it with the position in
    // hand.
    takenFrom_ = def.node->getPosition();
    if (def.lifts) (def.lifted ? def.lifted : def.node)->setLocalZOrder(def.liftZ);
    if (def.shadow) def.shadow->setVisible(false);
    if (def.onTake) def.onTake(p);
}

void DragBoard::touchMoved(eng::Vec2 p) {
    if (held_ == kNone) return;
    DraggableDef& def = defs_[held_];
    if (def.onMove) {
        def.onMove(p);
    } else {
        def.node->setPosition(p);
    }
}

void DragBoard::touchEnded(eng::Vec2 p) {
    if (held_ == kNone) return;
    if (defs_[held_].staysTaken) {
        // A copy: what it does may declare the board anew.
        const std::function<void(eng::Vec2)> onLetGo = defs_[held_].onLetGo;
        if (onLetGo) onLetGo(p);
        return;
    }
    // A copy: a drop may declare the board anew.
    const DraggableDef def = defs_[held_];
    // Cleared before any callback, so that `onLetGo` or a drop already finds the board holding
    // nothing.
    held_ = kNone;
    if (def.onLetGo) def.onLetGo(p);
    if (def.lowers) (def.lifted ? def.lifted : def.node)->setLocalZOrder(0);
    for (const DropTarget& target : def.targets) {
        if (target.accepts && !target.accepts()) continue;
        const bool hit = target.hits ? target.hits(def.node) : overlaps(def.node, target.node);
        if (!hit) continue;
        // Tagged before `onDrop`, so the drop sees the node as used and can still set another tag.
        if (def.usedOnDrop) def.node->setTag(kUsedTag);
        if (target.onDrop) target.onDrop();
        if (def.afterRelease) def.afterRelease();
        // Only the first accepting target that is hit gets the drop; the shadow stays hidden
        // unless a callback shows it.
        return;
    }
    if (def.miss.kind == Miss::Kind::ReturnHome) {
        const eng::Vec2 home = def.home ? def.home() : takenFrom_;
        if (def.miss.seconds > 0) {
            // With `returnHome(0.5)` the node travels for half a second, and `whileIdle` keeps it
            // from being taken meanwhile. The shadow, `onMiss` and `afterRelease` below do not
            // wait for it to arrive.
            def.node->runAction(eng::MoveTo::create(def.miss.seconds, home));
        } else {
            def.node->setPosition(home);
        }
    }
    if (def.shadow && def.shadowReturns) def.shadow->setVisible(true);
    if (def.onMiss) def.onMiss();
    if (def.afterRelease) def.afterRelease();
}

// Runs no callback and leaves position, z order and shadow as they are; the screen settles those
// itself.
void DragBoard::release() {
    held_ = kNone;
}

DraggableInfo DragBoard::info(std::size_t index) const {
    const DraggableDef& def = defs_.at(index);
    std::vector<const eng::Node*> targets;
    for (const DropTarget& target : def.targets) {
        // `accepts` is asked now, so the list can differ between two calls.
        if (!target.accepts || target.accepts()) targets.push_back(target.node);
    }
    // A touch on the node's anchor: with a rule of its own (a stack's lower cup gives the top cup
    // first) the node itself must be what that touch takes.
    const eng::Node* grip = def.grip ? def.grip : def.node;
    const eng::Node* parent = grip->getParent();
    const eng::Vec2 anchor = parent ? parent->convertToWorldSpace(grip->getPosition()) : grip->getPosition();
    const bool free = held_ == kNone && isAvailable(def) && (!def.hit || def.hit(anchor));
    const bool preparesFirst = def.prepares && !isUsed(def.node);
    return {def.name,       def.node,   def.shadow, std::move(targets), free, preparesFirst,
            held_ == index, def.motion, def.zone,   def.staysTaken,     grip};
}

TapInfo DragBoard::tapInfo(std::size_t index) const {
    const TapDef& tap = taps_.at(index);
    const eng::Node* parent = tap.node->getParent();
    const eng::Vec2 anchor =
        parent ? parent->convertToWorldSpace(tap.node->getPosition()) : tap.node->getPosition();
    return {tap.name, tap.node, held_ == kNone && canTap(tap, anchor)};
}

}  // namespace drag
