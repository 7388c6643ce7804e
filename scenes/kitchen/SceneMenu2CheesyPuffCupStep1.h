#pragma once
// Cheesy puff cup, first kitchen step: the player fills the big mixing bowl in two rounds (flour,
// egg and cheese; then milk, salt, pepper and oil, in any order within a round) and whisks the
// batter with the hand mixer. The bowl then slides away and step 2 follows at once.

#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "scenes/common/StepScene.h"

class SceneMenu2CheesyPuffCupStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu2CheesyPuffCupStep1>(); }
    const char* className() const override { return "SceneMenu2CheesyPuffCupStep1"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu2CheesyPuffCupStep2"; }
    bool startsRecipe() const override { return true; }
    bool switchesInstantly() const override { return true; }

private:
    void step1Masuk();
    void step2Masuk();
    void ubahTelur();
    void setOrderMangkok();
    void setOrderSusu();
    // Stops one pour's sound and clears its id.
    void stopsTuang(unsigned& pourSound);
    void moveClosing();

    void sLonceng();
    void title();
    void subtitle();
    void subtitle2();
    void bahanMasuk();
    // Plays the sound `effect_` names and returns its id.
    unsigned soundEffects();
    // A call-back that chooses the sound when it plays, so that a drop made meanwhile cannot
    // change which sound an earlier drop makes.
    eng::CallFunc* soundEffectsLater(int effect, unsigned* pourSound = nullptr);

    // Every ingredient is dropped into the bowl; the mixer whisks in it.
    void declareDraggables();
    void afterRound1Drop();
    void afterRound2Drop();
    void pourFlour();
    void crackEgg();
    void grateCheese();
    void pourMilk();
    void pourOil();
    void pourJug(eng::Sprite* jug, float turn, eng::Vec2 pourAt, unsigned* pourSound);
    void shake(eng::Sprite* shaker);
    void grabMixer();
    void whisk(eng::Vec2 at);
    void stopWhiskSound();
    void finishMixing();

    int phase = 1;  // 1 flour, egg and cheese; 2 milk, salt, pepper and oil; 3 whisking
    int stepCounter_ = 0;
    int effect_ = -1;
    unsigned milkPourSound_ = 0;  // each pour keeps its own sound id; 0 when none plays
    unsigned oilPourSound_ = 0;
    unsigned whiskSound_ = 0;  // the looping whisk; 0 when none plays
    unsigned char mixCounter_ = 255;
    float batterScale_ = 0.5f;
    bool batterShown_ = false;
    std::vector<eng::RefPtr<eng::Sprite>> bowlContents_;

    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* lumpyBatter_ = nullptr;
    eng::Sprite* smoothBatter_ = nullptr;
    eng::Sprite* oilStream_ = nullptr;
    eng::Sprite* milkStream_ = nullptr;
    eng::Sprite* eggContent_ = nullptr;
    eng::Sprite* mixer_ = nullptr;
    eng::Sprite* bowlFront_ = nullptr;
    eng::Sprite* saltShadow_ = nullptr;
    eng::Sprite* salt_ = nullptr;
    eng::Sprite* pepperShadow_ = nullptr;
    eng::Sprite* pepper_ = nullptr;
    eng::Sprite* oilJug_ = nullptr;
    eng::Sprite* oil_ = nullptr;
    eng::Sprite* milkShadow_ = nullptr;
    eng::Sprite* milkJug_ = nullptr;
    eng::Sprite* crackingEgg_ = nullptr;
    eng::Sprite* shellBack1_ = nullptr;
    eng::Sprite* shellFront1_ = nullptr;
    eng::Sprite* shellBack2_ = nullptr;
    eng::Sprite* shellFront2_ = nullptr;
    eng::Sprite* eggShadow_ = nullptr;
    eng::Sprite* egg_ = nullptr;
    eng::Sprite* cheesePlate_ = nullptr;
    eng::Sprite* cheese_ = nullptr;
    eng::Sprite* flourBag_ = nullptr;
    eng::Sprite* spoon_ = nullptr;
    eng::Sprite* spoonFlour_ = nullptr;
    eng::Sprite* spoonFront_ = nullptr;
};
