// The engine's renderer against a bare one-atlas program of our own drawing the same busy scene
// (BusyScene.h): main-thread CPU time per frame of each, run pair by pair in one run, and the ratio.
//   render_bench [PAIRS] [FRAMES]   (needs a display: xvfb-run -a -s "-screen 0 1280x720x24" render_bench)
// Each side runs in a process of its own (this program again, with --side), so that neither
// inherits the other's window, GL driver state or heap.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BareAtlas.h"
#include "BusyScene.h"
#include "EngineScene.h"

namespace {

constexpr int kSpriteCounts[] = {300, 10000};
constexpr const char* kResultMark = "render_bench-side:";

int runSide(const std::string& side, int sprites, int frames) {
    int drawCalls = 1;
    const std::vector<double> times = side == "engine" ? bench::runEngineScene(sprites, frames, drawCalls)
                                                       : bench::runBareAtlas(sprites, frames);
    if (times.empty()) {
        std::fprintf(stderr, "render_bench: no window (run it under xvfb-run)\n");
        return 3;
    }
    // Marked, because the platform prints figures of its own (its exit time) on the same output.
    std::printf("%s %.6f %d\n", kResultMark, bench::median(times), drawCalls);
    return 0;
}

// The median CPU ms per frame of one side, run as a child process; negative when it failed.
double measureSide(const std::string& self, const std::string& side, int sprites, int frames,
                   int& drawCalls) {
    const std::string command =
        "'" + self + "' --side " + side + " " + std::to_string(sprites) + " " + std::to_string(frames);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1.0;
    double ms = -1.0;
    char line[512];
    const std::string mark = kResultMark;
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::string(line).starts_with(mark) &&
            std::sscanf(line + mark.size(), "%lf %d", &ms, &drawCalls) != 2)
            ms = -1.0;
    }
    return pclose(pipe) == 0 ? ms : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--side")
        return runSide(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 300;
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 2;
    for (const int sprites : kSpriteCounts) {
        std::vector<double> ratios, engine, bare;
        int engineCalls = 0, bareCalls = 0;
        for (int pair = 0; pair < pairs; ++pair) {
            // Sides alternate which goes first, so that a drift of the machine weighs on both.
            double e = 0.0, b = 0.0;
            if (pair % 2 == 0) {
                e = measureSide(self, "engine", sprites, frames, engineCalls);
                b = measureSide(self, "bare", sprites, frames, bareCalls);
            } else {
                b = measureSide(self, "bare", sprites, frames, bareCalls);
                e = measureSide(self, "engine", sprites, frames, engineCalls);
            }
            if (e < 0.0 || b <= 0.0) {
                std::fprintf(stderr, "render_bench: a side failed (run it under xvfb-run)\n");
                return 3;
            }
            engine.push_back(e);
            bare.push_back(b);
            ratios.push_back(e / b);
            std::printf("%5d sprites, pair %d: engine %.3f ms, bare %.3f ms, ratio %.2fx\n", sprites, pair, e,
                        b, e / b);
        }
        std::printf(
            "%5d sprites: main-thread CPU per frame, median of %d pairs: engine %.3f ms (%d draw calls), "
            "bare "
            "%.3f ms (%d), ratio %.2fx\n",
            sprites, pairs, bench::median(engine), engineCalls, bench::median(bare), bareCalls,
            bench::median(ratios));
        std::fflush(stdout);
    }
    return 0;
}
