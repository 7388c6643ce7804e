#pragma once
// Bechamel egg muffin, step 1: toasting bread. Two slices go from the plate into the toaster's
// slots (`phase` 1), the lever toasts them for 4 s (`phase` 2), and the toasted slices are lifted
// back onto the plate (`phase` 3). Leads to step 2 at once.
//
// Slots and plate spots fill in order, whichever slice comes first. Each sub-step finishes once,
// however many touches end afterwards.

#include <array>

#include "scenes/common/StepScene.h"

class SceneMenu4BechamelEggMuffinStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu4BechamelEggMuffinStep1>(); }
    const char* className() const override { return "SceneMenu4BechamelEggMuffinStep1"; }

    static constexpr int kSlices = 2;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu4BechamelEggMuffinStep2"; }
    bool startsRecipe() const override { return true; }
    bool switchesInstantly() const override { return true; }

private:
    void lonceng();
    void title();
    void subtitle();
    void sBel();
    void sPindah();
    void bahanMasuk();
    void step3Masuk();

    void pressLever();
    void declareDraggables();
    void dropSlice(int taken);
    void dropToast(int taken);

    int phase = 1;    // 1 bread into the toaster, 2 lever, 3 toast onto the plate
    int counter = 0;  // slices placed in the current sub-step, 0..2
    std::array<eng::Vec2, kSlices> toasterSlots{};
    std::array<eng::Vec2, kSlices> plateSpots{};

    eng::Sprite* toasterBack_ = nullptr;
    eng::Sprite* toasterMiddle_ = nullptr;
    eng::Sprite* toasterFront_ = nullptr;
    eng::Sprite* lever_ = nullptr;
    eng::Sprite* hintArrow_ = nullptr;
    eng::Sprite* plate_ = nullptr;
    std::array<eng::Sprite*, kSlices> slotToasts_{};
    std::array<eng::Sprite*, kSlices> slotBreads_{};
    std::array<eng::Sprite*, kSlices> plateSlices_{};
};
