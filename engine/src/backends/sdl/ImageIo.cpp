/*
 * Decodes picture files through the engine's shared decoder and writes PNGs with stb, whose
 * implementation is compiled here with internal linkage.
 */
#include "backends/sdl/ImageIo.h"

#include <cstring>

#include "engine/Picture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace eng::image {

bool loadRgba(const std::filesystem::path& file, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    const DecodedPicture picture = decodePictureFile(file);
    // A failed decode returns before the outputs are touched, so the caller's old values remain.
    if (!picture.rgba) return false;
    width = picture.width;
    height = picture.height;
    // Widening first keeps the product out of int: 1136 by 640 gives 2908160 bytes.
    rgba.assign(picture.rgba.get(), picture.rgba.get() + static_cast<std::size_t>(width) * height * 4);
    return true;
}

bool writePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height) {
    // The stride of width * 4 requires rows without padding.
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace eng::image
