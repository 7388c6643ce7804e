#pragma once
// Pasta cup, step 3: the baking tray. The player sets four paper cups from two stacks on the tray
// (`phase` 1), drops a portion of pasta into each with the tongs (`phase` 2), a mushroom on each
// (`phase` 3) and a spoonful of sauce on top (`phase` 4). Then the tray goes into the oven
// (`CustomVar::callerScene` 7).
//
// Cups and mushrooms go to their own slots; pasta and sauce fill the slots in order wherever on
// the tray the tool is let go. Each sub-step starts once and the scene leaves once, however many
// touches end meanwhile.

#include <array>
#include <string>

#include "scenes/common/StepScene.h"

class SceneMenu7PastaCupStep3 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu7PastaCupStep3>(); }
    const char* className() const override { return "SceneMenu7PastaCupStep3"; }

    static constexpr int kSlots = 4;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu1BaconEggMuffinStep4"; }
    // The oven picks its pictures from the recipe in it.
    void beforeClosing() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    bool isHolding() const override;

private:
    void step1Masuk();
    void step2Masuk();
    void step3Masuk();
    void step4Masuk();
    void subtitle();
    void soundEffect();
    void bahanMasuk();

    void takeCup(int hit);
    void dropCup();
    void dropTongs();
    void dropMushroom();
    void dropSpoon();

    // What stands in one slot of the tray, all hidden until it arrives.
    struct Slot {
        eng::Sprite* cupBack = nullptr;
        eng::Sprite* pasta = nullptr;
        eng::Sprite* mushroom = nullptr;
        eng::Sprite* sauce = nullptr;
        eng::Sprite* cupFront = nullptr;
    };
    // A stack of two cups: the top one is taken first; the lower one is the stack's last.
    struct Stack {
        int top = 0, lower = 1;
        eng::Sprite* shadow = nullptr;
        eng::Sprite* back = nullptr;
    };

    int phase = 0;                // 1 cups, 2 pasta, 3 mushrooms, 4 sauce
    int dragIndex = -1;           // the cup being dragged
    int mushroomDragIndex_ = -1;  // the mushroom being dragged
    bool dragging = false;        // the tongs are held
    bool spoonDragging_ = false;
    eng::Vec2 dragStart;
    int portions = 0;  // pasta portions or spoonfuls placed, 0..4
    int voice = 0;
    bool cupsDone_ = false, mushroomsDone_ = false;

    eng::Sprite* trayBack_ = nullptr;
    eng::Sprite* trayFrontUpper_ = nullptr;
    eng::Sprite* trayFrontLower_ = nullptr;
    std::array<Slot, kSlots> slots_{};
    std::array<eng::Vec2, kSlots> slotAt_{};
    std::array<Stack, 2> stacks_{};
    std::array<eng::Sprite*, kSlots> cups_{};
    eng::Sprite* plateBack_ = nullptr;
    std::array<eng::Sprite*, kSlots> platePortions_{};
    eng::Sprite* plateFront_ = nullptr;
    eng::Sprite* tongs_ = nullptr;
    eng::Sprite* tongsLoad_ = nullptr;
    eng::Sprite* tongsFront_ = nullptr;
    eng::Sprite* mushroomBase_ = nullptr;
    eng::Sprite* mushroomBack_ = nullptr;
    std::array<eng::Sprite*, kSlots> mushrooms_{};
    eng::Sprite* mushroomFront_ = nullptr;
    eng::Sprite* sauceBack_ = nullptr;
    eng::Sprite* sauceInBowl_ = nullptr;
    eng::Sprite* sauceFront_ = nullptr;
    eng::Sprite* spoon_ = nullptr;
    eng::Sprite* spoonful_ = nullptr;
};
