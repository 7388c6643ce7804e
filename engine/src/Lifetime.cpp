#include "engine/Lifetime.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "LifetimeCheck.h"
#include "engine/Node.h"

namespace eng {

namespace {
struct Holder {
    const void* owner = nullptr;
    std::string ownerName;
    // The picture at the time of holding: a node being destroyed can no longer say its own.
    std::string picture;
};

// Never destroyed: nodes may still go away during the program's exit.
std::unordered_map<const Node*, Holder>& held() {
    static auto* nodes = new std::unordered_map<const Node*, Holder>();
    return *nodes;
}

// A programmer error: said on stderr whatever the report sinks are, then the program stops here,
// before the dangling pointer is used.
[[noreturn]] void fail(const Holder& holder, const std::string& picture, const char* what) {
    std::fprintf(stderr,
                 "held node %s: %s is still held by %s, which keeps a plain pointer to it; a held node "
                 "must stay in the tree while its owner lives\n",
                 what, picture.empty() ? "(no picture)" : picture.c_str(), holder.ownerName.c_str());
    std::fflush(stderr);
    std::abort();
}
}  // namespace

void holdNode(const Node* node, const void* owner, const char* ownerName) {
    if constexpr (kLifetimeChecks) {
        if (!node) return;
        held()[node] = Holder{owner, ownerName ? ownerName : "", node->picturePath()};
    } else {
        (void)node, (void)owner, (void)ownerName;
    }
}

void releaseHeldNodes(const void* owner) {
    if constexpr (kLifetimeChecks) {
        std::erase_if(held(), [owner](const auto& entry) { return entry.second.owner == owner; });
    } else {
        (void)owner;
    }
}

int heldNodeCount() {
    return static_cast<int>(held().size());
}

namespace lifetime_check {

void nodeRemoved(const Node* node) {
    auto& nodes = held();
    if (nodes.empty()) return;
    const auto it = nodes.find(node);
    if (it == nodes.end()) return;
    const std::string picture = node->picturePath();
    fail(it->second, picture.empty() ? it->second.picture : picture, "removed from its parent");
}

void nodeDestroyed(const Node* node) {
    auto& nodes = held();
    if (nodes.empty()) return;
    const auto it = nodes.find(node);
    if (it == nodes.end()) return;
    fail(it->second, it->second.picture, "destroyed");
}

}  // namespace lifetime_check

}  // namespace eng
