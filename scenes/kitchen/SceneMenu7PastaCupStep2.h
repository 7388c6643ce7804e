#pragma once
// Pasta cup, step 2: the frying pan. The player adds four ingredients in any order (a squeeze of
// sauce, minced beef, salt and chopped onion, `phase` 1), then stirs them with the spatula until
// they have cooked together (`phase` 2). Step 3 follows through a fade.
//
// The stirring starts once after the fourth ingredient and the scene leaves once; what is
// stirred fades and shrinks, never below nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scenes/common/StepScene.h"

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

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    bool isHolding() const override;

private:
    void soundEffect();
    void resetSaus();
    void bahanMasuk();
    void subtitle();
    eng::Action* soundLater(int choice);

    void dropSauce();
    void dropBeef();
    void dropSalt();
    void dropOnion();
    void stir(eng::Vec2 p);
    void finishStirring();

    // The ingredients by drag flag: the item, its shadow (hidden while it is held) and what a
    // drop on the pan does.
    struct Ingredient {
        eng::Sprite* item = nullptr;
        eng::Sprite* shadow = nullptr;
        std::function<void()> drop;
        bool dragging = false;
    };

    int phase = 1;  // 1 ingredients, 2 stirring
    std::array<Ingredient, kIngredients> ingredients_{};
    int held_ = -1;  // the ingredient being dragged
    bool spatulaDragging_ = false;
    eng::Vec2 dragStart;
    int ingredientsAdded = 0;
    int soundChoice = -1;
    std::uint8_t stirLevel = 255;
    std::vector<eng::RefPtr<eng::Sprite>> panContents;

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
