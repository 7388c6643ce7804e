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
#include <cstring>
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

constexpr std::size_t kMaxQuadsPerBatch = 4096;
// Width of the hit-box outlines, in design units.
constexpr float kHitBoxLine = 1.5f;

// Written to the GLSL subset that desktop GL 2.x and GL ES 2 both accept.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_tex;
uniform float u_alphaThreshold;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c;
}
)";

// A GL texture owned by an engine texture; shared fallbacks are not deleted with it.
struct GlTexture {
    GLuint id = 0;
    bool owned = true;
};

bool gContextAlive = false;

// Bytes of pixels handed to GL, by texture name: what the GL driver holds for the game.
std::map<GLuint, std::size_t> gTextureBytes;
std::size_t gTextureBytesTotal = 0;

void forgetTextureBytes(GLuint id) {
    if (auto it = gTextureBytes.find(id); it != gTextureBytes.end()) {
        gTextureBytesTotal -= it->second;
        gTextureBytes.erase(it);
    }
}

void releaseGlTexture(void* handle) {
    auto* tex = static_cast<GlTexture*>(handle);
    if (tex->owned && tex->id) forgetTextureBytes(tex->id);
    if (gContextAlive && tex->owned && tex->id) glDeleteTextures(1, &tex->id);
    delete tex;
}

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

GLuint makeTexture(const std::uint8_t* rgba, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    forgetTextureBytes(id);
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    gTextureBytes[id] = bytes;
    gTextureBytesTotal += bytes;
    return id;
}

unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

std::size_t GlRenderer::textureBytes() {
    return gTextureBytesTotal;
}

GlRenderer::GlRenderer(std::filesystem::path placeholderRoot)
    : placeholderRoot_(std::move(placeholderRoot)) {}

GlRenderer::~GlRenderer() {
    preload_.reset();
    if (!gContextAlive) return;
    if (program_) glDeleteProgram(program_);
    GLuint buffers[2] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    GLuint textures[3] = {whiteTexture_, checkerTexture_, particleTexture_};
    for (GLuint id : textures) forgetTextureBytes(id);
    glDeleteTextures(3, textures);
}

bool GlRenderer::init() {
#ifdef __GLIBC__
    // Decoded pictures are megabytes each and freed within a scene switch. With glibc's sliding
    // threshold they soon come from the decode threads' heaps, which keep their pages after the
    // free and fragment over many switches; a fixed threshold maps each one and gives it back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    gContextAlive = true;
    Texture::releaseBackendHandle = &releaseGlTexture;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, attrPos_, "a_pos");
    glBindAttribLocation(program_, attrUv_, "a_uv");
    glBindAttribLocation(program_, attrColor_, "a_color");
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
    locTex_ = glGetUniformLocation(program_, "u_tex");
    locThreshold_ = glGetUniformLocation(program_, "u_alphaThreshold");

    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    std::vector<GLushort> indices(kMaxQuadsPerBatch * 6);
    for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                  base, static_cast<GLushort>(base + 2), static_cast<GLushort>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = makeTexture(white, 1, 1);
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
    checkerTexture_ = makeTexture(checker.data(), 16, 16);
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
    particleTexture_ = makeTexture(dot.data(), 32, 32);
    vertices_.reserve(kMaxQuadsPerBatch * 4);
    ready_ = true;
    return true;
}

