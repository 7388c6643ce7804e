#pragma once
// Borrowed nodes, checked. A screen keeps plain pointers to the nodes it builds; they stay valid
// because the tree holds each node and the screen never removes one it still points to. In debug
// and sanitizer builds that rule is checked: a node marked as held by an owner that is removed
// from its parent (moving it to another parent is fine) or destroyed before the owner lets go is
// reported, naming the node's picture path and its owner, and the program stops there, where the
// fault is, instead of at a later use of the dangling pointer. In release builds the calls do
// nothing and cost nothing.

#include <string>

namespace eng {

class Node;

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLifetimeChecks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kLifetimeChecks = true;
#else
inline constexpr bool kLifetimeChecks = false;
#endif
#else
inline constexpr bool kLifetimeChecks = false;
#endif

// Marks `node` as held through a plain pointer by `owner` (named `ownerName` in the report) until
// `releaseHeldNodes(owner)`. Holding a node again gives it the new owner. Null is ignored.
void holdNode(const Node* node, const void* owner, const char* ownerName);
// Lets go of every node `owner` holds; the owner calls it before it goes away.
void releaseHeldNodes(const void* owner);
// How many nodes are held now, by every owner (0 in release builds).
int heldNodeCount();

}  // namespace eng
