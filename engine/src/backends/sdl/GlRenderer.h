#pragma once
// Draws the scene graph with OpenGL, using only what OpenGL ES 2 also has (shaders in the common
// GLSL subset, vertex arrays, stencil and scissor), so that the same code can serve a phone.
//
// The pictures are packed onto shared textures as they are uploaded (GlAtlas), and a frame is
// gathered first (its quads in one vertex buffer, uploaded once, and the clip state changes between
// them), then drawn: consecutive quads on the same texture with the same blend mode and alpha test
// are one draw call, whichever pictures they show.
// Every picture a scene can draw is decoded on worker threads from the moment the scene exists and
// uploaded before its first frame: the real picture under the asset root, else the generated
// placeholder, else a checker pattern (reported once per path). A picture first asked for later
// is loaded when drawn (reported once in debug builds).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/GlAtlas.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Picture.h"

namespace eng {

class ClippingNode;
class ClippingRectangleNode;
class ParticleSystem;
class ProgressTimer;
class Sprite;

// The heap the GL driver keeps for itself (framebuffers, compiled shaders, its compiler), which
// only the driver can free: what the heap in use grows by across calls into SDL and GL that
// allocate nothing of the game's, less the pictures handed to GL (counted apart) and less pixel
// memory (decoding may go on meanwhile on other threads). Counted only once a probe is set.
class DriverHeap {
public:
    using Probe = std::size_t (*)();
    void setProbe(Probe heapInUse) { probe_ = heapInUse; }
    bool counting() const { return probe_ != nullptr; }
    // The heap before the calls (`begin`) and the growth counted after them (`end`).
    std::int64_t begin() { return read(); }
    void end(std::int64_t before) {
        if (!probe_) return;
        const std::int64_t grown = read() - before;
        // A texture deleted lately is freed by the driver when it next lets go of what it drew
        // with, inside a later call: such calls are not counted, their change being no growth of
        // the driver's own. What they hide (a shader built then) is left to the game's count.
        if (const std::size_t deleted = glTexturesDeleted(); deleted != deletedSeen_) {
            deletedSeen_ = deleted;
            uncounted_ = kUncountedAfterDelete;
        }
        if (uncounted_ > 0) {
            --uncounted_;
            return;
        }
        bytes_ += grown;
    }
    template <typename Calls>
    void across(Calls&& calls) {
        const std::int64_t before = begin();
        calls();
        end(before);
    }
    // Game bytes allocated inside a counted call, handed back.
    void notDriver(std::size_t bytes) { bytes_ -= static_cast<std::int64_t>(bytes); }
    std::int64_t bytes() const { return bytes_; }
    // CPU time this thread spent reading the heap: the frame figures leave it out.
    double probeCpuMs() const { return probeCpuMs_; }

private:
    std::int64_t read();  // 0 with no probe
    static double threadCpuMs();
    // The calls after a deletion left uncounted: the rest of that frame's and the next frame's
    // (a draw submission and a buffer swap each).
    static constexpr int kUncountedAfterDelete = 4;
    Probe probe_ = nullptr;
    std::int64_t bytes_ = 0;
    std::size_t deletedSeen_ = 0;
    int uncounted_ = 0;
    double probeCpuMs_ = 0.0;
};

class GlRenderer : public Renderer {
public:
    GlRenderer(std::filesystem::path placeholderRoot);
    ~GlRenderer() override;
    // Needs a current GL context; false (reported) when the shaders do not build.
    bool init();
    // Before init, with no GL context yet: starts decoding every picture `scene` can draw, so that
    // the first screen's pictures decode while the window and its context are being made.
    void preloadBeforeInit(Scene* scene) { beginPreload(scene); }
    // After init: waits for the pictures being decoded and hands them all to GL now, so that the
    // first screen's first frame only draws.
    void uploadPreloaded();
    // Before init: off, every picture gets a texture of its own and a draw call samples one texture.
    void setPacking(bool on) {
        atlas_.setPacking(on);
        unitsPerDraw_ = on ? kTextureUnits : 1;
    }
    // The GL context is going away: textures still alive forget their GL names without touching GL.
    void contextLost();

