#pragma once
// Small pieces both egg-cake kitchen screens use to build their animations and hit tests.

#include <functional>
#include <initializer_list>

#include "engine/Action.h"
#include "engine/Node.h"

namespace egg_cake {

inline eng::Action* seq(std::initializer_list<eng::Action*> actions) {
    return eng::Sequence::create(actions);
}
inline eng::Action* call(std::function<void()> f) {
    return eng::CallFunc::create(std::move(f));
}
// An object can be taken only while it runs no action.
inline bool idle(const eng::Node* node) {
    return node->getNumberOfRunningActions() == 0;
}
inline bool hit(const eng::Node* node, eng::Vec2 p) {
    return node->getBoundingBox().containsPoint(p);
}
inline bool overlaps(const eng::Node* a, const eng::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}
// "z-order 1, then 0": drawn above every z-0 sibling.
inline void bringToFront(eng::Node* node) {
    node->setLocalZOrder(1);
    node->setLocalZOrder(0);
}

}  // namespace egg_cake
