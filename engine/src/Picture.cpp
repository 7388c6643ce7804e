#include "engine/Picture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MALLOC(bytes) eng::allocatePixelMemory(bytes)
#define STBI_REALLOC(block, bytes) eng::reallocatePixelMemory(block, bytes)
#define STBI_FREE(block) eng::freePixelMemory(block)
// stb_image refuses anything larger too, whatever a header it is handed claims.
#define STBI_MAX_DIMENSIONS 4096
#include <stb_image.h>

#include <atomic>

namespace eng {

namespace {

// Each block of pixel memory starts with its size, so that it is counted off when freed.
constexpr std::size_t kBlockHeader = 16;  // keeps the block as aligned as malloc's own
std::atomic<std::size_t> gPixelMemory{0};

}  // namespace

void* allocatePixelMemory(std::size_t bytes, bool zeroed) {
    if (bytes > SIZE_MAX - kBlockHeader) return nullptr;
    void* base = zeroed ? std::calloc(bytes + kBlockHeader, 1) : std::malloc(bytes + kBlockHeader);
    if (!base) return nullptr;
    std::memcpy(base, &bytes, sizeof bytes);
    gPixelMemory.fetch_add(bytes, std::memory_order_relaxed);
    return static_cast<unsigned char*>(base) + kBlockHeader;
}

void* reallocatePixelMemory(void* block, std::size_t bytes) {
    if (!block) return allocatePixelMemory(bytes);
    if (bytes > SIZE_MAX - kBlockHeader) return nullptr;
    void* base = static_cast<unsigned char*>(block) - kBlockHeader;
    std::size_t before = 0;
    std::memcpy(&before, base, sizeof before);
    void* moved = std::realloc(base, bytes + kBlockHeader);
    if (!moved) return nullptr;  // the old block stands, still counted
    std::memcpy(moved, &bytes, sizeof bytes);
    gPixelMemory.fetch_add(bytes, std::memory_order_relaxed);
    gPixelMemory.fetch_sub(before, std::memory_order_relaxed);
    return static_cast<unsigned char*>(moved) + kBlockHeader;
}

void freePixelMemory(void* block) {
    if (!block) return;
    void* base = static_cast<unsigned char*>(block) - kBlockHeader;
    std::size_t bytes = 0;
    std::memcpy(&bytes, base, sizeof bytes);
    gPixelMemory.fetch_sub(bytes, std::memory_order_relaxed);
    std::free(base);
}

std::size_t pixelMemoryInUse() {
    return gPixelMemory.load(std::memory_order_relaxed);
}

namespace {

static_assert(STBI_MAX_DIMENSIONS == PictureLimits::kMaxSide);

// No picture within the limits needs a bigger file (16 megapixels of 16-bit RGBA, stored raw).
constexpr std::uintmax_t kMaxFileBytes = 160u * 1024u * 1024u;

enum class Format { Png, Jpeg };

struct Header {
    Format format;
    std::uint32_t width = 0, height = 0;
};

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::optional<Header> pngHeader(std::istream& in) {
    // Signature (8) + IHDR length (4) + "IHDR" (4) + width (4) + height (4).
    std::array<unsigned char, 24> h{};
    in.read(reinterpret_cast<char*>(h.data()), h.size());
    if (in.gcount() != static_cast<std::streamsize>(h.size())) return std::nullopt;
    static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (h[i] != kSig[i]) return std::nullopt;
    }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return std::nullopt;
    const std::uint32_t w = be32(&h[16]), ht = be32(&h[20]);
    if (w == 0 || ht == 0 || w > 0x7fffffffu || ht > 0x7fffffffu) return std::nullopt;
    return Header{Format::Png, w, ht};
}

std::optional<Header> jpegHeader(std::istream& in) {
    int c0 = in.get(), c1 = in.get();
    if (c0 != 0xFF || c1 != 0xD8) return std::nullopt;
    // Walk the segments to the first start-of-frame marker.
    while (in) {
        int c = in.get();
        if (c != 0xFF) return std::nullopt;
        int marker = in.get();
        while (marker == 0xFF) marker = in.get();
        if (marker < 0) return std::nullopt;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the data
        const int hi = in.get(), lo = in.get();
        if (hi < 0 || lo < 0) return std::nullopt;
        const int length = (hi << 8) | lo;
        if (length < 2) return std::nullopt;
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            unsigned char f[5];
            in.read(reinterpret_cast<char*>(f), 5);
            if (in.gcount() != 5) return std::nullopt;
            const std::uint32_t h = (f[1] << 8) | f[2], w = (f[3] << 8) | f[4];
            if (w == 0 || h == 0) return std::nullopt;
            return Header{Format::Jpeg, w, h};
        }
        in.seekg(length - 2, std::ios::cur);
    }
    return std::nullopt;
}