    void setFramebufferSize(int width, int height) {
        fbWidth_ = width;
        fbHeight_ = height;
    }
    void drawFrame(Scene* scene, float fadeBlack) override;

    // Outlines every visible sprite's hit box (its bounding box in its parent) over the frame, so
    // that art and hit boxes can be seen to agree.
    void setShowHitBoxes(bool show) { showHitBoxes_ = show; }

    // Bytes of pixels handed to GL and not yet deleted (a software GL keeps them in the heap).
    static std::size_t textureBytes();
    // Bytes of pixels handed to GL since the start: what a frame sent is the difference.
    static std::size_t uploadedBytes();
    // Bytes of pixels handed to GL in one frame while the scene they are for is not drawn yet: the
    // rest waits for the next frame (a large texture goes in bands of rows), or for the scene's
    // first frame, which takes all that is left.
    static constexpr std::size_t kUploadBytesPerFrame = 4u << 20;
    // The GL driver's own heap, as far as it is counted.
    static DriverHeap& driverHeap();
    // Bytes of the renderer's own buffers made by init (the driver's count leaves them out).
    std::size_t ownBufferBytes() const { return vertices_.capacity() * sizeof(Vertex); }

    int drawCalls() const { return drawCalls_; }
    // Shared textures holding the packed pictures.
    int atlasPages() const { return atlas_.pageCount(); }
    int quads() const { return quads_; }
    // Scenes drawn in the last frame (the measuring code watches for a new one).
    Scene* lastScene() const { return lastScene_; }

private:
    // Textures one draw call can sample (GL ES 2 guarantees eight units), each quad naming its own.
    static constexpr int kTextureUnits = 8;
    struct Vertex {
        float x, y, u, v;
        unsigned char r, g, b, a;
        unsigned char unit, unused[3];
    };
    enum class Blend { Alpha, Additive };
    // A picture's place on the GPU, kept by its engine texture.
    struct Handle {
        GlPicture where;
        GlAtlas::Page* page = nullptr;  // the atlas page it is packed on, if any
        unsigned atlasGeneration = 0;   // which renderer's atlas that page belongs to
        bool owned = true;              // a texture of its own, deleted with the picture
    };
    struct BatchKey {
        unsigned texture = 0;
        Blend blend = Blend::Alpha;
        float alphaThreshold = -1.f;
        bool operator==(const BatchKey&) const = default;
    };
    // What a frame does, in order: draw a run of quads, or change the clip state between runs.
    struct Command {
        enum class Op : std::uint8_t { Draw, StencilWrite, StencilTest, StencilOff, Scissor, ScissorOff };
        Op op = Op::Draw;
        // Draw: the blend and alpha test of the run, and the textures its quads sample, by unit.
        Blend blend = Blend::Alpha;
        float alphaThreshold = -1.f;
        unsigned textures[kTextureUnits] = {};
        int textureCount = 0;
        std::uint32_t firstQuad = 0, quadCount = 0;
        // StencilWrite: this level's bit, the reference and mask of the enclosing levels.
        // StencilTest: the reference and the mask to pass.
        unsigned bit = 0, ref = 0, mask = 0;
        int rect[4] = {0, 0, 0, 0};  // Scissor, in framebuffer pixels
    };

    // The file a texture is drawn from: real art under the asset folder, else its placeholder.
    std::optional<std::filesystem::path> fileFor(const Texture* texture) const;
    std::optional<std::filesystem::path> placeholderFor(const Texture* texture) const;
    // Texture::releaseBackendHandle: gives up a picture's place on the GPU, freed by
    // `retireReleased` (at once when no GL context is alive).
    static void releaseHandle(void* handle);
    static void freeHandle(void* handle);
    // Frees places given up, oldest first, until about `bytes` of GL textures are deleted.
    static void retireReleased(std::size_t bytes);
    // Gives the texture its place on the GPU (none: nothing to draw, the checker pattern, reported
    // once).
    void adopt(Texture* texture, const std::optional<Handle>& placed);
    struct Preload;
    // Starts decoding, on worker threads, every picture `scene` can draw that is not on the GPU yet.
    void beginPreload(Scene* scene);
    // Hands the pages and pictures ready so far to GL: a frame's share of them, or `all`.
    void uploadDecoded(bool all = false);
    // Uploads each page and picture as soon as it is ready, until all are on the GPU.
    void finishPreload();
    // Waits for the decodes under way and leaves their pages unused: each picture goes to GL alone.
    void unpackPreload();
    // The one place that knows what each node kind shows and how it is drawn.
    static Texture* pictureOf(Node* node);
    void visit(Node* node, const Transform& parentWorld);
    void visitChildren(Node* node, const Transform& world, bool drawSelfBetween);
    void drawSelf(Node* node, const Transform& world);
    void drawSprite(Sprite* sprite, const Transform& world, Rect visiblePart);
    void drawParticles(ParticleSystem* system, const Transform& world);
    void drawClipping(ClippingNode* clip, const Transform& world);
    void drawClipRect(ClippingRectangleNode* clip, const Transform& world);
    void drawStencil(Node* node, const Transform& parentWorld);

