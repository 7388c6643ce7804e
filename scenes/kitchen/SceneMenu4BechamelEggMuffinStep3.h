#pragma once
// Bechamel egg muffin, step 3: the sauce. Flour, milk and butter go into the pan (`phase` 1), then
// cheese, salt and mustard (`phase` 2); the spatula stirs the lumps smooth (`phase` 3) and the pan
// is poured into the bowl (`phase` 4). Leads to step 4.
//
// Each ingredient's sound is the one chosen at its own drop, so quick drops never swap sounds or
// start a pour that is not stopped. Each sub-step ends once, however many touches end meanwhile.

#include <array>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Ref.h"
#include "scenes/common/StepScene.h"

class SceneMenu4BechamelEggMuffinStep3 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu4BechamelEggMuffinStep3>(); }
    const char* className() const override { return "SceneMenu4BechamelEggMuffinStep3"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu4BechamelEggMuffinStep4"; }

private:
    // What a finger can drag, in the order of the drag flags.
    enum Draggable { kFlourSpoon, kMilk, kButter, kCheese, kSalt, kMustard, kSpatula, kPan, kDraggables };

    void step1Masuk();
    void step2Masuk();
    void soundEffect();
    void stopTuang();
    void bahanMasuk();
    void subtitle();

    void declareDraggables();
    bool takes(Draggable which, eng::Vec2 p) const;
    // A drop on its target: into the pan, or the pan into the bowl.
    void drop(Draggable which);
    void addFlour();
    void addMilk();
    void addButterOrCheese(eng::Sprite* ingredient, eng::Sprite* plate);
    void addSalt();
    void addMustard();
    void pour();
    void stir(eng::Vec2 p);
    // Runs `soundEffect` with the sound chosen at the drop.
    eng::Action* soundOf(int choice);
    void ingredientAdded();

    int phase = 1;
    int counter = 0;
    int soundChoice = -1;
    int pourSoundId = -1;
    int stirOpacity = 255;
    std::vector<eng::RefPtr<eng::Sprite>> stirredPieces;
    bool spatulaGrabbed_ = false;

    std::array<eng::Sprite*, kDraggables> draggables_{};
    std::array<eng::Sprite*, kDraggables> shadows_{};
    eng::Sprite* smoothBatter_ = nullptr;
    eng::Sprite* lumpyA_ = nullptr;
    eng::Sprite* lumpyB_ = nullptr;
    eng::Sprite* mustardStream_ = nullptr;
    eng::Sprite* milkStream_ = nullptr;
    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* bowlFront_ = nullptr;
    eng::ClippingNode* bowlMask_ = nullptr;
    eng::Node* bowlStencil_ = nullptr;
    eng::Sprite* bowlBatter_ = nullptr;
    eng::Sprite* cheesePlate_ = nullptr;
    eng::Sprite* mustardInside_ = nullptr;
    eng::Sprite* butterPlate_ = nullptr;
    eng::Sprite* flour_ = nullptr;
    eng::Sprite* spoonFlour_ = nullptr;
    eng::Sprite* spoonFront_ = nullptr;
};
