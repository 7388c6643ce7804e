#pragma once
// The bare program: plain SDL2 + OpenGL, the workload's pictures on one atlas texture, one vertex
// buffer and one draw call a frame. What the engine's renderer is measured against.

#include <vector>

namespace bench {

// CPU milliseconds of this thread per frame (updating, filling and submitting; not the swap), or
// nothing when no window can be had.
std::vector<double> runBareAtlas(int sprites, int frames);

}  // namespace bench
