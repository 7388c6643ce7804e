#pragma once
// The window's frame loop as a `sim::GameDriver`: a script or the autoplayer drives the desktop
// game frame by frame, exactly as it drives the headless simulator.

#include "engine/Director.h"
#include "engine/SdlPlatform.h"
#include "tools/sim/ScriptRunner.h"

class WindowDriver : public sim::GameDriver {
public:
    explicit WindowDriver(eng::SdlPlatform& platform) : platform_(platform) {}
    double frameSeconds() const override { return eng::Director::getInstance()->getAnimationInterval(); }
    void step(double) override {
        if (!platform_.step()) ended_ = true;
        platform_.paceFrame();
    }
    void touchDown(eng::Vec2 p, int id) override { eng::Director::getInstance()->queueTouchBegan(id, p); }
    void touchMove(eng::Vec2 p, int id) override { eng::Director::getInstance()->queueTouchMoved(id, p); }
    void touchUp(eng::Vec2 p, int id) override { eng::Director::getInstance()->queueTouchEnded(id, p); }
    void backKeyDown() override { eng::Director::getInstance()->queueKeyPressed(eng::KeyCode::Back); }
    void backKeyUp() override { eng::Director::getInstance()->queueKeyReleased(eng::KeyCode::Back); }
    void enterBackground() override { platform_.enterBackground(); }
    void enterForeground() override { platform_.enterForeground(); }
    bool gameEnded() const override { return ended_ || eng::Director::getInstance()->isEnded(); }

private:
    eng::SdlPlatform& platform_;
    bool ended_ = false;
};
