#pragma once
// The desktop platform: an SDL2 window with an OpenGL (ES 2 subset) renderer, sound through
// SDL2_mixer, settings in the user's configuration folder and a printing host shell.
//
// Life cycle: `open()` starts SDL's video (false with a message when there is no display), then
// `launch(app)` runs the delegate's surface request and launch; the window is created once the
// delegate has built its first scene (in a web page: when it asks the director for its render
// view), the first scene's pictures decoding meanwhile. `run()` is the frame loop until the game ends,
// the window is closed or `exitAfter` game seconds have passed. Tests drive it frame by frame
// with `step()` instead. Destroying the platform resets the director and the services and closes
// the window.
//
// Input: the left mouse button is touch 0 (in design coordinates); each finger on a touch screen
// is a touch of its own (ids from 1 up); Escape and the back key of a phone are the back key;
// minimising and restoring the window are background and return. Built for a web page
// (emscripten), `open` needs no display and `paceFrame` never waits: the page paces the frames.
// Every frame advances the game by the director's animation interval (1/60 s), so game time is
// the same however fast frames are drawn; with `pace` the loop waits for real time (and vsync).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"

namespace eng {

class GlRenderer;

struct SdlScreenshot {
    double seconds = 0.0;  // game time
    std::filesystem::path file;
};

// Figures of the frame loop, gathered when `measure` is on.
struct SdlFrameStats {
    int frames = 0;
    double cpuMsTotal = 0.0, cpuMsMax = 0.0;  // update + draw submission, CPU time of this thread
    std::vector<double> cpuMs;                // per frame
    std::string worstScene;                   // where the longest frame was, to find the hitch
    double worstAtSeconds = 0.0;              // game time of the longest frame
    long long drawCallsTotal = 0;
    int drawCallsMax = 0;
    long long quadsTotal = 0;
    struct Switch {
        std::string scene;
        double ms =
            0.0;  // the longest frame from the one that built the scene to its first drawn one (wall clock)
    };
    std::vector<Switch> switches;
    double startupMs = -1.0;  // from the program's start to its first frame on the screen
    // The most heap in use at the end of a frame, and the most of it that is the game's own: the
    // heap less the pixels handed to GL (which a software GL keeps there).
    std::size_t peakHeapBytes = 0, peakOwnHeapBytes = 0;
    // The GL driver's own heap at its largest (see DriverHeap: what grew inside window and context
    // creation, the renderer's start, draw submission and buffer swaps); the most of the heap that
    // is the game's alone, less the pictures handed to GL and less the driver's heap at that frame;
    // and the most pixel memory (decoding, pictures and pages composed for GL) at a frame's end.
    std::int64_t peakDriverHeapBytes = 0, peakGameHeapBytes = 0;
    std::size_t peakPixelBytes = 0;
};

// What a window event became for the game, as it is queued: touch 0 (the left mouse button), the
// back key, or the application going to the background and returning.
struct SdlInputNote {
    enum class Kind { TouchDown, TouchMove, TouchUp, BackDown, BackUp, Background, Foreground } kind;
    Vec2 point;  // design coordinates, for the touches
};

class SdlPlatform {
public:
    // Long enough for a screen's fade-in, short enough to catch the loading bar before it leaves.
    static constexpr double kSceneShotSeconds = 0.6;
    struct Options {
        int windowWidth = 1136;
        int windowHeight = 640;
        std::filesystem::path manifest;         // picture size manifest
        std::filesystem::path assetRoot;        // a producer's art (gfx/, sfx/); empty: none
        std::filesystem::path kitRoot;          // the built kit, for what assetRoot lacks; empty: none
        std::filesystem::path placeholderRoot;  // generated pictures (gfx/...); empty: none
        std::filesystem::path settingsFile;     // empty: the XDG configuration folder
        bool pace = true;                       // wait for real time between frames
        bool keepFrames = false;                // read every frame back (tests look at pixels)
        bool measure = false;
        bool hitboxes = false;  // outline every visible sprite's hit box over the art
        // Ask for an OpenGL ES 2 context (as a phone has) instead of desktop OpenGL 2.1.
        bool gles = false;
        // Pictures share textures and one draw call spans several; off, each picture has a texture
        // of its own and a draw call one texture (to compare the two).
        bool packPictures = true;
        std::vector<SdlScreenshot> screenshots;
        // A screenshot of every screen shown, kSceneShotSeconds after it starts, written as
        // <sceneShots><screen class>.png (…-2.png for its second showing); empty: none.
        std::string sceneShots;
        double exitAfter = -1.0;  // game seconds; < 0: never
        // Called once the first frame is on the screen: work that may wait until then (judging
        // the later screens' pictures) starts here rather than competing with the start-up.
        std::function<void()> firstFrameShown;
    };
    explicit SdlPlatform(Options options);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Starts SDL's video; false (with `error` set) when no display can be opened.
    bool open(std::string* error);
    // The message to print when `open` fails: how to run under a virtual display.
    static std::string noDisplayHelp(const std::string& error);
    // Installs the services and the view factory, runs the delegate's surface request and launch.
    bool launch(Application& app);
    // Opens the window for the director's view now (tests that run scenes without a delegate).
    bool createView(const std::string& name = "Quillowen");

