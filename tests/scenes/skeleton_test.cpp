// The step-scene skeleton, through a minimal step scene that lives here: one draggable box.
#include <gtest/gtest.h>

#include <set>

#include "app/CustomVar.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/common/StepScene.h"
#include "support/GameTest.h"

namespace {

// Both pictures get their sizes from prepare(), which must run before a scene that shows them is
// built.
constexpr const char* kBox = "gfx/TestSkeleton/Box.png";
constexpr const char* kBackground = "gfx/TestSkeleton/BG.png";

// Opens frozen for 2 s (its own animation), then plays: the box follows a finger that grabbed it.
class SkeletonProbeScene : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SkeletonProbeScene>(); }
    const char* className() const override { return "SkeletonProbeScene"; }

protected:
    std::string backgroundPicture() const override { return kBackground; }
    void buildScene() override { box_ = addSprite(kBox, at(300, 300)); }
    void afterOpening() override {
        // The base class's own opening work comes first; the freeze is laid on top of it.
        StepScene::afterOpening();
        freeze();
        // The scene lifts its freeze through an action, so it also arrives while the popup is
        // open. The popup tests depend on that.
        runAction(eng::Sequence::create(
            {eng::DelayTime::create(2.0), eng::CallFunc::create([this] { unfreeze(); })}));
    }
    bool touchBegan(eng::Touch* t) override {
        // Whether the finger holds the box is settled once, when it lands; sliding onto the box
        // later does not pick it up.
        held_ = box_->getBoundingBox().containsPoint(t->location);
        // The touch is accepted even when it misses the box, so that a finger can be down without
        // holding anything.
        return true;
    }
    void touchMoved(eng::Touch* t) override {
        // Puts the box's position right at the finger, with no grab offset, so tests start their
        // drags at the box's own position to get exact distances.
        if (held_) box_->setPosition(t->location);
    }
    void touchEnded(eng::Touch*) override { held_ = false; }
    // Tells the skeleton that a drag is under way, which is what makes it decline a second finger.
    bool isHolding() const override { return held_; }

private:
    eng::Sprite* box_ = nullptr;
    bool held_ = false;
};

QUILLOWEN_REGISTER_SCENE(SkeletonProbeScene);

// Buttons in every situation that decides whether a touch would press them, each named for it.
class ButtonsProbeScene : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<ButtonsProbeScene>(); }
    const char* className() const override { return "ButtonsProbeScene"; }

protected:
    std::string backgroundPicture() const override { return kBackground; }
    void buildScene() override {
        // The name is what the test looks up later, as all the buttons share one picture.
        auto button = [](const char* name) {
            auto* item = eng::MenuItemImage::create(kBox, "");
            item->setName(name);
            return item;
        };
        auto* disabled = button("disabled");
        disabled->setEnabled(false);
        auto* hidden = button("hidden");
        hidden->setVisible(false);
        // Both states are named too, so the test can show that only the toggle itself is offered.
        auto* toggle = eng::MenuItemToggle::create({button("toggle state 0"), button("toggle state 1")});
        toggle->setName("toggle");
        addChild(eng::Menu::create({button("shown"), disabled, hidden, toggle}));

        // The button itself is enabled and shown; only its menu rules it out.
        auto* disabledMenu = eng::Menu::create({button("in a disabled menu")});
        disabledMenu->setEnabled(false);
        addChild(disabledMenu);

        // Menu and button are both shown and enabled here, so only the hidden node above them can
        // rule the button out.
        auto* hiddenParent = eng::Node::create();
        hiddenParent->setVisible(false);
        hiddenParent->addChild(eng::Menu::create({button("under a hidden parent")}));
        addChild(hiddenParent);

        // Shown and enabled, but with no menu above it to pass a touch on.
        auto* plainParent = eng::Node::create();
        plainParent->addChild(button("outside any menu"));
        addChild(plainParent);
    }
};

QUILLOWEN_REGISTER_SCENE(ButtonsProbeScene);

class SkeletonTest : public GameTest {
protected:
    // The sizes go into the running Director's texture cache, so the base set-up has to come
    // first.
    void SetUp() override {
        GameTest::SetUp();
        prepare();
    }
    void prepare() {
        auto& sizes = eng::Director::getInstance()->getTextureCache()->sizes();
        sizes.setManifestEntry(kBox, {100, 100});
        sizes.setManifestEntry(kBackground, {1136, 640});
    }
    eng::Node* box() { return find(kBox); }
    eng::Node* panel() { return find("gfx/DialogKonfirmasi/Panel2.png"); }
    int voiceCount() { return countEffect("sfx/feedback_are_you_sure.ogg"); }
    eng::Vec2 noButton() { return screenPos(find("gfx/Button/ButtonClose1.png")); }
    eng::Vec2 yesButton() { return screenPos(find("gfx/Button/ButtonCeklist1.png")); }
    // Drags the box by `by` with touch `id`; returns how far it moved.
    eng::Vec2 dragBox(eng::Vec2 by, int id = 0) {
        // Starts from where the box is now, so one test can drag it several times.
        const eng::Vec2 from = screenPos(box());
        drag(from, from + by, 0.2, id);
        // Zero means that the touch was declined or missed the box. The drag itself lasts 0.2 s,
        // which counts toward any freeze still running.
        return screenPos(box()) - from;
    }
};

