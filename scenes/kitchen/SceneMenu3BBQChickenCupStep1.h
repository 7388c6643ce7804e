#pragma once
// Barbecue chicken cup, the first kitchen scene: four sub-steps in one screen. The player cuts the
// whole chicken along eight guide lines (`phase` 1), drags the cut meat into the big bowl (2),
// grates cheese over it (3) and pours barbecue sauce into the bowl (4); then the recipe goes on to
// the cups (`SceneMenu3BBQChickenCupStep3`) at once, without a fade.
//
// Each finished sub-step starts the next one exactly once: an object that has done its part can
// no longer be picked up.

#include <array>
#include <string>

#include "engine/ClippingNode.h"
#include "scenes/common/StepScene.h"

class SceneMenu3BBQChickenCupStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu3BBQChickenCupStep1>(); }
    const char* className() const override { return "SceneMenu3BBQChickenCupStep1"; }

    static constexpr int kGuideLines = 8;  // five vertical cuts, then three horizontal ones
    static constexpr int kCheesePiles = 3;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu3BBQChickenCupStep3"; }
    bool startsRecipe() const override { return true; }
    bool switchesInstantly() const override { return true; }

private:
    // Sounds.
    void lonceng();
    void title();
    void subtitle();
    void subtitle2();
    void sPotong();
    void sJatuh();
    void bahanMasuk();
    void sTuang();
    void stopTuang();

    void resetPisau();
    void setOrders();
    void step1Masuk();
    void step2Masuk();
    void step3Masuk();
    void step4Masuk();
    void nextStep();
    void moveCLosing();

    // The knife, the meat, the cheese (onto the grater, then rubbed on it) and the sauce.
    void declareDraggables();
    // What a drop on its target does in each sub-step.
    void cut();
    void dropMeat();
    void dropCheese();
    void dropContainer();
    // One counted grating move at height `y`.
    void grate(float y);

    int phase = 1;    // 1 cut, 2 meat into the bowl, 3 grate cheese, 4 pour sauce
    int counter = 0;  // cuts made (phase 1); grating strokes that made shreds (phase 3)
    int pourSoundId = -1;
    float grateScale = 1.f;
    int gratingMoves_ = 0;
    // Done for good: the meat lies in the bowl, the cheese is grated, the sauce is poured.
    bool meatInBowl_ = false, cheeseGrated_ = false, saucePoured_ = false;

    eng::Sprite* board_ = nullptr;
    eng::Sprite* wholeMeatShadow_ = nullptr;
    eng::ClippingNode* meatClip_ = nullptr;  // inverted: the cuts show as gaps in the meat
    eng::Node* cutStencil_ = nullptr;
    eng::Sprite* wholeMeat_ = nullptr;
    std::array<eng::Sprite*, kGuideLines> guideLines_{};
    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* bowlMeat_ = nullptr;
    std::array<eng::Sprite*, 4> bowlMeatPieces_{};
    std::array<eng::Sprite*, kCheesePiles> cheesePiles_{};
    eng::Sprite* grater_ = nullptr;
    eng::Sprite* shreds_ = nullptr;
    eng::Sprite* sauceStream_ = nullptr;
    eng::Sprite* bowlFront_ = nullptr;
    eng::Sprite* cheesePlate_ = nullptr;
    eng::Sprite* cheese_ = nullptr;
    eng::Sprite* containerShadow_ = nullptr;
    eng::Sprite* container_ = nullptr;
    eng::Sprite* sauce_ = nullptr;
    eng::Sprite* knife_ = nullptr;
};
