#pragma once
// Reading pictures into RGBA pixels and writing PNG files (screenshots).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace eng::image {

// RGBA rows from the top; false for a file that is missing, not a picture or beyond the limits.
bool loadRgba(const std::filesystem::path& file, std::vector<std::uint8_t>& rgba, int& width, int& height);
// `rgba` rows from the top.
bool writePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height);

}  // namespace eng::image
