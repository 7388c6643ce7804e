#pragma once
// Barbecue chicken cup, the last scene before the oven: the player puts four paper cups from two
// stacks into the holes of a baking tray (`phase` 1), then fills each cup with one spatula load of
// the chicken mixture (`phase` 2). Then the tray goes into the oven (`CustomVar::callerScene` 3).
//
// Each cup goes to its own hole; the loads fill the holes in order wherever on the tray the
// spatula is let go. The filling starts once and the scene leaves once, however many touches end
// afterwards.

#include <array>
#include <string>

#include "scenes/common/StepScene.h"
#include "scenes/kitchen/CupStacks.h"

class SceneMenu3BBQChickenCupStep3 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu3BBQChickenCupStep3>(); }
    const char* className() const override { return "SceneMenu3BBQChickenCupStep3"; }

    // The tray and the cup stacks, in design points (y without the vertical offset).
    static constexpr kitchen::TrayDef kTray{.backAt = {323, 224},
                                            .frontUpperAt = {323, 187},
                                            .frontLowerAt = {323, 111},
                                            .holeAt = {{{200, 350}, {445, 350}, {200, 200}, {445, 200}}}};
    static constexpr kitchen::CupStackPlaces kStackPlaces{
        .shadowAt = {{{774, 161}, {993, 161}}},
        .backAt = {{{774, 262}, {994, 258}}},
        .cupAt = {{{766, 275}, {774, 202}, {1001, 265}, {994, 198}}}};

    static constexpr int kCups = kitchen::kTrayHoles;

    // One cup in a hole of the tray: back, filling and front.
    struct TrayCup {
        eng::Sprite* back = nullptr;
        eng::Sprite* filling = nullptr;
        eng::Sprite* front = nullptr;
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
    void subtitle();
    void subtitle2();
    void sJatuh();
    void bahanMasuk();
    void step1Masuk();
    void step2Masuk();

    void declareDraggables();
    void dropCup(int k);
    void afterCup();
    void dropSpatula();

    int phase = 1;    // 1 place cups, 2 fill cups
    int counter = 0;  // cups filled, 0..4
    std::array<eng::Vec2, kCups> cupSlots{};
    bool fillingStarted_ = false;  // all cups are in the tray and the filling is on its way

    eng::Sprite* bowl_ = nullptr;
    kitchen::Tray tray_;
    std::array<TrayCup, kCups> trayCups_{};
    std::array<kitchen::CupStack, 2> stacks_{};
    std::array<eng::Sprite*, kCups> cups_{};
    eng::Sprite* spatula_ = nullptr;
    eng::Sprite* spatulaLoad_ = nullptr;
};
