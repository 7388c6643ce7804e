#pragma once
// Crispy mushroom inside, the filling: minced beef and chopped onion go into the frying pan
// (`phase` 1), then salt, pepper and a spoonful of flour (2), each in any order; a spatula stirs it
// all (3) and the scene fades to the tray (`SceneMenu8CrispyMushroomInsideStep3`).
//
// Each ingredient goes in once; each sub-step starts the next one once, however many touches end
// meanwhile. Once taken, the spatula stays in hand until the stirring is done.

#include <array>
#include <string>

#include "scenes/common/StepScene.h"
#include "scenes/kitchen/PanStirring.h"

class SceneMenu8CrispyMushroomInsideStep2 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu8CrispyMushroomInsideStep2>(); }
    const char* className() const override { return "SceneMenu8CrispyMushroomInsideStep2"; }

    static constexpr int kBeefPieces = 11;
    static constexpr int kOnionPieces = 6;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu8CrispyMushroomInsideStep3"; }

private:
    void soundEffect();
    // Chooses the sound and plays it: a sound that plays later in an animation keeps the choice
    // of its own drop, whatever was dropped meanwhile.
    void playSound(int choice);
    void step2Masuk();
    void bahanMasuk();
    void subtitle();

    void declareDraggables();
    void dropBeef();
    void dropOnion();
    void dropShaker(eng::Sprite* shaker);
    void dropFlour();
    void countFirstIngredient(double step2After);
    void countSecondIngredient();
    void stir(eng::Vec2 p);
    void finishStirring();

    int phase = 1;    // 1 beef and onion, 2 salt, pepper and flour, 3 stirring
    int counter = 0;  // ingredients in the pan in this sub-step
    int soundChoice = 0;
    float fillingScale = 0.5f;
    kitchen::PanStirring stirring_;  // the stir level and the pan contents
    bool step2Scheduled_ = false;

    eng::Sprite* pan_ = nullptr;
    eng::Sprite* filling_ = nullptr;
    eng::Sprite* saltPowder_ = nullptr;
    eng::Sprite* beefShadow_ = nullptr;
    eng::Sprite* beefContainer_ = nullptr;
    eng::Sprite* beefInContainer_ = nullptr;
    std::array<eng::Sprite*, kBeefPieces> beefPieces_{};
    eng::Sprite* onionShadow_ = nullptr;
    eng::Sprite* onionBowl_ = nullptr;
    std::array<eng::Sprite*, kOnionPieces> onionPieces_{};
    eng::Sprite* pepperShadow_ = nullptr;
    eng::Sprite* saltShadow_ = nullptr;
    eng::Sprite* pepper_ = nullptr;
    eng::Sprite* salt_ = nullptr;
    eng::Sprite* flourBowl_ = nullptr;
    eng::Sprite* flourSpoon_ = nullptr;
    eng::Sprite* spoonful_ = nullptr;
    eng::Sprite* spoonFront_ = nullptr;
    eng::Sprite* spatula_ = nullptr;
};