std::optional<Header> readHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const int first = in.peek();
    if (first == 0x89) return pngHeader(in);
    if (first == 0xFF) return jpegHeader(in);
    return std::nullopt;
}

std::string sizeText(std::uint64_t w, std::uint64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// The header read and held against the limits; `problem` filled when it fails.
std::optional<Header> checkedHeader(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        problem = "it is not a readable file";
        return std::nullopt;
    }
    const auto header = readHeader(file);
    if (!header) {
        problem = "it is not a PNG or JPEG file, or its header is damaged";
        return std::nullopt;
    }
    const std::uint64_t pixels = std::uint64_t(header->width) * header->height;
    if (header->width > PictureLimits::kMaxSide || header->height > PictureLimits::kMaxSide ||
        pixels > static_cast<std::uint64_t>(PictureLimits::kMaxPixels)) {
        problem = "its header claims " + sizeText(header->width, header->height) +
                  " pixels, above the limit of " + std::to_string(PictureLimits::kMaxSide) +
                  " per side and " + std::to_string(PictureLimits::kMaxPixels / 1000000) + " megapixels";
        return std::nullopt;
    }
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes > kMaxFileBytes) {
        problem = "the file is larger than any picture within the limits needs";
        return std::nullopt;
    }
    return header;
}

// Buffers each thread keeps between pictures, so that checking or decoding one more picture does not
// map, fault in and zero fresh memory. A buffer grown past kKeptBytes is let go after the picture:
// the few very large pictures do not pin their size on every thread that ever read one.
constexpr std::size_t kKeptBytes = 1024u * 1024u;

template <typename T>
class Scratch {
public:
    // At least `n` elements, uninitialised: every caller overwrites what it uses.
    // Null when there is no memory for it.
    T* get(std::size_t n) {
        if (n > capacity_) {
            data_.reset();  // the old one goes first: never both at once
            data_.reset(static_cast<T*>(allocatePixelMemory(n * sizeof(T))));
            capacity_ = data_ ? n : 0;
        }
        return data_.get();
    }
    void trim() {
        if (capacity_ * sizeof(T) > kKeptBytes) {
            data_.reset();
            capacity_ = 0;
        }
    }

private:
    std::unique_ptr<T[], void (*)(void*)> data_{nullptr, &freePixelMemory};
    std::size_t capacity_ = 0;
};

struct ThreadBuffers {
    Scratch<unsigned char> file;        // the file's bytes
    Scratch<unsigned char> compressed;  // a PNG's image data, its chunks joined
    Scratch<char> inflated;             // a PNG's image data inflated, for the check
    void trim() {
        file.trim();
        compressed.trim();
        inflated.trim();
    }
};

ThreadBuffers& threadBuffers() {
    thread_local ThreadBuffers buffers;
    return buffers;
}

// Bytes of a file read whole; `data` is null when it cannot be read. Lives in the thread's buffer.
struct FileBytes {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

FileBytes readWholeFile(const std::filesystem::path& file, Scratch<unsigned char>& buffer) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) return {};
    std::ifstream in(file, std::ios::binary);
    unsigned char* data = buffer.get(std::max<std::size_t>(1, static_cast<std::size_t>(size)));
    if (!data) return {};
    in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) return {};
    return {data, static_cast<std::size_t>(size)};
}

