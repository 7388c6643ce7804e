#pragma once
// Pictures and the texture cache.
//
// A picture's size is taken from its file (PNG or JPEG) when the file exists under the asset root,
// decodes whole and fits the limits of Picture.h; a size that differs from the size manifest
// (assets/pictures.tsv) is a warning. A file that exists but is refused is reported once, naming
// the picture and what was wrong, and treated as absent: the manifest's size, and its placeholder
// where it is drawn. A picture in neither is reported once and gets the fallback size 64 x 64.
//
// The cache is keyed by path. `removeAllTextures` empties it; live sprites keep their textures.
//
// Reading and inflating a file to judge it costs milliseconds; a screen being built asks for dozens.
// With inspecting ahead on, a background thread judges the manifest's pictures from then on, so a
// lookup mostly finds its verdict ready. The verdicts, and the reports and warnings `lookup` gives
// from them on the calling thread, are the same either way.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Picture.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Texture : public Ref {
public:
    static Texture* create(std::string path, Size pixelSize, bool fromFile);
    const std::string& path() const { return path_; }
    Size pixelSize() const { return size_; }
    // True when the size came from a real file under the asset root.
    bool fromFile() const { return fromFile_; }

    // Backend data (a GL texture, say); the backend owns its meaning and frees it through the
    // release hook when the texture is destroyed.
    void* backendHandle = nullptr;
    static void (*releaseBackendHandle)(void* handle);
    ~Texture() override;

private:
    Texture(std::string p, Size s, bool f) : path_(std::move(p)), size_(s), fromFile_(f) {}
    std::string path_;
    Size size_;
    bool fromFile_;
};

class PictureSizes {
public:
    static constexpr Size kFallbackSize{64.f, 64.f};
    PictureSizes();
    ~PictureSizes();
    PictureSizes(PictureSizes&&) noexcept;
    PictureSizes& operator=(PictureSizes&&) noexcept;

    // Loads "path<TAB>width<TAB>height" lines; '#' lines and blank lines are skipped. Bad lines
    // are reported once each. Returns false when the file cannot be read.
    bool loadManifest(const std::filesystem::path& file);
    void setManifestEntry(const std::string& path, Size size);
    std::optional<Size> manifestSize(const std::string& path) const;
    void clearManifest();
    std::size_t manifestCount() const { return manifest_.size(); }
    const std::map<std::string, Size>& manifest() const { return manifest_; }

    // Empty for none: every size comes from the manifest.
    void setAssetRoot(std::filesystem::path root) { setAssetRoots({std::move(root)}); }
    // Folders searched in order, picture by picture (a producer's art, then the built kit); empty
    // entries are left out.
    void setAssetRoots(std::vector<std::filesystem::path> roots);
    const std::vector<std::filesystem::path>& assetRoots() const { return assetRoots_; }
    // The real file for a picture path, from the first asset root that has it.
    std::optional<std::filesystem::path> resolveFile(const std::string& path) const;

    struct Lookup {
        Size size;
        bool fromFile = false;
    };
    // The rule above, reporting once per path.
    Lookup lookup(const std::string& path);

    // Judges the manifest's pictures on a background thread (see above): the pictures in
    // `firstFolders` (path prefixes) first, then the manifest's order; a picture looked up before its
    // turn moves the rest of its folder (the rest of its screen, mostly) to the front. Changing the
    // roots or the manifest starts the work again over the new ones. Off: every file is judged when
    // it is first looked up. A build without threads always judges them then.
    void setInspectAhead(bool on, std::vector<std::string> firstFolders = {});
    bool inspectsAhead() const { return inspectAhead_; }
    // The same for the pictures in `folders` alone (the first screen's, judged while the window
    // opens, nothing else competing with it); a later setInspectAhead turns to the rest.
    void inspectAheadOnly(std::vector<std::string> folders);
    // Waits until the background work has judged every picture it was given.
    void finishInspectingAhead();

private:
    struct Ahead;
    static std::string sizeText(Size size);
    // Starts the background work, keeping the verdicts a stopped one gave that no lookup took yet.
    void startAhead(std::unique_ptr<Ahead> stopped);
    // Stops and joins the background work, and hands it back (null when none ran).
    std::unique_ptr<Ahead> stopAhead();
    void restartAhead();
    std::map<std::string, Size> manifest_;
    // The manifest's paths in the order they were first given, which follows the game's screens.
    std::vector<std::string> manifestOrder_;
    bool inspectAhead_ = false;
    std::vector<std::string> firstFolders_;
    bool onlyFirstFolders_ = false;
    std::unique_ptr<Ahead> ahead_;
    std::vector<std::filesystem::path> assetRoots_;
    // Files inspected under the asset root, by picture path.
    std::map<std::string, PictureCheck> checked_;
};

class TextureCache {
public:
    // The cached texture for `path`, created on first use.
    Texture* addImage(const std::string& path);
    Texture* find(const std::string& path) const;
    void removeAllTextures();
    std::size_t count() const { return textures_.size(); }
    // How many times the cache has been emptied (diagnostics for tests).
    int purgeCount() const { return purges_; }
    // The paths asked for since the last call, each once: what a screen being built will draw
    // (its sprites, sprite frames, animations and particles), so a renderer can load it up front.
    std::set<std::string> takeRequested() { return std::exchange(requested_, {}); }
    PictureSizes& sizes() { return sizes_; }

private:
    std::map<std::string, RefPtr<Texture>> textures_;
    std::set<std::string> requested_;
    PictureSizes sizes_;
    int purges_ = 0;
};

}  // namespace eng
