// The desktop game: the same game and engine as on a phone, in an SDL2 + OpenGL window.
//
//   quillowen [--seed N] [--assets DIR] [--settings FILE] [--height H] [--script FILE]
//             [--screenshot SECONDS:FILE]... [--exit-after SECONDS] [--fast] [--measure] [--gles]
//             [--record FILE]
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
#include "desktop/DesktopScript.h"
#include "desktop/SessionRecorder.h"
#include "engine/SdlPlatform.h"

namespace {

constexpr const char* kUsage =
    "usage: quillowen [--seed N] [--assets DIR] [--settings FILE] [--height H] [--script FILE]\n"
    "                 [--screenshot SECONDS:FILE]... [--exit-after SECONDS] [--fast] [--measure] [--gles]\n"
    "  --seed N          seed the game's random source (default: the random device)\n"
    "  --assets DIR      real art: a folder holding gfx/ and sfx/ (default: placeholders, silence)\n"
    "  --settings FILE   the settings file (default: $XDG_CONFIG_HOME/quillowen/settings)\n"
    "  --height H        window height in pixels, the width being 1136 (default 640)\n"
    "  --script FILE     play a simulator script in the window\n"
    "  --screenshot S:F  write the window as PNG file F at game time S seconds (repeatable)\n"
    "  --exit-after S    end after S seconds of game time\n"
    "  --fast            do not wait for real time between frames\n"
    "  --gles            draw through an OpenGL ES 2 context, as on a phone\n"
    "  --measure         print frame times, draw calls, scene switch times and peak memory at the end\n"
    "  --record FILE     write the session as a simulator script (a seed is drawn if none is given)\n";

std::optional<double> number(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0.0)) return std::nullopt;
    return v;
}

std::filesystem::path placeholderRoot(const char* argv0) {
    if (const char* env = std::getenv("QUILLOWEN_PLACEHOLDERS"); env && *env) return env;
    std::error_code ec;
    const auto beside = std::filesystem::absolute(argv0, ec).parent_path() / "placeholders";
    if (std::filesystem::is_directory(beside, ec)) return beside;
#ifdef QUILLOWEN_PLACEHOLDER_DIR
    return QUILLOWEN_PLACEHOLDER_DIR;
#else
    return {};
#endif
}

}  // namespace

int main(int argc, char** argv) {
    eng::SdlPlatform::Options options;
#ifdef QUILLOWEN_MANIFEST
    options.manifest = QUILLOWEN_MANIFEST;
#endif
    options.placeholderRoot = placeholderRoot(argv[0]);
    std::optional<unsigned> seed;
    std::filesystem::path script;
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
        } else if (arg == "--gles") {
            options.gles = true;
        } else if (arg == "--seed" || arg == "--assets" || arg == "--settings" || arg == "--height" ||
                   arg == "--script" || arg == "--screenshot" || arg == "--exit-after" || arg == "--record") {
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

    int status = 0;
    {
        eng::SdlPlatform platform(options);
        std::string error;
        if (!platform.open(&error)) {
            std::cerr << eng::SdlPlatform::noDisplayHelp(error);
            return 3;
        }
        AppDelegate app;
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
        if (runner) {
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
