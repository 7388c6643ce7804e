#pragma once
// Picture files made byte by byte for tests: valid PNGs of any size (1-bit grey, stored
// uncompressed, so an 8000 x 8000 one costs 8 MB and no encoder), bare headers, and the damaged
// kinds the engine must refuse.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace picture_files {

using Bytes = std::vector<unsigned char>;

inline void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

inline std::uint32_t crc32(const unsigned char* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

inline void chunk(Bytes& b, const char* type, const Bytes& data) {
    put32(b, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    put32(b, crc32(&b[start], data.size() + 4));
}

inline Bytes ihdr(std::uint32_t w, std::uint32_t h) {
    Bytes d;
    put32(d, w);
    put32(d, h);
    d.insert(d.end(), {1, 0, 0, 0, 0});  // 1 bit, grey, deflate, no filter set, not interlaced
    return d;
}

// A PNG whose header says `w` x `h` and whose data holds `dataW` x `dataH` pixels (the same unless
// the header is to lie). All pixels black.
inline Bytes png(std::uint32_t w, std::uint32_t h, std::uint32_t dataW = 0, std::uint32_t dataH = 0) {
    if (dataW == 0) dataW = w;
    if (dataH == 0) dataH = h;
    const std::size_t raw = ((dataW + 7) / 8 + 1) * std::size_t(dataH);
    Bytes z = {0x78, 0x01};         // zlib, stored blocks
    std::uint32_t a = 1, bsum = 0;  // Adler-32 of zeros
    for (std::size_t done = 0; done < raw;) {
        const std::size_t n = std::min<std::size_t>(65535, raw - done);
        done += n;
        z.push_back(done == raw ? 1 : 0);
        z.insert(z.end(), {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                           static_cast<unsigned char>(~n), static_cast<unsigned char>(~n >> 8)});
        z.insert(z.end(), n, 0);
        bsum = static_cast<std::uint32_t>((bsum + std::uint64_t(a) * n) % 65521);
    }
    put32(z, (bsum << 16) | a);
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(b, "IHDR", ihdr(w, h));
    chunk(b, "IDAT", z);
    chunk(b, "IEND", {});
    return b;
}

// Signature and header chunk only.
inline Bytes pngHeaderOnly(std::uint32_t w, std::uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(b, "IHDR", ihdr(w, h));
    return b;
}

// A JPEG start and frame header claiming `w` x `h`, then a few bytes of nothing.
inline Bytes jpegHeaderOnly(std::uint32_t w, std::uint32_t h) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08};
    b.insert(b.end(),
             {static_cast<unsigned char>(h >> 8), static_cast<unsigned char>(h),
              static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w), 0x01, 0x01, 0x11, 0x00});
    b.insert(b.end(), 600, 0);
    return b;
}

inline Bytes truncated(Bytes b) {
    b.resize(b.size() * 3 / 5);
    return b;
}

inline void write(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Damaged {
    std::string name;
    Bytes bytes;
};

// The kinds of damage every backend must survive, for a picture whose true size is w x h.
inline std::vector<Damaged> damagedPictures(std::uint32_t w, std::uint32_t h) {
    return {
        {"HeaderClaiming65535WithNoData", pngHeaderOnly(65535, 65535)},
        {"JpegClaiming20000", jpegHeaderOnly(20000, 20000)},
        {"Valid8000x8000", png(8000, 8000)},
        {"TruncatedData", truncated(png(w, h))},
        {"HeaderSmallerThanItsData", png(16, 16, w, h)},
    };
}

}  // namespace picture_files
