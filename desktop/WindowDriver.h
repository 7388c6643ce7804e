#pragma once
// The window's frame loop as a `sim::GameDriver`: a script or the autoplayer drives the desktop
// game frame by frame, exactly as it drives the headless simulator.

#include <SDL.h>

#include "engine/Director.h"
#include "engine/SdlPlatform.h"
#include "tools/sim/ScriptRunner.h"

class WindowDriver : public sim::GameDriver {
public:
    // `paced`: each step waits out the rest of its frame (a desktop window); a browser page, whose
    // frames the browser paces, steps unpaced.
    explicit WindowDriver(eng::SdlPlatform& platform, bool paced = true)
        : platform_(platform), paced_(paced) {}
    double frameSeconds() const override { return eng::Director::getInstance()->getAnimationInterval(); }
    void step(double) override {
        if (!platform_.step()) ended_ = true;
        if (paced_) platform_.paceFrame();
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
    bool paced_;
    bool ended_ = false;
};

// A person's touch, click or key waiting in the window's queue (looked at before the frame takes
// it): a person taking over from the autoplayer.
inline bool personTouchWaiting() {
    SDL_PumpEvents();
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FINGERDOWN, SDL_FINGERDOWN) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}
