// The desktop game: the same game and engine as on a phone, in an SDL2 + OpenGL window.
//
//   quillowen [--seed N] [--assets DIR] [--no-kit] [--settings FILE] [--height H] [--script FILE]
//             [--screenshot SECONDS:FILE]... [--exit-after SECONDS] [--fast] [--measure] [--gles]
//             [--scene-shots PREFIX] [--hitboxes] [--demo]
//             [--record FILE]
//
// Pictures come from a producer's --assets folder, else the art kit the build renders, else the
// generated placeholders, picture by picture; sounds from the --assets folder, else the kit.
//
// Exit status: 0 when the game or the player ended it; 1 when a screenshot could not be taken or a
// script failed; 2 for a bad option; 3 when no window can be opened (no display).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "app/AppDelegate.h"
#include "app/GlobalVar.h"
#include "desktop/DesktopDemo.h"
#include "desktop/DesktopScript.h"
#include "desktop/SessionRecorder.h"
#include "engine/Director.h"
#include "engine/SdlPlatform.h"
#include "scenes/frontend/SceneSplash.h"

namespace {

constexpr const char* kUsage =
    "usage: quillowen [--seed N] [--assets DIR] [--no-kit] [--settings FILE] [--height H] [--script FILE]\n"
    "                 [--screenshot SECONDS:FILE]... [--exit-after SECONDS] [--fast] [--measure] [--gles]\n"
    "                 [--scene-shots PREFIX] [--hitboxes]\n"
    "  --seed N          seed the game's random source (default: the random device)\n"
    "  --assets DIR      a producer's own art and sound: a folder holding gfx/ and sfx/; its files win\n"
    "                    over the built art kit picture by picture (the kit: $QUILLOWEN_KIT, else the\n"
    "                    build's assets/ folder); what neither has shows its placeholder\n"
    "  --no-kit          leave the built art kit out (placeholders wherever --assets has no file)\n"
    "  --settings FILE   the settings file (default: $XDG_CONFIG_HOME/quillowen/settings)\n"
    "  --height H        window height in pixels, the width being 1136 (default 640)\n"
    "  --script FILE     play a simulator script in the window\n"
    "  --screenshot S:F  write the window as PNG file F at game time S seconds (repeatable)\n"
    "  --scene-shots P   write every screen shown, 0.6 s after it starts, as P<screen class>.png\n"
    "  --exit-after S    end after S seconds of game time\n"
    "  --fast            do not wait for real time between frames\n"
    "  --gles            draw through an OpenGL ES 2 context, as on a phone\n"
    "  --measure         print frame times, draw calls, scene switch times and peak memory at the end\n"
    "  --hitboxes        outline every visible sprite's hit box over the art\n"
    "  --demo            the game plays itself, customer after customer, until a touch or a key\n"

    "  --record FILE     write the session as a simulator script (a seed is drawn if none is given)\n";

std::optional<double> number(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0.0)) return std::nullopt;
    return v;
}

// A folder the build made: the environment's choice, else one beside the program (an installed
// game), else where this build wrote it.
std::filesystem::path builtFolder(const char* argv0, const char* environment, const char* besideName,
                                  const char* built) {
    if (const char* env = std::getenv(environment); env && *env) return env;
    std::error_code ec;
    const auto beside = std::filesystem::absolute(argv0, ec).parent_path() / besideName;
    if (std::filesystem::is_directory(beside, ec)) return beside;
    if (std::filesystem::is_directory(built, ec)) return built;
    return {};
}

#ifndef QUILLOWEN_PLACEHOLDER_DIR
#define QUILLOWEN_PLACEHOLDER_DIR ""
#endif
#ifndef QUILLOWEN_KIT_DIR
#define QUILLOWEN_KIT_DIR ""
#endif

}  // namespace