TEST_F(SkeletonTest, TouchesAreDeclinedWhileFrozen) {
    startScene("SkeletonProbeScene");
    // Falls within the scene's 2 s freeze, so the box stays put.
    EXPECT_EQ(dragBox({50, 0}), eng::Vec2(0, 0));
    wait(2.0);
    EXPECT_EQ(dragBox({50, 0}), eng::Vec2(50, 0));
}

TEST_F(SkeletonTest, BackKeyWhileFrozenOpensThePopupAndReplaysItsVoice) {
    startScene("SkeletonProbeScene");
    back();
    EXPECT_EQ(voiceCount(), 1);
    wait(1.0);
    // The popup's resting place once it has slid in.
    EXPECT_EQ(screenPos(panel()), eng::Vec2(556, 291));
    // With the popup already open, the back key only plays the voice again.
    back();
    EXPECT_EQ(voiceCount(), 2);
}

TEST_F(SkeletonTest, NoResumesAtOnceAndThePopupEndsHidden) {
    startScene("SkeletonProbeScene");
    wait(2.0);
    back();
    wait(1.0);
    tap(noButton());
    // Playing again while the popup still slides away.
    EXPECT_EQ(dragBox({40, 0}), eng::Vec2(40, 0));
    wait(1.0);
    // 800 above its resting height of 291, and so out of sight. The buttons have to travel with
    // the panel.
    EXPECT_EQ(screenPos(panel()), eng::Vec2(556, 1091));
    EXPECT_EQ(screenPos(find("gfx/Button/ButtonClose1.png")), eng::Vec2(490, 998));
    EXPECT_EQ(screenPos(find("gfx/Button/ButtonCeklist1.png")), eng::Vec2(625, 998));
}

TEST_F(SkeletonTest, ThePopupKeepsTheGameFrozenAndNoRestoresTheFreezeItFound) {
    startScene("SkeletonProbeScene");
    back();     // while the scene's own 2 s freeze runs
    wait(2.5);  // the scene's unfreeze arrives while the popup is open
    // The scene has lifted its own freeze by now, so only the popup's can be holding the box.
    EXPECT_EQ(dragBox({30, 0}), eng::Vec2(0, 0));
    back();  // a second back key must not make the freeze stick
    wait(1.0);
    tap(noButton());
    // The freeze found when the popup opened has ended meanwhile, so No must not bring it back.
    EXPECT_EQ(dragBox({30, 0}), eng::Vec2(30, 0));
}

TEST_F(SkeletonTest, NoAfterOpeningDuringTheScenesOwnFreezeKeepsItFrozenUntilItEnds) {
    startScene("SkeletonProbeScene");
    back();
    wait(1.0);
    tap(noButton());  // at about 1.1 s: the scene's own freeze still runs
    EXPECT_EQ(dragBox({30, 0}), eng::Vec2(0, 0));
    // Takes the clock past 2 s, where the scene's own freeze ends.
    wait(1.0);
    EXPECT_EQ(dragBox({30, 0}), eng::Vec2(30, 0));
}

