#pragma once
// The serving table of recipe 6, after the oven: the four baked potatoes are dragged from the tray
// onto the plate themselves, then the dish is decorated.

#include "scenes/kitchen/ServingScene.h"

class SceneMenu6BakedCheesePotatoStep6 : public ServingScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu6BakedCheesePotatoStep6>(); }
    const char* className() const override { return "SceneMenu6BakedCheesePotatoStep6"; }

    SceneMenu6BakedCheesePotatoStep6();

protected:
    void buildDish() override;
};
