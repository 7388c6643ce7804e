#pragma once
// The loading screen: a bar fills in half a second while an icon slides along it, then the title
// menu fades in. Nothing is loaded; touches and keys do nothing.

#include "engine/ProgressTimer.h"
#include "scenes/common/SceneBase.h"

class SceneLoading : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneLoading>(); }
    const char* className() const override { return "SceneLoading"; }

protected:
    void init() override;

private:
    // A bar timer revealing `picture` from its left edge, placed on the bar and added at z 0.
    eng::ProgressTimer* createFill(const char* picture);
    void playOpening();
    void afterOpening();
    void playClosing();
    void afterClosing();

    eng::ProgressTimer* firstFill_ = nullptr;
    eng::ProgressTimer* secondFill_ = nullptr;
    eng::Sprite* icon_ = nullptr;
};
