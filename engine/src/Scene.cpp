#include "engine/Scene.h"

#include <vector>

#include "engine/Director.h"

namespace eng {

namespace {
// Whether the node is still in `scene`'s tree: its root is the scene (no cast needed to know).
bool within(const Node* node, const Scene* scene) {
    while (node->getParent()) node = node->getParent();
    return node == scene;
}
}  // namespace

void Scene::collectBusy(Node* node, std::vector<RefPtr<Node>>& out) {
    // Most nodes have nothing to run: they are passed over without being held. A node that gets an
    // action or schedule during the update would not run it before the next update anyway.
    if (node->hasActionsOrSchedules() || node->simulatesEachFrame()) out.emplace_back(node);
    if (node->nodeKind() == NodeKind::ClippingNode) {
        if (Node* stencil = node->getStencil()) collectBusy(stencil, out);
    }
    for (const auto& c : node->getChildren()) collectBusy(c.get(), out);
}

Scene* Scene::create() {
    return autoreleased(new Scene());
}

std::string Scene::screenName() const {
    for (const auto& child : getChildren()) {
        if (const Layer* layer = asLayer(child.get())) return layer->className();
    }
    return kindName();
}

Scene::Scene() : Node(NodeKind::Scene) {
    contentSize_ = Director::getInstance()->getVisibleSize();
}

void Scene::advance(double dt, unsigned long long updateSerial) {
    // A snapshot of the tree's busy nodes: callbacks may add, move or remove nodes. A node that left
    // this scene during the update is skipped; one added during it starts with the next update.
    static thread_local std::vector<RefPtr<Node>> nodes;
    const std::size_t base = nodes.size();
    collectBusy(this, nodes);
    const std::size_t end = nodes.size();
    for (std::size_t i = base; i < end; ++i) {
        Node* n = nodes[i].get();
        if (n->hasActionsOrSchedules() && within(n, this)) n->advanceActionsAndSchedules(dt, updateSerial);
    }
    for (std::size_t i = base; i < end; ++i) {
        Node* n = nodes[i].get();
        if (n->simulatesEachFrame() && within(n, this)) n->updateSelf(static_cast<float>(dt));
    }
    nodes.resize(base);
}

Layer* Layer::create() {
    return autoreleased(new Layer());
}

Layer::Layer() : Layer(NodeKind::Layer) {}

Layer::Layer(NodeKind kind) : Node(kind) {
    contentSize_ = Director::getInstance()->getVisibleSize();
}

LayerColor* LayerColor::create(Color4B color) {
    const Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = autoreleased(new LayerColor());
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->setContentSize({width, height});
    return layer;
}

}  // namespace eng
