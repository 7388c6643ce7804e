#pragma once
// Bacon egg muffin, step 1: stamp four discs out of a bread slice with the ring cutter and carry
// them onto a plate, then the same with a slice of meat. Leads to step 2 at once.

#include <array>

#include "engine/ClippingNode.h"
#include "scenes/common/StepScene.h"

class SceneMenu1BaconEggMuffinStep1 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu1BaconEggMuffinStep1>(); }
    const char* className() const override { return "SceneMenu1BaconEggMuffinStep1"; }

    // Cut positions and plate slots (0..3) with `verticalOffset` added; any other index: (0, 0).
    eng::Vec2 getPosPetunjukRoti(int n) const;
    eng::Vec2 getPosPetunjukDaging(int n) const;
    eng::Vec2 getPosRotiPiring(int n) const;
    eng::Vec2 getPosDagingPiring(int n) const;

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu1BaconEggMuffinStep2"; }
    bool startsRecipe() const override { return true; }
    bool switchesInstantly() const override { return true; }

private:
    // Sub-step transitions.
    void step1Masuk();
    void clearStep1();
    void step1Keluar();
    void step2Masuk();
    void clearStep2();
    void step2Keluar();

    void lonceng();
    void title();
    void subtitle();
    void subtitle2();
    void soundEffects();
    void bahanMasuk();

    bool isCutting() const { return phase == 1 || phase == 3; }
    void declareDraggables();
    void cut();
    void placeDisc(int c);
    eng::Vec2 cutPosition(int n) const;
    eng::Vec2 plateSlot(int n) const;

    int phase = 1;
    int stepCounter = 0;
    // Set when the fourth cut or disc of a phase is done, cleared when the next phase starts: the
    // completion fires once and nothing more is cut or carried meanwhile.
    bool phaseDone_ = false;

    eng::Sprite* board_ = nullptr;
    eng::Sprite* cutterShadow_ = nullptr;
    eng::Sprite* cutter_ = nullptr;
    eng::Sprite* breadPlate_ = nullptr;
    eng::Sprite* holedBread_ = nullptr;
    eng::Sprite* meatPlate_ = nullptr;
    eng::Sprite* holedMeat_ = nullptr;
    std::array<eng::Sprite*, 4> meatDiscs_{};
    std::array<eng::Sprite*, 4> breadDiscs_{};
    std::array<eng::Sprite*, 4> holeTemplates_{};
    eng::ClippingNode* holeMask_ = nullptr;
    eng::Node* stencil_ = nullptr;
    eng::Sprite* wholeBread_ = nullptr;
    eng::Sprite* wholeMeat_ = nullptr;
};
