#pragma once
// The same workload drawn by the engine: a scene of sprites, the turning ones turned by actions,
// run by the desktop platform.

#include <vector>

namespace bench {

// CPU milliseconds of this thread per frame (the director's update and the renderer's submission;
// not the swap), or nothing when no window can be had. `drawCalls` gets the last frame's count.
std::vector<double> runEngineScene(int sprites, int frames, int& drawCalls);

}  // namespace bench
