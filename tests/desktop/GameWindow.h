#pragma once
// The window the whole game plays in, for the display tests and the desktop benchmarks: the game's
// picture manifest and placeholder pictures, settings kept in `settingsFile`, frames drawn as fast
// as they can be. Callers add what is theirs (the art kit, frames kept for reading back).
// The build gives QUILLOWEN_PLACEHOLDER_DIR to every target that includes this.

#include <filesystem>
#include <utility>

#include "engine/SdlPlatform.h"

inline eng::SdlPlatform::Options gameWindowOptions(std::filesystem::path settingsFile, int height = 640) {
    eng::SdlPlatform::Options options;
    options.windowHeight = height;
    options.manifest = QUILLOWEN_MANIFEST;
    options.placeholderRoot = QUILLOWEN_PLACEHOLDER_DIR;
    options.settingsFile = std::move(settingsFile);
    options.pace = false;
    return options;
}
