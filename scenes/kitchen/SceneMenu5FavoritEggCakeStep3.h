#pragma once
// The serving table of recipe 5, after its own stove: the egg cake is already on the plate, so the
// scene starts with the decorating.

#include "scenes/kitchen/ServingScene.h"

class SceneMenu5FavoritEggCakeStep3 : public ServingScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu5FavoritEggCakeStep3>(); }
    const char* className() const override { return "SceneMenu5FavoritEggCakeStep3"; }

    SceneMenu5FavoritEggCakeStep3();

protected:
    void buildDish() override;
};
