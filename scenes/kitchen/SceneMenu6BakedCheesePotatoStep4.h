#pragma once
// Baked cheese potato, step 4: the baking tray is greased with the spray can (`phase` 1), four
// potato skins are set on it (2), filled with the potato mixture by spoon (3) and topped with a
// pinch of oregano each (4). Then the tray goes into the shared oven, noted as recipe 6.

#include <array>
#include <cstdint>
#include <string>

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

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    bool isHolding() const override { return dragging || spoonDragging_ || dragIndex != -1; }

private:
    void step2Masuk();
    void step3Masuk();
    void step4Masuk();
    void bahanMasuk();
    void subtitle();
    void sJatuh();
    void sPindah();

    void spray(eng::Vec2 p);
    void stopSpraying();
    void releaseCan();
    void dropSkin();
    void dropSpoon();
    void dropPinch();
    // The first skin, trying 3, 2, 1, 0, whose back meets `item` and whose `part` is not used yet.
    int skinUnder(const eng::Node* item, const std::array<eng::Sprite*, 4>& part) const;

    int phase = 1;
    bool dragging = false;        // the spray can
    bool spoonDragging_ = false;  // the spoon
    int dragIndex = -1;           // the skin or pinch being dragged
    eng::Vec2 dragStart;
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
