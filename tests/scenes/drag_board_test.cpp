// The draggables a running screen declares, read from outside as a tool reads them: which objects
// can be taken now and where each may go. Played through the input path by nothing but what the
// board tells, a step that is all drag and drop (and whisking, stirring where the board says)
// reaches its next screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/GlobalVar.h"
#include "scenes/KitchenTableTest.h"
#include "scenes/common/SceneRegistry.h"

namespace {

// Two declared draggables as a screen may need them: a lid held above a tray's front edge (z 3),
// and a whisk that stays in hand between touches, clicks each time the finger lifts and is taken
// anew (with a knock) by a touch on it.
class HeldHighScene : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<HeldHighScene>(); }
    const char* className() const override { return "HeldHighScene"; }
    static constexpr const char* kLid = "gfx/Ceklis.png";
    static constexpr const char* kWhisk = "gfx/Spray.png";
    static constexpr const char* kFrontEdge = "gfx/FG.png";
    static constexpr const char* kLiftedSound = "sfx/klek";
    static constexpr const char* kTakenSound = "sfx/kluk";
    static constexpr eng::Vec2 kLidAt{300, 320}, kWhiskAt{800, 320};

protected:
    void init() override {
        beginCreation("gfx/BG.jpg");
        addSprite(kFrontEdge, at(568.f, 60.f), 2);
        drag::DraggableDef lid;
        lid.name = "lid";
        lid.node = addSprite(kLid, at(kLidAt.x, kLidAt.y));
        lid.liftZ = 3;
        drags().add(lid);
        drag::DraggableDef whisk;
        whisk.name = "whisk";
        whisk.node = addSprite(kWhisk, at(kWhiskAt.x, kWhiskAt.y));
        whisk.lifts = false;
        whisk.staysTaken = true;
        whisk.retakes = true;
        whisk.onTake = [](eng::Vec2) { GlobalVar::playEffect(kTakenSound); };
        whisk.onLetGo = [](eng::Vec2) { GlobalVar::playEffect(kLiftedSound); };
        drags().add(whisk);
    }
};
QUILLOWEN_REGISTER_SCENE(HeldHighScene);

class DragBoardTest : public KitchenTableTest {
protected:
    const drag::DragBoard& board() const {
        auto* screen = dynamic_cast<SceneBase*>(eng::probe::runningLayer());
        EXPECT_NE(screen, nullptr);
        return screen->draggables();
    }
    // The names of the draggables a touch would take now.
    std::vector<std::string> takeable() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < board().size(); ++i) {
            const drag::DraggableInfo info = board().info(i);
            if (info.takesTouches) out.push_back(info.name);
        }
        return out;
    }
    // The names of the taps a touch would tap now.
    std::vector<std::string> tappable() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < board().tapCount(); ++i) {
            const drag::TapInfo info = board().tapInfo(i);
            if (info.takesTouches) out.push_back(info.name);
        }
        return out;
    }
    // The names of the buttons a touch would press now.
    std::vector<std::string> buttons() const {
        auto* screen = dynamic_cast<SceneBase*>(eng::probe::runningLayer());
        std::vector<std::string> out;
        for (const eng::MenuItem* item : screen->enabledButtons()) out.push_back(item->getName());
        return out;
    }
    // Taps the first tap that works now, or drags the first draggable that can be taken now onto its
    // first accepting target; false when nothing can be done within `patience` seconds.
    bool playOneDrop(double patience = 5.0) {
        for (double waited = 0; waited < patience; waited += 0.1) {
            for (std::size_t i = 0; i < board().tapCount(); ++i) {
                const drag::TapInfo info = board().tapInfo(i);
                if (!info.takesTouches) continue;
                tap(screenPos(info.node));
                wait(0.1);
                return true;
            }
            for (std::size_t i = 0; i < board().size(); ++i) {
                const drag::DraggableInfo info = board().info(i);
                if (info.takesTouches && info.motion != drag::Motion::Carry && info.zone) {
                    playGesture(info);
                    return true;
                }
                if (!info.takesTouches || info.targets.empty()) continue;
                const eng::Vec2 from = screenPos(info.node);
                if (info.preparesFirst) {
                    tap(from);
                    wait(0.6);
                    return true;
                }
                drag(from, screenPos(info.targets.front()), 0.3);
                wait(0.1);
                return true;
            }
            wait(0.1);
        }
        return false;
    }
    // Takes the draggable and moves it round its zone (or across it) until the screen lets it go
    // or the moves run out, then lifts the finger.
    void playGesture(const drag::DraggableInfo& info, int most = 2000) {
        const std::string& name = info.name;
        const eng::Vec2 centre = screenPos(info.zone);
        const eng::Size size = info.zone->getBoundingBox().size;
        const bool round = info.motion == drag::Motion::Circle;
        // A sweep goes along the zone's longer side.
        const bool across = size.width >= size.height;
        const float reach =
            0.4f * (round ? std::min(size.width, size.height) : std::max(size.width, size.height));
        down(screenPos(info.node));
        for (int k = 0; k < most && held(name); ++k) {
            const float turn = 0.4f * static_cast<float>(k);
            const eng::Vec2 offset = round    ? eng::Vec2{reach * std::cos(turn), reach * std::sin(turn)}
                                     : across ? eng::Vec2{reach * std::sin(turn), 0}
                                              : eng::Vec2{0, reach * std::sin(turn)};
            move(centre + offset);
        }
        up(centre);
        wait(0.1);
    }
    bool held(const std::string& name) const {
        for (std::size_t i = 0; i < board().size(); ++i) {
            const drag::DraggableInfo info = board().info(i);
            if (info.name == name && info.held) return true;
        }
        return false;
    }
    // Plays drops until the scene changes; the number of drops, or -1 when it got stuck.
    int playUntilLeft(const std::string& screen, int most = 40) {
        for (int drops = 0; drops < most; ++drops) {
            if (sceneName() != screen) return drops;
            if (!playOneDrop()) {
                wait(3.0);
                return sceneName() != screen ? drops : -1;
            }
        }
        return -1;
    }
};

