#pragma once
// Recipe 5, the favourite egg cake, step 2: the stove. The player sprays oil into the four-hole
// mould, ladles batter into the holes one by one, puts the lid on and turns the knob; the cakes
// bake while the timer marker runs, and the scene fades to the recipe's own serving table (there
// is no oven in this recipe).

#include <array>
#include <string>

#include "engine/ParticleSystem.h"
#include "scenes/common/StepScene.h"

class SceneMenu5FavoritEggCakeStep2 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu5FavoritEggCakeStep2>(); }
    const char* className() const override { return "SceneMenu5FavoritEggCakeStep2"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu5FavoritEggCakeStep3"; }

private:
    void subtitle();
    void bahanMasuk();
    void soundEffect();
    void sBel();
    void setOrders();
    void step1Masuk();
    void step2Masuk();
    void step3Masuk();

    // The spray, the ladle, the lid and the knob, by sub-step, as the board takes them.
    void declareDraggables();
    void spray(eng::Vec2 p);
    void stopSpraySound();
    void setMist(bool on);
    void fillLadle();
    void pourLadle();
    void putLidOn();
    void turnKnob();

    int phase = 1;
    std::uint8_t oilLevel = 0;
    int counter = 0;
    int soundChoice = -1;
    unsigned loopSoundId = 0;  // 0 while the spray is silent

    eng::Sprite* mould_ = nullptr;
    std::array<eng::Sprite*, 4> oilFilms_{};
    std::array<eng::Sprite*, 4> bakedCakes_{};
    std::array<eng::Sprite*, 4> rawBatter_{};
    eng::Sprite* lid_ = nullptr;
    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* bowlBatter_ = nullptr;
    eng::Sprite* bowlFront_ = nullptr;
    eng::Sprite* knob_ = nullptr;
    eng::Sprite* timerMarker_ = nullptr;
    eng::Sprite* sprayShadow_ = nullptr;
    eng::Sprite* spray_ = nullptr;
    eng::Sprite* ladle_ = nullptr;
    eng::Sprite* ladleBatter_ = nullptr;
    eng::RefPtr<eng::ParticleSystem> mist_;
    eng::RefPtr<eng::Animation> knobAnimation_;
};
