#pragma once
// Pasta cup, step 1: the stove. The player switches the stove on with the power button, pours the
// dry pasta from its pack into the boiling water, switches the stove off once the pasta has cooked
// (`phase` 1), then scoops the pasta out with a strainer and tips it into a bowl (`phase` 2).
// Step 2 follows at once.
//
// The boiling sound starts once when the stove goes on and stops once when it goes off; the scene
// leaves once, however many touches end afterwards.

#include <array>
#include <string>

#include "scenes/common/StepScene.h"

class SceneMenu7PastaCupStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu7PastaCupStep1>(); }
    const char* className() const override { return "SceneMenu7PastaCupStep1"; }

    static constexpr int kBubbles = 8;
    static constexpr int kPastaPieces = 4;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu7PastaCupStep2"; }
    bool startsRecipe() const override { return true; }
    bool switchesInstantly() const override { return true; }

private:
    void ButtonPowerCallback(eng::MenuItem* sender);
    void switchOn();
    void switchOff();
    void setOrderPanci();
    void cooking();
    void setEnableButton();
    void moveClosing();
    void blinkHint();
    void stopHint();

    void sMasuk();
    void lonceng();
    void title();
    void subtitle();
    void bahanMasuk();

    void declareDraggables();
    bool takesStrainer(eng::Vec2 p) const;
    void pourPack();
    void scoop();
    void tipOut();

    int phase = 1;  // 1 cook the pasta, 2 strain it into the bowl
    bool powerOn_ = false;
    int loopSoundId = -1;  // the boiling sound, -1 while silent

    eng::Sprite* flame_ = nullptr;
    eng::Sprite* hint_ = nullptr;
    eng::Sprite* potBack_ = nullptr;
    eng::Sprite* rawPasta_ = nullptr;
    eng::Sprite* cookedPasta_ = nullptr;
    eng::Sprite* water_ = nullptr;
    std::array<eng::Sprite*, kBubbles> bubbles_{};
    eng::Sprite* potFront_ = nullptr;
    eng::Sprite* strainerShadow_ = nullptr;
    eng::Sprite* strainer_ = nullptr;
    eng::Sprite* strainerPasta_ = nullptr;
    eng::Sprite* strainerFront_ = nullptr;
    eng::Sprite* pack_ = nullptr;
    std::array<eng::Sprite*, kPastaPieces> pastaPieces_{};
    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* bowlPasta_ = nullptr;
    eng::Sprite* bowlFront_ = nullptr;
    eng::MenuItemToggle* buttonPower_ = nullptr;
};
