/*
 * Checks a new node's default tag, then drains the pool.
 */
#include <gtest/gtest.h>
#include "engine/Node.h"
TEST(Smoke, NodeDefaults) { auto* n = eng::Node::create(); EXPECT_EQ(n->getTag(), -1); eng::drainAutoreleasePool(); }