TEST_F(DragBoardTest, Draggables_SayWhatTakesTouchesNowAndWhereItGoes) {
    CustomVar::idxSelectedPesanan = 4;
    startScene("SceneMenu4BechamelEggMuffinStep2");
    ASSERT_EQ(board().size(), 5u);
    // Nothing is taken while the toasts slide in.
    EXPECT_TRUE(takeable().empty());
    wait(3.1);
    EXPECT_EQ(takeable(), (std::vector<std::string>{"whole toast 1", "whole toast 2"}));
    const drag::DraggableInfo toast = board().info(0);
    EXPECT_EQ(toast.node, find("gfx/SceneMenu4BechamelEggMuffinStep2/RotiUtuh.png"));
    ASSERT_EQ(toast.targets.size(), 1u);
    EXPECT_EQ(toast.targets.front(), find("gfx/SceneMenu4BechamelEggMuffinStep2/Telenan.png"));

    // Taken, a toast is held and nothing else can be taken; on the board, the knife can.
    down(screenPos(toast.node));
    EXPECT_TRUE(board().info(0).held);
    EXPECT_TRUE(takeable().empty());
    move(screenPos(toast.targets.front()));
    up(screenPos(toast.targets.front()));
    EXPECT_FALSE(board().info(0).held);
    wait(0.6);
    EXPECT_EQ(takeable(), (std::vector<std::string>{"knife"}));
    EXPECT_EQ(board().info(2).targets.size(), 1u);
}

