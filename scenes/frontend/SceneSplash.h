#pragma once
// The first screen: the maker's mascot drops in and animates, a burst of logo particles follows,
// the title and web address pop up, and after 4.7 s the loading screen replaces it at once. It
// takes no input at all, the back key included.

#include "scenes/common/SceneBase.h"

class SceneSplash : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneSplash>(); }
    const char* className() const override { return "SceneSplash"; }

protected:
    void init() override;

private:
    eng::Animation* createMascotAnimation() const;
    void sPelto();
    void ShowParticle();
    void ShowTitle();
    void StartApp();

    eng::Sprite* drop_ = nullptr;
    eng::Sprite* mascot_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Sprite* web_ = nullptr;
};
