#pragma once
// The busy-scene workload that the engine's renderer and the bare one-atlas program both draw:
// a background, `sprites` props of six pictures at half size, every fourth turning once a second.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

constexpr int kPictureCount = 7;  // the background, then the six props
constexpr int kBackgroundWidth = 1136, kBackgroundHeight = 640;
constexpr int kPropSide = 96;
constexpr float kPropScale = 0.5f;
constexpr int kTurningEvery = 4;
constexpr float kTurnDegreesPerSecond = 360.f;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct BusyPicture {
    std::string path;  // under the asset root
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Picture `index` of the workload (0: the background).
BusyPicture busyPicture(int index);

struct BusyProp {
    int picture = 1;
    float x = 0.f, y = 0.f;
    bool turns = false;
};

// Where each prop stands, in design units.
BusyProp busyProp(int index);

// CPU milliseconds of this thread.
double threadCpuMs();

// The median of the frame times.
double median(std::vector<double> values);

}  // namespace bench
