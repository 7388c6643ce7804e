// The smaller node kinds: progress timers and clipping nodes.
#include <algorithm>

#include "engine/ClippingNode.h"
#include "engine/ProgressTimer.h"

namespace eng {

// A null sprite is accepted; the timer then keeps its default size.
ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* t = autoreleased(new ProgressTimer());
    t->sprite_ = sprite;
    t->anchor_ = {0.5f, 0.5f};
    if (sprite) t->setContentSize(sprite->getContentSize());
    return t;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

// For a 200 x 20 bar at 25 percent with rate (1, 0), the rectangle is 50 wide and of full height.
// Midpoint x = 0 puts it at the left edge, 1 at x = 150, and 0.5 in the middle at x = 75.
Rect ProgressTimer::visibleRect() const {
    // A bar grows from the midpoint along the axes whose change rate is 1.
    const Size s = contentSize_;
    const float p = percentage_ / 100.f;
    const float w = s.width * (rate_.x > 0.f ? p : 1.f);
    const float h = s.height * (rate_.y > 0.f ? p : 1.f);
    const float x = (s.width - w) * std::clamp(midpoint_.x, 0.f, 1.f);
    const float y = (s.height - h) * std::clamp(midpoint_.y, 0.f, 1.f);
    return {x, y, w, h};
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = autoreleased(new ClippingNode());
    c->setStencil(stencil);
    return c;
}

// The stencil may outlive this node, so its pointer back is cleared.
ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->parent_ = nullptr;
}

// The stencil gets this node as parent without joining children_. It is stored in stencil_ before
// being detached from an old parent, whose reference might be the last.
void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ == stencil) return;
    if (stencil_) {
        stencil_->cleanup();
        stencil_->parent_ = nullptr;
    }
    stencil_ = stencil;
    if (stencil_) {
        if (stencil_->parent_) stencil_->parent_->detachChild(stencil_.get(), false);
        stencil_->parent_ = this;
    }
}

ClippingRectangleNode* ClippingRectangleNode::create(Rect region) {
    auto* c = autoreleased(new ClippingRectangleNode());
    c->region_ = region;
    return c;
}

}  // namespace eng
