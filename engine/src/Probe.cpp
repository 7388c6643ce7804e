/*
 * Searches a node tree, prints it as text and answers questions about where single nodes stand in
 * the world. The searches share one traversal and collect matches in drawing order, so the front
 * of a result is the match drawn earliest. Overloads without a root start from the running scene.
 * The dump walks the tree on its own, because it also needs the depth for indenting. Results are
 * raw pointers that keep no node alive.
 */
#include "engine/Probe.h"

#include <cmath>
#include <cstdio>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"

namespace eng::probe {

namespace {
// Drawing order, with a clipping node's stencil right after the node itself.
template <class F>
void visit(Node* node, F&& f) {
    // Held by reference during the walk, so f must not add or remove children.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Relies on children being sorted by z-order: with -1, 0 and 2, the first is visited before
    // the node and the other two after it.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i].get(), f);
    f(node);
    if (Node* stencil = node->getStencil()) visit(stencil, f);
    for (; i < children.size(); ++i) visit(children[i].get(), f);
}
}  // namespace

std::vector<Node*> findAllByPicture(Node* root, const std::string& picturePath) {
    std::vector<Node*> out;
    if (!root) return out;
    visit(root, [&](Node* n) {
        if (n->picturePath() == picturePath) out.push_back(n);
    });
    return out;
}

Node* findByPicture(Node* root, const std::string& picturePath) {
    auto all = findAllByPicture(root, picturePath);
    return all.empty() ? nullptr : all.front();
}

std::vector<Node*> findAllByPicture(const std::string& picturePath) {
    // A null running scene passes through as a null root and gives an empty result.
    return findAllByPicture(Director::getInstance()->getRunningScene(), picturePath);
}

Node* findByPicture(const std::string& picturePath) {
    return findByPicture(Director::getInstance()->getRunningScene(), picturePath);
}

std::vector<Node*> findAllByKind(Node* root, const std::string& kind) {
    std::vector<Node*> out;
    if (!root) return out;
    visit(root, [&](Node* n) {
        if (kind == n->kindName()) out.push_back(n);
    });
    return out;
}

// Takes the scene's first child whatever its kind; null when no scene runs or the scene is empty.
Node* runningLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front().get();
}

// A position is expressed in the parent's space, so the parent converts it; without a parent it is
// already the world position.
Vec2 worldPosition(const Node* node) {
    if (!node->getParent()) return node->getPosition();
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// The middle is a point in the node's own space, so the node itself converts it: a 100 by 40 node
// starts from (50, 20).
Vec2 worldCenter(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

Rect worldBoundingBox(const Node* node) {
    const Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

bool isShown(const Node* node) {
    return node->isVisibleInTree();
}

std::string formatNumber(double value) {
    double rounded = std::round(value * 100.0) / 100.0;
    // Rounding -0.001 gives negative zero, which compares equal to 0.0 and is replaced by the
    // positive one.
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", rounded);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // "3.00" has become "3." by now and loses its point; "100.00" ends as "100", since the
    // stripping of zeros stopped at the point.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

namespace {
void dumpLine(std::ostream& out, Node* n, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << n->kindName();
    const std::string& pic = n->picturePath();
    if (!pic.empty()) out << " pic=" << pic;
    out << " pos=(" << formatNumber(n->getPositionX()) << ',' << formatNumber(n->getPositionY()) << ')'
        << " z=" << n->getLocalZOrder() << " tag=" << n->getTag() << " vis=" << (n->isVisible() ? 1 : 0)
        << " op=" << static_cast<int>(n->getOpacity()) << " scale=(" << formatNumber(n->getScaleX()) << ','
        << formatNumber(n->getScaleY()) << ')' << " rot=" << formatNumber(n->getRotation())
        << " act=" << n->getNumberOfRunningActions() << " size=(" << formatNumber(n->getContentSize().width)
        << ',' << formatNumber(n->getContentSize().height) << ')';
    // The kind is checked first because static_cast does not verify the type.
    if (n->nodeKind() == NodeKind::ProgressTimer)
        out << " pct=" << formatNumber(static_cast<ProgressTimer*>(n)->getPercentage());
    if (n->nodeKind() == NodeKind::ParticleSystem) {
        auto* ps = static_cast<ParticleSystem*>(n);
        out << " rate=" << formatNumber(ps->getEmissionRate()) << " live=" << ps->liveParticleCount();
    }
    if (const MenuItem* item = asMenuItem(n)) out << " enabled=" << (item->isEnabled() ? 1 : 0);
    out << '\n';
}
}  // namespace

// Prints the descendants but not the root itself. A node's line comes before all its children,
// even those with negative z-order; only siblings follow drawing order.
void dumpTree(std::ostream& out, Node* root, int depth) {
    if (!root) return;
    const auto& children = root->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        dumpLine(out, children[i].get(), depth);
        dumpTree(out, children[i].get(), depth + 1);
    }
    if (Node* stencil = root->getStencil()) {
        dumpLine(out, stencil, depth);
        dumpTree(out, stencil, depth + 1);
    }
    for (; i < children.size(); ++i) {
        dumpLine(out, children[i].get(), depth);
        dumpTree(out, children[i].get(), depth + 1);
    }
}

}  // namespace eng::probe