void GlRenderer::contextLost() {
    preload_.reset();
    gContextAlive = false;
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

unsigned GlRenderer::loadTexture(Texture* texture, DecodedPicture* decoded) {
    const auto file = fileFor(texture);
    if (!file) return 0;
    DecodedPicture own;
    if (!decoded) {
        own = decodePictureFile(*file);
        decoded = &own;
    }
    if (decoded->rgba) return makeTexture(decoded->rgba.get(), decoded->width, decoded->height);
    reportErrorOnce("undecodable:" + texture->path(), "cannot decode picture " + texture->path() + " (" +
                                                          file->string() + "): " + decoded->problem +
                                                          "; drawn as its placeholder");
    const auto placeholder = placeholderFor(texture);
    if (!placeholder || *placeholder == *file) return 0;
    const DecodedPicture fallback = decodePictureFile(*placeholder);
    return fallback.rgba ? makeTexture(fallback.rgba.get(), fallback.width, fallback.height) : 0;
}

void GlRenderer::adopt(Texture* texture, unsigned id) {
    auto* handle = new GlTexture;
    handle->id = id;
    if (!id) {
        reportErrorOnce("draw-missing:" + texture->path(),
                        "nothing to draw for " + texture->path() +
                            " (no usable file under the asset folder and no placeholder): drawn as a "
                            "checker pattern");
        handle->id = checkerTexture_;
        handle->owned = false;
    }
    texture->backendHandle = handle;
}

unsigned GlRenderer::textureFor(Texture* texture) {
    if (!texture) return whiteTexture_;
    if (texture->backendHandle) return static_cast<GlTexture*>(texture->backendHandle)->id;
#ifndef NDEBUG
    if (loadedScene_ && lateReported_.insert(texture->path()).second)
        reportWarning("picture " + texture->path() + " was first asked for after the first frame of " +
                      loadedScene_->screenName() +
                      ": decoded while drawing (ask for it while the screen is built)");
#endif
    adopt(texture, loadTexture(texture));
    return static_cast<GlTexture*>(texture->backendHandle)->id;
}

namespace {

// Bytes of decoding in flight at once, over all workers: each decode holds its file, the inflated
// data and the pixels. One picture larger than this still decodes, alone.
constexpr std::uint64_t kDecodeBudgetBytes = 96ull * 1024 * 1024;

class DecodeBudget {
public:
    void acquire(std::uint64_t bytes) {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return inFlight_ == 0 || inFlight_ + bytes <= kDecodeBudgetBytes; });
        inFlight_ += bytes;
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
};

std::uint64_t decodeCost(const std::filesystem::path& file) {
    const auto size = readPictureHeaderSize(file);
    if (!size) return 0;
    const auto pixels = static_cast<std::uint64_t>(size->width) * static_cast<std::uint64_t>(size->height);
    return std::min<std::uint64_t>(pixels, PictureLimits::kMaxPixels) * 4 * 3;
}

}  // namespace

// The pictures of one scene, decoded on worker threads while earlier frames go on; each is
// uploaded on this thread, which owns the GL context, as soon as its decode is done.
struct GlRenderer::Preload {
    struct Job {
        RefPtr<Texture> texture;
        std::optional<std::filesystem::path> file;
        DecodedPicture picture;
        std::atomic<bool> decoded{false};
        bool uploaded = false;
    };
    Scene* scene = nullptr;
    std::vector<std::unique_ptr<Job>> jobs;
    DecodeBudget budget;
    std::vector<std::thread> workers;

    ~Preload() { join(); }
    void join() {
        for (auto& worker : workers) worker.join();
        workers.clear();
    }
};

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
    auto& jobs = preload_->jobs;
    if (jobs.empty()) return;
    auto decode = [&budget = preload_->budget](Preload::Job& job) {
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
            budget.release(cost);
        }
        job.decoded.store(true, std::memory_order_release);
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A web page without shared memory has this one thread: decode here.
    for (auto& job : jobs) decode(*job);
#else
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::min<std::size_t>(8, jobs.size()));
    for (std::size_t w = 0; w < workers; ++w) {
        preload_->workers.emplace_back([&jobs, decode, w, workers] {
            for (std::size_t i = w; i < jobs.size(); i += workers) decode(*jobs[i]);
        });
    }
#endif
}

