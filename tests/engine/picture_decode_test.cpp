// The picture decoder gives every PNG exactly the pixels (or the refusal) of the general decoder,
// whichever way it takes: 8-bit RGBA rows unfiltered in place, or the general decoder itself.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/PictureFiles.h"
#include "engine/Picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

namespace fs = std::filesystem;
using picture_files::Bytes;

// Scanlines of a picture, each a filter byte and its row, as a PNG of the given colour type
// (8 bits a channel) holds them once inflated.
struct Scanlines {
    std::uint32_t width = 0, height = 0;
    int colourType = 6;
    Bytes rows;
};

// With 8 bits a channel this is also the distance in bytes to the same channel of the pixel on the
// left, which the filters need.
int channelsOf(int colourType) {
    return colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
}

// Pixels with edges, gradients and noise, so that every filter has something to undo.
Scanlines scanlines(std::uint32_t width, std::uint32_t height, int colourType, int filter) {
    Scanlines s{width, height, colourType, {}};
    const int channels = channelsOf(colourType);
    const std::size_t rowBytes = std::size_t(width) * channels;
    std::vector<unsigned char> plain(rowBytes * height);
    // The seed depends on the size alone, so a given size yields the same pixels on every run, and
    // unsigned arithmetic wraps without harm.
    unsigned seed = 12345u + width * 31u + height;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t x = (i % rowBytes) / channels, y = i / rowBytes;
        // A gradient that wraps at 256, with noise in the low five bits. In row 0 it goes from 252
        // at x = 36 to 259 & 0xff = 3 at x = 37, which makes the hard edges.
        plain[i] = static_cast<unsigned char>(((x * 7 + y * 3) & 0xff) ^ ((seed >> 16) & 0x1f));
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        // A negative filter means a mixture: rows 0 to 4 take filters 0 to 4, then row 5 starts
        // again at 0.
        const int f = filter >= 0 ? filter : static_cast<int>(y % 5);
        s.rows.push_back(static_cast<unsigned char>(f));
        const unsigned char* row = &plain[y * rowBytes];
        // Predictions come from the plain pixels, not from the filtered bytes already written,
        // because a decoder has restored those neighbours by the time it needs them.
        const unsigned char* up = y > 0 ? row - rowBytes : nullptr;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Neighbours outside the picture count as 0: the left ones for the first pixel of a
            // row, the upper ones for the first row.
            const int left = i >= std::size_t(channels) ? row[i - channels] : 0;
            const int above = up ? up[i] : 0;
            const int aboveLeft = up && i >= std::size_t(channels) ? up[i - channels] : 0;
            int predicted = 0;
            if (f == 1) predicted = left;
            if (f == 2) predicted = above;
            // The sum is taken as an int, so it does not wrap: 200 and 100 give 150, where a byte
            // sum would give 22.
            if (f == 3) predicted = (left + above) / 2;
            if (f == 4) {
                // The neighbour closest to left + above - aboveLeft wins, and ties go to left,
                // then above. With 50, 60 and 52 the estimate is 58, the distances are 8, 2 and 6,
                // and above is chosen.
                const int p = left + above - aboveLeft;
                const int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - aboveLeft);
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? above : aboveLeft;
            }
            // The difference wraps modulo 256 and the decoder's addition wraps back: 3 - 252 is
            // stored as 7, and 7 + 252 gives 3 again.
            s.rows.push_back(static_cast<unsigned char>(row[i] - predicted));
        }
    }
    return s;
}

Bytes header(const Scanlines& s) {
    Bytes d;
    picture_files::put32(d, s.width);
    picture_files::put32(d, s.height);
    // After the size come the bit depth, the colour type, and zeros for the compression method,
    // the filter method and no interlacing.
    d.insert(d.end(), {8, static_cast<unsigned char>(s.colourType), 0, 0, 0});
    return d;
}

// A PNG of the scanlines, its compressed data cut into `dataChunks` IDAT chunks, with `extra`
// chunks (type and data) placed before the first.
Bytes pngOf(const Scanlines& s, int dataChunks = 1,
            const std::vector<std::pair<const char*, Bytes>>& extra = {}) {
    int length = 0;
    unsigned char* z = stbi_zlib_compress(const_cast<unsigned char*>(s.rows.data()),
                                          static_cast<int>(s.rows.size()), &length, 8);
    // Copied so that the compressor's own buffer can be freed at once.
    const Bytes compressed(z, z + length);
    STBIW_FREE(z);
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    picture_files::chunk(b, "IHDR", header(s));
    for (const auto& [type, data] : extra) picture_files::chunk(b, type, data);
    // The + 1 rounds up, so there are at most `dataChunks` pieces: 103 bytes in 5 chunks gives
    // four of 21 and one of 19. With one chunk the piece is longer than the data and takes it
    // whole.
    const std::size_t piece = compressed.size() / static_cast<std::size_t>(dataChunks) + 1;
    for (std::size_t at = 0; at < compressed.size(); at += piece) {
        const auto end =
            compressed.begin() + static_cast<std::ptrdiff_t>(std::min(compressed.size(), at + piece));
        picture_files::chunk(b, "IDAT", Bytes(compressed.begin() + static_cast<std::ptrdiff_t>(at), end));
    }
    picture_files::chunk(b, "IEND", {});
    return b;
}

