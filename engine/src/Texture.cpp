#include "engine/Texture.h"

#include <cmath>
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
    checked_.clear();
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

std::string PictureSizes::sizeText(Size size) {
    return std::to_string(std::lround(size.width)) + " x " + std::to_string(std::lround(size.height));
}

PictureSizes::Lookup PictureSizes::lookup(const std::string& path) {
    const auto manifest = manifestSize(path);
    if (auto file = resolveFile(path)) {
        // Each file is read whole once; the verdict outlives purges of the texture cache.
        auto [it, fresh] = checked_.try_emplace(path);
        if (fresh) it->second = inspectPictureFile(*file);
        const PictureCheck& check = it->second;
        if (check.size) {
            if (fresh && manifest && *manifest != *check.size)
                reportWarning("picture " + path + " is " + sizeText(*check.size) + ", the manifest says " +
                              sizeText(*manifest));
            return {*check.size, true};
        }
        reportErrorOnce(
            "unusable:" + path,
            "picture " + path + " cannot be used: " + check.problem + " (" + file->string() + "); " +
                (manifest ? "using the manifest size " + sizeText(*manifest) + " and its placeholder"
                          : "no manifest entry either, so " + sizeText(kFallbackSize)));
        return {manifest.value_or(kFallbackSize), false};
    }
    if (manifest) return {*manifest, false};
    reportErrorOnce("missing:" + path, "missing picture " + path + " (no file and no manifest entry)");
    return {kFallbackSize, false};
}

Texture* TextureCache::addImage(const std::string& path) {
    requested_.insert(path);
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
