#pragma once
// Crispy mushroom inside, the first kitchen scene: four whole mushrooms wait in a bowl. For each in
// turn the player puts it on the cutting board (`phase` 1), cuts it along two guide lines with the
// knife (2) and carries the cut mushroom to the plate (3). After the fourth the scene fades to the
// filling (`SceneMenu8CrispyMushroomInsideStep2`).
//
// Only four pieces exist: once the fourth lies on the plate the board gives nothing more, and the
// scene leaves once.

#include <array>
#include <string>

#include "engine/ClippingNode.h"
#include "scenes/common/StepScene.h"

class SceneMenu8CrispyMushroomInsideStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu8CrispyMushroomInsideStep1>(); }
    const char* className() const override { return "SceneMenu8CrispyMushroomInsideStep1"; }

    static constexpr int kMushrooms = 4;
    static constexpr int kGuideLines = 2;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu8CrispyMushroomInsideStep2"; }
    bool startsRecipe() const override { return true; }

private:
    void resetPisau();
    void bahanMasuk();
    void lonceng();
    void title();
    void subtitle();
    void sPotong();
    void sPindah();

    void declareDraggables();
    void putOnBoard(eng::Sprite* mushroom);
    void cutAlong(int line);
    void afterCut();
    void sendKnifeHome(double after);
    void putOnPlate(eng::Sprite* piece);

    int phase = 1;            // 1 mushroom onto the board, 2 cut it, 3 carry it to the plate
    eng::Vec2 pieceTakenAt_;  // a piece missed stays where the finger took it
    int piecesDone = 0;
    std::array<eng::Vec2, kMushrooms> pieceTargets{};

    eng::Sprite* board_ = nullptr;
    eng::Sprite* boardMushroomShadow_ = nullptr;
    eng::ClippingNode* cutClip_ = nullptr;  // inverted: each cut shows as a gap in the mushroom
    eng::Node* cutStencil_ = nullptr;
    eng::Sprite* boardMushroom_ = nullptr;
    std::array<eng::Sprite*, kGuideLines> guideLines_{};
    eng::Sprite* plate_ = nullptr;
    eng::Sprite* bowlBack_ = nullptr;
    std::array<eng::Sprite*, kMushrooms> pieces_{};
    std::array<eng::Sprite*, kMushrooms> mushrooms_{};
    eng::Sprite* bowlFront_ = nullptr;
    eng::Sprite* knifeShadow_ = nullptr;
    eng::Sprite* knife_ = nullptr;
};