TEST_F(DragBoardTest, Draggables_AloneAreEnoughToPlayADragOnlyStep) {
    struct Case {
        int recipe;
        const char* screen;
        const char* next;
    };
    const Case cases[] = {
        {1, "SceneMenu1BaconEggMuffinStep1", "SceneMenu1BaconEggMuffinStep2"},
        {4, "SceneMenu4BechamelEggMuffinStep1", "SceneMenu4BechamelEggMuffinStep2"},
        {6, "SceneMenu6BakedCheesePotatoStep1", "SceneMenu6BakedCheesePotatoStep2"},
        {4, "SceneMenu4BechamelEggMuffinStep2", "SceneMenu4BechamelEggMuffinStep3"},
        {3, "SceneMenu3BBQChickenCupStep3", "SceneMenu1BaconEggMuffinStep4"},
        {4, "SceneMenu4BechamelEggMuffinStep4", "SceneMenu1BaconEggMuffinStep4"},
        {7, "SceneMenu7PastaCupStep3", "SceneMenu1BaconEggMuffinStep4"},
        {2, "SceneMenu2CheesyPuffCupStep1", "SceneMenu2CheesyPuffCupStep2"},
        {3, "SceneMenu3BBQChickenCupStep1", "SceneMenu3BBQChickenCupStep3"},
        {4, "SceneMenu4BechamelEggMuffinStep3", "SceneMenu4BechamelEggMuffinStep4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        CustomVar::idxSelectedPesanan = c.recipe;
        startScene(c.screen);
        EXPECT_GT(playUntilLeft(c.screen), 0);
        wait(1.0);
        EXPECT_EQ(sceneName(), c.next);
    }
}

TEST_F(DragBoardTest, ServingTable_PlatedAndDecoratedByTheBoardAlone) {
    CustomVar::idxSelectedPesanan = 1;
    CustomVar::callerScene = 1;
    startScene("SceneMenu1BaconEggMuffinStep5");
    wait(2.1);
    for (int portion = 0; portion < 4; ++portion) ASSERT_TRUE(playOneDrop()) << portion;
    wait(3.1);
    const std::vector<std::string> afterPlating = takeable();
    EXPECT_EQ(std::count(afterPlating.begin(), afterPlating.end(), "portion 1"), 0);

    // Decorating: the strip's icons are tapped (each gives a sticker the board then offers), the
    // strip itself is swept inside its panel, and each sticker is carried onto the dish.
    std::vector<std::size_t> icons;
    for (std::size_t i = 0; i < board().size(); ++i) {
        const drag::DraggableInfo info = board().info(i);
        if (info.takesTouches && info.motion == drag::Motion::Tap) icons.push_back(i);
        if (info.name == "sticker strip") {
            EXPECT_EQ(info.motion, drag::Motion::Sweep);
            EXPECT_NE(info.zone, nullptr);
        }
    }
    ASSERT_GE(icons.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::size_t before = board().size();
        tap(screenPos(board().info(icons[static_cast<std::size_t>(n - 1)]).node));
        wait(0.6);
        ASSERT_EQ(board().size(), before + 1);
        const drag::DraggableInfo sticker = board().info(before);
        EXPECT_EQ(sticker.name, "sticker " + std::to_string(n));
        ASSERT_TRUE(sticker.takesTouches);
        ASSERT_FALSE(sticker.targets.empty());
        const eng::Vec2 onto = screenPos(sticker.targets.front());
        drag(screenPos(sticker.node), onto, 0.3);
        wait(0.1);
        // On the dish it stays where it was let go.
        EXPECT_LT(screenPos(board().info(before).node).distance(onto), 1.f);
    }
}

TEST_F(DragBoardTest, Taps_SayWhatATapWorksNowAndButtonsAreFoundByName) {
    CustomVar::idxSelectedPesanan = 1;
    CustomVar::callerScene = 1;
    startScene("SceneMenu1BaconEggMuffinStep4");
    wait(1.0);
    ASSERT_EQ(board().tapCount(), 1u);
    EXPECT_EQ(tappable(), (std::vector<std::string>{"door"}));
    EXPECT_EQ(board().tapInfo(0).node, find("gfx/Oven/Pintu1.png"));
    const std::vector<std::string> before = buttons();
    EXPECT_EQ(std::count(before.begin(), before.end(), "key 5"), 0);

    // The door shut, no tap works any more and the ten keys can be pressed.
    tap(screenPos(board().tapInfo(0).node));
    wait(2.0);
    EXPECT_TRUE(tappable().empty());
    const std::vector<std::string> keypad = buttons();
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(std::count(keypad.begin(), keypad.end(), "key " + std::to_string(d)), 1) << d;
    }
}

}  // namespace

namespace {

TEST_F(DragBoardTest, Draggables_LiftedToTheirOwnZAndToldOfEachTouchWhileStayingTaken) {
    startScene("HeldHighScene");
    const eng::Vec2 lidAt = screenPos(find(HeldHighScene::kLid));
    // Taken, the lid is drawn above the front edge; a miss sends it home.
    down(lidAt);
    EXPECT_EQ(find(HeldHighScene::kLid)->getLocalZOrder(), 3);
    move(lidAt + eng::Vec2{200, 0});
    up(lidAt + eng::Vec2{200, 0});
    EXPECT_LT(screenPos(find(HeldHighScene::kLid)).distance(lidAt), 1.f);

    // The whisk stays taken: each finger lifted is told to the screen, the next touch anywhere
    // goes on with the whisk still in hand, and one on the whisk takes it anew.
    const eng::Vec2 whiskAt = screenPos(find(HeldHighScene::kWhisk));
    drag(whiskAt, whiskAt + eng::Vec2{0, 50}, 0.2);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 1);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    EXPECT_TRUE(held("whisk"));
    drag(lidAt, lidAt + eng::Vec2{0, 50}, 0.2);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 2);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 1);
    EXPECT_TRUE(held("whisk"));
    EXPECT_LT(screenPos(find(HeldHighScene::kLid)).distance(lidAt), 1.f);
    const eng::Vec2 whiskNow = screenPos(find(HeldHighScene::kWhisk));
    drag(whiskNow, whiskNow + eng::Vec2{0, -50}, 0.2);
    EXPECT_EQ(countEffect("sfx/kluk.ogg"), 2);
    EXPECT_TRUE(held("whisk"));
    EXPECT_EQ(errors_, 0);
}

}  // namespace
