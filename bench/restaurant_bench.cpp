// The dining room's frame: seated customers blinking, the host's idle motion and a customer on
// the move, on the headless platform at 1/60 s a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "scenes/common/SceneRegistry.h"

namespace {

constexpr eng::Vec2 kDoor{100, 380};

std::unique_ptr<eng::HeadlessPlatform> makePlatform() {
    eng::HeadlessPlatform::Options options;
    options.manifest = QUILLOWEN_MANIFEST;
    options.reportToStderr = false;
    auto platform = std::make_unique<eng::HeadlessPlatform>(options);
    platform->ensureView();
    return platform;
}

// The room as the restaurant records it: `seats` customers with orders, one more at the door.
void recordRoom(int seats) {
    CustomVar::reset();
    GlobalVar::seedRandom(1);
    CustomVar::sudahMasukSceneRequest = true;
    for (int s = 0; s < seats; ++s) {
        CustomVar::kursiPelanggan[s] = true;
        CustomVar::idxPelangganDuduk[s] = s;
        CustomVar::idxPesananPelanggan[s] = s + 1;
    }
    CustomVar::idxPelangganBerdiri = 3;
}

bool openRestaurant(eng::HeadlessPlatform& platform) {
    eng::Scene* scene = scene_registry::create("SceneRestaurant");
    if (!scene) return false;
    eng::Director::getInstance()->runWithScene(scene);
    platform.step();
    return true;
}

// Four seated customers, the host's idle motion, a customer at the door walking on the spot.
void BM_RestaurantFrameFourSeated(benchmark::State& state) {
    auto platform = makePlatform();
    recordRoom(4);
    if (!openRestaurant(*platform)) state.SkipWithError("no restaurant in this build");
    for (auto _ : state) platform->step();
}
BENCHMARK(BM_RestaurantFrameFourSeated)->Unit(benchmark::kMicrosecond);

// Three seated customers and the host, while the fourth jumps from the door to the last free seat
// (a 6 s jump); the room is opened again, untimed, before the jump ends.
void BM_RestaurantFrameCustomerWalkingIn(benchmark::State& state) {
    auto platform = makePlatform();
    int frames = 0;
    auto restart = [&] {
        recordRoom(3);
        openRestaurant(*platform);
        platform->tap(kDoor);
        frames = 0;
    };
    restart();
    for (auto _ : state) {
        platform->step();
        if (++frames == 300) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RestaurantFrameCustomerWalkingIn)->Unit(benchmark::kMicrosecond);

}  // namespace
