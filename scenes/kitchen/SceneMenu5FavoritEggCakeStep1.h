#pragma once
// Recipe 5, the favourite egg cake, step 1: the batter. Into one big bowl go flour, milk, two eggs
// (cracked on the rim) and baking powder (sub-step 1), then minced beef, grated cheese, salt and
// onion (sub-step 2); a hand mixer stirs it all (sub-step 3) and the scene fades to the stove.

#include <array>
#include <string>
#include <vector>

#include "scenes/common/StepScene.h"

class SceneMenu5FavoritEggCakeStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu5FavoritEggCakeStep1>(); }
    const char* className() const override { return "SceneMenu5FavoritEggCakeStep1"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu5FavoritEggCakeStep2"; }
    bool startsRecipe() const override { return true; }

private:
    void lonceng();
    void title();
    void subtitle();
    void bahanMasuk();
    void soundEffect();
    // Chooses the effect and plays it: for effects that play later in an animation, so that a
    // drop made meanwhile cannot swap the sound.
    void playSound(int choice);
    void stopTuang();
    void step1Masuk();
    void step2Masuk();
    void ubahTelur(int n);  // cracks egg number n + 1 at its point
    void setOrderMangkok();
    void stopMixingSound();

    // The bowl's ingredients and the mixer, by sub-step, as the board takes them.
    void declareDraggables();
    // Drops of the sub-steps.
    void dropFlourSpoon();
    void dropMilk();
    void dropEgg(int egg);
    void dropShaker(eng::Sprite* shaker);
    void dropBeef();
    void dropCheese();
    void dropOnion();
    void puffSmoke();
    void checkFirstIngredients();
    void checkSecondIngredients();
    void takeMixer();
    void mix(eng::Vec2 p);
    void finishMixing();
    eng::Sprite* addPiece(eng::Sprite* like, eng::Vec2 at, float scale);

    int phase = 1;
    int counter = 0;
    int eggsCracked = 0;
    std::array<eng::Vec2, 2> eggTargets{};
    int soundChoice = -1;
    unsigned pourSoundId = 0;  // 0 when no pouring sound plays
    unsigned loopSoundId = 0;  // 0 when the mixer is silent
    std::uint8_t stirOpacity = 255;
    float mixScale = 0.5f;
    std::vector<eng::RefPtr<eng::Sprite>> stirredPieces;
    bool firstIngredientsDone_ = false;  // the move on to sub-step 2 is under way
    bool batterShown_ = false;

    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* bowlFront_ = nullptr;
    eng::Sprite* batter1_ = nullptr;
    eng::Sprite* batter2_ = nullptr;
    eng::Sprite* milkStream_ = nullptr;
    std::array<eng::Sprite*, 2> eggContents_{};
    std::array<eng::Sprite*, 11> beefPieces_{};
    eng::Sprite* mixer_ = nullptr;
    eng::Sprite* bakingPowderShadow_ = nullptr;
    eng::Sprite* bakingPowder_ = nullptr;
    eng::Sprite* milkShadow_ = nullptr;
    eng::Sprite* milk_ = nullptr;
    eng::Sprite* crackingEgg_ = nullptr;
    std::array<eng::Sprite*, 2> shellHalves1_{};
    std::array<eng::Sprite*, 2> shellHalves2_{};
    std::array<eng::Sprite*, 2> eggShadows_{};
    std::array<eng::Sprite*, 2> eggs_{};
    eng::Sprite* flour_ = nullptr;
    eng::Sprite* flourSpoon_ = nullptr;
    eng::Sprite* flourInSpoon_ = nullptr;
    eng::Sprite* flourSpoonFront_ = nullptr;
    eng::Sprite* onionShadow_ = nullptr;
    eng::Sprite* onionBowl_ = nullptr;
    std::array<eng::Sprite*, 6> onionPieces_{};
    eng::Sprite* beefShadow_ = nullptr;
    eng::Sprite* beefPlate_ = nullptr;
    eng::Sprite* beefOnPlate_ = nullptr;
    eng::Sprite* salt_ = nullptr;
    eng::Sprite* cheesePlate_ = nullptr;
    eng::Sprite* cheese_ = nullptr;
};
