#include "engine/Texture.h"

#include <array>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace eng {

void (*Texture::releaseBackendHandle)(void* handle) = nullptr;

Texture* Texture::create(std::string path, Size pixelSize, bool fromFile) {
    return autoreleased(new Texture(std::move(path), pixelSize, fromFile));
}

Texture::~Texture() {
    if (backendHandle && releaseBackendHandle) releaseBackendHandle(backendHandle);
}

namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::optional<Size> pngSize(std::istream& in) {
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
    if (w == 0 || ht == 0 || w > 65535 || ht > 65535) return std::nullopt;
    return Size(static_cast<float>(w), static_cast<float>(ht));
}

std::optional<Size> jpegSize(std::istream& in) {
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
            const int h = (f[1] << 8) | f[2], w = (f[3] << 8) | f[4];
            if (w == 0 || h == 0) return std::nullopt;
            return Size(static_cast<float>(w), static_cast<float>(h));
        }
        in.seekg(length - 2, std::ios::cur);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Size> readPictureHeaderSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const int first = in.peek();
    if (first == 0x89) return pngSize(in);
    if (first == 0xFF) return jpegSize(in);
    return std::nullopt;
}

bool PictureSizes::loadManifest(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        reportErrorOnce("manifest:" + file.string(),
                        "cannot read the picture size manifest " + file.string());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string path;
        float w = 0, h = 0;
        if (!std::getline(fields, path, '\t') || !(fields >> w >> h) || path.empty() || w <= 0 || h <= 0) {
            reportErrorOnce(
                "manifest:" + file.string() + ":" + std::to_string(number),
                file.string() + ":" + std::to_string(number) + ": bad manifest line '" + line + "'");
            continue;
        }
        manifest_[path] = Size(w, h);
    }
    return true;
}

std::optional<Size> PictureSizes::manifestSize(const std::string& path) const {
    auto it = manifest_.find(path);
    if (it == manifest_.end()) return std::nullopt;
    return it->second;
}

void PictureSizes::setAssetRoots(std::vector<std::filesystem::path> roots) {
    std::erase_if(roots, [](const std::filesystem::path& root) { return root.empty(); });
    assetRoots_ = std::move(roots);
}

std::optional<std::filesystem::path> PictureSizes::resolveFile(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    for (const auto& root : assetRoots_) {
        std::filesystem::path file = root / path;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

PictureSizes::Lookup PictureSizes::lookup(const std::string& path) {
    if (auto file = resolveFile(path)) {
        if (auto size = readPictureHeaderSize(*file)) return {*size, true};
        reportErrorOnce("unreadable:" + path,
                        "cannot read picture " + file->string() + " (not a PNG or JPEG, or damaged)");
    }
    if (auto size = manifestSize(path)) return {*size, false};
    reportErrorOnce("missing:" + path, "missing picture " + path + " (no file and no manifest entry)");
    return {kFallbackSize, false};
}

Texture* TextureCache::addImage(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    const auto found = sizes_.lookup(path);
    Texture* t = Texture::create(path, found.size, found.fromFile);
    textures_.emplace(path, RefPtr<Texture>(t));
    return t;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    ++purges_;
}

}  // namespace eng
