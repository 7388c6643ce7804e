#pragma once
// Clipping nodes: the children are drawn only where the stencil's shape lies (or, inverted,
// everywhere except there). The stencil node belongs to the scene like any node: it runs actions
// and can be moved, shown and hidden, but it is not drawn itself.

#include "engine/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    ~ClippingNode() override;
    const char* kindName() const override { return "ClippingNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const override { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 1: the stencil's whole shape counts; below 1, only stencil pixels whose alpha is above it.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

private:
    ClippingNode() : Node(NodeKind::ClippingNode) {}
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.f;
};

class ClippingRectangleNode : public Node {
public:
    // `region` in this node's own space.
    static ClippingRectangleNode* create(Rect region);
    const char* kindName() const override { return "ClippingRectangleNode"; }
    void setClippingRegion(Rect region) { region_ = region; }
    Rect getClippingRegion() const { return region_; }
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }

private:
    ClippingRectangleNode() : Node(NodeKind::ClippingRectangle) {}
    Rect region_;
    bool enabled_ = true;
};

}  // namespace eng
