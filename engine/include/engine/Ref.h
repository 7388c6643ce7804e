#pragma once
// Intrusive reference counting for nodes, actions, textures and frames.
//
// A `create()` function returns a plain pointer whose one reference belongs to the autorelease
// pool: the object lives at least until the pool is drained (the director drains it at the end of
// every frame). Whoever keeps it longer takes a reference: a parent node when it is added as a
// child, a running action's owner, or a `RefPtr` in a list kept outside the tree.

#include <cstddef>
#include <utility>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the autorelease pool; returns this.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

private:
    int refCount_ = 1;
};

// Releases every pooled reference. Called by the director after each frame; tests may call it.
void drainAutoreleasePool();
std::size_t autoreleasePoolSize();

template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Holds one reference to a Ref-counted object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }  // NOLINT: implicit by design
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

}  // namespace eng
