#pragma once
// Pasta cup, step 2: the frying pan. The player adds four ingredients in any order (a squeeze of
// sauce, minced beef, salt and chopped onion, `phase` 1), then stirs them with the spatula until
// they have cooked together (`phase` 2). Step 3 follows through a fade.
//
// The stirring starts once after the fourth ingredient and the scene leaves once; what is
// stirred fades and shrinks, never below nothing.

#include <array>
#include <functional>
#include <string>

#include "scenes/common/StepScene.h"
#include "scenes/kitchen/PanStirring.h"

class SceneMenu7PastaCupStep2 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu7PastaCupStep2>(); }
    const char* className() const override { return "SceneMenu7PastaCupStep2"; }

    static constexpr int kIngredients = 4;
    static constexpr int kBeefPieces = 11;
    static constexpr int kOnionPieces = 6;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu7PastaCupStep3"; }

private:
    void soundEffect();
    void resetSaus();
    void bahanMasuk();
    void subtitle();
    void soundNow(int choice);
    eng::Action* soundLater(int choice);

    void declareDraggables();
    void addIngredient(const std::function<void()>& drop);
    void dropSauce();
    void dropBeef();
    void dropSalt();
    void dropOnion();
    void stir(eng::Vec2 p);
    void finishStirring();

    // The ingredients by drag flag: the item, its shadow (hidden while it is held) and what a
    // drop on the pan does.

    int phase = 1;  // 1 ingredients, 2 stirring
    int ingredientsAdded = 0;
    int soundChoice = -1;
    kitchen::PanStirring stirring_;  // the stir level and the pan contents

    eng::Sprite* panShadow_ = nullptr;
    eng::Sprite* pan_ = nullptr;
    eng::Sprite* sauceDrizzle_ = nullptr;
    eng::Sprite* saltPowder_ = nullptr;
    eng::Sprite* spatula_ = nullptr;
    eng::Sprite* onionShadow_ = nullptr;
    eng::Sprite* onionBowl_ = nullptr;
    std::array<eng::Sprite*, kOnionPieces> onionPieces_{};
    eng::Sprite* beefContainer_ = nullptr;
    eng::Sprite* beefInContainer_ = nullptr;
    std::array<eng::Sprite*, kBeefPieces> beefPieces_{};
    eng::Sprite* saltShadow_ = nullptr;
    eng::Sprite* salt_ = nullptr;
    eng::Sprite* sauceShadow_ = nullptr;
    eng::Sprite* sauce_ = nullptr;
};
