#pragma once
// The tree's side of the held-node check (engine/Lifetime.h): the node tells it when one leaves
// its parent for good or is destroyed.

#include "engine/Lifetime.h"

namespace eng::lifetime_check {

void nodeRemoved(const Node* node);
void nodeDestroyed(const Node* node);

}  // namespace eng::lifetime_check
