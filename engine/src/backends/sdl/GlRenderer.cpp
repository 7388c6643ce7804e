#include "backends/sdl/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "backends/sdl/ImageIo.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {

namespace {

// Quads in one draw call: as many as 16-bit indices reach (the vertex pointers move per call).
constexpr std::size_t kMaxQuadsPerDraw = 16384;
// Width of the hit-box outlines, in design units.
constexpr float kHitBoxLine = 1.5f;

// Written to the GLSL subset that desktop GL 2.x and GL ES 2 both accept.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute float a_unit;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_unit;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_unit = a_unit;
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
}
)";

// Each quad names the texture unit its picture is bound to. Coordinates on a shared texture need
// full precision where the GPU has it (a page is thousands of texels across).
const char* kFragmentShader = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
varying vec2 v_uv;
varying vec4 v_color;
varying float v_unit;
uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform sampler2D u_tex2;
uniform sampler2D u_tex3;
uniform sampler2D u_tex4;
uniform sampler2D u_tex5;
uniform sampler2D u_tex6;
uniform sampler2D u_tex7;
uniform float u_alphaThreshold;
vec4 picture() {
    if (v_unit < 0.5) return texture2D(u_tex0, v_uv);
    if (v_unit < 1.5) return texture2D(u_tex1, v_uv);
    if (v_unit < 2.5) return texture2D(u_tex2, v_uv);
    if (v_unit < 3.5) return texture2D(u_tex3, v_uv);
    if (v_unit < 4.5) return texture2D(u_tex4, v_uv);
    if (v_unit < 5.5) return texture2D(u_tex5, v_uv);
    if (v_unit < 6.5) return texture2D(u_tex6, v_uv);
    return texture2D(u_tex7, v_uv);
}
void main() {
    vec4 c = picture() * v_color;
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c;
}
)";

bool gContextAlive = false;
// The atlas of the renderer alive now; a picture packed by an earlier one leaves its page alone.
GlAtlas* gAtlas = nullptr;
unsigned gAtlasGeneration = 0;

