#pragma once
// Baked cheese potato, the first kitchen scene: two raw potatoes go from their tray into a pot of
// boiling water (`phase` 1); once cooked, a strainer scoops them out of the pot and tips them into
// a bowl (`phase` 2). Then the recipe fades on to the cutting board (step 2).
//
// The boiling sound loops for the whole scene and is stopped once when the scene closes.

#include <array>
#include <string>

#include "scenes/common/StepScene.h"

class SceneMenu6BakedCheesePotatoStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu6BakedCheesePotatoStep1>(); }
    const char* className() const override { return "SceneMenu6BakedCheesePotatoStep1"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu6BakedCheesePotatoStep2"; }
    bool startsRecipe() const override { return true; }
    void beforeClosing() override;

private:
    void setOrderPanci();
    void cooking();
    void bahanMasuk();
    void lonceng();
    void title();
    void subtitle();
    void subtitle2();
    void sKluk();
    void sPindah();
    void startBoiling();
    void stopBoiling();

    void declareDraggables();
    void startCookingOnce();
    void dropPotato(std::size_t k);
    void scoop();
    void tipOut();

    int phase = 1;
    unsigned loopSoundId = 0;  // 0 while the boiling loop is silent
    std::array<eng::Vec2, 2> bowlTargets{};
    bool cookingStarted_ = false;  // both potatoes are in: the strainer's turn has been started

    eng::Sprite* tray_ = nullptr;
    std::array<eng::Sprite*, 2> shadows_{};
    std::array<eng::Sprite*, 2> rawPotatoes_{};
    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* potBack_ = nullptr;
    std::array<eng::Sprite*, 2> potPotatoes_{};
    eng::Sprite* bowlFront_ = nullptr;
    eng::Sprite* strainer_ = nullptr;
    std::array<eng::Sprite*, 2> strainerPotatoes_{};
    eng::Sprite* strainerFront_ = nullptr;
    eng::Sprite* water_ = nullptr;
    eng::Sprite* bubbles_ = nullptr;
    eng::Sprite* potFront_ = nullptr;
};
