#pragma once
// The two questions every drag in the kitchen asks: may this object be picked up now (it runs no
// action: it is not sliding in, being used or going back), and does a dropped object lie on its
// target (the bounding boxes, in their common parent's space, meet).

#include "engine/Node.h"

inline bool isIdle(const eng::Node* node) {
    return node->getNumberOfRunningActions() == 0;
}

inline bool boxesMeet(const eng::Node* a, const eng::Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}
