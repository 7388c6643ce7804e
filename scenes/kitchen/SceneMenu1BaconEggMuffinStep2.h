#pragma once
// Bacon egg muffin, step 2: fill the four-cup baking tray. Spray the tray, set four paper cups in
// it, then the bread discs, the meat discs, four cracked eggs and four portions of cheese. Leads
// to the oven.

#include <array>
#include <cstdint>

#include "engine/ParticleSystem.h"
#include "scenes/common/StepScene.h"
#include "scenes/kitchen/CupStacks.h"

class SceneMenu1BaconEggMuffinStep2 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu1BaconEggMuffinStep2>(); }
    const char* className() const override { return "SceneMenu1BaconEggMuffinStep2"; }

    // The tray and the cup stacks, in design points (y without the vertical offset).
    static constexpr kitchen::TrayDef kTray{.backAt = {323, 224},
                                            .frontUpperAt = {323, 187},
                                            .frontLowerAt = {323, 111},
                                            .holeAt = {{{200, 350}, {445, 350}, {200, 200}, {445, 200}}}};
    static constexpr kitchen::CupStackPlaces kStackPlaces{
        .shadowAt = {{{774, 161}, {993, 161}}},
        .backAt = {{{774, 262}, {994, 258}}},
        .cupAt = {{{780, 275}, {774, 202}, {994, 265}, {994, 198}}}};

    // What one hole of the tray shows, back to front: the spray film, the paper cup's back, the
    // bread, meat and egg fillings, the cup's front.
    struct TrayCup {
        eng::Sprite* film = nullptr;
        eng::Sprite* cupBack = nullptr;
        eng::Sprite* bread = nullptr;
        eng::Sprite* meat = nullptr;
        eng::Sprite* egg = nullptr;
        eng::Sprite* cupFront = nullptr;
    };

    // Plate slots (0..3) with `verticalOffset` added; any other index: (0, 0).
    eng::Vec2 getPosRotiPiring(int n) const;
    eng::Vec2 getPosDagingPiring(int n) const;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu1BaconEggMuffinStep4"; }
    bool yesSoundAfterClosing() const override { return true; }
    // Tells the oven which dish it bakes just before handing over to it.
    void playClosing() override;

private:
    void step1Masuk();
    void step2Masuk();
    void step3Masuk();
    void step4Masuk();
    void step5Masuk();
    void step6Masuk();
    void ubahTelur();

    void subtitle();
    void soundEffects();
    void bahanMasuk();

    void declareDraggables();
    // Whether the screen takes anything in sub-step `n` now.
    bool inPhase(int n) const { return phase == n && !phaseDone_; }
    void sprayMoved(eng::Vec2 point);
    void sprayEnded();
    void stopSpraySound();
    void cupEnded(int a);
    void discEnded(bool bread, int b);
    void eggEnded(int d);
    void cheeseBegan(int d, eng::Vec2 point);
    void cheeseEnded(int d);

    eng::Vec2 slot(int n) const;
    // The effect selector's sound, played later by an action.
    eng::Action* soundEffectsAction(int selector);

    int phase = 1;
    // The looping spray sound's effect id; 0 when none plays (ids are never 0).
    unsigned spraySound = 0;
    std::uint8_t sprayAmount = 0;
    int counter = 0;
    int voiceSelector = -1;
    int effectSelector = -1;
    // Set when a sub-step's last item is placed, cleared when the next one starts: its completion
    // fires once and nothing more is taken meanwhile.
    bool phaseDone_ = false;

    kitchen::Tray tray_;
    std::array<TrayCup, kitchen::kTrayHoles> trayCups_{};
    std::array<eng::Sprite*, 4> cheesePortions_{};

    std::array<kitchen::CupStack, 2> stacks_{};
    std::array<eng::Sprite*, 4> cups_{};
    eng::Sprite* sprayShadow_ = nullptr;
    eng::Sprite* sprayCan_ = nullptr;
    eng::ParticleSystem* sprayParticles_ = nullptr;
    eng::Sprite* plate_ = nullptr;
    std::array<eng::Sprite*, 4> breadDiscs_{};
    std::array<eng::Sprite*, 4> meatDiscs_{};
    std::array<eng::Sprite*, 4> eggShadows_{};
    std::array<eng::Sprite*, 4> eggs_{};
    eng::Sprite* cheeseBowl_ = nullptr;

    // The cracking egg group: an invisible egg carrying the shell halves and the content.
    eng::Sprite* crackingEgg_ = nullptr;
    eng::Sprite* shellBack1_ = nullptr;
    eng::Sprite* shellBack2_ = nullptr;
    eng::Sprite* eggContent_ = nullptr;
    eng::Sprite* shellFront1_ = nullptr;
    eng::Sprite* shellFront2_ = nullptr;
};