// Places on the GPU given up, freed a share per frame: a leaving scene lets go of tens of megabytes
// at once, and the driver unmapping them all in one frame is a hitch of several milliseconds.
std::vector<void*> gRetiring;
constexpr std::size_t kRetireBytesPerFrame = 8u << 20;

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        reportError(std::string("renderer: shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

std::size_t GlRenderer::textureBytes() {
    return glTextureBytes();
}

std::size_t GlRenderer::uploadedBytes() {
    return glUploadedBytes();
}

DriverHeap& GlRenderer::driverHeap() {
    static DriverHeap heap;
    return heap;
}

std::int64_t DriverHeap::read() {
    if (!probe_) return 0;
    const double start = threadCpuMs();
    const std::int64_t level = static_cast<std::int64_t>(probe_()) -
                               static_cast<std::int64_t>(pixelMemoryInUse()) -
                               static_cast<std::int64_t>(glTextureBytes());
    probeCpuMs_ += threadCpuMs() - start;
    return level;
}

double DriverHeap::threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

GlRenderer::GlRenderer(std::filesystem::path placeholderRoot) : placeholderRoot_(std::move(placeholderRoot)) {
#ifdef __GLIBC__
    // Decoded pictures are megabytes each and freed within a scene switch. With glibc's sliding
    // threshold they soon come from the decode threads' heaps, which keep their pages after the
    // free and fragment over many switches; a fixed threshold maps each one and gives it back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

GlRenderer::~GlRenderer() {
    preload_.reset();
    retireReleased(SIZE_MAX);
    if (gAtlas == &atlas_) {
        gAtlas = nullptr;
        ++gAtlasGeneration;
    }
    if (!gContextAlive) {
        atlas_.forget();
        return;
    }
    if (program_) glDeleteProgram(program_);
    GLuint buffers[2] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    atlas_.destroy();
}

void GlRenderer::releaseHandle(void* opaque) {
    if (gContextAlive && gAtlas) {  // a renderer is there to free it in a later frame
        gRetiring.push_back(opaque);
        return;
    }
    freeHandle(opaque);
}

void GlRenderer::freeHandle(void* opaque) {
    auto* handle = static_cast<Handle*>(opaque);
    if (gContextAlive) {
        if (handle->page) {
            if (gAtlas && handle->atlasGeneration == gAtlasGeneration) gAtlas->release(handle->page);
        } else if (handle->owned && handle->where.texture) {
            deleteGlTexture(handle->where.texture);
        }
    }
    delete handle;
}

void GlRenderer::retireReleased(std::size_t bytes) {
    // In the order given up, until the share is freed (at least one texture deleted per call).
    const std::size_t before = glTextureBytes();
    std::size_t done = 0;
    while (done < gRetiring.size() && before - std::min(before, glTextureBytes()) < bytes)
        freeHandle(gRetiring[done++]);
    gRetiring.erase(gRetiring.begin(), gRetiring.begin() + static_cast<std::ptrdiff_t>(done));
}

bool GlRenderer::init() {
    gContextAlive = true;
    Texture::releaseBackendHandle = &GlRenderer::releaseHandle;
    const int provisionalSide = atlas_.side(), provisionalWidest = atlas_.widest();
    atlas_.init();
    // Pages laid out before init for a side this GL cannot hold are not used: each of their
    // pictures goes to GL on its own, decoded again, as when composing fails.
    if (atlas_.side() != provisionalSide || atlas_.widest() != provisionalWidest) unpackPreload();
    ++gAtlasGeneration;
    gAtlas = &atlas_;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, attrPos_, "a_pos");
    glBindAttribLocation(program_, attrUv_, "a_uv");
    glBindAttribLocation(program_, attrColor_, "a_color");
    glBindAttribLocation(program_, attrUnit_, "a_unit");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        reportError(std::string("renderer: shaders do not link: ") + log);
        return false;
    }
    locProj_ = glGetUniformLocation(program_, "u_proj");
    glUseProgram(program_);
    for (int unit = 0; unit < kTextureUnits; ++unit)
        glUniform1i(glGetUniformLocation(program_, ("u_tex" + std::to_string(unit)).c_str()), unit);
    locThreshold_ = glGetUniformLocation(program_, "u_alphaThreshold");
    projHeight_.reset();
    threshold_.reset();

    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
    for (std::size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                  base, static_cast<GLushort>(base + 2), static_cast<GLushort>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);

    // Colour quads sample the middle of a white block, whatever their texture corners.
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    white_ = upload(white.data(), 4, 4);
    white_.where.u0 += white_.where.uSpan * 0.5f;
    white_.where.v0 += white_.where.vSpan * 0.5f;
    white_.where.uSpan = white_.where.vSpan = 0.f;
    // Magenta and grey checks: a picture that could not be found anywhere.
    std::vector<std::uint8_t> checker(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool odd = ((x / 4) + (y / 4)) % 2 != 0;
            std::uint8_t* p = &checker[static_cast<std::size_t>(y * 16 + x) * 4];
            p[0] = odd ? 255 : 120;
            p[1] = odd ? 0 : 120;
            p[2] = odd ? 255 : 120;
            p[3] = 255;
        }
    }
    checker_ = upload(checker.data(), 16, 16);
    // A soft round dot for particle systems without a picture of their own.
    std::vector<std::uint8_t> dot(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float dx = (x + 0.5f - 16.f) / 16.f, dy = (y + 0.5f - 16.f) / 16.f;
            const float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            std::uint8_t* p = &dot[static_cast<std::size_t>(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = toByte(a * a * (3.f - 2.f * a));
        }
    }
    particleDot_ = upload(dot.data(), 32, 32);
    vertices_.reserve(4096 * 4);
    warmUp(WarmState::Plain);
    warmed_ = WarmState::Additive;
    ready_ = true;
    return true;
}

void GlRenderer::warmUp(WarmState state) {
    // One pixel's transparent quad through the frame's own path, so that the GL sees exactly the
    // state a frame sets; the frame that follows clears what it leaves.
    const Vec2 corners[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    const unsigned char transparent[4] = {0, 0, 0, 0};
    auto quad = [&](Blend blend) {
        pushQuad(BatchKey{white_.where.texture, blend, -1.f}, white_.where, corners, 0.f, 0.f, 1.f, 1.f,
                 transparent);
    };
    // A clipping node at the top level: its mask drawn, then what it clips.
    Command mask;
    mask.op = Command::Op::StencilWrite;
    mask.bit = 1;
    Command clipped;
    clipped.op = Command::Op::StencilTest;
    clipped.ref = 1;
    clipped.mask = 1;
    Command unclipped;
    unclipped.op = Command::Op::StencilOff;
    vertices_.clear();
    commands_.clear();
    haveBatch_ = false;
    switch (state) {
        case WarmState::Plain:
            quad(Blend::Alpha);
            break;
        case WarmState::Additive:
            quad(Blend::Additive);
            break;
        case WarmState::ClipMask:
            record(mask);
            quad(Blend::Alpha);
            record(unclipped);
            break;
        case WarmState::Clipped:
        case WarmState::ClippedAdditive:
            record(mask);
            record(clipped);
            quad(state == WarmState::Clipped ? Blend::Alpha : Blend::Additive);
            record(unclipped);
            break;
        case WarmState::Done:
            return;
    }
    submit();
    vertices_.clear();
    commands_.clear();
    haveBatch_ = false;
    drawCalls_ = 0;
    quads_ = 0;
}

void GlRenderer::uploadPreloaded() {
    finishPreload();
}

void GlRenderer::contextLost() {
    gContextAlive = false;  // first: what the preload leaves is not GL's to delete any more
    preload_.reset();
    retireReleased(SIZE_MAX);  // nothing left to delete on the GPU: only the handles go
    atlas_.forget();
    forgetGlTextureBytes();
    ready_ = false;
}

std::optional<std::filesystem::path> GlRenderer::fileFor(const Texture* texture) const {
    // Real art when the texture cache accepted it, else the generated placeholder.
    auto& sizes = Director::getInstance()->getTextureCache()->sizes();
    if (texture->fromFile()) {
        if (auto real = sizes.resolveFile(texture->path())) return real;
    }
    return placeholderFor(texture);
}

std::optional<std::filesystem::path> GlRenderer::placeholderFor(const Texture* texture) const {
    if (placeholderRoot_.empty()) return std::nullopt;
    auto placeholder = placeholderRoot_ / texture->path();
    std::error_code ec;
    if (std::filesystem::is_regular_file(placeholder, ec)) return placeholder;
    return std::nullopt;
}

GlRenderer::Handle GlRenderer::placed(const GlPicture& where, GlAtlas::Page* page) {
    Handle handle;
    handle.where = where;
    handle.page = page;
    handle.atlasGeneration = gAtlasGeneration;
    return handle;
}

GlRenderer::Handle GlRenderer::upload(const std::uint8_t* rgba, int width, int height) {
    GlAtlas::Page* page = nullptr;
    const GlPicture where = atlas_.upload(rgba, width, height, &page);
    return placed(where, page);
}

std::optional<GlRenderer::Handle> GlRenderer::loadTexture(Texture* texture, DecodedPicture* decoded) {
    const auto file = fileFor(texture);
    if (!file) return std::nullopt;
    DecodedPicture own;
    if (!decoded) {
        own = decodePictureFile(*file);
        decoded = &own;
    }
    if (decoded->rgba) return upload(decoded->rgba.get(), decoded->width, decoded->height);
    reportErrorOnce("undecodable:" + texture->path(), "cannot decode picture " + texture->path() + " (" +
                                                          file->string() + "): " + decoded->problem +
                                                          "; drawn as its placeholder");
    const auto placeholder = placeholderFor(texture);
    if (!placeholder || *placeholder == *file) return std::nullopt;
    const DecodedPicture fallback = decodePictureFile(*placeholder);
    if (!fallback.rgba) return std::nullopt;
    return upload(fallback.rgba.get(), fallback.width, fallback.height);
}

void GlRenderer::adopt(Texture* texture, const std::optional<Handle>& placed) {
    auto* handle = new Handle;
    if (placed) {
        *handle = *placed;
    } else {
        reportErrorOnce("draw-missing:" + texture->path(),
                        "nothing to draw for " + texture->path() +
                            " (no usable file under the asset folder and no placeholder): drawn as a "
                            "checker pattern");
        handle->where = checker_.where;
        handle->owned = false;
    }
    texture->backendHandle = handle;
}

const GlPicture& GlRenderer::textureFor(Texture* texture) {
    if (!texture) return white_.where;
    if (texture->backendHandle) return static_cast<Handle*>(texture->backendHandle)->where;
#ifndef NDEBUG
    if (loadedScene_ && lateReported_.insert(texture->path()).second)
        reportWarning("picture " + texture->path() + " was first asked for after the first frame of " +
                      loadedScene_->screenName() +
                      ": decoded while drawing (ask for it while the screen is built)");
#endif
    adopt(texture, loadTexture(texture));
    return static_cast<Handle*>(texture->backendHandle)->where;
}

namespace {

// Bytes of decoding in flight at once, over all workers: each decode holds its file, the inflated
// data and the pixels. One picture larger than this still decodes, alone.
// While frames go on before the scene is drawn, decoding is kept small; once the scene's first
// frame waits for it, it may take the larger budget.
constexpr std::uint64_t kDecodeBudgetBytes = 12ull * 1024 * 1024;
constexpr std::uint64_t kDecodeBudgetBytesAwaited = 96ull * 1024 * 1024;

class DecodeBudget {
public:
    void acquire(std::uint64_t bytes) {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return inFlight_ == 0 || inFlight_ + bytes <= limit_; });
        inFlight_ += bytes;
    }
    void awaited() {
        {
            std::lock_guard lock(mutex_);
            limit_ = kDecodeBudgetBytesAwaited;
        }
        freed_.notify_all();
    }
    void release(std::uint64_t bytes) {
        {
            std::lock_guard lock(mutex_);
            inFlight_ -= bytes;
        }
        freed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::uint64_t inFlight_ = 0;
    std::uint64_t limit_ = kDecodeBudgetBytes;
};

std::uint64_t decodeCost(const std::filesystem::path& file) {
    const auto size = readPictureHeaderSize(file);
    if (!size) return 0;
    const auto pixels = static_cast<std::uint64_t>(size->width) * static_cast<std::uint64_t>(size->height);
    return std::min<std::uint64_t>(pixels, PictureLimits::kMaxPixels) * 4 * 3;
}

}  // namespace

// Bytes of pixels ready for GL (complete pages, pictures of their own) that may wait for it: the
// decoding pauses beyond this, so that the pictures of a screen are not all held at once.
constexpr std::size_t kReadyBytesHeld = 4u << 20;

// Threads that decode a screen's pictures, started once and kept between screens: starting a
// thread maps its stack, which took milliseconds in the very frame that builds a screen.
class DecodeThreads {
public:
    static DecodeThreads& get() {
        static auto* threads = new DecodeThreads;  // never freed: its threads wait until the exit
        return *threads;
    }
    // Runs `task` on `count` threads at once. Each task gets a thread of its own at once, even
    // while another renderer's decodes wait for their uploads.
    void run(const std::function<void()>& task, std::size_t count) {
        {
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < count; ++i) tasks_.push_back(task);
            for (; idle_ < tasks_.size(); ++idle_) threads_.emplace_back([this] { serve(); });
        }
        waiting_.notify_all();
    }
    static constexpr std::size_t kMaxThreads = 8;

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            waiting_.wait(lock, [&] { return !tasks_.empty(); });
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            --idle_;
            lock.unlock();
            task();
            lock.lock();
            ++idle_;
        }
    }
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;  // threads waiting for a task
};

