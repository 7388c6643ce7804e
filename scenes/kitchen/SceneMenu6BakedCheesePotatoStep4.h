#pragma once
// Baked cheese potato, step 4: the baking tray is greased with the spray can (`phase` 1), four
// potato skins are set on it (2), filled with the potato mixture by spoon (3) and topped with a
// pinch of oregano each (4). Then the tray goes into the shared oven, noted as recipe 6.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ParticleSystem.h"
#include "scenes/common/StepScene.h"

class SceneMenu6BakedCheesePotatoStep4 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu6BakedCheesePotatoStep4>(); }
    const char* className() const override { return "SceneMenu6BakedCheesePotatoStep4"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu1BaconEggMuffinStep4"; }
    void beforeClosing() override;
    // The tray's front edge stands at z 4: the popup and the bars go above it.
    int popupZOrder() const override { return 5; }
    int barsZOrder() const override { return 6; }

private:
    void step2Masuk();
    void step3Masuk();
    void step4Masuk();
    void bahanMasuk();
    void subtitle();
    void sJatuh();
    void sPindah();

    // The spray can, the skins, the spoon and the pinches, by phase, as the board takes them.
    void declareDraggables();
    // Targets on the skins, trying 3, 2, 1, 0: a skin whose back meets the dragged thing and whose
    // `part` is not used yet takes the drop, `onDrop` with its index.
    std::vector<drag::DropTarget> skinTargets(const std::array<eng::Sprite*, 4>& part,
                                              std::function<void(std::size_t)> onDrop) const;
    void spray(eng::Vec2 p);
    void stopSpraying();
    void dropSkin(std::size_t k);
    void dropSpoon(std::size_t k);
    void dropPinch(std::size_t pinch, std::size_t k);

    int phase = 1;
    unsigned loopSoundId = 0;  // 0 while the spray is silent
    std::uint8_t sprayLevel_ = 0;
    int placed_ = 0;
    std::array<eng::Vec2, 4> traySlots_{};

    eng::Sprite* trayBack_ = nullptr;
    eng::Sprite* sprayFilm_ = nullptr;
    eng::Sprite* skinHolder_ = nullptr;
    eng::Sprite* bowl_ = nullptr;
    eng::Sprite* spoon_ = nullptr;
    eng::Sprite* spoonful_ = nullptr;
    eng::Sprite* sprayShadow_ = nullptr;
    eng::Sprite* sprayCan_ = nullptr;
    eng::ParticleSystem* sprayParticles_ = nullptr;
    eng::Sprite* oreganoPlate_ = nullptr;
    std::array<eng::Sprite*, 4> skins_{};
    std::array<eng::Sprite*, 4> fillings_{};
    std::array<eng::Sprite*, 4> fronts_{};
    std::array<eng::Sprite*, 4> pinches_{};
};