    // The frame loop; returns the process exit status (0 when the game or the player ended it).
    int run();
    // One frame: events, then the director's frame and the buffer swap. False once the window was
    // closed or the director ended.
    bool step();
    // With `pace`, waits until the next frame is due (after a long frame it does not rush).
    void paceFrame();
    // Handles pending window and input events; false once the window was closed.
    bool pumpEvents();
    // Called after every frame (the script runner and tests hook in here).
    void setAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }
    // Called for every input the window's events give the game (the session recorder listens).
    void setInputObserver(std::function<void(const SdlInputNote&)> observer) {
        inputObserver_ = std::move(observer);
    }

    // The last drawn frame, read back (with `keepFrames`, or after a screenshot): RGBA rows from the
    // top, width x height pixels.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    bool saveScreenshot(const std::filesystem::path& file) const;
    // Resizes the window (pixels) as a player dragging its edge would.
    void resizeWindow(int width, int height);
    // The window goes to the background (minimised) and returns.
    void enterBackground();
    void enterForeground();

    const SdlFrameStats& stats() const { return stats_; }
    // The figures as text (frame CPU time, draw calls, scene switches, peak memory).
    std::string statsReport() const;
    // The GL_VERSION string of the window's context ("OpenGL ES 2.0 ..." with `gles`).
    const std::string& glVersion() const;
    // Draw calls and quads of the last frame.
    int lastDrawCalls() const;
    int lastQuads() const;
    // Whether a sound device was opened.
    bool hasSoundDevice() const;

    struct Impl;

private:
    // Opens the window and its GL context (once); later calls only retitle it.
    bool openWindow(const std::string& name);
    // The renderer, made (with no GL context yet) on first need.
    GlRenderer& makeRenderer();
    std::unique_ptr<Impl> impl_;
    Options options_;
    SdlFrameStats stats_;
    std::function<void()> afterFrame_;
    std::function<void(const SdlInputNote&)> inputObserver_;
    void noteInput(SdlInputNote::Kind kind, Vec2 point = {}) {
        if (inputObserver_) inputObserver_({kind, point});
    }
};

// The settings file in the XDG configuration folder: $XDG_CONFIG_HOME/quillowen/settings, or
// ~/.config/quillowen/settings (the folder is created when missing); empty, with one warning, when
// neither variable is set, so that the settings stay in memory.
std::filesystem::path defaultSettingsFile();
// Peak resident memory of this process in kilobytes (0 where unknown).
long peakResidentKb();

}  // namespace eng
