/*
 * Checks that a node registered with holdNode may not be removed or destroyed until
 * releaseHeldNodes is called for its owner, and that moving or hiding it is allowed. Each
 * forbidden act runs in a child process as a death test, so the stop of the program can be
 * observed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineTest.h"
#include "engine/Lifetime.h"
#include "engine/Sprite.h"

using namespace eng;

namespace {

constexpr const char* kHeldPicture = "gfx/Lifetime/HeldBoard.png";
const int kOwner = 0;  // its address identifies the owner

class LifetimeTest : public EngineTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp before the platform is made, yet gtest still calls
        // TearDown, which is why TearDown tests platform.
        if (!kLifetimeChecks)
            GTEST_SKIP() << "the held-node check is built only in debug and sanitizer builds";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EngineTest::SetUp();
        container = Node::create();
        scene->addChild(container);
        held = Sprite::create(kHeldPicture);
        container->addChild(held);
        holdNode(held, &kOwner, "TheScreen");
    }
    void TearDown() override {
        // The hold has to end first, or tearing down the scene would itself destroy a held node.
        releaseHeldNodes(&kOwner);
        if (platform) EngineTest::TearDown();
    }

    Node* container = nullptr;
    Sprite* held = nullptr;
};

struct Fault {
    const char* name;
    std::function<void(Node* container, Sprite* held)> cause;
    const char* report;
};

TEST_F(LifetimeTest, HeldNode_RemovedOrDestroyedStopsTheProgramNamingItsPicture) {
    const Fault faults[] = {
        {"removeFromParent", [](Node*, Sprite* s) { s->removeFromParent(); }, "removed from its parent"},
        {"removeAllChildren", [](Node* c, Sprite*) { c->removeAllChildren(); }, "removed from its parent"},
        // The held node goes with a container that leaves the tree: caught when it is destroyed.
        {"container removed",
         [this](Node* c, Sprite*) {
             c->removeFromParent();
             // This frame empties the autorelease pool, which drops the last reference to the
             // container and destroys it with the held node.
             step();
         },
         "destroyed"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // EXPECT_DEATH matches this as a regular expression, hence the escaped dot. The act
        // happens in the child process, so container and held are unchanged for the next fault.
        const std::string expected = std::string("held node ") + fault.report +
                                     ": gfx/Lifetime/HeldBoard\\.png is still held by TheScreen";
        EXPECT_DEATH(fault.cause(container, held), expected);
    }
}

TEST_F(LifetimeTest, HeldNode_MovedHiddenOrLetGoFirstIsFine) {
    Node* other = Node::create();
    scene->addChild(other);
    other->addChild(held);  // a move, not a removal
    held->setVisible(false);
    step();
    EXPECT_EQ(held->getParent(), other);
    EXPECT_EQ(heldNodeCount(), 1);

    releaseHeldNodes(&kOwner);
    EXPECT_EQ(heldNodeCount(), 0);
    held->removeFromParent();  // nobody points to it any more
    step();
}

}  // namespace
