#pragma once
// Looking at a running scene from outside: find nodes by picture path, read their screen place,
// print the node tree. Used by tests, the simulator and the monkey harness; game code never needs it.

#include <ostream>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng::probe {

// Every node below `root` (root included) showing `picturePath`, in drawing order.
std::vector<Node*> findAllByPicture(Node* root, const std::string& picturePath);
// The first such node in drawing order, or null.
Node* findByPicture(Node* root, const std::string& picturePath);
// Same, over the running scene.
std::vector<Node*> findAllByPicture(const std::string& picturePath);
Node* findByPicture(const std::string& picturePath);
// Nodes whose kind is `kind` ("ParticleSystem", ...).
std::vector<Node*> findAllByKind(Node* root, const std::string& kind);
// The running scene's layer (its first child), or null.
Node* runningLayer();

// Where the node's anchor point lies in design coordinates.
Vec2 worldPosition(const Node* node);
// The centre of the node's content in design coordinates.
Vec2 worldCenter(const Node* node);
// The node's bounding box in design coordinates.
Rect worldBoundingBox(const Node* node);
// Visible, with every ancestor visible.
bool isShown(const Node* node);

// One line per node below `root`, `depth` * 2 spaces of indent, children in drawing order:
// <Kind> [pic=PATH] pos=(X,Y) z=Z tag=T vis=0|1 op=O scale=(SX,SY) rot=R act=N size=(W,H) [extra]
void dumpTree(std::ostream& out, Node* root, int depth = 1);
// Numbers with at most 2 decimals ("12", "0.5", "-3.25").
std::string formatNumber(double value);

}  // namespace eng::probe
