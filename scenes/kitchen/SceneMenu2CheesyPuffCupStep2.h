#pragma once
// Cheesy puff cup, second kitchen step: the player sets four paper cups into the baking tray, then
// ladles the whisked batter from the bowl into each cup (scoop, pour, four times); the tray goes
// to the oven. The one kitchen screen that keeps the banner advert at the bottom: its content sits
// higher to leave room, and the banner goes back to the top whichever way the screen is left.

#include <array>
#include <string>

#include "engine/Sprite.h"
#include "scenes/common/StepScene.h"
#include "scenes/kitchen/CupStacks.h"

class SceneMenu2CheesyPuffCupStep2 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu2CheesyPuffCupStep2>(); }
    const char* className() const override { return "SceneMenu2CheesyPuffCupStep2"; }

    // The tray and the cup stacks, in design points (y without the vertical offset).
    static constexpr kitchen::TrayDef kTray{.backAt = {323, 344},
                                            .frontUpperAt = {323, 306},
                                            .frontLowerAt = {323, 231},
                                            .holeAt = {{{200, 470}, {445, 470}, {200, 320}, {445, 320}}}};
    static constexpr kitchen::CupStackPlaces kStackPlaces{
        .shadowAt = {{{774, 281}, {993, 281}}},
        .backAt = {{{774, 382}, {994, 378}}},
        .cupAt = {{{780, 395}, {774, 322}, {994, 385}, {994, 318}}}};

    // One cup in a hole of the tray: back, batter and front.
    struct Slot {
        eng::Sprite* back = nullptr;
        eng::Sprite* batter = nullptr;
        eng::Sprite* front = nullptr;
    };

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu1BaconEggMuffinStep4"; }
    void beforeClosing() override;

private:
    void step1Masuk();
    void step2Masuk();
    void setOrders();
    void soundEffect();
    void subtitle();
    void bahanMasuk();
    // A call-back that chooses the sound when it plays.
    eng::CallFunc* soundEffectLater(int effect);

    void declareDraggables();
    void dropCup(int cup);
    void scoop();
    void pour();

    int phase = 1;  // 1 cups, 2 batter
    int filledCups_ = 0;
    int effect_ = -1;
    bool cupsDone_ = false;

    kitchen::Tray tray_;
    std::array<Slot, kitchen::kTrayHoles> slots_{};
    std::array<eng::Sprite*, kitchen::kTrayHoles> cups_{};
    std::array<kitchen::CupStack, 2> stacks_{};
    eng::Sprite* bowlBack_ = nullptr;
    eng::Sprite* bowlBatter_ = nullptr;
    eng::Sprite* bowlFront_ = nullptr;
    eng::Sprite* ladle_ = nullptr;
    eng::Sprite* ladleBatter_ = nullptr;
};