// The pictures of one scene, decoded on worker threads while earlier frames go on. Those that pack
// are laid out on pages of their own from their known sizes before any is decoded; a worker copies
// each picture onto its page as soon as it is decoded and frees its pixels, page by page, and this
// thread, which owns the GL context, hands each page to GL once all its pictures are on it (a few
// each frame) and frees its pixels then. So neither a whole screen of decoded pictures nor all of
// its pages are held at once.
struct GlRenderer::Preload {
    struct Job {
        RefPtr<Texture> texture;
        std::optional<std::filesystem::path> file;
        GlAtlas::SetItem place;  // its planned place on a page of the set (page -1: it does not pack)
        // Written by the worker that decodes it; read here once `done` is seen.
        DecodedPicture picture;  // kept only while it is not on its page
        bool onPage = false;     // copied onto its page
        std::atomic<bool> done{false};
        bool uploaded = false;
        // A texture of its own going to GL in bands: its rows sent so far.
        unsigned bandTexture = 0;
        int rowsSent = 0;
    };
    struct PageWork {
        GlAtlas::SetPage set;
        std::atomic<int> picturesLeft{0};  // of those planned on it, not yet decoded
        bool uploaded = false;
        // Going to GL in bands: its page, its rows sent so far.
        GlAtlas::Page* page = nullptr;
        int rowsSent = 0;
    };
    Scene* scene = nullptr;
    std::vector<std::unique_ptr<Job>> jobs;  // in the order they are decoded
    std::vector<PageWork> pages;
    DecodeBudget budget;
    std::size_t workersRunning = 0;  // decode threads at work on this preload (under `mutex`)
    std::atomic<std::size_t> nextJob{0};
    // Allocating pages, and what follows: signalled when a job is done or bytes ready are uploaded.
    std::mutex mutex;
    std::condition_variable progress;
    std::size_t jobsDone = 0;
    std::size_t readyBytes = 0;  // ready for GL, not handed to it yet
    bool paced = false;          // decoding waits for uploads (not when it runs on this thread)
    bool awaited = false;        // the scene's first frame waits: no pause
    bool stopping = false;       // going away: the jobs not begun are left

    ~Preload() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        progress.notify_all();
        join();
        // Textures still going up in bands belong to no picture yet (pages half sent stay with the
        // atlas, which deletes them).
        for (const auto& job : jobs)
            if (job->bandTexture && gContextAlive) deleteGlTexture(job->bandTexture);
    }
    // Bytes uploaded by this thread: decoding waiting for room goes on.
    void uploaded(std::size_t bytes) {
        if (bytes == 0) return;
        {
            std::lock_guard lock(mutex);
            readyBytes -= std::min(readyBytes, bytes);
        }
        progress.notify_all();
    }
    // Waits until no decode thread works on this preload any more.
    void join() {
        std::unique_lock lock(mutex);
        progress.wait(lock, [&] { return workersRunning == 0; });
    }
    // On a decode thread. The last word is said under the lock, so that the preload, which may go
    // as soon as `join` returns, is not touched after it.
    void work() {
        decodeAll();
        std::lock_guard lock(mutex);
        --workersRunning;
        progress.notify_all();
    }
    // Plans the pictures that pack on the set's pages, and orders the work: the pictures that keep
    // a texture of their own first (the longest decodes), then page by page, so that pages fill one
    // after another and go to GL early.
    void layOut(int side, int widest, bool packing) {
        std::vector<GlAtlas::SetItem> items;
        std::vector<Job*> sized;
        for (const auto& job : jobs) {
            const Size size = job->texture->pixelSize();
            if (!job->file || size.width < 1.f || size.height < 1.f) continue;
            sized.push_back(job.get());
            items.push_back(GlAtlas::SetItem{static_cast<int>(std::lround(size.width)),
                                             static_cast<int>(std::lround(size.height))});
        }
        std::vector<GlAtlas::SetPage> laidOut = GlAtlas::layOut(items, side, widest, packing);
        pages = std::vector<PageWork>(laidOut.size());
        for (std::size_t p = 0; p < laidOut.size(); ++p) pages[p].set = std::move(laidOut[p]);
        for (std::size_t i = 0; i < sized.size(); ++i) {
            sized[i]->place = items[i];
            if (items[i].page >= 0) pages[static_cast<std::size_t>(items[i].page)].picturesLeft.fetch_add(1);
        }
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const auto& a, const auto& b) { return a->place.page < b->place.page; });
    }
    // On a worker: decodes a picture and copies it onto its page, if it has one and came out the
    // size it was planned at (else it goes to GL on its own).
    void decode(Job& job) {
        std::size_t ready = 0;
        if (job.file) {
            const std::uint64_t cost = decodeCost(*job.file);
            budget.acquire(cost);
            // Nothing may escape a worker: running out of memory is one more failed decode.
            try {
                job.picture = decodePictureFile(*job.file);
            } catch (...) {
                job.picture = DecodedPicture{};
                job.picture.problem = "out of memory while decoding";
            }
            const GlAtlas::SetItem& place = job.place;
            if (place.page >= 0 && job.picture.rgba && job.picture.width == place.width &&
                job.picture.height == place.height) {
                GlAtlas::SetPage& set = pages[static_cast<std::size_t>(place.page)].set;
                bool room = true;
                {
                    std::lock_guard lock(mutex);
                    if (!set.pixels) room = set.allocate();
                }
                if (room && GlAtlas::compose(set, place, job.picture.rgba.get())) {
                    job.picture.rgba.reset();
                    job.onPage = true;
                }
            }
            budget.release(cost);
            if (job.picture.rgba)
                ready += static_cast<std::size_t>(job.picture.width) *
                         static_cast<std::size_t>(job.picture.height) * 4;
        }
        if (job.place.page >= 0) {
            PageWork& work = pages[static_cast<std::size_t>(job.place.page)];
            // Counted whole, as its upload counts it off, whether or not any picture came out.
            if (work.picturesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) ready += work.set.bytes();
        }
        job.done.store(true, std::memory_order_release);
        {
            std::lock_guard lock(mutex);
            ++jobsDone;
            readyBytes += ready;
        }
        progress.notify_all();
    }
    // Takes the jobs one after another, pausing while too much waits for GL: what waits can always
    // be uploaded, so the pause ends.
    void decodeAll() {
        for (std::size_t i = nextJob.fetch_add(1); i < jobs.size(); i = nextJob.fetch_add(1)) {
            if (paced) {
                std::unique_lock lock(mutex);
                progress.wait(lock, [&] { return stopping || awaited || readyBytes <= kReadyBytesHeld; });
                if (stopping) return;
            }
            decode(*jobs[i]);
        }
    }
    // The scene's first frame waits (or nothing is uploaded until all is decoded): no pause, and
    // the larger decode budget.
    void await() {
        {
            std::lock_guard lock(mutex);
            awaited = true;
        }
        progress.notify_all();
        budget.awaited();
    }
    std::size_t decodedSoFar() {
        std::lock_guard lock(mutex);
        return jobsDone;
    }
};

void GlRenderer::unpackPreload() {
    if (!preload_) return;
    Preload& preload = *preload_;
    preload.await();  // nothing is uploaded before the join: workers must not pause
    preload.join();
    preload.pages.clear();
    for (auto& job : preload.jobs) {
        job->place.page = -1;
        // Its pixels went onto a page that is not used: it is decoded again when uploaded alone.
        job->onPage = false;
    }
}

void GlRenderer::beginPreload(Scene* scene) {
    finishPreload();
    // Every picture the scene can show: what its tree draws now, and every picture asked for while it
    // was built (sprite frames, animations, particles' pictures, sprites not yet added).
    std::set<Texture*> wanted;
    std::vector<Node*> stack{scene};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (Texture* t = pictureOf(node); t && !t->backendHandle) wanted.insert(t);
        if (Node* stencil = node->getStencil()) stack.push_back(stencil);
        for (const auto& child : node->getChildren()) stack.push_back(child.get());
    }
    auto* cache = Director::getInstance()->getTextureCache();
    for (const auto& path : cache->takeRequested()) {
        if (Texture* t = cache->find(path); t && !t->backendHandle) wanted.insert(t);
    }
    preload_ = std::make_unique<Preload>();
    preload_->scene = scene;
    for (Texture* t : wanted) {
        auto job = std::make_unique<Preload::Job>();
        job->texture = t;
        job->file = fileFor(t);
        preload_->jobs.push_back(std::move(job));
    }
    if (preload_->jobs.empty()) return;
    preload_->layOut(atlas_.side(), atlas_.widest(), atlas_.packing());
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A web page without shared memory has this one thread: decode here.
    preload_->decodeAll();
#else
    const std::size_t workers =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                std::min<std::size_t>(DecodeThreads::kMaxThreads, preload_->jobs.size()));
    preload_->paced = true;
    preload_->workersRunning = workers;
    DecodeThreads::get().run([preload = preload_.get()] { preload->work(); }, workers);
#endif
}

void GlRenderer::uploadDecoded(bool all) {
    if (!preload_) return;
    Preload& preload = *preload_;
    std::size_t room = all ? SIZE_MAX : kUploadBytesPerFrame;
    // Sends rows of a texture from `rowsSent` on, as many as there is room for; true once all are
    // there. A texture larger than a frame's share goes over several frames, drawn only when whole.
    auto sendRows = [&](unsigned texture, const std::uint8_t* rgba, int width, int height, int& rowsSent) {
        const int rows = uploadRows(texture, rgba, width, height, rowsSent, room);
        rowsSent += rows;
        room -= std::min(room, static_cast<std::size_t>(rows) * static_cast<std::size_t>(width) * 4);
        return rowsSent == height;
    };
    // Drawn already (a picture the scene before shares, or one asked for late): not needed again.
    auto needed = [](const Preload::Job& job) { return !job.uploaded && !job.texture->backendHandle; };
    for (std::size_t p = 0; p < preload.pages.size() && room > 0; ++p) {
        Preload::PageWork& work = preload.pages[p];
        if (work.uploaded || work.picturesLeft.load(std::memory_order_acquire) != 0) continue;
        const auto index = static_cast<int>(p);
        auto onThisPage = [&](const Preload::Job& job) { return job.place.page == index && job.onPage; };
        const bool used = std::any_of(preload.jobs.begin(), preload.jobs.end(),
                                      [&](const auto& job) { return onThisPage(*job) && needed(*job); });
        GlAtlas::Page* page = work.page;
        if (!page && used && work.set.pixels) {
            if (work.set.bytes() <= room) {
                room -= work.set.bytes();
                page = atlas_.adoptPage(work.set);
            } else {
                page = work.page = atlas_.startPage(work.set);
            }
        }
        if (work.page &&
            !sendRows(work.page->id, work.set.pixels.get(), work.set.width, work.set.height, work.rowsSent))
            break;
        work.uploaded = true;
        work.set.pixels.reset();
        preload.uploaded(work.set.bytes());
        int placedHere = 0;
        for (auto& job : preload.jobs) {
            if (!onThisPage(*job)) continue;
            if (page && needed(*job)) {
                adopt(job->texture.get(), placed(atlas_.placeOn(*page, job->place), page));
                ++placedHere;
            }
            job->uploaded = true;
        }
        // Every picture of it came to be drawn from elsewhere while it went up in bands.
        if (page && placedHere == 0) atlas_.discard(page);
    }
    // Pictures that keep a texture of their own, those that could not be decoded, and those that
    // did not come out the size they were planned at.
    for (auto& job : preload.jobs) {
        if (room == 0) break;
        if (job->uploaded || !job->done.load(std::memory_order_acquire) || job->onPage) continue;
        const DecodedPicture& picture = job->picture;
        const std::size_t bytes = picture.rgba ? static_cast<std::size_t>(picture.width) *
                                                     static_cast<std::size_t>(picture.height) * 4
                                               : 0;
        if (!job->texture->backendHandle) {
            if (job->bandTexture || (bytes > room && !atlas_.packs(picture.width, picture.height))) {
                if (!job->bandTexture) job->bandTexture = makeEmptyGlTexture(picture.width, picture.height);
                if (!sendRows(job->bandTexture, picture.rgba.get(), picture.width, picture.height,
                              job->rowsSent))
                    break;
                adopt(job->texture.get(), placed(GlPicture{job->bandTexture, 0.f, 0.f, 1.f, 1.f}, nullptr));
                job->bandTexture = 0;
            } else {
                room -= std::min(room, bytes);
                // No pixels and no problem: it was on a page left unused, and is decoded again.
                DecodedPicture* decoded =
                    job->picture.rgba || !job->picture.problem.empty() ? &job->picture : nullptr;
                adopt(job->texture.get(),
                      job->file ? loadTexture(job->texture.get(), decoded) : std::nullopt);
            }
        } else if (job->bandTexture) {
            // Drawn from elsewhere while it went up in bands.
            deleteGlTexture(job->bandTexture);
            job->bandTexture = 0;
        }
        job->uploaded = true;
        job->picture.rgba.reset();  // pixels are not kept once they are on the GPU
        preload.uploaded(bytes);
    }
}

void GlRenderer::finishPreload() {
    if (!preload_) return;
    Preload& preload = *preload_;
    preload.await();
    for (;;) {
        const std::size_t decoded = preload.decodedSoFar();
        uploadDecoded(true);
        if (decoded == preload.jobs.size()) break;
        std::unique_lock lock(preload.mutex);
        preload.progress.wait(lock, [&] { return preload.jobsDone != decoded; });
    }
    preload.join();
    preload_.reset();
#ifdef __GLIBC__
    // What the decode threads freed goes back to the system, not into a pool that only grows.
    malloc_trim(0);
#endif
}

void GlRenderer::drawFrame(Scene* scene, float fadeBlack) {
    if (!ready_) return;
    auto* director = Director::getInstance();
    // Once a screen is up, the other draw states are built one per frame (a frame that switches
    // screens has enough to do), before the screens that draw with them come.
    if (warmed_ != WarmState::Done && lastScene_ && scene == lastScene_ && !director->getPendingScene()) {
        warmUp(warmed_);
        warmed_ = static_cast<WarmState>(static_cast<int>(warmed_) + 1);
    }
    drawCalls_ = 0;
    quads_ = 0;
    retireReleased(kRetireBytesPerFrame);
    // The next scene's pictures start decoding as soon as it exists (built for a hand-over, or coming
    // in through a fade), and are all on the GPU before its first frame.
    Scene* next = director->getPendingScene() ? director->getPendingScene() : director->getRunningScene();
    if (next && next != lastScene_ && next != scene && (!preload_ || preload_->scene != next))
        beginPreload(next);
    if (scene && scene != lastScene_) {
        if (!preload_ || preload_->scene != scene) beginPreload(scene);
        finishPreload();
        // Whatever was added to it since its decode began.
        beginPreload(scene);
        finishPreload();
        loadedScene_ = scene;
    }
    uploadDecoded();
    lastScene_ = scene;
    designHeight_ = fbHeight_ * kDesignWidth / static_cast<float>(std::max(fbWidth_, 1));

    vertices_.clear();
    commands_.clear();
    haveBatch_ = false;
    stencilBits_ = 0;
    stencilDepth_ = 0;
    scissorOn_ = false;
    stencilPass_ = false;
    hitBoxes_.clear();
    if (scene) visit(scene, Transform::identity());
    if (showHitBoxes_) drawHitBoxes();
    if (fadeBlack > 0.f) {
        const Vec2 corners[4] = {
            {0.f, 0.f}, {kDesignWidth, 0.f}, {kDesignWidth, designHeight_}, {0.f, designHeight_}};
        const unsigned char black[4] = {0, 0, 0, toByte(fadeBlack)};
        pushQuad(BatchKey{white_.where.texture, Blend::Alpha, -1.f}, white_.where, corners, 0.f, 0.f, 1.f,
                 1.f, black);
    }
    driverHeap().across([&] { submit(); });
}

void GlRenderer::drawHitBoxes() {
    const unsigned char colour[4] = {0, 255, 255, 230};
    const BatchKey key{white_.where.texture, Blend::Alpha, -1.f};
    for (const HitBox& hit : hitBoxes_) {
        const Rect& r = hit.box;
        const Vec2 p[4] = {
            hit.parentWorld.apply({r.minX(), r.minY()}), hit.parentWorld.apply({r.maxX(), r.minY()}),
            hit.parentWorld.apply({r.maxX(), r.maxY()}), hit.parentWorld.apply({r.minX(), r.maxY()})};
        for (int i = 0; i < 4; ++i) {
            // Each edge as a thin quad, kHitBoxLine design units wide, centred on the edge.
            const Vec2 a = p[i], b = p[(i + 1) % 4];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            if (length <= 0.f) continue;
            const Vec2 n{-dy / length * kHitBoxLine * 0.5f, dx / length * kHitBoxLine * 0.5f};
            const Vec2 corners[4] = {{a.x - n.x, a.y - n.y},
                                     {b.x - n.x, b.y - n.y},
                                     {b.x + n.x, b.y + n.y},
                                     {a.x + n.x, a.y + n.y}};
            pushQuad(key, white_.where, corners, 0.f, 0.f, 1.f, 1.f, colour);
        }
    }
}

// What each kind of node shows and how it is drawn: a new kind is added here and nowhere else in
// the renderer.
Texture* GlRenderer::pictureOf(Node* node) {
    switch (node->nodeKind()) {
        case NodeKind::Sprite:
            return static_cast<Sprite*>(node)->getTexture();
        case NodeKind::ProgressTimer: {
            Sprite* sprite = static_cast<ProgressTimer*>(node)->getSprite();
            return sprite ? sprite->getTexture() : nullptr;
        }
        case NodeKind::ParticleSystem:
            return static_cast<ParticleSystem*>(node)->getTexture();
        case NodeKind::Plain:
        case NodeKind::Scene:
        case NodeKind::Layer:
        case NodeKind::ScreenLayer:
        case NodeKind::LayerColor:
        case NodeKind::ClippingNode:
        case NodeKind::ClippingRectangle:
        case NodeKind::Menu:
        case NodeKind::MenuItem:
            return nullptr;
    }
    return nullptr;
}

void GlRenderer::visit(Node* node, const Transform& parentWorld) {
    if (!node->isVisible()) return;
    const NodeKind kind = node->nodeKind();
    if (showHitBoxes_ && !stencilPass_ && kind == NodeKind::Sprite)
        hitBoxes_.push_back({parentWorld, node->getBoundingBox()});
    const Transform world = parentWorld * node->nodeToParentTransform();
    if (kind == NodeKind::ClippingNode) {
        drawClipping(static_cast<ClippingNode*>(node), world);
        return;
    }
    if (kind == NodeKind::ClippingRectangle) {
        if (auto* rect = static_cast<ClippingRectangleNode*>(node); rect->isClippingEnabled()) {
            drawClipRect(rect, world);
            return;
        }
    }
    visitChildren(node, world, true);
}

void GlRenderer::visitChildren(Node* node, const Transform& world, bool drawSelfBetween) {
    const auto& children = node->getChildren();
    Node* stencil = node->nodeKind() == NodeKind::ClippingNode ? node->getStencil() : nullptr;
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        if (children[i].get() != stencil) visit(children[i].get(), world);
    }
    if (drawSelfBetween) drawSelf(node, world);
    for (; i < children.size(); ++i) {
        if (children[i].get() != stencil) visit(children[i].get(), world);
    }
}

void GlRenderer::drawSelf(Node* node, const Transform& world) {
    switch (node->nodeKind()) {
        case NodeKind::Sprite: {
            auto* sprite = static_cast<Sprite*>(node);
            const Size size = sprite->getContentSize();
            drawSprite(sprite, world, Rect(0.f, 0.f, size.width, size.height));
            break;
        }
        case NodeKind::ProgressTimer: {
            // The timer shows part of its sprite, in the sprite's content space laid over its own.
            auto* timer = static_cast<ProgressTimer*>(node);
            Sprite* sprite = timer->getSprite();
            if (sprite && sprite->isVisible()) drawSprite(sprite, world, timer->visibleRect());
            break;
        }
        case NodeKind::ParticleSystem:
            drawParticles(static_cast<ParticleSystem*>(node), world);
            break;
        case NodeKind::LayerColor: {
            const Size size = node->getContentSize();
            const Color3B c = node->getColor();
            const unsigned char rgba[4] = {c.r, c.g, c.b, node->getOpacity()};
            if (rgba[3] == 0) return;
            const Vec2 corners[4] = {world.apply({0.f, 0.f}), world.apply({size.width, 0.f}),
                                     world.apply({size.width, size.height}), world.apply({0.f, size.height})};
            pushQuad(BatchKey{white_.where.texture, Blend::Alpha, stencilPass_ ? stencilThreshold_ : -1.f},
                     white_.where, corners, 0.f, 0.f, 1.f, 1.f, rgba);
            break;
        }
        case NodeKind::Plain:
        case NodeKind::Scene:
        case NodeKind::Layer:
        case NodeKind::ScreenLayer:
        case NodeKind::ClippingNode:
        case NodeKind::ClippingRectangle:
        case NodeKind::Menu:
        case NodeKind::MenuItem:
            break;
    }
}

void GlRenderer::drawSprite(Sprite* sprite, const Transform& world, Rect part) {
    Texture* texture = sprite->getTexture();
    if (!texture) return;
    const std::uint8_t opacity = sprite->getOpacity();
    if (opacity == 0 && !stencilPass_) return;
    const Size size = sprite->getContentSize();
    if (size.width <= 0.f || size.height <= 0.f || part.size.width <= 0.f || part.size.height <= 0.f) return;

    const GlPicture& picture = textureFor(texture);
    Size texSize = texture->pixelSize();
    if (texSize.width <= 0.f || texSize.height <= 0.f) texSize = size;
    Rect r = sprite->getTextureRect();
    if (r.size.width <= 0.f || r.size.height <= 0.f) r = Rect(0.f, 0.f, texSize.width, texSize.height);
    // Texture v runs down the picture; content y runs up.
    float uLeft = r.minX() / texSize.width, uRight = r.maxX() / texSize.width;
    float vTop = r.minY() / texSize.height, vBottom = r.maxY() / texSize.height;
    if (sprite->isFlippedX()) std::swap(uLeft, uRight);
    if (sprite->isFlippedY()) std::swap(vTop, vBottom);
    auto u = [&](float x) { return uLeft + (uRight - uLeft) * (x / size.width); };
    auto v = [&](float y) { return vBottom + (vTop - vBottom) * (y / size.height); };

    const Vec2 corners[4] = {world.apply({part.minX(), part.minY()}), world.apply({part.maxX(), part.minY()}),
                             world.apply({part.maxX(), part.maxY()}),
                             world.apply({part.minX(), part.maxY()})};
    const Color3B c = sprite->getColor();
    // The stencil's shape counts whatever the stencil sprite's own opacity.
    const unsigned char rgba[4] = {c.r, c.g, c.b, stencilPass_ ? std::uint8_t{255} : opacity};
    const BatchKey key{picture.texture, sprite->isAdditive() ? Blend::Additive : Blend::Alpha,
                       stencilPass_ ? stencilThreshold_ : -1.f};
    // Corner texture coordinates: v of the bottom edge, then of the top edge.
    const float u0 = u(part.minX()), u1 = u(part.maxX()), v0 = v(part.minY()), v1 = v(part.maxY());
    pushQuad(key, picture, corners, u0, v0, u1, v1, rgba);
}

void GlRenderer::drawParticles(ParticleSystem* system, const Transform& world) {
    const auto& particles = system->particles();
    if (particles.empty()) return;
    const GlPicture& picture = system->getTexture() ? textureFor(system->getTexture()) : particleDot_.where;
    const BatchKey key{picture.texture, system->isBlendAdditive() ? Blend::Additive : Blend::Alpha,
                       stencilPass_ ? stencilThreshold_ : -1.f};
    const float opacity = system->getOpacity() / 255.f;
    for (const auto& p : particles) {
        // Colour and size move from their start to their end values over the particle's life.
        const float k = p.totalLife > 0.f ? std::clamp(1.f - p.life / p.totalLife, 0.f, 1.f) : 1.f;
        const float size = p.size + (p.endSize - p.size) * k;
        if (size <= 0.f) continue;
        const float half = size * 0.5f;
        const float rad = -p.rotation * 3.14159265f / 180.f;  // positive turns clockwise
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 local[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        Vec2 corners[4];
        for (int c = 0; c < 4; ++c) {
            const Vec2 turned{local[c].x * cs - local[c].y * sn, local[c].x * sn + local[c].y * cs};
            corners[c] = world.apply(p.position + turned);
        }
        auto mix = [k](float a, float b) { return a + (b - a) * k; };
        const unsigned char rgba[4] = {
            toByte(mix(p.color.r, p.endColor.r)), toByte(mix(p.color.g, p.endColor.g)),
            toByte(mix(p.color.b, p.endColor.b)), toByte(mix(p.color.a, p.endColor.a) * opacity)};
        if (rgba[3] == 0) continue;
        pushQuad(key, picture, corners, 0.f, 1.f, 1.f, 0.f, rgba);
    }
}

void GlRenderer::drawStencil(Node* node, const Transform& parentWorld) {
    if (!node->isVisible()) return;
    visitChildren(node, parentWorld * node->nodeToParentTransform(), true);
}

void GlRenderer::drawClipping(ClippingNode* clip, const Transform& world) {
    Node* stencil = clip->getStencil();
    if (stencilDepth_ >= 8) {
        reportErrorOnce("clip-depth", "renderer: clipping nodes nested more than 8 deep are drawn unclipped");
        visitChildren(clip, world, true);
        return;
    }
    const unsigned bit = 1u << stencilDepth_;
    const unsigned parentRef = stencilBits_ & 0xffu;
    const unsigned parentMask = (1u << stencilDepth_) - 1u;
    // Clear this level's bit, then mark the stencil's shape where the enclosing clips let through.
    Command write;
    write.op = Command::Op::StencilWrite;
    write.bit = bit;
    write.ref = parentRef;
    write.mask = parentMask;
    record(write);
    const bool wasStencilPass = stencilPass_;
    const float wasThreshold = stencilThreshold_;
    stencilPass_ = true;
    stencilThreshold_ = clip->getAlphaThreshold() < 1.f ? clip->getAlphaThreshold() : -1.f;
    if (stencil) {
        // A stencil kept outside the tree lies in the clipping node's space.
        const Transform stencilParent = stencil->getParent() && stencil->getParent() != clip
                                            ? stencil->getParent()->nodeToWorldTransform()
                                            : world;
        drawStencil(stencil, stencilParent);
    }
    stencilPass_ = wasStencilPass;
    stencilThreshold_ = wasThreshold;

    const unsigned ref = parentRef | (clip->isInverted() ? 0u : bit);
    stencilBits_ = ref;
    ++stencilDepth_;
    Command test;
    test.op = Command::Op::StencilTest;
    test.ref = ref;
    test.mask = parentMask | bit;
    record(test);
    visitChildren(clip, world, true);
    --stencilDepth_;
    stencilBits_ = parentRef;
    Command restore;
    restore.op = stencilDepth_ == 0 ? Command::Op::StencilOff : Command::Op::StencilTest;
    restore.ref = parentRef;
    restore.mask = parentMask;
    record(restore);
}

void GlRenderer::drawClipRect(ClippingRectangleNode* clip, const Transform& world) {
    const Rect box = world.applyToRect(clip->getClippingRegion());
    const float scale = fbWidth_ / kDesignWidth;
    int x0 = static_cast<int>(std::floor(box.minX() * scale)),
        y0 = static_cast<int>(std::floor(box.minY() * scale));
    int x1 = static_cast<int>(std::ceil(box.maxX() * scale)),
        y1 = static_cast<int>(std::ceil(box.maxY() * scale));
    const bool wasOn = scissorOn_;
    int saved[4];
    std::copy(scissor_, scissor_ + 4, saved);
    if (wasOn) {
        x0 = std::max(x0, saved[0]);
        y0 = std::max(y0, saved[1]);
        x1 = std::min(x1, saved[0] + saved[2]);
        y1 = std::min(y1, saved[1] + saved[3]);
    }
    scissor_[0] = x0;
    scissor_[1] = y0;
    scissor_[2] = std::max(0, x1 - x0);
    scissor_[3] = std::max(0, y1 - y0);
    scissorOn_ = true;
    Command on;
    on.op = Command::Op::Scissor;
    std::copy(scissor_, scissor_ + 4, on.rect);
    record(on);
    visitChildren(clip, world, true);
    scissorOn_ = wasOn;
    std::copy(saved, saved + 4, scissor_);
    Command restore;
    restore.op = wasOn ? Command::Op::Scissor : Command::Op::ScissorOff;
    std::copy(scissor_, scissor_ + 4, restore.rect);
    record(restore);
}

void GlRenderer::pushQuad(const BatchKey& key, const GlPicture& picture, const Vec2 corners[4], float u0,
                          float v0, float u1, float v1, const unsigned char rgba[4]) {
    // The run goes on while blend and alpha test stay and its textures fit the units.
    Command* draw = haveBatch_ ? &commands_.back() : nullptr;
    int unit = -1;
    if (draw && draw->blend == key.blend && draw->alphaThreshold == key.alphaThreshold &&
        draw->quadCount < kMaxQuadsPerDraw) {
        for (int i = 0; i < draw->textureCount && unit < 0; ++i) {
            if (draw->textures[i] == key.texture) unit = i;
        }
        if (unit < 0 && draw->textureCount < unitsPerDraw_) {
            unit = draw->textureCount++;
            draw->textures[unit] = key.texture;
        }
    }
    if (unit < 0) {
        Command run;
        run.blend = key.blend;
        run.alphaThreshold = key.alphaThreshold;
        run.textures[0] = key.texture;
        run.textureCount = 1;
        run.firstQuad = static_cast<std::uint32_t>(vertices_.size() / 4);
        commands_.push_back(run);
        draw = &commands_.back();
        haveBatch_ = true;
        unit = 0;
    }
    ++draw->quadCount;
    // From the picture's own texture space to where it lies on its (maybe shared) texture.
    const float su0 = picture.u0 + u0 * picture.uSpan, su1 = picture.u0 + u1 * picture.uSpan;
    const float sv0 = picture.v0 + v0 * picture.vSpan, sv1 = picture.v0 + v1 * picture.vSpan;
    const float us[4] = {su0, su1, su1, su0};
    const float vs[4] = {sv0, sv0, sv1, sv1};
    const auto unitByte = static_cast<unsigned char>(unit);
    // The quad's four vertices appended at once: one size check per quad, and no zeroing of vertices
    // about to be written.
    Vertex quad[4];
    for (int k = 0; k < 4; ++k) {
        quad[k] = Vertex{corners[k].x, corners[k].y, us[k],   vs[k],    rgba[0],
                         rgba[1],      rgba[2],      rgba[3], unitByte, {0, 0, 0}};
    }
    vertices_.insert(vertices_.end(), quad, quad + 4);
    ++quads_;
}

void GlRenderer::flush() {
    haveBatch_ = false;
}

void GlRenderer::record(const Command& command) {
    flush();
    commands_.push_back(command);
}

void GlRenderer::submit() {
    glViewport(0, 0, fbWidth_, fbHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);

    glUseProgram(program_);
    // Uniforms are the program's own state: set again only when they change.
    if (projHeight_ != designHeight_) {
        glUniform4f(locProj_, 2.f / kDesignWidth, 2.f / designHeight_, -1.f, -1.f);
        projHeight_ = designHeight_;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(attrPos_);
    glEnableVertexAttribArray(attrUv_);
    glEnableVertexAttribArray(attrColor_);
    glEnableVertexAttribArray(attrUnit_);
    if (vertices_.empty()) return;
    // The whole frame's quads in one upload; each draw call points the attributes at its own run.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // What is bound now, so that a run changes only what differs from the one before.
    constexpr unsigned kUnknown = ~0u;
    unsigned boundTextures[kTextureUnits];
    std::fill(boundTextures, boundTextures + kTextureUnits, kUnknown);
    std::optional<Blend> boundBlend;
    for (const Command& command : commands_) {
        switch (command.op) {
            case Command::Op::Draw: {
                for (int unit = 0; unit < command.textureCount; ++unit) {
                    if (boundTextures[unit] == command.textures[unit]) continue;
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                    glBindTexture(GL_TEXTURE_2D, command.textures[unit]);
                    boundTextures[unit] = command.textures[unit];
                }
                // The units a run leaves unused all show one texture, so the GL sees few
                // combinations of textures (a software GL builds a shader for each it meets).
                for (int unit = command.textureCount; unit < unitsPerDraw_; ++unit) {
                    if (boundTextures[unit] == white_.where.texture) continue;
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                    glBindTexture(GL_TEXTURE_2D, white_.where.texture);
                    boundTextures[unit] = white_.where.texture;
                }
                if (boundBlend != command.blend)
                    glBlendFunc(GL_SRC_ALPHA,
                                command.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                if (threshold_ != command.alphaThreshold) {
                    glUniform1f(locThreshold_, command.alphaThreshold);
                    threshold_ = command.alphaThreshold;
                }
                boundBlend = command.blend;
                const std::size_t base = static_cast<std::size_t>(command.firstQuad) * 4 * sizeof(Vertex);
                glVertexAttribPointer(attrPos_, 2, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
                glVertexAttribPointer(attrUv_, 2, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
                glVertexAttribPointer(attrColor_, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                      reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
                glVertexAttribPointer(attrUnit_, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + offsetof(Vertex, unit)));
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.quadCount * 6), GL_UNSIGNED_SHORT,
                               nullptr);
                ++drawCalls_;
                break;
            }
            case Command::Op::StencilWrite:
                glEnable(GL_STENCIL_TEST);
                glStencilMask(command.bit);
                glClear(GL_STENCIL_BUFFER_BIT);
                glStencilFunc(GL_EQUAL, command.ref | command.bit, command.mask);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                break;
            case Command::Op::StencilTest:
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilMask(0);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                glStencilFunc(GL_EQUAL, command.ref, command.mask);
                break;
            case Command::Op::StencilOff:
                glDisable(GL_STENCIL_TEST);
                break;
            case Command::Op::Scissor:
                glEnable(GL_SCISSOR_TEST);
                glScissor(command.rect[0], command.rect[1], command.rect[2], command.rect[3]);
                break;
            case Command::Op::ScissorOff:
                glDisable(GL_SCISSOR_TEST);
                break;
        }
    }
}

}  // namespace eng
