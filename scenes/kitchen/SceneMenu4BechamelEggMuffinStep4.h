#pragma once
// Bechamel egg muffin, the last scene before the oven: four paper cups from two stacks into the
// baking tray (`phase` 1), a piece of toast into each cup (`phase` 2), and the bechamel poured from
// the bowl into the four cups (`phase` 3). Then the tray goes into the oven (`CustomVar::callerScene` 4).
//
// Cups and toast pieces go to the hole of their own index; the pours fill the holes in order
// wherever on the tray the bowl is let go. Each sub-step ends once, however many touches end.

#include <array>
#include <string>

#include "scenes/common/StepScene.h"
#include "scenes/kitchen/CupStacks.h"

class SceneMenu4BechamelEggMuffinStep4 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu4BechamelEggMuffinStep4>(); }
    const char* className() const override { return "SceneMenu4BechamelEggMuffinStep4"; }

    // The tray and the cup stacks, in design points (y without the vertical offset).
    static constexpr kitchen::TrayDef kTray{.backAt = {323, 225},
                                            .frontUpperAt = {323, 187},
                                            .frontLowerAt = {323, 111},
                                            .holeAt = {{{200, 350}, {445, 350}, {200, 200}, {445, 200}}}};
    static constexpr kitchen::CupStackPlaces kStackPlaces{
        .shadowAt = {{{774, 161}, {993, 161}}},
        .backAt = {{{774, 262}, {994, 258}}},
        .cupAt = {{{780, 275}, {774, 202}, {994, 265}, {994, 198}}}};

    static constexpr int kCups = kitchen::kTrayHoles;

    // One cup in a hole of the tray, back to front.
    struct TrayCup {
        eng::Sprite* back = nullptr;
        eng::Sprite* toastBack = nullptr;
        eng::Sprite* bechamel = nullptr;
        eng::Sprite* toastFront = nullptr;
        eng::Sprite* front = nullptr;
    };

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu1BaconEggMuffinStep4"; }
    // The oven picks its pictures from the recipe in it.
    void beforeClosing() override;

private:
    void subtitle();
    void bahanMasuk();
    void sJatuh();
    void sTuang();
    void stopTuang();
    void step1Masuk();
    void step2Masuk();
    void step3Masuk();
    void moveClosing();

    void declareDraggables();
    void dropCup(int k);
    void afterCup();
    void dropToast(int e);
    void dropBowl();
    void liftTray();

    // One cup in a hole of the tray, drawn back to front.
    int phase = 1;    // 1 place cups, 2 toast into cups, 3 pour
    int counter = 0;  // toast pieces placed, then cups filled
    std::array<eng::Vec2, kCups> cupSlots{};
    bool trayRaisedOnce_ = false;
    bool toastStarted_ = false;  // all cups are in the tray and the toast is on its way
    int pourSoundId = -1;

    kitchen::Tray tray_;
    std::array<TrayCup, kCups> trayCups_{};
    std::array<kitchen::CupStack, 2> stacks_{};
    std::array<eng::Sprite*, kCups> cups_{};
    eng::Sprite* toastPlate_ = nullptr;
    std::array<eng::Sprite*, kCups> toasts_{};
    eng::Sprite* bowlShadow_ = nullptr;
    eng::Sprite* bowl_ = nullptr;
    eng::Sprite* bowlBechamel_ = nullptr;
    eng::Sprite* pourStream_ = nullptr;
};
