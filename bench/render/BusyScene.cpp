/*
 * Derives the whole workload from index numbers, with no random source, so that separate processes
 * get identical pictures and placements. The clock and the median that reduce frame times to one
 * figure are here too.
 */
#include "BusyScene.h"

#include <time.h>

#include <algorithm>

namespace bench {

BusyPicture busyPicture(int index) {
    BusyPicture picture;
    picture.path = "gfx/bench/busy" + std::to_string(index) + ".png";
    picture.width = index == 0 ? kBackgroundWidth : kPropSide;
    picture.height = index == 0 ? kBackgroundHeight : kPropSide;
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    // Fits a byte: the last picture, 6, gives 240.
    const auto shade = static_cast<std::uint8_t>(40 * index);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            p[0] = shade;
            p[1] = static_cast<std::uint8_t>(x * 255 / picture.width);
            p[2] = static_cast<std::uint8_t>(y * 255 / picture.height);
            // Props are round, so their edges blend.
            const float dx = (x + 0.5f) / picture.width - 0.5f, dy = (y + 0.5f) / picture.height - 0.5f;
            p[3] = index == 0 || dx * dx + dy * dy < 0.25f ? 255 : 0;
        }
    }
    return picture;
}

// Prop 8 gets picture 3, x = 20 + 296 = 316, y = 20 + 424 = 444, and turns.
BusyProp busyProp(int index) {
    BusyProp prop;
    prop.picture = 1 + index % (kPictureCount - 1);
    prop.x = static_cast<float>(20 + (index * 37) % 1100);
    prop.y = static_cast<float>(20 + (index * 53) % 600);
    prop.turns = index % kTurningEvery == 0;
    return prop;
}

// Time spent asleep or blocked does not count. Subtract two readings taken on the same thread.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Sorts its own copy. An even count takes the upper middle value: {1, 2, 3, 4} gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench
