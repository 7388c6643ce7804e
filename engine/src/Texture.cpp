#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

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

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;  // a web page without shared memory has one thread
#else
constexpr bool kThreads = true;
#endif

// The real file for a picture path, from the first of `roots` that has it.
std::optional<std::filesystem::path> fileUnder(const std::vector<std::filesystem::path>& roots,
                                               const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    for (const auto& root : roots) {
        std::filesystem::path file = root / path;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

}  // namespace

// The background work: one thread taking pictures in turn, everything it shares with lookups under
// one mutex. A verdict is handed over once and then lives in `checked_` like any other.
struct PictureSizes::Ahead {
    struct Verdict {
        std::filesystem::path file;  // the file judged: used only when lookup resolves the same one
        PictureCheck check;
    };
    std::vector<std::filesystem::path> roots;  // fixed while the thread runs

    std::mutex mutex;
    std::condition_variable done;    // signalled when a picture is finished
    std::vector<std::string> order;  // pictures to judge; from `next` on not yet begun
    std::size_t next = 0;
    std::set<std::string> taken;           // begun by the thread or by a lookup: not judged again
    std::map<std::string, Verdict> ready;  // judged, not yet handed to a lookup
    std::string working;                   // the picture being judged now; empty when none
    bool stop = false;
    std::thread thread;

    void run() {
        std::unique_lock lock(mutex);
        while (!stop && next < order.size()) {
            std::string path = std::move(order[next++]);
            if (!taken.insert(path).second) continue;
            working = path;
            lock.unlock();
            std::optional<Verdict> verdict;
            // Nothing may escape the thread: running out of memory leaves the picture to its lookup.
            try {
                verdict = judge(path);
            } catch (...) {
                verdict.reset();
            }
            lock.lock();
            if (verdict) ready.emplace(path, std::move(*verdict));
            working.clear();
            done.notify_all();
        }
        done.notify_all();  // the pictures left were all taken already
    }

    std::optional<Verdict> judge(const std::string& path) const {
        auto file = fileUnder(roots, path);
        if (!file) return std::nullopt;  // no file: nothing to judge
        return Verdict{*file, inspectPictureFile(*file)};
    }

    // The verdict on `file` for `path`, waiting when it is being judged now; nullopt when the thread
    // has not judged it (the caller judges it then, and the thread turns to the rest of its folder).
    std::optional<PictureCheck> take(const std::string& path, const std::filesystem::path& file) {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return working != path; });
        if (auto it = ready.find(path); it != ready.end()) {
            Verdict verdict = std::move(it->second);
            ready.erase(it);
            if (verdict.file == file) return std::move(verdict.check);
            return std::nullopt;
        }
        if (taken.insert(path).second) {
            const auto folder = path.substr(0, path.rfind('/') + 1);
            std::stable_partition(order.begin() + static_cast<std::ptrdiff_t>(next), order.end(),
                                  [&](const std::string& p) { return p.starts_with(folder); });
        }
        return std::nullopt;
    }
};

PictureSizes::PictureSizes() = default;

// The thread works on its Ahead alone, which stays where it is when the sizes move.
PictureSizes::PictureSizes(PictureSizes&&) noexcept = default;

PictureSizes& PictureSizes::operator=(PictureSizes&& other) noexcept {
    if (this == &other) return *this;
    stopAhead();
    manifest_ = std::move(other.manifest_);
    manifestOrder_ = std::move(other.manifestOrder_);
    assetRoots_ = std::move(other.assetRoots_);
    checked_ = std::move(other.checked_);
    inspectAhead_ = other.inspectAhead_;
    firstFolders_ = std::move(other.firstFolders_);
    onlyFirstFolders_ = other.onlyFirstFolders_;
    ahead_ = std::move(other.ahead_);
    return *this;
}

void PictureSizes::finishInspectingAhead() {
    if (!ahead_) return;
    std::unique_lock lock(ahead_->mutex);
    ahead_->done.wait(lock, [&] {
        return ahead_->order.empty() || (ahead_->next >= ahead_->order.size() && ahead_->working.empty());
    });
}

PictureSizes::~PictureSizes() {
    stopAhead();
}

void PictureSizes::setInspectAhead(bool on, std::vector<std::string> firstFolders) {
    inspectAhead_ = on && kThreads;
    firstFolders_ = std::move(firstFolders);
    onlyFirstFolders_ = false;
    restartAhead();
}

void PictureSizes::inspectAheadOnly(std::vector<std::string> folders) {
    inspectAhead_ = kThreads;
    firstFolders_ = std::move(folders);
    onlyFirstFolders_ = true;
    restartAhead();
}

std::unique_ptr<PictureSizes::Ahead> PictureSizes::stopAhead() {
    if (!ahead_) return nullptr;
    {
        std::lock_guard lock(ahead_->mutex);
        ahead_->stop = true;
    }
    if (ahead_->thread.joinable()) ahead_->thread.join();
    return std::move(ahead_);
}

void PictureSizes::restartAhead() {
    auto stopped = stopAhead();
    if (inspectAhead_) startAhead(std::move(stopped));
}

void PictureSizes::startAhead(std::unique_ptr<Ahead> stopped) {
    auto ahead = std::make_unique<Ahead>();
    ahead->roots = assetRoots_;
    if (stopped && stopped->roots == assetRoots_) ahead->ready = std::move(stopped->ready);
    for (const auto& path : manifestOrder_) {
        if (!checked_.contains(path) && !ahead->ready.contains(path)) ahead->order.push_back(path);
    }
    const auto rest =
        std::stable_partition(ahead->order.begin(), ahead->order.end(), [&](const std::string& path) {
            return std::any_of(firstFolders_.begin(), firstFolders_.end(),
                               [&](const std::string& folder) { return path.starts_with(folder); });
        });
    if (onlyFirstFolders_) ahead->order.erase(rest, ahead->order.end());
    if (assetRoots_.empty() || (ahead->order.empty() && ahead->ready.empty())) return;
    Ahead* running = ahead.get();
    if (!ahead->order.empty()) {
        // Without a thread every picture is simply judged when it is looked up.
        try {
            ahead->thread = std::thread([running] { running->run(); });
        } catch (...) {
            ahead->order.clear();
        }
    }
    ahead_ = std::move(ahead);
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
        if (manifest_.insert_or_assign(path, Size(w, h)).second) manifestOrder_.push_back(path);
    }
    restartAhead();
    return true;
}

void PictureSizes::setManifestEntry(const std::string& path, Size size) {
    if (!manifest_.insert_or_assign(path, size).second) return;
    manifestOrder_.push_back(path);
    restartAhead();
}

void PictureSizes::clearManifest() {
    manifest_.clear();
    manifestOrder_.clear();
    restartAhead();
}

std::optional<Size> PictureSizes::manifestSize(const std::string& path) const {
    auto it = manifest_.find(path);
    if (it == manifest_.end()) return std::nullopt;
    return it->second;
}

void PictureSizes::setAssetRoots(std::vector<std::filesystem::path> roots) {
    std::erase_if(roots, [](const std::filesystem::path& root) { return root.empty(); });
    stopAhead();  // its verdicts are on the old roots' files
    assetRoots_ = std::move(roots);
    checked_.clear();
    if (inspectAhead_) startAhead(nullptr);
}

std::optional<std::filesystem::path> PictureSizes::resolveFile(const std::string& path) const {
    return fileUnder(assetRoots_, path);
}

std::string PictureSizes::sizeText(Size size) {
    return std::to_string(std::lround(size.width)) + " x " + std::to_string(std::lround(size.height));
}

PictureSizes::Lookup PictureSizes::lookup(const std::string& path) {
    const auto manifest = manifestSize(path);
    if (auto file = resolveFile(path)) {
        // Each file is read whole once; the verdict outlives purges of the texture cache.
        auto [it, fresh] = checked_.try_emplace(path);
        if (fresh) {
            auto ready = ahead_ ? ahead_->take(path, *file) : std::nullopt;
            it->second = ready ? std::move(*ready) : inspectPictureFile(*file);
        }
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
