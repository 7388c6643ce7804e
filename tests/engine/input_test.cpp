/*
 * Feeds touches and keys to the headless platform, lets frames deliver them, and checks which
 * listeners and menu items react and in what order. Recorder turns each listener call into an
 * entry such as "low:began0", so a test compares one list of names, phases and touch ids. A
 * listener that returns true from onTouchBegan gets the rest of that touch, and if it also
 * swallows, those below it are not asked. Listeners are asked from the top of the drawing order
 * down.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

using namespace eng;

namespace {

// The callbacks set in attach point to this object, so it must outlive the touches sent to them;
// as a fixture member it does.
struct Recorder {
    std::vector<std::string> log;
    EventListenerTouchOneByOne* attach(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch* t) {
            log.push_back(name + ":began" + std::to_string(t->id));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t) { log.push_back(name + ":moved" + std::to_string(t->id)); };
        l->onTouchEnded = [this, name](Touch* t) { log.push_back(name + ":ended" + std::to_string(t->id)); };
        node->addEventListener(l);
        return l;
    }
};

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& sizes = Director::getInstance()->getTextureCache()->sizes();
        sizes.setManifestEntry("gfx/b.png", {100, 100});
        sizes.setManifestEntry("gfx/b2.png", {100, 100});
        layer = Layer::create();
        scene->addChild(layer);
    }
    // Each phase gets a frame of its own, so a whole touch takes three frames.
    void touch(Vec2 p, int id = 0) {
        platform->touchDown(p, id);
        step();
        platform->touchMove(p + Vec2(1, 0), id);
        step();
        platform->touchUp(p + Vec2(1, 0), id);
        step();
    }
    // The callback keeps a reference to log, so the caller's vector must last as long as touches
    // can reach the item.
    MenuItemImage* item(Vec2 at, std::vector<std::string>& log, const std::string& name) {
        auto* i = MenuItemImage::create("gfx/b.png", "gfx/b2.png",
                                        [&log, name](MenuItem*) { log.push_back(name); });
        i->setPosition(at);
        return i;
    }
    Layer* layer = nullptr;
    Recorder rec;
};

TEST_F(InputTest, Listener_ThatDeclinesGetsNothingMoreAndSwallowingStopsLowerOnes) {
    Node* top = Node::create();
    layer->addChild(top);
    // The lower listener is attached first, yet top, as a child of the layer, is asked first. It
    // declines, so its swallow flag has no effect and low gets the whole touch.
    rec.attach(layer, "low", true, false);
    rec.attach(top, "top", false, true);
    touch({10, 10});
    EXPECT_EQ(rec.log, (std::vector<std::string>{"top:began0", "low:began0", "low:moved0", "low:ended0"}));

    rec.log.clear();
    Node* swallower = Node::create();
    layer->addChild(swallower, 5);
    rec.attach(swallower, "sw", true, true);
    touch({10, 10});
    EXPECT_EQ(rec.log, (std::vector<std::string>{"sw:began0", "sw:moved0", "sw:ended0"}));
}

TEST_F(InputTest, Menu_ItemOnTopWinsAndATouchOnNoItemReachesTheLayer) {
    std::vector<std::string> pressed;
    auto* menu = Menu::create({item({200, 200}, pressed, "item")});
    layer->addChild(menu, 1);
    rec.attach(layer, "layer", true, true);
    touch({200, 200});
    EXPECT_EQ(pressed, (std::vector<std::string>{"item"}));
    EXPECT_TRUE(rec.log.empty());
    touch({600, 500});
    EXPECT_EQ(rec.log.front(), "layer:began0");
}

TEST_F(InputTest, Menu_HiddenOrDisabledItemsAndMenusClaimNothing) {
    std::vector<std::string> pressed;
    MenuItemImage* a = item({200, 200}, pressed, "a");
    auto* menu = Menu::create({a});
    layer->addChild(menu, 1);
    rec.attach(layer, "layer", true, true);
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    const Case cases[] = {
        {"hidden item", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
        {"disabled item", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
        {"hidden menu", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"hidden parent", [&] { layer->setVisible(false); }, [&] { layer->setVisible(true); }},
    };
    for (const Case& c : cases) {
        rec.log.clear();
        c.set();
        // The touch must fall through to the layer in each case. That includes the hidden layer
        // itself: being hidden stops the menu items below it but not its own listener.
        touch({200, 200});
        EXPECT_TRUE(pressed.empty()) << c.what;
        EXPECT_FALSE(rec.log.empty()) << c.what;
        c.undo();
    }
}

TEST_F(InputTest, MenuItem_MovingOffDeselectsItAndBackReselects) {
    std::vector<std::string> pressed;
    MenuItemImage* a = item({200, 200}, pressed, "a");
    layer->addChild(Menu::create({a}), 1);
    // The selected picture shows while the finger is on the item. Letting go elsewhere presses
    // nothing; coming back to (210, 210), inside the item, before letting go does.
    platform->touchDown({200, 200});
    step();
    EXPECT_EQ(a->picturePath(), "gfx/b2.png");
    platform->touchMove({600, 600});
    step();
    EXPECT_EQ(a->picturePath(), "gfx/b.png");
    platform->touchUp({600, 600});
    step();
    EXPECT_TRUE(pressed.empty());
    platform->touchDown({200, 200});
    step();
    platform->touchMove({600, 600});
    step();
    platform->touchMove({210, 210});
    step();
    platform->touchUp({210, 210});
    step();
    EXPECT_EQ(pressed, (std::vector<std::string>{"a"}));
}

TEST_F(InputTest, Toggle_SwitchesBeforeItsCallback) {
    int seen = -1;
    auto* toggle = MenuItemToggle::create(
        {MenuItemImage::create("gfx/b.png", "gfx/b2.png"), MenuItemImage::create("gfx/b2.png", "gfx/b.png")},
        [&](MenuItem* s) { seen = static_cast<MenuItemToggle*>(s)->getSelectedIndex(); });
    toggle->setPosition(300, 300);
    layer->addChild(Menu::create({toggle}));
    // The toggle starts at index 0 and moves on before the callback, which therefore sees 1, and
    // then 0 again once it wraps round.
    platform->tap({300, 300});
    EXPECT_EQ(seen, 1);
    platform->tap({300, 300});
    EXPECT_EQ(seen, 0);
}

TEST_F(InputTest, Touches_TwoAtOnceAreTwoTouches) {
    rec.attach(layer, "layer", true, true);
    platform->touchDown({10, 10}, 0);
    platform->touchDown({20, 20}, 1);
    step();
    // The second touch ends first, so the log shows that the id, not the order of arrival, ties an
    // end to its beginning.
    platform->touchUp({20, 20}, 1);
    step();
    platform->touchUp({10, 10}, 0);
    step();
    EXPECT_EQ(rec.log,
              (std::vector<std::string>{"layer:began0", "layer:began1", "layer:ended1", "layer:ended0"}));
}

TEST_F(InputTest, Input_NoneDuringAFadeOrWhileStopped) {
    rec.attach(layer, "old", true, true);
    Scene* next = Scene::create();
    Layer* nextLayer = Layer::create();
    next->addChild(nextLayer);
    rec.attach(nextLayer, "new", true, true);
    Director::getInstance()->replaceSceneWithFade(next, 0.5f);
    step();
    // These three frames and the 0.5 s after them cover the fade to its end; the touch is lost,
    // not saved for the incoming scene.
    touch({10, 10});
    platform->advance(0.5);
    EXPECT_TRUE(rec.log.empty());
    touch({10, 10});
    EXPECT_EQ(rec.log.front(), "new:began0");

    rec.log.clear();
    Director::getInstance()->stopAnimation();
    // A touch made while stopped is dropped: the frame after the restart does not deliver it late.
    touch({10, 10});
    Director::getInstance()->startAnimation();
    step();
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(InputTest, Keys_ReachKeyboardListeners) {
    std::vector<std::string> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](KeyCode k) { keys.push_back(k == KeyCode::Back ? "back" : "other"); };
    l->onKeyReleased = [&](KeyCode) { keys.push_back("released"); };
    layer->addEventListener(l);
    platform->pressBack();
    EXPECT_EQ(keys, (std::vector<std::string>{"back", "released"}));
}

TEST_F(InputTest, Touch_AnActionItStartsAdvancesInThatFrame) {
    Node* n = Node::create();
    layer->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [n](Touch*) {
        n->runAction(MoveBy::create(1.0, {60, 0}));
        return true;
    };
    layer->addEventListener(l);
    platform->touchDown({5, 5});
    // Touches are handled before actions in a frame, so the new move gets this frame's 1/60 s: 60
    // / 60 = 1. A move started from an action's callback waits for the next update instead.
    step();
    EXPECT_NEAR(n->getPositionX(), 1, 1e-3);
}

}  // namespace

// Listeners are asked in reverse drawing order across the whole tree: children with z < 0 under
// their parent, siblings by z-order then arrival (a new z-order is a new arrival), two listeners
// of one node in the order they were added; a stencil's listeners and a removed node's count not.
TEST_F(InputTest, ListenersAreAskedTopFirstInDrawingOrder) {
    Node* back = Node::create();    // z -1 under the layer: below the layer itself
    Node* front = Node::create();   // z 2
    Node* middle = Node::create();  // z 1, later raised to 3
    Node* inFront = Node::create();
    Node* behindFront = Node::create();
    layer->addChild(back, -1);
    layer->addChild(front, 2);
    layer->addChild(middle, 1);
    front->addChild(inFront, 0);
    front->addChild(behindFront, -4);
    Node* gone = Node::create();
    layer->addChild(gone, 9);
    auto* clip = ClippingNode::create(Node::create());
    layer->addChild(clip, 8);
    for (auto [node, name] :
         std::initializer_list<std::pair<Node*, const char*>>{{back, "back"},
                                                              {front, "front"},
                                                              {middle, "middle"},
                                                              {inFront, "inFront"},
                                                              {behindFront, "behindFront"},
                                                              {layer, "layer"},
                                                              {gone, "gone"},
                                                              {clip->getStencil(), "stencil"}}) {
        // No listener claims, so the touch passes down through each one in the tree and the log
        // shows the full order, with no moved or ended entries.
        rec.attach(node, name, false, false);
    }
    rec.attach(front, "front2", false, false);
    gone->removeFromParent();
    platform->touchDown({10, 10}, 0);
    step();
    // The subtree of front comes first at z 2: inFront lies above front, front2 was added after
    // front's first listener, and behindFront lies below front at z -4. Then come middle at z 1,
    // the layer, and back under it.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"inFront:began0", "front2:began0", "front:began0",
                                                 "behindFront:began0", "middle:began0", "layer:began0",
                                                 "back:began0"}));
    rec.log.clear();
    // Raising middle above front's 2 puts it ahead of the whole front subtree, so the order must
    // be worked out anew for the next touch.
    middle->setLocalZOrder(3);
    platform->touchUp({10, 10}, 0);
    platform->touchDown({10, 10}, 1);
    step();
    EXPECT_EQ(rec.log,
              (std::vector<std::string>{"middle:began1", "inFront:began1", "front2:began1", "front:began1",
                                        "behindFront:began1", "layer:began1", "back:began1"}));
}
