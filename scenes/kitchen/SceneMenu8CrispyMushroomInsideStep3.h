#pragma once
// Crispy mushroom inside, the tray: the player greases four spots of a baking tray with the spray
// (`phase` 1), sets a paper cup on each (2), drops a cut mushroom into each cup (3), fills each with
// a spoonful of the filling (4) and sprinkles oregano over each (5). Then the tray goes into the
// oven (`CustomVar::callerScene` 8).
//
// Each sub-step starts the next one once; spoonfuls and sprinkles go to the cups in order and stop
// at the fourth. The spray's loop sound is started once while spraying and stopped once.

#include <array>
#include <cstdint>
#include <string>

#include "engine/ParticleSystem.h"
#include "scenes/common/StepScene.h"
#include "scenes/kitchen/CupStacks.h"

class SceneMenu8CrispyMushroomInsideStep3 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu8CrispyMushroomInsideStep3>(); }
    const char* className() const override { return "SceneMenu8CrispyMushroomInsideStep3"; }

    // The tray and the cup stacks, in design points (y without the vertical offset).
    static constexpr kitchen::TrayDef kTray{.backAt = {323, 224},
                                            .frontUpperAt = {323, 187},
                                            .frontLowerAt = {323, 111},
                                            .holeAt = {{{200, 350}, {445, 350}, {200, 200}, {445, 200}}}};
    static constexpr kitchen::CupStackPlaces kStackPlaces{
        .shadowAt = {{{774, 161}, {993, 161}}},
        .backAt = {{{774, 262}, {994, 258}}},
        .cupAt = {{{780, 275}, {774, 202}, {994, 265}, {994, 198}}}};

    static constexpr int kSlots = kitchen::kTrayHoles;

    // The six objects of one cup slot of the tray.
    struct Slot {
        eng::Sprite* film = nullptr;
        eng::Sprite* cupBack = nullptr;
        eng::Sprite* mushroom = nullptr;
        eng::Sprite* filling = nullptr;
        eng::Sprite* oregano = nullptr;
        eng::Sprite* cupFront = nullptr;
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
    void step1Masuk();
    void step2Masuk();
    void step3Masuk();
    void step4Masuk();
    void step5Masuk();
    void subtitle();
    void sJatuh();
    void sOregano();
    void bahanMasuk();

    void spray();
    void stopSpraySound();
    void declareDraggables();
    void releaseCan();
    void dropCup(int k);
    void dropMushroom(int k);
    void dropSpoon();
    void dropOregano();

    int phase = 0;  // 1 spray, 2 cups, 3 mushrooms, 4 filling, 5 oregano
    int loopSoundId = -1;
    std::uint8_t sprayLevel = 0;
    int portions = 0;  // spoonfuls (phase 4) or sprinkles (phase 5) so far
    int voice = 0;
    std::array<eng::Vec2, kSlots> slotAt{};
    std::array<eng::Vec2, kSlots> mushroomHome{};

    kitchen::Tray tray_;
    std::array<Slot, kSlots> slots_{};
    eng::Sprite* oreganoShadow_ = nullptr;
    eng::Sprite* oregano_ = nullptr;
    eng::Sprite* fillingBowl_ = nullptr;
    eng::Sprite* spoon_ = nullptr;
    eng::Sprite* spoonful_ = nullptr;
    eng::Sprite* mushroomPlate_ = nullptr;
    std::array<eng::Sprite*, kSlots> mushrooms_{};
    std::array<kitchen::CupStack, 2> stacks_{};
    std::array<eng::Sprite*, kSlots> cups_{};
    eng::Sprite* sprayShadow_ = nullptr;
    eng::Sprite* can_ = nullptr;
    eng::ParticleSystem* sprayParticles_ = nullptr;
};
