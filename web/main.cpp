// The game in a web page: the same game, engine and SDL platform as the desktop game, drawn into
// the page's canvas (WebGL) with sound through Web Audio, one game frame per browser frame.
//
// The page passes its address's query as arguments (page.js): seed=N, script=NAME (one of the
// packed example scripts, by file name only), measure=1 (frame times kept for quillowen_report),
// demo (the game plays itself, customer after customer, until a person touches, clicks or types).
// Settings live in the browser's IndexedDB (IDBFS), read before the game starts and written back
// after every change. The tab going out of sight is the game going to the background.

#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GlobalVar.h"
#include "desktop/WindowDriver.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SdlPlatform.h"
#include "engine/Settings.h"
#include "scenes/frontend/SceneSplash.h"
#include "tools/autoplay/Autoplayer.h"
#include "tools/sim/ScriptRunner.h"
#include "web/WebScript.h"

namespace {

constexpr const char* kSettingsFolder = "/settings";  // mounted on IndexedDB
constexpr const char* kSettingsFile = "/settings/settings";
constexpr const char* kScriptFolder = "/scripts";
constexpr const char* kManifest = "/pictures.tsv";
constexpr const char* kAssetFolder = "/assets";
constexpr const char* kPlaceholderFolder = "/placeholders";

struct Arguments {
    std::optional<unsigned> seed;
    std::string script;  // a file under kScriptFolder
    bool measure = false;
    bool demo = false;
};

// The game playing itself in the page, until a person takes over.
struct Demo {
    Demo(eng::SdlPlatform& platform, unsigned seed) : driver(platform, false), player(driver, {seed, 30.0}) {}
    WindowDriver driver;  // the browser paces the frames
    autoplay::Autoplayer player;
};

// Frame times by scene, in milliseconds of this (the page's only) thread.
struct FrameTimes {
    std::map<std::string, std::vector<double>> byScene;
};

struct Game {
    explicit Game(const eng::SdlPlatform::Options& options) : platform(options) {}
    eng::SdlPlatform platform;
    AppDelegate app{&SceneSplash::createScene};
    std::unique_ptr<WebScript> script;
    std::unique_ptr<Demo> demo;
    bool measure = false;
    FrameTimes times;
    std::string scene;
    bool drewFrame = false;
};

Arguments gArguments;
std::unique_ptr<Game> gGame;

// A script name is a file name among the packed scripts: letters, digits, '_', '-' and ".sim".
// Anything else (a path, an address) is refused, so the page's address cannot point the game at
// a file of its choosing.
std::optional<std::string> packedScript(const std::string& name) {
    const bool plain =
        !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.';
        });
    if (!plain || name.find("..") != std::string::npos || !name.ends_with(".sim")) return std::nullopt;
    const std::string file = std::string(kScriptFolder) + "/" + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--seed") {
            char* end = nullptr;
            const unsigned long n = std::strtoul(value.c_str(), &end, 10);
            if (!value.empty() && *end == '\0' && n <= 0xffffffffUL) {
                a.seed = static_cast<unsigned>(n);
            } else {
                eng::reportError("seed " + value + " is not a whole number: ignored");
            }
        } else if (key == "--script") {
            if (auto file = packedScript(value)) {
                a.script = *file;
            } else {
                eng::reportError("script " + value + " is not one of the game's scripts: ignored");
            }
        } else if (key == "--measure") {
            a.measure = value == "1";
        } else if (key == "--demo") {
            a.demo = value != "0";  // "?demo" alone gives an empty value
        }
    }
    return a;
}

void syncSettings(const std::string& key, bool value) {
    std::printf("quillowen: setting %s=%s\n", key.c_str(), value ? "true" : "false");
    EM_ASM({
        FS.syncfs(
            false, function(err) {
                if (err)
                    console.warn("quillowen: the settings could not be saved in the browser (" + err + ")");
            });
    });
}

void logSound(const char* when) {
    const bool music = eng::audio() && eng::audio()->isBackgroundMusicPlaying();
    const int playing = Mix_Playing(-1), paused = Mix_Paused(-1);
    std::printf("quillowen: %s: music %s, effects playing %d, paused %d\n", when,
                music ? "playing" : "paused", playing - paused, paused);
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!gGame) return EM_FALSE;
    if (event->hidden) {
        gGame->platform.enterBackground();
        logSound("background");
    } else {
        gGame->platform.enterForeground();
        logSound("foreground");
    }
    return EM_FALSE;
}

void endDemo(Game& g, const char* why) {
    g.demo->player.stop();
    g.demo.reset();
    std::printf("quillowen: demo ended: %s\n", why);
    EM_ASM(
        {
            if (Module.onDemoEnded) Module.onDemoEnded(UTF8ToString($0));
        },
        why);
}

// One game frame: the demo's (its gesture goes on, then the frame) or the page's.
bool stepGame(Game& g) {
    if (g.demo && personTouchWaiting()) endDemo(g, "a person took over");
    if (!g.demo) return g.platform.step();
    g.demo->player.frame();
    const bool going = !g.demo->driver.gameEnded();
    if (g.demo->player.isStuck()) {
        // A warning, not a page error: the game goes on, for the person to take over.
        std::fprintf(stderr, "quillowen: the demo is stuck on %s at %s s of game time: %s\n",
                     g.demo->player.stuckScreen().c_str(), sim::formatTime(g.demo->player.stuckAt()).c_str(),
                     g.demo->player.stuckReason().c_str());
        endDemo(g, "stuck");
    }
    return going;
}