    // Corners in world space (bottom-left, bottom-right, top-right, top-left) with texture corners.
    // Texture corners are in the picture's own 0..1 space; `picture` says where it lies on the GPU.
    void pushQuad(const BatchKey& key, const GlPicture& picture, const Vec2 corners[4], float u0, float v0,
                  float u1, float v1, const unsigned char rgba[4]);
    // Ends the run of quads being gathered (a clip state change follows).
    void flush();
    void record(const Command& command);
    // Uploads the frame's quads and carries out its commands.
    void submit();
    // A software GL builds machine code for a draw state when it is first drawn with (milliseconds
    // with its shader cache, a hundred without): each state the game draws with is drawn once
    // ahead, a plain frame's at init, while nothing is on the screen yet, the others after it.
    enum class WarmState { Plain, Additive, ClipMask, Clipped, ClippedAdditive, Done };
    void warmUp(WarmState state);
    void drawHitBoxes();
    const GlPicture& textureFor(class Texture* texture);
    // Decodes and uploads the texture's file, falling back to its placeholder; none when neither can
    // be drawn. `decoded` is a picture already decoded from `fileFor(texture)`, if any.
    std::optional<Handle> loadTexture(Texture* texture, DecodedPicture* decoded = nullptr);
    Handle upload(const std::uint8_t* rgba, int width, int height);
    // The handle of a picture placed by this renderer's atlas (`page` null: a texture of its own).
    static Handle placed(const GlPicture& where, GlAtlas::Page* page);

    std::filesystem::path placeholderRoot_;
    int fbWidth_ = 1136, fbHeight_ = 640;
    float designHeight_ = 640.f;
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0;
    int locProj_ = -1, locThreshold_ = -1;
    // What the program's uniforms hold now (none: not known, as after the program is made).
    std::optional<float> projHeight_, threshold_;
    int unitsPerDraw_ = kTextureUnits;
    int attrPos_ = 0, attrUv_ = 1, attrColor_ = 2, attrUnit_ = 3;
    GlAtlas atlas_;
    // Drawn without a picture file: plain white (colour quads), the checker pattern (a picture with
    // nothing to draw) and the soft dot of particle systems without a picture.
    Handle white_, checker_, particleDot_;
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    bool haveBatch_ = false;  // the last command is a run of quads still open
    // Stencil bits in use by the clipping nodes being drawn (one bit per nesting level).
    unsigned stencilBits_ = 0;
    int stencilDepth_ = 0;
    // Scissor in pixels while a rectangle clip is active.
    bool scissorOn_ = false;
    int scissor_[4] = {0, 0, 0, 0};
    bool stencilPass_ = false;
    float stencilThreshold_ = -1.f;
    int drawCalls_ = 0, quads_ = 0;
    Scene* lastScene_ = nullptr;
    // The last scene whose pictures were all loaded before its first frame.
    Scene* loadedScene_ = nullptr;
    std::unique_ptr<Preload> preload_;
    std::set<std::string> lateReported_;
    bool ready_ = false;
    WarmState warmed_ = WarmState::Plain;  // the next draw state to build ahead
    bool showHitBoxes_ = false;
    struct HitBox {
        Transform parentWorld;
        Rect box;
    };
    std::vector<HitBox> hitBoxes_;  // gathered while drawing, outlined at the end of the frame
};

}  // namespace eng
