// Resident memory across kitchen hand-overs (not a test; run by hand or in a nightly job): the game
// from start-up to the dining room, then N times a customer seated, their order cooked, and the
// kitchen left again through its leave popup. Resident memory is read at each return to the dining
// room; the figure is the mean of the last 100 returns against the mean of the 100 after warm-up.
//   handover_bench [N=1000] [--headless]   (the window needs a display: run it under xvfb-run)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "../GameWindow.h"
#include "HeadlessSimulation.h"
#include "app/AppDelegate.h"
#include "app/GlobalVar.h"
#include "desktop/DesktopScript.h"
#include "engine/Director.h"
#include "scenes/frontend/SceneSplash.h"

namespace {

constexpr unsigned kSeed = 40;
constexpr int kWarmUp = 100;
constexpr int kWindow = 100;

// Start-up to the dining room, as recipe 1's script does it.
constexpr const char* kToDiningRoom = "wait 5.4\nwait 3\ntap 618 143\nwait 0.6\n";
// The customer at the door seated; each seat's order bubble tried, then the cook button; then the
// kitchen's menu button and the popup's yes back to the dining room.
constexpr const char* kHandOver =
    "wait 3\ntap 100 380\nwait 2.5\n"
    "tap 325 320\nwait 1.2\ntap 667 175\nwait 0.8\n"
    "tap 689 320\nwait 1.2\ntap 667 175\nwait 0.8\n"
    "tap 499 148\nwait 1.2\ntap 667 175\nwait 0.8\n"
    "tap 878 148\nwait 1.2\ntap 667 175\nwait 0.8\n"
    "tap 57 586\nwait 0.8\ntap 625 198\nwait 1.5\n";

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// Reads resident memory whenever the dining room starts after a kitchen.
void sampleAtEachReturn(std::vector<long>& samples) {
    eng::Director::getInstance()->setSceneStartedHook(
        [&samples, last = std::string()](eng::Scene* scene) mutable {
            const std::string name = sim::layerClassName(scene);
            if (name == "SceneRestaurant" && last.rfind("SceneMenu", 0) == 0 && last != "SceneMenu")
                samples.push_back(residentKb());
            last = name;
        });
}

double meanKb(const std::vector<long>& samples, std::size_t from, std::size_t count) {
    const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(from);
    return std::accumulate(begin, begin + static_cast<std::ptrdiff_t>(count), 0.0) /
           static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
    int handOvers = 1000;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else {
            handOvers = std::max(1, std::atoi(argv[i]));
        }
    }
    std::string text = kToDiningRoom;
    for (int i = 0; i < handOvers; ++i) text += kHandOver;
    const auto temp = std::filesystem::temp_directory_path();
    const auto settings = temp / "quillowen-handover-bench-settings",
               scriptFile = temp / "quillowen-handover-bench.sim";
    std::filesystem::remove(settings);
    std::ofstream(scriptFile) << text;
    std::vector<long> samples;
    if (headless) {
        sim::HeadlessSimulation::Options options;
        options.settingsFile = settings;
        options.seed = kSeed;
        std::ofstream trace("/dev/null");
        sim::HeadlessSimulation game(options, trace);
        game.launch();
        sampleAtEachReturn(samples);
        std::istringstream script(text);
        std::vector<sim::Command> commands;
        sim::ParseError error;
        sim::parseScript(script, commands, error);
        std::ostringstream discarded;
        sim::ScriptRunner(game, discarded, std::cerr).run(commands);
    } else {
        eng::SdlPlatform platform(gameWindowOptions(settings));
        std::string why;
        if (!platform.open(&why)) {
            std::cerr << eng::SdlPlatform::noDisplayHelp(why);
            return 3;
        }
        GlobalVar::seedRandom(kSeed);
        AppDelegate app(&SceneSplash::createScene);
        if (!platform.launch(app)) return 3;
        sampleAtEachReturn(samples);
        DesktopScript runner;
        std::string why2;
        if (!runner.load(scriptFile, &why2)) {
            std::cerr << "handover_bench: " << why2 << "\n";
            return 2;
        }
        runner.run(platform);
    }
    eng::Director::getInstance()->setSceneStartedHook({});
    std::filesystem::remove(settings);
    std::filesystem::remove(scriptFile);
    std::printf("%s: %zu kitchen hand-overs of %d asked\n", headless ? "headless" : "desktop", samples.size(),
                handOvers);
    if (samples.size() < static_cast<std::size_t>(kWarmUp + kWindow)) {
        if (!samples.empty())
            std::printf("resident memory: first %ld kB, last %ld kB (too few hand-overs for the figure)\n",
                        samples.front(), samples.back());
        return 0;
    }
    const double first = meanKb(samples, kWarmUp, kWindow),
                 last = meanKb(samples, samples.size() - kWindow, kWindow);
    std::printf(
        "resident memory, mean of hand-overs %d-%d: %.0f kB; of the last %d: %.0f kB; growth %+.0f kB\n",
        kWarmUp + 1, kWarmUp + kWindow, first, kWindow, last, last - first);
    return 0;
}