void GlRenderer::uploadDecoded() {
    if (!preload_) return;
    for (auto& job : preload_->jobs) {
        if (job->uploaded || !job->decoded.load(std::memory_order_acquire)) continue;
        job->uploaded = true;
        // Drawn already (a picture the scene before shares): this decode is not needed.
        if (!job->texture->backendHandle)
            adopt(job->texture.get(), job->file ? loadTexture(job->texture.get(), &job->picture) : 0);
        job->picture.rgba.reset();  // pixels are not kept once they are on the GPU
    }
}

void GlRenderer::finishPreload() {
    if (!preload_) return;
    preload_->join();
    uploadDecoded();
    preload_.reset();
#ifdef __GLIBC__
    // What the decode threads freed goes back to the system, not into a pool that only grows.
    malloc_trim(0);
#endif
}

Texture* GlRenderer::pictureOf(Node* node) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) return sprite->getTexture();
    if (auto* timer = dynamic_cast<ProgressTimer*>(node); timer && timer->getSprite())
        return timer->getSprite()->getTexture();
    if (auto* particles = dynamic_cast<ParticleSystem*>(node)) return particles->getTexture();
    return nullptr;
}

void GlRenderer::drawFrame(Scene* scene, float fadeBlack) {
    if (!ready_) return;
    drawCalls_ = 0;
    quads_ = 0;
    // The next scene's pictures start decoding as soon as it exists (built for a hand-over, or coming
    // in through a fade), and are all on the GPU before its first frame.
    auto* director = Director::getInstance();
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
    glUniform4f(locProj_, 2.f / kDesignWidth, 2.f / designHeight_, -1.f, -1.f);
    glUniform1i(locTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(attrPos_);
    glEnableVertexAttribArray(attrUv_);
    glEnableVertexAttribArray(attrColor_);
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
        pushQuad(BatchKey{whiteTexture_, Blend::Alpha, -1.f}, corners, 0.f, 0.f, 1.f, 1.f, black);
    }
    flush();
}

void GlRenderer::drawHitBoxes() {
    const unsigned char colour[4] = {0, 255, 255, 230};
    const BatchKey key{whiteTexture_, Blend::Alpha, -1.f};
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
            pushQuad(key, corners, 0.f, 0.f, 1.f, 1.f, colour);
        }
    }
}

void GlRenderer::visit(Node* node, const Transform& parentWorld) {
    if (!node->isVisible()) return;
    if (showHitBoxes_ && !stencilPass_ && dynamic_cast<Sprite*>(node))
        hitBoxes_.push_back({parentWorld, node->getBoundingBox()});
    const Transform world = parentWorld * node->nodeToParentTransform();
    if (auto* clip = dynamic_cast<ClippingNode*>(node)) {
        drawClipping(clip, world);
        return;
    }
    if (auto* rect = dynamic_cast<ClippingRectangleNode*>(node); rect && rect->isClippingEnabled()) {
        drawClipRect(rect, world);
        return;
    }
    visitChildren(node, world, true);
}

void GlRenderer::visitChildren(Node* node, const Transform& world, bool drawSelfBetween) {
    const auto& children = node->getChildren();
    Node* stencil = nullptr;
    if (auto* clip = dynamic_cast<ClippingNode*>(node)) stencil = clip->getStencil();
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
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        const Size size = sprite->getContentSize();
        drawSprite(sprite, world, Rect(0.f, 0.f, size.width, size.height));
    } else if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
        // The timer shows part of its sprite, in the sprite's content space laid over its own.
        Sprite* sprite = timer->getSprite();
        if (sprite && sprite->isVisible()) drawSprite(sprite, world, timer->visibleRect());
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(node)) {
        drawParticles(particles, world);
    } else if (dynamic_cast<LayerColor*>(node)) {
        const Size size = node->getContentSize();
        const Color3B c = node->getColor();
        const unsigned char rgba[4] = {c.r, c.g, c.b, node->getOpacity()};
        if (rgba[3] == 0) return;
        const Vec2 corners[4] = {world.apply({0.f, 0.f}), world.apply({size.width, 0.f}),
                                 world.apply({size.width, size.height}), world.apply({0.f, size.height})};
        pushQuad(BatchKey{whiteTexture_, Blend::Alpha, stencilPass_ ? stencilThreshold_ : -1.f}, corners, 0.f,
                 0.f, 1.f, 1.f, rgba);
    }
}

