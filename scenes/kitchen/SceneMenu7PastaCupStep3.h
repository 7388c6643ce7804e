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
#include "scenes/kitchen/CupStacks.h"

class SceneMenu7PastaCupStep3 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu7PastaCupStep3>(); }
    const char* className() const override { return "SceneMenu7PastaCupStep3"; }

    // The tray and the cup stacks, in design points (y without the vertical offset).
    static constexpr kitchen::TrayDef kTray{.backAt = {323, 124},
                                            .frontUpperAt = {323, 87},
                                            .frontLowerAt = {323, 11},
                                            .holeAt = {{{200, 250}, {445, 250}, {200, 100}, {445, 100}}}};
    static constexpr kitchen::CupStackPlaces kStackPlaces{
        .shadowAt = {{{774, 161}, {993, 161}}},
        .backAt = {{{774, 262}, {994, 258}}},
        .cupAt = {{{774, 275}, {774, 202}, {994, 265}, {994, 198}}}};

    static constexpr int kSlots = kitchen::kTrayHoles;

    // What stands in one slot of the tray, all hidden until it arrives.
    struct Slot {
        eng::Sprite* cupBack = nullptr;
        eng::Sprite* pasta = nullptr;
        eng::Sprite* mushroom = nullptr;
        eng::Sprite* sauce = nullptr;
        eng::Sprite* cupFront = nullptr;
    };

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu1BaconEggMuffinStep4"; }
    // The oven picks its pictures from the recipe in it.
    void beforeClosing() override;

private:
    void step1Masuk();
    void step2Masuk();
    void step3Masuk();
    void step4Masuk();
    void subtitle();
    void soundEffect();
    void bahanMasuk();

    void declareDraggables();
    void dropCup(int k);
    void afterCup();
    void dropTongs();
    void dropMushroom(int k);
    void missMushroom();
    void afterMushroom();
    void dropSpoon();

    int phase = 0;     // 1 cups, 2 pasta, 3 mushrooms, 4 sauce
    int portions = 0;  // pasta portions or spoonfuls placed, 0..4
    int voice = 0;
    bool cupsDone_ = false, mushroomsDone_ = false;

    kitchen::Tray tray_;
    std::array<Slot, kSlots> slots_{};
    std::array<eng::Vec2, kSlots> slotAt_{};
    std::array<kitchen::CupStack, 2> stacks_{};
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
