#pragma once
// The serving table of recipes 1, 2, 3, 4, 7 and 8, after the oven: four paper cups go from the
// tray onto the plate, then the dish is decorated. Pictures and voice follow
// `CustomVar::callerScene` as it is when the scene is created.

#include "scenes/kitchen/ServingScene.h"

class SceneMenu1BaconEggMuffinStep5 : public ServingScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu1BaconEggMuffinStep5>(); }
    const char* className() const override { return "SceneMenu1BaconEggMuffinStep5"; }

    SceneMenu1BaconEggMuffinStep5();

protected:
    void buildDish() override;

private:
    explicit SceneMenu1BaconEggMuffinStep5(int recipe);
    const int recipe_;
};
