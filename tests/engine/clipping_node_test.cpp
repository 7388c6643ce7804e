/*
 * Checks that a clipping node's stencil and the stencil's own child belong to the clip's scene and
 * have their actions run, although the stencil is handed to create and not added with addChild.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"

using namespace eng;

namespace {

class ClippingNodeTest : public EngineTest {};

TEST_F(ClippingNodeTest, Stencil_BelongsToTheSceneAndRunsItsActions) {
    Node* stencil = Node::create();
    Node* hole = Node::create();
    stencil->addChild(hole);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    scene->addChild(clip);
    EXPECT_EQ(hole->getScene(), scene);
    hole->runAction(MoveBy::create(1, {10, 0}));
    platform->advance(1.0);
    EXPECT_NEAR(hole->getPositionX(), 10, 1e-3);
}

}  // namespace