void GlRenderer::drawSprite(Sprite* sprite, const Transform& world, Rect part) {
    Texture* texture = sprite->getTexture();
    if (!texture) return;
    const std::uint8_t opacity = sprite->getOpacity();
    if (opacity == 0 && !stencilPass_) return;
    const Size size = sprite->getContentSize();
    if (size.width <= 0.f || size.height <= 0.f || part.size.width <= 0.f || part.size.height <= 0.f) return;

    const unsigned id = textureFor(texture);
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
    const BatchKey key{id, sprite->isAdditive() ? Blend::Additive : Blend::Alpha,
                       stencilPass_ ? stencilThreshold_ : -1.f};
    // Corner texture coordinates: v of the bottom edge, then of the top edge.
    const float u0 = u(part.minX()), u1 = u(part.maxX()), v0 = v(part.minY()), v1 = v(part.maxY());
    pushQuad(key, corners, u0, v0, u1, v1, rgba);
}

void GlRenderer::drawParticles(ParticleSystem* system, const Transform& world) {
    const auto& particles = system->particles();
    if (particles.empty()) return;
    const unsigned id = system->getTexture() ? textureFor(system->getTexture()) : particleTexture_;
    const BatchKey key{id, system->isBlendAdditive() ? Blend::Additive : Blend::Alpha,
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
        pushQuad(key, corners, 0.f, 1.f, 1.f, 0.f, rgba);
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
    flush();
    const GLuint bit = 1u << stencilDepth_;
    const GLuint parentRef = stencilBits_ & 0xffu;
    const GLuint parentMask = (1u << stencilDepth_) - 1u;
    glEnable(GL_STENCIL_TEST);
    // Clear this level's bit, then mark the stencil's shape where the enclosing clips let through.
    glStencilMask(bit);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_EQUAL, parentRef | bit, parentMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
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
    flush();
    stencilPass_ = wasStencilPass;
    stencilThreshold_ = wasThreshold;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    const GLuint ref = parentRef | (clip->isInverted() ? 0u : bit);
    stencilBits_ = ref;
    ++stencilDepth_;
    glStencilFunc(GL_EQUAL, ref, parentMask | bit);
    visitChildren(clip, world, true);
    flush();
    --stencilDepth_;
    stencilBits_ = parentRef;
    if (stencilDepth_ == 0) {
        glDisable(GL_STENCIL_TEST);
    } else {
        glStencilFunc(GL_EQUAL, parentRef, parentMask);
    }
}

void GlRenderer::drawClipRect(ClippingRectangleNode* clip, const Transform& world) {
    flush();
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
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
    visitChildren(clip, world, true);
    flush();
    scissorOn_ = wasOn;
    std::copy(saved, saved + 4, scissor_);
    if (wasOn) {
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlRenderer::pushQuad(const BatchKey& key, const Vec2 corners[4], float u0, float v0, float u1, float v1,
                          const unsigned char rgba[4]) {
    if (haveBatch_ && !(key == current_)) flush();
    if (vertices_.size() + 4 > kMaxQuadsPerBatch * 4) flush();
    current_ = key;
    haveBatch_ = true;
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int k = 0; k < 4; ++k) {
        vertices_.push_back(
            Vertex{corners[k].x, corners[k].y, us[k], vs[k], rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    ++quads_;
}

void GlRenderer::flush() {
    if (vertices_.empty()) {
        haveBatch_ = false;
        return;
    }
    glBindTexture(GL_TEXTURE_2D, current_.texture);
    if (current_.blend == Blend::Additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUniform1f(locThreshold_, current_.alphaThreshold);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(attrPos_, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(attrUv_, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(attrColor_, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
    haveBatch_ = false;
}

}  // namespace eng
