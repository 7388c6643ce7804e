#pragma once
// Baked cheese potato, step 3: the scraped potato lies in a frying pan. Minced beef, salt, chopped
// onion and two eggs (cracked over the pan) go in, in any order (`phase` 1); then the spatula stirs
// it all together (`phase` 2) and the recipe fades on to the baking tray (step 4).
//
// Every ingredient counts once: once dropped into the pan it is used and cannot be taken again.

#include <array>
#include <string>

#include "scenes/common/StepScene.h"
#include "scenes/kitchen/PanStirring.h"

class SceneMenu6BakedCheesePotatoStep3 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu6BakedCheesePotatoStep3>(); }
    const char* className() const override { return "SceneMenu6BakedCheesePotatoStep3"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu6BakedCheesePotatoStep4"; }

private:
    void soundEffect();
    // Chooses the sound and plays it. Sounds that play later in an animation choose their own, so
    // a drop made meanwhile cannot swap them.
    void playSound(int choice);
    void ubahTelur(int egg);  // cracks egg number `egg` (0 or 1) at its landing point
    void bahanMasuk();
    void subtitle();
    void sSpatula();

    // The ingredients and the spatula, as the board takes them.
    void declareDraggables();
    // Counts an ingredient in; the fourth brings the spatula.
    void addIngredient();
    void dropBeef();
    void dropSalt();
    void dropOnion();
    void dropEgg(int egg);
    void stir(eng::Vec2 p);
    void finishStirring();

    int phase = 1;
    int ingredientsAdded_ = 0;
    int eggsAdded_ = 0;
    int soundSelector_ = -1;
    float batterScale_ = 0.5f;
    kitchen::PanStirring stirring_;  // the stir level and the pan contents
    std::array<eng::Vec2, 2> landingPoints_{};

    eng::Sprite* pan_ = nullptr;
    eng::Sprite* batter_ = nullptr;
    eng::Sprite* saltPowder_ = nullptr;
    std::array<eng::Sprite*, 2> eggContents_{};
    eng::Sprite* eggHolder_ = nullptr;
    std::array<eng::Sprite*, 2> shell1_{};
    std::array<eng::Sprite*, 2> shell2_{};
    std::array<eng::Sprite*, 2> eggShadows_{};
    std::array<eng::Sprite*, 2> eggs_{};
    eng::Sprite* beefContainer_ = nullptr;
    eng::Sprite* beefInContainer_ = nullptr;
    std::array<eng::Sprite*, 11> beefPieces_{};
    eng::Sprite* saltShadow_ = nullptr;
    eng::Sprite* salt_ = nullptr;
    eng::Sprite* onionShadow_ = nullptr;
    eng::Sprite* onionBowl_ = nullptr;
    std::array<eng::Sprite*, 6> onionPieces_{};
    eng::Sprite* spatula_ = nullptr;
};
