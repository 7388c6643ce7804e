#pragma once
// Picture and sound names that carry a number ("gfx/Oven/Menu%dB.png" with the recipe).

#include <cstdio>
#include <string>

inline std::string numbered(const char* format, int n) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}