int main(int argc, char** argv) {
    eng::SdlPlatform::Options options;
#ifdef QUILLOWEN_MANIFEST
    options.manifest = QUILLOWEN_MANIFEST;
#endif
    options.placeholderRoot =
        builtFolder(argv[0], "QUILLOWEN_PLACEHOLDERS", "placeholders", QUILLOWEN_PLACEHOLDER_DIR);
    options.kitRoot = builtFolder(argv[0], "QUILLOWEN_KIT", "assets", QUILLOWEN_KIT_DIR);
    std::optional<unsigned> seed;
    std::filesystem::path script;
    bool demo = false;
    std::filesystem::path recording;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        auto bad = [&](const std::string& why) {
            std::cerr << "quillowen: " << why << "\n" << kUsage;
            return 2;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--fast") {
            options.pace = false;
        } else if (arg == "--measure") {
            options.measure = true;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--gles") {
            options.gles = true;
        } else if (arg == "--hitboxes") {
            options.hitboxes = true;
        } else if (arg == "--no-kit") {
            options.kitRoot.clear();
        } else if (arg == "--seed" || arg == "--assets" || arg == "--settings" || arg == "--height" ||
                   arg == "--script" || arg == "--screenshot" || arg == "--exit-after" ||
                   arg == "--scene-shots" || arg == "--record") {
            const auto v = value();
            if (!v) return bad(arg + " needs a value");
            if (arg == "--seed") {
                char* end = nullptr;
                const unsigned long n = std::strtoul(v->c_str(), &end, 10);
                if (v->empty() || *end != '\0' || n > 0xffffffffUL) return bad("--seed needs a whole number");
                seed = static_cast<unsigned>(n);
            } else if (arg == "--assets") {
                options.assetRoot = *v;
                if (!std::filesystem::is_directory(options.assetRoot)) return bad("no folder " + *v);
            } else if (arg == "--settings") {
                options.settingsFile = *v;
            } else if (arg == "--height") {
                const auto h = number(*v);
                if (!h || *h < 100 || *h > 4000)
                    return bad("--height needs a number of pixels (100 to 4000)");
                options.windowHeight = static_cast<int>(*h);
            } else if (arg == "--script") {
                script = *v;
            } else if (arg == "--scene-shots") {
                options.sceneShots = *v;
            } else if (arg == "--record") {
                recording = *v;
            } else if (arg == "--screenshot") {
                const auto colon = v->find(':');
                const auto seconds = colon == std::string::npos ? std::nullopt : number(v->substr(0, colon));
                if (!seconds || colon + 1 >= v->size()) return bad("--screenshot needs SECONDS:FILE");
                options.screenshots.push_back({*seconds, v->substr(colon + 1)});
            } else {
                const auto s = number(*v);
                if (!s) return bad("--exit-after needs a number of seconds");
                options.exitAfter = *s;
            }
        } else {
            return bad("unknown option " + arg);
        }
    }

    if (demo && !script.empty()) {
        std::cerr << "quillowen: --demo plays without a script\n" << kUsage;
        return 2;
    }
    if (!recording.empty() && !script.empty()) {
        std::cerr << "quillowen: --record records a player, not a --script\n";
        return 2;
    }
    // A recording replays only with the seed it was played with.
    if (!recording.empty() && !seed) seed = std::random_device{}();
    if (seed) GlobalVar::seedRandom(*seed);
    std::optional<DesktopScript> runner;
    if (!script.empty()) {
        runner.emplace();
        std::string error;
        if (!runner->load(script, &error)) {
            std::cerr << "quillowen: " << error << "\n";
            return 2;
        }
    }

    // Picture files are judged on a thread of their own: the splash's while the window opens, the
    // rest once the splash is on the screen, the next screens' first.
    options.firstFrameShown = [] {
        eng::Director::getInstance()->getTextureCache()->sizes().setInspectAhead(
            true, {"gfx/SceneLoading/", "gfx/SceneMenu/"});
    };
    int status = 0;
    {
        eng::SdlPlatform platform(options);
        eng::Director::getInstance()->getTextureCache()->sizes().inspectAheadOnly({"gfx/SceneSplash/"});
        std::string error;
        if (!platform.open(&error)) {
            std::cerr << eng::SdlPlatform::noDisplayHelp(error);
            return 3;
        }
        AppDelegate app(&SceneSplash::createScene);
        if (!platform.launch(app)) {
            std::cerr << "quillowen: the game could not start (see the messages above)\n";
            return 3;
        }
        SessionRecorder recorder;
        if (!recording.empty()) {
            std::string recordError;
            if (!recorder.open(recording, {*seed, options.windowHeight, GlobalVar::isMusicEnabled()},
                               &recordError)) {
                std::cerr << "quillowen: " << recordError << "\n";
                return 2;
            }
            recorder.attach(platform);
        }
        if (demo) {
            status = runDemo(platform, seed.value_or(std::random_device{}()));
        } else if (runner) {
            status = runner->run(platform);
            // After the script, the window stays for the screenshots and the time still asked for.
            if (status == 0 && options.exitAfter >= 0.0) status = platform.run();
        } else {
            status = platform.run();
        }
        if (!recording.empty()) recorder.finish(status == 0 ? "the game was closed" : "the game stopped");
        if (options.measure) std::cout << platform.statsReport();
    }
    return status;
}
