#pragma once
// Scene, Layer and LayerColor.
//
// A scene is the root the director runs. A layer covers the visible size at (0, 0) (anchor (0, 0)).

#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    const char* kindName() const override { return "Scene"; }
    // The screen's name for reports: the class name of its first layer, else the engine kind.
    std::string screenName() const;

protected:
    Scene();

private:
    friend class Director;
    // One frame of actions, schedules and particle simulation for every node of the tree.
    void advance(double dt, unsigned long long updateSerial);
    // The nodes of `node`'s subtree (its stencil's included) that have something to do this frame.
    static void collectBusy(Node* node, std::vector<RefPtr<Node>>& out);
};

class Layer : public Node {
public:
    static Layer* create();
    const char* kindName() const override { return "Layer"; }
    // The game's class name of this layer (used in logs and the simulator's trace); defaults to
    // the engine kind.
    virtual const char* className() const { return "Layer"; }

protected:
    Layer();
    // For subclasses drawn or looked for their own way: LayerColor, or ScreenLayer for a game's
    // screen base.
    explicit Layer(NodeKind kind);
};

class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    const char* kindName() const override { return "LayerColor"; }

protected:
    LayerColor() : Layer(NodeKind::LayerColor) {}
};

// The node as a layer (a plain one, a screen's or a colour layer), or null: its kind is enough, for
// code that looks at a scene's children each frame.
inline bool isLayerKind(NodeKind kind) {
    return kind == NodeKind::Layer || kind == NodeKind::ScreenLayer || kind == NodeKind::LayerColor;
}
inline const Layer* asLayer(const Node* node) {
    return node && isLayerKind(node->nodeKind()) ? static_cast<const Layer*>(node) : nullptr;
}
inline Layer* asLayer(Node* node) {
    return node && isLayerKind(node->nodeKind()) ? static_cast<Layer*>(node) : nullptr;
}

}  // namespace eng
