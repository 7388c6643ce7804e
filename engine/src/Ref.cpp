#include "engine/Ref.h"

#include <cassert>
#include <vector>

namespace eng {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void Ref::release() {
    assert(refCount_ > 0 && "released more often than retained");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    pool().push_back(this);
    return this;
}

void drainAutoreleasePool() {
    // Releasing may destroy objects whose destructors autorelease others: loop until empty.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* r : batch) r->release();
    }
}

std::size_t autoreleasePoolSize() {
    return pool().size();
}

}  // namespace eng