TEST_F(SkeletonTest, YesFreesTheServedSeatAndHandsOverToTheRestaurantOnce) {
    // Seat 2 is the served one and is marked taken, so that freeing it can be seen.
    CustomVar::idxSelectedPelanggan = 2;
    CustomVar::kursiPelanggan[2] = true;
    startScene("SkeletonProbeScene");
    wait(2.0);
    back();
    wait(1.0);
    const eng::Vec2 yes = yesButton();
    // Two fingers on Yes in the same frame: one hand-over.
    game().touchDown(yes, 0);
    game().touchDown(yes, 1);
    frame();
    game().touchUp(yes, 0);
    game().touchUp(yes, 1);
    frame();
    // The seat is free as soon as Yes is pressed, before the scene changes.
    EXPECT_FALSE(CustomVar::kursiPelanggan[2]);
    wait(0.6);
    EXPECT_EQ(sceneName(), "SceneRestaurant");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(SkeletonTest, YesWithoutAServedSeatTouchesNoSeat) {
    // With every seat taken, a seat freed by mistake would show as false whichever one it is.
    for (bool& taken : CustomVar::kursiPelanggan) taken = true;
    startScene("SkeletonProbeScene");
    back();
    wait(1.0);
    tap(yesButton());
    for (bool taken : CustomVar::kursiPelanggan) EXPECT_TRUE(taken);
}

TEST_F(SkeletonTest, ASecondFingerNeitherTakesNorDropsTheFirstFingersDrag) {
    startScene("SkeletonProbeScene");
    wait(2.0);
    const eng::Vec2 start = screenPos(box());
    down(start, 0);
    down(start, 1);                      // declined: finger 0 holds the box
    move(start + eng::Vec2(200, 0), 1);  // must not move it
    up(start + eng::Vec2(200, 0), 1);    // must not drop it
    EXPECT_EQ(screenPos(box()), start);
    // Finger 0 still has the box after finger 1 came and went, and a move of (10, 10) carries it
    // exactly that far.
    move(start + eng::Vec2(10, 10), 0);
    EXPECT_EQ(screenPos(box()), start + eng::Vec2(10, 10));
    up(start + eng::Vec2(10, 10), 0);
}

TEST_F(SkeletonTest, AFingerThatHoldsNothingBlocksNobody) {
    startScene("SkeletonProbeScene");
    wait(2.0);
    down({900, 100}, 0);  // a resting palm
    EXPECT_EQ(dragBox({25, 0}, 1), eng::Vec2(25, 0));
    up({900, 100}, 0);
}

// A visible height and the whole number of units by which the layout should move up, negative for
// down.
struct OffsetCase {
    float visibleHeight;
    int offset;
};

// Tools find the running screen's layer by its kind: a screen's, never a plain or a colour layer.
TEST_F(SkeletonTest, TheRunningScreensLayerIsFoundByItsKind) {
    startScene("SkeletonProbeScene");
    eng::Node* running = eng::probe::runningLayer();
    ASSERT_NE(asSceneBase(running), nullptr);
    EXPECT_STREQ(asSceneBase(running)->className(), "SkeletonProbeScene");
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->screenName(), "SkeletonProbeScene");
    // Plain layers must give null and not a wrong cast, and so must a null pointer.
    EXPECT_EQ(asSceneBase(eng::Layer::create()), nullptr);
    EXPECT_EQ(asSceneBase(eng::LayerColor::create({0, 0, 0, 255})), nullptr);
    EXPECT_EQ(asSceneBase(static_cast<eng::Node*>(nullptr)), nullptr);
}

TEST_F(SkeletonTest, EnabledButtonsAreTheShownEnabledItemsOfShownEnabledMenus) {
    startScene("ButtonsProbeScene");
    auto* screen = dynamic_cast<SceneBase*>(eng::probe::runningLayer());
    ASSERT_NE(screen, nullptr);
    std::set<std::string> offered;
    // Collects names, since the probe scene gives each button its own.
    for (const eng::MenuItem* item : screen->enabledButtons()) offered.insert(item->getName());
    const struct {
        const char* button;
        bool offered;
    } cases[] = {
        {"shown", true},
        {"toggle", true},
        {"disabled", false},
        {"hidden", false},
        {"toggle state 0", false},  // a toggle's states are its pictures, not buttons of their own
        {"toggle state 1", false},
        {"in a disabled menu", false},
        {"under a hidden parent", false},
        {"outside any menu", false},
    };
    // Checks both directions: the two usable buttons must be offered and all the others must be
    // missing.
    for (const auto& c : cases) EXPECT_EQ(offered.count(c.button) == 1, c.offered) << c.button;
}

class SkeletonLayoutTest : public SkeletonTest, public ::testing::WithParamInterface<OffsetCase> {
protected:
    void SetUp() override {
        // Sets the game up with the row's height in place of the plain SetUp; prepare() must still
        // follow, as the scene needs the picture sizes.
        setUpGame(GetParam().visibleHeight);
        prepare();
    }
};

TEST_P(SkeletonLayoutTest, VerticalOffsetMovesTheLayoutAndTheBarsTouchTheBackground) {
    startScene("SkeletonProbeScene");
    const int offset = GetParam().offset;
    // The menu button sits at 586 on a 640-high screen, so it is expected at 616 for height 700
    // and at 566 for height 600.
    EXPECT_EQ(screenPos(find("gfx/Button/ButtonMenu1.png")), eng::Vec2(57, 586.f + offset));
    const eng::Rect bg = eng::probe::worldBoundingBox(find(kBackground));
    const auto bars = findAll("gfx/FG.png");
    ASSERT_EQ(bars.size(), 2u);
    // The first bar's lower edge meets the background's upper edge and the second bar's upper edge
    // meets its lower one, leaving neither gap nor overlap.
    EXPECT_FLOAT_EQ(eng::probe::worldBoundingBox(bars[0]).minY(), bg.maxY());
    EXPECT_FLOAT_EQ(eng::probe::worldBoundingBox(bars[1]).maxY(), bg.minY());
}

// The offset is half of what the height differs from 640: (700 - 640) / 2 = 30 and (600 - 640) / 2
// = -20. Height 639 gives -0.5 and must come out as 0, where rounding down would give -1.
INSTANTIATE_TEST_SUITE_P(Heights, SkeletonLayoutTest,
                         ::testing::Values(OffsetCase{700, 30}, OffsetCase{640, 0}, OffsetCase{639, 0},
                                           OffsetCase{600, -20}));

}  // namespace
