#pragma once
// Reading picture files (PNG and JPEG) within stated limits.
//
// A picture is usable when its header fits the limits below and its whole data decodes to exactly
// the size the header states. The limits are checked from the header before anything is
// allocated, so a small damaged file can never ask for gigabytes. The game's largest picture is
// 1768 x 1768.
//
// These are the engine's own readers: the texture cache, both backends and the asset checker use
// them, so a picture is judged the same way everywhere.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Types.h"

namespace eng {

struct PictureLimits {
    static constexpr int kMaxSide = 4096;                 // pixels, per side
    static constexpr std::int64_t kMaxPixels = 16000000;  // 16 megapixels
};

// What a picture file was found to be: its pixel size when it is usable, else why not.
struct PictureCheck {
    std::optional<Size> size;
    // Set when `size` is not: "its header claims 20000 x 20000, above the limit of ...".
    std::string problem;
};

// Reads the header, checks the limits, then reads the whole file and checks that its data is
// complete and matches the header. Memory used is bounded by the limits.
PictureCheck inspectPictureFile(const std::filesystem::path& file);

// Reads a picture's pixel size from its header alone; nullopt for anything that is not a readable
// PNG or JPEG header. Says nothing about the limits or the data.
std::optional<Size> readPictureHeaderSize(const std::filesystem::path& file);

// Memory for pixels on their way to the GPU (decoding, decoded pictures, composed pages), counted
// so that the game's pictures can be told apart from what the GL driver keeps. Allocated here, a
// block is freed with `freePixelMemory`; null when there is no memory.
void* allocatePixelMemory(std::size_t bytes, bool zeroed = false);
void* reallocatePixelMemory(void* block, std::size_t bytes);
void freePixelMemory(void* block);
// Bytes allocated by the above and not freed yet, over all threads.
std::size_t pixelMemoryInUse();

// Decoded RGBA pixels, rows from the top.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[], void (*)(void*)> rgba{nullptr, &freePixelMemory};
    std::string problem;  // set when decoding failed
};

// Decodes a picture after checking its header against the limits; on failure `rgba` is empty and
// `problem` says why. Never throws.
DecodedPicture decodePictureFile(const std::filesystem::path& file);

}  // namespace eng