void frame() {
    Game& g = *gGame;
    if (g.script) g.script->beforeFrame();
    const double start = emscripten_get_now();
    const bool going = stepGame(g);
    const double ms = emscripten_get_now() - start;
    const double gameSeconds = eng::Director::getInstance()->getTotalTime();
    EM_ASM({ Module.gameTime = $0; }, gameSeconds);
    const std::string scene = sim::runningSceneName();
    if (scene != g.scene) {
        g.scene = scene;
        std::printf("quillowen: scene %s\n", scene.c_str());
        EM_ASM(
            {
                if (Module.onScene) Module.onScene(UTF8ToString($0), $1);
            },
            scene.c_str(), gameSeconds);
    }
    if (!g.drewFrame && g.platform.lastDrawCalls() > 0) {
        g.drewFrame = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (g.measure && eng::Director::getInstance()->isAnimating()) g.times.byScene[scene].push_back(ms);
    if (!going) {
        std::printf("quillowen: the game ended\n");
        emscripten_cancel_main_loop();
    }
}

}  // namespace

extern "C" {

// The frame times by scene: mean, median, 95th percentile and the longest, printed to the console.
EMSCRIPTEN_KEEPALIVE void quillowen_report() {
    if (!gGame) return;
    for (auto& [scene, ms] : gGame->times.byScene) {
        if (ms.empty()) continue;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double total = 0.0;
        for (double v : sorted) total += v;
        auto at = [&](double p) {
            return sorted[std::min(sorted.size() - 1, std::size_t(p * sorted.size()))];
        };
        std::printf("quillowen: frame ms %s: frames %zu, mean %.3f, median %.3f, p95 %.3f, max %.3f\n",
                    scene.c_str(), sorted.size(), total / sorted.size(), at(0.5), at(0.95), sorted.back());
    }
}

// What the simulator's `dump` and `state` print: the running scene's tree (pictures by path) and the
// shared restaurant state, to the console, for a tester at the browser's console and for the tests.
EMSCRIPTEN_KEEPALIVE void quillowen_dump() {
    sim::writeDump(std::cout);
    std::cout.flush();
}
EMSCRIPTEN_KEEPALIVE void quillowen_state() {
    sim::writeState(std::cout);
    std::cout.flush();
}

// Called by the page once the settings have been read from IndexedDB (`storeReadable` 0 when the
// browser's store could not be read: the game starts as a fresh install).
EMSCRIPTEN_KEEPALIVE void quillowen_start(int storeReadable) {
    if (gGame) return;
    if (!storeReadable) eng::reportError("the settings kept in this browser are unreadable: starting fresh");
    eng::SdlPlatform::Options options;
    options.manifest = kManifest;
    options.assetRoot = kAssetFolder;
    options.placeholderRoot = kPlaceholderFolder;
    options.settingsFile = kSettingsFile;
    if (gArguments.seed) GlobalVar::seedRandom(*gArguments.seed);
    gGame = std::make_unique<Game>(options);
    gGame->measure = gArguments.measure;
    std::string error;
    if (!gGame->platform.open(&error)) {
        eng::reportError("the page's canvas cannot be used: " + error);
        return;
    }
    if (!gArguments.script.empty()) {
        gGame->script = std::make_unique<WebScript>(gGame->platform, [](const std::string& outcome) {
            std::printf("quillowen: script %s\n", outcome.c_str());
            EM_ASM(
                {
                    if (Module.onScript) Module.onScript(UTF8ToString($0));
                },
                outcome.c_str());
        });
        if (!gGame->script->load(gArguments.script, &error)) {
            eng::reportError(error);
            gGame->script.reset();
        }
    }
    if (!gGame->platform.launch(gGame->app)) {
        eng::reportError("the game could not start (see the messages above)");
        return;
    }
    // A script, when given, plays instead of the demo.
    if (gArguments.demo && !gGame->script) {
        const unsigned seed = gArguments.seed.value_or(static_cast<unsigned>(emscripten_get_now()));
        gGame->demo = std::make_unique<Demo>(gGame->platform, seed);
        gGame->demo->player.onServed = [](const autoplay::Served& s) {
            std::printf("quillowen: served %d recipe %d %s order-to-meal %s gestures %d\n", s.number,
                        s.recipe, s.recipeName.c_str(), sim::formatTime(s.orderToMeal).c_str(), s.gestures);
            EM_ASM(
                {
                    if (Module.onServed) Module.onServed($0, $1);
                },
                s.number, s.recipe);
        };
    }
    if (eng::SettingsStore* store = eng::settings()) store->onWrite = syncSettings;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    emscripten_set_main_loop(frame, 0, false);
}
}

int main(int argc, char** argv) {
    gArguments = parse(argc, argv);
    // The settings folder is filled from IndexedDB first; the game starts when that is done.
    EM_ASM(
        {
            FS.mkdir(UTF8ToString($0));
            FS.mount(IDBFS, {}, UTF8ToString($0));
            FS.syncfs(
                true, function(err) {
                    if (err)
                        console.warn("quillowen: reading the settings from IndexedDB failed (" + err + ")");
                    Module.ccall("quillowen_start", null, ["number"], [err ? 0 : 1]);
                });
        },
        kSettingsFolder);
    return 0;
}
