/*
 * Checks the scene tree's own rules: the drawing order of siblings, moves between parents,
 * transforms and bounding boxes, schedules, and how a scene gets its name from a layer. Geometry
 * is compared with values worked out by hand, with a point sent there and back, or with a second
 * node given the same final placement. A node's position is where its anchor point lands in the
 * parent's space, and y grows upward.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineTest.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

using namespace eng;

namespace {

class NodeTest : public EngineTest {
protected:
    // The children come in drawing order, lowest first, so the tests can compare stacking as a
    // plain list.
    std::vector<Node*> order(Node* parent) {
        std::vector<Node*> out;
        for (const auto& c : parent->getChildren()) out.push_back(c.get());
        return out;
    }
};

TEST_F(NodeTest, Children_StackByZOrderThenArrival) {
    Node* p = Node::create();
    scene->addChild(p);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    p->addChild(a);
    p->addChild(b, 1);
    p->addChild(c);
    p->addChild(d, -1);
    EXPECT_EQ(order(p), (std::vector<Node*>{d, a, c, b}));

    a->setLocalZOrder(1);  // "z-order 1, then 0": above every z-0 sibling
    a->setLocalZOrder(0);
    // Each real change of z-order makes the node the latest arrival, so on its return to 0 it
    // comes after c in the list.
    EXPECT_EQ(order(p), (std::vector<Node*>{d, c, a, b}));

    c->setLocalZOrder(0);  // the same value changes nothing
    EXPECT_EQ(order(p), (std::vector<Node*>{d, c, a, b}));
}

TEST_F(NodeTest, AddChild_ANodeWithAParentMovesKeepingItsActions) {
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    scene->addChild(p1);
    scene->addChild(p2);
    Node* child = Node::create();
    p1->addChild(child);
    child->runAction(MoveBy::create(1, {60, 0}));
    // Adding directly to the new parent is a move. Removing the child first would stop its action,
    // and x would stay at 0.
    p2->addChild(child);
    EXPECT_EQ(child->getParent(), p2);
    EXPECT_TRUE(p1->getChildren().empty());
    step(0.5);
    EXPECT_NEAR(child->getPositionX(), 30, 1e-3);
}

TEST_F(NodeTest, BoundingBox_FollowsAnchorScaleAndRotation) {
    struct Case {
        Vec2 anchor;
        float scale, rotation;
        Rect box;
    };
    // Position is (100, 100) and size 40 x 20 in each case. Scaled by 2 about the centre, the box
    // is 80 x 40 from (100 - 40, 100 - 20) = (60, 80); turned by 90 degrees, width and height swap
    // to 20 x 40 from (90, 80).
    const Case cases[] = {
        {{0, 0}, 1, 0, {100, 100, 40, 20}},     {{0.5f, 0.5f}, 1, 0, {80, 90, 40, 20}},
        {{0.5f, 0.5f}, 2, 0, {60, 80, 80, 40}}, {{0.5f, 0.5f}, 1, 90, {90, 80, 20, 40}},
        {{1, 1}, 0.5f, 0, {80, 90, 20, 10}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize({40, 20});
        n->setPosition(100, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scale);
        n->setRotation(c.rotation);
        const Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.minX(), c.box.minX(), 1e-3);
        EXPECT_NEAR(b.minY(), c.box.minY(), 1e-3);
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3);
    }
}

// A node's transform is kept between frames: every change of placement must show in it at once.
TEST_F(NodeTest, Transform_FollowsEveryChangeAfterItWasWorkedOut) {
    auto& sizes = Director::getInstance()->getTextureCache()->sizes();
    sizes.setManifestEntry("gfx/a.png", {10, 10});
    sizes.setManifestEntry("gfx/b.png", {30, 20});
    struct Case {
        const char* what;
        std::function<void(Sprite*)> change;
    };
    const Case cases[] = {
        {"position", [](Sprite* s) { s->setPosition(7, -3); }},
        {"x", [](Sprite* s) { s->setPositionX(12); }},
        {"y", [](Sprite* s) { s->setPositionY(-9); }},
        {"anchor",
         [](Sprite* s) {
             s->setAnchorPoint({0.f, 1.f});
         }},
        {"size",
         [](Sprite* s) {
             s->setContentSize({50, 5});
         }},
        {"picture", [](Sprite* s) { s->initWithFile("gfx/b.png"); }},
        {"scale", [](Sprite* s) { s->setScale(3); }},
        {"scale x y", [](Sprite* s) { s->setScale(2, 0.5f); }},
        {"scale x", [](Sprite* s) { s->setScaleX(-1); }},
        {"scale y", [](Sprite* s) { s->setScaleY(4); }},
        {"rotation", [](Sprite* s) { s->setRotation(30); }},
        {"action", [](Sprite* s) { s->runAction(RotateBy::create(1.0, 90)); }},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create("gfx/a.png");
        s->setPosition(100, 50);
        s->setRotation(10);
        scene->addChild(s);
        (void)s->nodeToParentTransform();
        // The transform has just been worked out and kept, so a setter that failed to mark it
        // stale would leave the old values to be read below.
        c.change(s);
        // The action case needs this frame: it turns the sprite by 90 / 60 = 1.5 degrees, from 10
        // to 11.5.
        step();
        // The fresh sprite has its transform read once, after its values are set. The same inputs
        // go through the same arithmetic, so the elements are compared exactly.
        Sprite* fresh = Sprite::create("gfx/a.png");
        fresh->setContentSize(s->getContentSize());
        fresh->setAnchorPoint(s->getAnchorPoint());
        fresh->setScale(s->getScaleX(), s->getScaleY());
        fresh->setRotation(s->getRotation());
        fresh->setPosition(s->getPosition());
        const Transform got = s->nodeToParentTransform(), want = fresh->nodeToParentTransform();
        const float g[6] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
        const float w[6] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(g[i], w[i]) << c.what << ", element " << i;
    }
}

TEST_F(NodeTest, Rotation_PositiveTurnsClockwiseOnScreen) {
    Node* n = Node::create();
    n->setRotation(90);
    const Vec2 right = n->convertToWorldSpace({10, 0});
    EXPECT_NEAR(right.x, 0, 1e-4);
    EXPECT_NEAR(right.y, -10, 1e-4);  // (10, 0) turns to below the origin
}

TEST_F(NodeTest, ConvertToNodeSpace_InvertsTheWorldTransform) {
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2);
    parent->setRotation(30);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({50, 50});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 20);
    parent->addChild(child);
    const Vec2 world(321, 123);
    // Going to the child's space and back must undo the parent's scale and rotation and the
    // child's anchor; the small tolerance is for float rounding.
    const Vec2 back = child->convertToWorldSpace(child->convertToNodeSpace(world));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);
}

TEST_F(NodeTest, AddChild_UnderACentredParentKeepsItsScreenPlace) {
    Director::getInstance()->getTextureCache()->sizes().setManifestEntry("gfx/p.png", {50, 40});
    Sprite* parent = Sprite::create("gfx/p.png");
    parent->setPosition(100, 100);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setPosition(110, 90);
    scene->addChild(child);
    const Vec2 before = child->convertToWorldSpace({0, 0});
    parent->addChild(child);
    // The child's position counts from the parent's lower left corner, which lies at (100 - 25,
    // 100 - 20) = (75, 80). To stay at (110, 90) the child needs (35, 10).
    child->setPosition(110 - 100 + 25, 90 - 100 + 20);
    EXPECT_EQ(child->getPosition(), Vec2(35, 10));
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), before);
}

TEST_F(NodeTest, Opacity_IsTheNodesOwnAndVisibilityIsInherited) {
    Node* p = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    p->setOpacity(0);
    EXPECT_EQ(c->getOpacity(), 255);
    p->setVisible(false);
    // isVisible reads the node's own flag, while isVisibleInTree also takes the hidden parent into
    // account.
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(c->isVisibleInTree());
}

TEST_F(NodeTest, Sprite_ReinitialisedFromAnotherPictureKeepsItsPlacement) {
    auto& sizes = Director::getInstance()->getTextureCache()->sizes();
    sizes.setManifestEntry("gfx/a.png", {10, 10});
    sizes.setManifestEntry("gfx/b.png", {30, 20});
    Sprite* s = Sprite::create("gfx/a.png");
    s->setPosition(5, 6);
    s->setScale(2);
    s->setRotation(45);
    s->setTag(7);
    scene->addChild(s, 3);
    // Only what comes from the picture, its size and path, may change; the placement, tag and
    // z-order set above must survive.
    s->initWithFile("gfx/b.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->picturePath(), "gfx/b.png");
    EXPECT_EQ(s->getPosition(), Vec2(5, 6));
    EXPECT_EQ(s->getScale(), 2);
    EXPECT_EQ(s->getRotation(), 45);
    EXPECT_EQ(s->getTag(), 7);
    EXPECT_EQ(s->getLocalZOrder(), 3);
    Sprite* twin = Sprite::createWithTexture(s->getTexture());
    EXPECT_EQ(twin->getContentSize(), Size(30, 20));
}

TEST_F(NodeTest, Schedule_FiresEveryIntervalWhileTheSceneRuns) {
    // The RefPtr keeps the node readable after removeFromParent, when the pool has long been
    // emptied and the parent's reference is gone.
    RefPtr<Node> n(Node::create());
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 1.0f, "tick");
    // 181 frames are three full seconds plus one frame, in case rounding leaves the third call
    // just short.
    steps(60 * 3 + 1);
    EXPECT_EQ(calls, 3);
    n->unschedule("tick");
    // Two more seconds would add two calls if the schedule were still there.
    steps(120);
    EXPECT_EQ(calls, 3);
    n->schedule([&](float) { ++calls; }, 1.0f, "tick");
    n->removeFromParent();
    EXPECT_FALSE(n->isScheduled("tick"));
}

// A screen's name is its first layer's: a colour layer counts, the nodes before it do not.
TEST_F(NodeTest, Layers_AreFoundByKindAndNameTheScreen) {
    struct Case {
        const char* what;
        Node* node;
        bool layer;
    } cases[] = {
        {"layer", Layer::create(), true},
        {"colour layer", LayerColor::create({1, 2, 3, 4}), true},
        {"plain node", Node::create(), false},
        {"scene", Scene::create(), false},
        {"sprite", Sprite::create("gfx/none.png"), false},
        {"menu", Menu::create(), false},
        {"clipping node", ClippingNode::create(Node::create()), false},
        {"none", nullptr, false},
    };
    // asLayer accepts null and answers null, as it does for each kind here that is no layer.
    for (const auto& c : cases) EXPECT_EQ(asLayer(c.node) != nullptr, c.layer) << c.what;

    EXPECT_EQ(scene->screenName(), "Scene");
    scene->addChild(Node::create());
    EXPECT_EQ(scene->screenName(), "Scene");
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    EXPECT_EQ(scene->screenName(), "Layer");
}

}  // namespace
