// The simulator's speed: from nothing to the splash's first frame (it should take well under
// 50 ms), and game time against real time over the front end (at least 500 times faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/AppDelegate.h"
#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "scenes/frontend/SceneSplash.h"

namespace {

std::unique_ptr<eng::HeadlessPlatform> makeGame() {
    eng::HeadlessPlatform::Options options;
    options.manifest = QUILLOWEN_MANIFEST;
    options.reportToStderr = false;
    auto platform = std::make_unique<eng::HeadlessPlatform>(options);
    CustomVar::reset();
    GlobalVar::resetForTests();
    GlobalVar::seedRandom(1);
    return platform;
}

// Platform, manifest, delegate, first scene built and its first frame run, as the simulator does.
void BM_SimStartToSplashFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto platform = makeGame();
        AppDelegate app(&SceneSplash::createScene);
        platform->launch(app);
        platform->step();
        benchmark::DoNotOptimize(eng::Director::getInstance()->getRunningScene());
        platform.reset();
    }
}
BENCHMARK(BM_SimStartToSplashFirstFrame)->Unit(benchmark::kMillisecond);

// The front end played through: boot, the title menu, the settings dialog and back, the exit
// panel; reports how many game seconds pass per real second.
void BM_SimFrontEndGameTimePerRealTime(benchmark::State& state) {
    double gameSeconds = 0.0;
    double realSeconds = 0.0;
    for (auto _ : state) {
        auto platform = makeGame();
        AppDelegate app(&SceneSplash::createScene);
        const auto start = std::chrono::steady_clock::now();
        platform->launch(app);
        platform->advance(10.0);    // splash, loading, the title menu settles
        platform->tap({124, 589});  // music off
        platform->tap({124, 589});  // and on
        platform->advance(1.0);
        platform->tap({42, 589});  // settings
        platform->advance(2.0);
        platform->tap({243, 447});  // rate
        platform->tap({952, 536});  // close
        platform->advance(3.0);
        platform->pressBack();  // exit panel
        platform->advance(1.0);
        platform->tap({905, 489});  // close it
        platform->advance(60.0);    // a minute on the title menu
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += platform->time();
        platform.reset();
    }
    state.counters["game_s_per_real_s"] = gameSeconds / realSeconds;
}
BENCHMARK(BM_SimFrontEndGameTimePerRealTime)->Unit(benchmark::kMillisecond);

}  // namespace
