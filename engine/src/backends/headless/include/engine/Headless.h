#pragma once
// The headless platform: no window, recording audio and host shell, picture sizes from headers or
// the manifest. A test or a tool creates one with a chosen visible size, launches the game's
// application delegate, then steps frames at a chosen dt and feeds touches (with ids) and keys.
// Destroying it resets the director and the services.

#include <filesystem>
#include <memory>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/HostShell.h"
#include "engine/Settings.h"

namespace eng {

class HeadlessPlatform {
public:
    struct Options {
        float visibleHeight = 640.f;         // design units; the width is always 1136
        std::filesystem::path manifest;      // picture size manifest (empty: none)
        std::filesystem::path assetRoot;     // folder holding gfx/ and sfx/ (empty: none)
        std::filesystem::path settingsFile;  // empty: a fresh in-memory store
        bool reportToStderr = true;
    };
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // Creates the headless view now, if the game has not asked for one yet (tests that run a
    // scene without the application delegate).
    void ensureView();
    // Runs the delegate's surface request and launch.
    bool launch(Application& app);
    Application* application() const { return app_; }

    // One frame of `dt` seconds (nothing happens while the frame loop is stopped, except that the
    // game time does not advance either).
    void step(double dt = kFrame);
    // Steps whole frames until `seconds` have passed (the last frame may be shorter).
    void advance(double seconds, double dt = kFrame);

    void touchDown(Vec2 point, int id = 0) { Director::getInstance()->queueTouchBegan(id, point); }
    void touchMove(Vec2 point, int id = 0) { Director::getInstance()->queueTouchMoved(id, point); }
    void touchUp(Vec2 point, int id = 0) { Director::getInstance()->queueTouchEnded(id, point); }
    void keyDown(KeyCode key) { Director::getInstance()->queueKeyPressed(key); }
    void keyUp(KeyCode key) { Director::getInstance()->queueKeyReleased(key); }
    // Down, a frame, up, a frame.
    void tap(Vec2 point, int id = 0);
    // Down; one move per frame along the line over `seconds`, the last at `to`; up; a frame after each.
    void drag(Vec2 from, Vec2 to, double seconds = 0.5, int id = 0);
    // The back key pressed, a frame, released, a frame.
    void pressBack();
    void enterBackground();
    void enterForeground();

    RecordingAudioEngine& audioLog() { return *audio_; }
    RecordingHostShell& hostLog() { return *host_; }
    double time() const { return Director::getInstance()->getTotalTime(); }

    static constexpr double kFrame = 1.0 / 60.0;

private:
    Options options_;
    Application* app_ = nullptr;
    RecordingAudioEngine* audio_ = nullptr;
    RecordingHostShell* host_ = nullptr;
};

}  // namespace eng