std::uint32_t crc32(const unsigned char* data, std::size_t length) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < length; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Bytes of filtered scanlines a PNG of this header holds once inflated; 0 for a bad header.
std::uint64_t pngRawBytes(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                          bool interlaced) {
    int channels = 0;
    switch (colourType) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    const std::uint64_t bits = std::uint64_t(channels) * depth;
    auto rows = [bits](std::uint64_t w, std::uint64_t h) -> std::uint64_t {
        if (w == 0 || h == 0) return 0;
        return ((w * bits + 7) / 8 + 1) * h;  // one filter byte a row
    };
    if (!interlaced) return rows(width, height);
    // The seven passes of the interlaced layout: start and step in x and y.
    static constexpr int kPass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                        {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPass) {
        const std::uint64_t w = width > std::uint32_t(p[0]) ? (width - p[0] + p[1] - 1) / p[1] : 0;
        const std::uint64_t h = height > std::uint32_t(p[2]) ? (height - p[2] + p[3] - 1) / p[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// What the chunk walk finds in a PNG: its header's fields and where its image data lies.
struct PngLayout {
    std::uint32_t width = 0, height = 0;
    int depth = 0, colourType = 0;
    bool interlaced = false;
    std::uint64_t raw = 0;  // bytes of filtered scanlines the image data inflates to
    const unsigned char* firstData = nullptr;
    std::size_t compressedSize = 0;
    int dataChunks = 0;
    bool otherCritical = false;  // a critical chunk besides the first IHDR, IDAT and IEND
};

enum class PngWalk { Whole, Damaged, BadHeader };

// Walks the chunks up to IEND, each whole (and its checksum right when `checkSums`).
PngWalk walkPngChunks(FileBytes bytes, bool checkSums, PngLayout& png) {
    std::size_t at = 8;
    bool sawHeader = false;
    while (true) {
        if (bytes.size - at < 12) return PngWalk::Damaged;
        const std::uint32_t length = be32(&bytes.data[at]);
        if (length > bytes.size - at - 12) return PngWalk::Damaged;
        const unsigned char* type = &bytes.data[at + 4];
        const unsigned char* data = type + 4;
        if (checkSums && crc32(type, length + 4) != be32(data + length)) return PngWalk::Damaged;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!sawHeader) {
            if (name != "IHDR" || length != 13) return PngWalk::Damaged;
            sawHeader = true;
            png.width = be32(data);
            png.height = be32(data + 4);
            png.depth = data[8];
            png.colourType = data[9];
            png.interlaced = data[12] == 1;
            png.raw = pngRawBytes(png.width, png.height, png.depth, png.colourType, png.interlaced);
            if (png.raw == 0 || data[10] != 0 || data[11] != 0 || data[12] > 1) return PngWalk::BadHeader;
        } else if (name == "IDAT") {
            if (png.dataChunks++ == 0) png.firstData = data;
            png.compressedSize += length;
        } else if (name == "IEND") {
            return PngWalk::Whole;
        } else if ((type[0] & 0x20) == 0) {
            png.otherCritical = true;
        }
        at += std::size_t(length) + 12;
    }
}

// The image data in one piece: the chunk itself, or the chunks joined in `buffer`.
const unsigned char* pngImageData(FileBytes bytes, const PngLayout& png, Scratch<unsigned char>& buffer) {
    if (png.dataChunks <= 1) return png.firstData;
    unsigned char* joined = buffer.get(png.compressedSize);
    if (!joined) return nullptr;
    std::size_t filled = 0;
    for (std::size_t at = 8; filled < png.compressedSize;) {
        const std::uint32_t length = be32(&bytes.data[at]);
        if (std::memcmp(&bytes.data[at + 4], "IDAT", 4) == 0) {
            std::memcpy(joined + filled, &bytes.data[at + 8], length);
            filled += length;
        }
        at += std::size_t(length) + 12;
    }
    return joined;
}

// Inflates the image data into `out`, one byte larger than the header allows: the data must fill it
// to exactly the header's size. Returns the bytes inflated, or -1.
int inflatePngData(FileBytes bytes, const PngLayout& png, ThreadBuffers& buffers, unsigned char* out) {
    // Within the limits `raw` is well below 2 GB, as the inflater's sizes need.
    const unsigned char* compressed = pngImageData(bytes, png, buffers.compressed);
    if (!compressed || !out) return -1;
    return stbi_zlib_decode_buffer(reinterpret_cast<char*>(out), static_cast<int>(png.raw + 1),
                                   reinterpret_cast<const char*>(compressed),
                                   static_cast<int>(png.compressedSize));
}

// Checks the chunks (each whole, its checksum right), then that the image data inflates to exactly
// the header's size.
std::string pngDataProblem(FileBytes bytes, ThreadBuffers& buffers) {
    const std::string damaged = "its data is truncated or damaged";
    PngLayout png;
    switch (walkPngChunks(bytes, true, png)) {
        case PngWalk::Damaged:
            return damaged;
        case PngWalk::BadHeader:
            return "its header is damaged";
        case PngWalk::Whole:
            break;
    }
    if (png.compressedSize == 0) return damaged;
    auto* out = reinterpret_cast<unsigned char*>(buffers.inflated.get(png.raw + 1));
    if (!out) return "there is no memory to check it";
    const int inflated = inflatePngData(bytes, png, buffers, out);
    if (inflated < 0) return "its data is damaged or holds more pixels than its header states";
    if (static_cast<std::uint64_t>(inflated) != png.raw)
        return "its data is truncated (fewer pixels than its header states)";
    return {};
}

unsigned char paeth(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(left);
    if (pb <= pc) return static_cast<unsigned char>(up);
    return static_cast<unsigned char>(upLeft);
}

// Undoes the PNG row filters of 8-bit RGBA scanlines in place: `data` holds `height` rows of a
// filter byte and `rowBytes` bytes, and ends holding the bare rows from its start. Each row lands
// before where it was read from, so what is still to be read is never overwritten. False for an
// unknown filter.
bool unfilterRgbaInPlace(unsigned char* data, std::size_t rowBytes, std::uint32_t height) {
    constexpr std::size_t kPixel = 4;
    for (std::size_t y = 0; y < height; ++y) {
        const unsigned char filter = data[y * (rowBytes + 1)];
        const unsigned char* in = data + y * (rowBytes + 1) + 1;
        unsigned char* row = data + y * rowBytes;
        const unsigned char* up = y > 0 ? row - rowBytes : nullptr;
        switch (filter) {
            case 0:  // none
                std::memmove(row, in, rowBytes);
                break;
            case 1:  // the pixel to the left
                for (std::size_t i = 0; i < rowBytes; ++i)
                    row[i] = static_cast<unsigned char>(in[i] + (i >= kPixel ? row[i - kPixel] : 0));
                break;
            case 2:  // the pixel above
                for (std::size_t i = 0; i < rowBytes; ++i)
                    row[i] = static_cast<unsigned char>(in[i] + (up ? up[i] : 0));
                break;
            case 3:  // the mean of left and above
                for (std::size_t i = 0; i < rowBytes; ++i) {
                    const int left = i >= kPixel ? row[i - kPixel] : 0, above = up ? up[i] : 0;
                    row[i] = static_cast<unsigned char>(in[i] + ((left + above) >> 1));
                }
                break;
            case 4:  // the nearest of left, above and above-left
                for (std::size_t i = 0; i < rowBytes; ++i) {
                    const int left = i >= kPixel ? row[i - kPixel] : 0, above = up ? up[i] : 0;
                    const int aboveLeft = up && i >= kPixel ? up[i - kPixel] : 0;
                    row[i] = static_cast<unsigned char>(in[i] + paeth(left, above, aboveLeft));
                }
                break;
            default:
                return false;
        }
    }
    return true;
}

// 8-bit RGBA without interlacing, as nearly every picture of the game is: the image data inflates
// straight into the buffer that becomes the pixels and is unfiltered there, so a decode holds one
// picture-sized buffer, not the general decoder's two. False for any other kind of PNG or anything
// out of the ordinary: the general decoder then decides, as it always did.
bool decodePlainRgbaPng(FileBytes bytes, ThreadBuffers& buffers, DecodedPicture& picture) {
    PngLayout png;
    if (walkPngChunks(bytes, false, png) != PngWalk::Whole) return false;
    if (png.depth != 8 || png.colourType != 6 || png.interlaced || png.otherCritical ||
        png.compressedSize == 0)
        return false;
    std::unique_ptr<std::uint8_t[], void (*)(void*)> pixels{
        static_cast<std::uint8_t*>(allocatePixelMemory(static_cast<std::size_t>(png.raw) + 1)),
        &freePixelMemory};
    if (!pixels) return false;
    const int inflated = inflatePngData(bytes, png, buffers, pixels.get());
    const std::size_t rowBytes = static_cast<std::size_t>(png.width) * 4;
    if (inflated < 0 || static_cast<std::uint64_t>(inflated) != png.raw ||
        !unfilterRgbaInPlace(pixels.get(), rowBytes, png.height))
        return false;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.rgba = std::move(pixels);
    return true;
}

std::string jpegDataProblem(FileBytes bytes) {
    // The decoder pads a cut-off stream silently: a whole file ends with its end marker.
    std::size_t end = bytes.size;
    while (end > 0 && bytes.data[end - 1] == 0) --end;
    if (end < 4 || bytes.data[end - 2] != 0xFF || bytes.data[end - 1] != 0xD9) return "its data is truncated";
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data, static_cast<int>(bytes.size), &w, &h, &channels, 4);
    if (!pixels) return std::string("its data does not decode (") + stbi_failure_reason() + ")";
    stbi_image_free(pixels);
    return {};
}

}  // namespace