// Gives each test a folder named after the process, so test programs running side by side do not
// overwrite each other's pictures.
class PictureDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quillowen-decode-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Both decoders get the same bytes, one from a file and one from memory. They must agree on
// whether the picture is usable, and then on its size and every pixel.
TEST_F(PictureDecodeTest, EveryKindOfPng_DecodesAsTheGeneralDecoderDecodesIt) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Scanlines badFilter = scanlines(9, 6, 6, 0);
    // A row takes 1 + 9 * 4 = 37 bytes, so this is byte 111, the filter byte of row 3. PNG defines
    // filters 0 to 4 only.
    badFilter.rows[3 * (9 * 4 + 1)] = 5;  // no such filter
    Scanlines longer = scanlines(9, 6, 6, -1);
    // 37 zero bytes are a valid unfiltered row in themselves, so only the row count is wrong.
    const Bytes extraRow(9 * 4 + 1, 0);
    longer.rows.insert(longer.rows.end(), extraRow.begin(),
                       extraRow.end());  // a row more than the header states
    Scanlines shorter = scanlines(9, 6, 6, -1);
    // Cuts into the last row and leaves 212 of the 222 bytes. The compressed stream itself remains
    // well formed.
    shorter.rows.erase(shorter.rows.end() - 10, shorter.rows.end());
    const std::vector<Case> cases = {
        {"one pixel", pngOf(scanlines(1, 1, 6, -1))},
        {"no filter", pngOf(scanlines(37, 11, 6, 0))},
        {"left", pngOf(scanlines(37, 11, 6, 1))},
        {"above", pngOf(scanlines(37, 11, 6, 2))},
        {"mean", pngOf(scanlines(37, 11, 6, 3))},
        {"nearest", pngOf(scanlines(37, 11, 6, 4))},
        {"every filter, row by row", pngOf(scanlines(300, 41, 6, -1))},
        {"data in several chunks", pngOf(scanlines(64, 33, 6, -1), 5)},
        {"ancillary chunk", pngOf(scanlines(20, 7, 6, -1), 1, {{"tEXt", Bytes{'a', 0, 'b'}}})},
        {"unknown critical chunk", pngOf(scanlines(20, 7, 6, -1), 1, {{"QUUX", Bytes{1, 2}}})},
        {"rgb", pngOf(scanlines(23, 9, 2, -1))},
        {"grey", pngOf(scanlines(23, 9, 0, -1))},
        {"one-bit grey", picture_files::png(40, 12)},
        {"unknown filter", pngOf(badFilter)},
        {"data longer than the header", pngOf(longer)},
        {"data shorter than the header", pngOf(shorter)},
        {"truncated", picture_files::truncated(pngOf(scanlines(30, 30, 6, -1)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "picture.png";
        picture_files::write(file, c.bytes);
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for RGBA whatever the file holds, so grey and RGB pictures can be
        // compared byte for byte too.
        stbi_uc* expected =
            stbi_load_from_memory(c.bytes.data(), static_cast<int>(c.bytes.size()), &w, &h, &channels, 4);
        const eng::DecodedPicture decoded = eng::decodePictureFile(file);
        ASSERT_EQ(decoded.rgba != nullptr, expected != nullptr) << decoded.problem;
        if (!expected) {
            // A refusal must say why. There are no pixels to compare or free in this case.
            EXPECT_FALSE(decoded.problem.empty());
            continue;
        }
        ASSERT_EQ(decoded.width, w);
        ASSERT_EQ(decoded.height, h);
        EXPECT_EQ(std::memcmp(decoded.rgba.get(), expected, std::size_t(w) * h * 4), 0);
        stbi_image_free(expected);
    }
}

TEST(PixelMemory, CountsWhatIsHeldAndNothingOnceFreed) {
    const std::size_t before = eng::pixelMemoryInUse();
    void* block = eng::allocatePixelMemory(1000);
    auto* zeroed = static_cast<unsigned char*>(eng::allocatePixelMemory(3000, true));
    EXPECT_EQ(eng::pixelMemoryInUse(), before + 4000);
    EXPECT_EQ(std::count(zeroed, zeroed + 3000, 0), 3000);
    // Growing replaces the old size in the count instead of adding to it: 5000 + 3000 = 8000, not
    // 9000.
    block = eng::reallocatePixelMemory(block, 5000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(eng::pixelMemoryInUse(), before + 8000);
    eng::freePixelMemory(block);
    eng::freePixelMemory(zeroed);
    // Freeing null is allowed and leaves the count alone.
    eng::freePixelMemory(nullptr);
    EXPECT_EQ(eng::pixelMemoryInUse(), before);
}

TEST_F(PictureDecodeTest, DecodedPicture_IsCountedWhileHeldAndNotAfter) {
    const fs::path file = dir / "counted.png";
    picture_files::write(file, pngOf(scanlines(300, 200, 6, -1)));
    // The result is dropped at once, but what the decoder keeps for later is then already part of
    // `before`, so the final comparison sees only the picture's own memory.
    eng::decodePictureFile(file);  // the thread's kept buffers sized once
    const std::size_t before = eng::pixelMemoryInUse();
    {
        const eng::DecodedPicture picture = eng::decodePictureFile(file);
        ASSERT_TRUE(picture.rgba);
        // At least the 240,000 bytes of RGBA pixels; the bound leaves room for anything else the
        // decoder holds.
        EXPECT_GE(eng::pixelMemoryInUse(), before + 300u * 200u * 4u);
    }
    EXPECT_EQ(eng::pixelMemoryInUse(), before);
}

}  // namespace
