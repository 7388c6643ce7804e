#pragma once
// Bechamel egg muffin, step 2: halving the toast. A toast goes from the plate onto the cutting
// board (`phase` 1) and is cut along the slanted guide line with the knife (`phase` 2), twice;
// then both halved toasts go back onto the plate (`phase` 3). Leads to step 3.
//
// The halves wait in cutting order, whichever toast was cut first. Each cut and the leaving
// happen once, however many touches end meanwhile.

#include <array>

#include "engine/ClippingNode.h"
#include "scenes/common/StepScene.h"

class SceneMenu4BechamelEggMuffinStep2 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu4BechamelEggMuffinStep2>(); }
    const char* className() const override { return "SceneMenu4BechamelEggMuffinStep2"; }

    static constexpr int kToasts = 2;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu4BechamelEggMuffinStep3"; }

private:
    void subtitle();
    void sPotong();
    void sPindah();
    void bahanMasuk();
    void bahanMasuk2();
    void resetPisau();
    void resetPiring();

    void declareDraggables();
    void dropWholeToast(int k);
    void sendKnifeHome();
    void cut();
    void dropHalvedToast(int k);

    int phase = 1;        // 1 toast onto the board, 2 cut, 3 halves onto the plate
    int boardToast = -1;  // the whole toast lying on the board
    int counter = 0;      // toasts cut, then halves placed

    eng::Sprite* board_ = nullptr;
    eng::Sprite* plate_ = nullptr;
    eng::ClippingNode* toastMask_ = nullptr;
    eng::Node* stencil_ = nullptr;
    std::array<eng::Sprite*, kToasts> wholeToasts_{};
    std::array<eng::Sprite*, kToasts> halvedToasts_{};
    eng::Sprite* guideLine_ = nullptr;
    eng::Sprite* knife_ = nullptr;
};