std::optional<Size> readPictureHeaderSize(const std::filesystem::path& file) {
    const auto header = readHeader(file);
    if (!header || header->width > 65535 || header->height > 65535) return std::nullopt;
    return Size(static_cast<float>(header->width), static_cast<float>(header->height));
}

PictureCheck inspectPictureFile(const std::filesystem::path& file) {
    PictureCheck check;
    const auto header = checkedHeader(file, check.problem);
    if (!header) return check;
    ThreadBuffers& buffers = threadBuffers();
    const FileBytes bytes = readWholeFile(file, buffers.file);
    if (!bytes.data) {
        check.problem = "the file cannot be read";
        buffers.trim();
        return check;
    }
    check.problem = header->format == Format::Png ? pngDataProblem(bytes, buffers) : jpegDataProblem(bytes);
    buffers.trim();
    if (check.problem.empty())
        check.size = Size(static_cast<float>(header->width), static_cast<float>(header->height));
    return check;
}

DecodedPicture decodePictureFile(const std::filesystem::path& file) {
    DecodedPicture picture;
    if (!checkedHeader(file, picture.problem)) return picture;
    ThreadBuffers& buffers = threadBuffers();
    const FileBytes bytes = readWholeFile(file, buffers.file);
    if (!bytes.data) {
        picture.problem = "the file cannot be read";
        buffers.trim();
        return picture;
    }
    if (bytes.size >= 8 && bytes.data[0] == 0x89 && decodePlainRgbaPng(bytes, buffers, picture)) {
        buffers.trim();
        return picture;
    }
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data, static_cast<int>(bytes.size), &picture.width,
                                            &picture.height, &channels, 4);
    buffers.trim();
    if (!pixels) {
        picture.problem = std::string("its data does not decode (") + stbi_failure_reason() + ")";
        return picture;
    }
    picture.rgba.reset(pixels);
    return picture;
}

}  // namespace eng
