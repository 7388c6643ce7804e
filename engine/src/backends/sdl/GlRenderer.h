#pragma once
// Draws the scene graph with OpenGL, using only what OpenGL ES 2 also has (shaders in the common
// GLSL subset, vertex arrays, stencil and scissor), so that the same code can serve a phone.
//
// Consecutive quads with the same texture, blend mode and alpha test are drawn in one call.
// Every picture a scene can draw is decoded on worker threads from the moment the scene exists and
// uploaded before its first frame: the real picture under the asset root, else the generated
// placeholder, else a checker pattern (reported once per path). A picture first asked for later
// is loaded when drawn (reported once in debug builds).

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Picture.h"

namespace eng {

class ClippingNode;
class ClippingRectangleNode;
class ParticleSystem;
class ProgressTimer;
class Sprite;

class GlRenderer : public Renderer {
public:
    GlRenderer(std::filesystem::path placeholderRoot);
    ~GlRenderer() override;
    // Needs a current GL context; false (reported) when the shaders do not build.
    bool init();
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

    int drawCalls() const { return drawCalls_; }
    int quads() const { return quads_; }
    // Scenes drawn in the last frame (the measuring code watches for a new one).
    Scene* lastScene() const { return lastScene_; }

private:
    struct Vertex {
        float x, y, u, v;
        unsigned char r, g, b, a;
    };
    enum class Blend { Alpha, Additive };
    struct BatchKey {
        unsigned texture = 0;
        Blend blend = Blend::Alpha;
        float alphaThreshold = -1.f;
        bool operator==(const BatchKey&) const = default;
    };

    // The file a texture is drawn from: real art under the asset folder, else its placeholder.
    std::optional<std::filesystem::path> fileFor(const Texture* texture) const;
    std::optional<std::filesystem::path> placeholderFor(const Texture* texture) const;
    // Gives the texture its GL name (0: nothing to draw, the checker pattern, reported once).
    void adopt(Texture* texture, unsigned id);
    struct Preload;
    // Starts decoding, on worker threads, every picture `scene` can draw that is not on the GPU yet.
    void beginPreload(Scene* scene);
    // Uploads the pictures whose decode is done.
    void uploadDecoded();
    // Waits for the decodes under way and uploads them.
    void finishPreload();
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
    void pushQuad(const BatchKey& key, const Vec2 corners[4], float u0, float v0, float u1, float v1,
                  const unsigned char rgba[4]);
    void flush();
    void drawHitBoxes();
    unsigned textureFor(class Texture* texture);
    // Decodes and uploads the texture's file, falling back to its placeholder; 0 when neither can be
    // drawn. `decoded` is a picture already decoded from `fileFor(texture)`, if any.
    unsigned loadTexture(Texture* texture, DecodedPicture* decoded = nullptr);

    std::filesystem::path placeholderRoot_;
    int fbWidth_ = 1136, fbHeight_ = 640;
    float designHeight_ = 640.f;
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0;
    int locProj_ = -1, locTex_ = -1, locThreshold_ = -1;
    int attrPos_ = 0, attrUv_ = 1, attrColor_ = 2;
    unsigned whiteTexture_ = 0, checkerTexture_ = 0, particleTexture_ = 0;
    std::vector<Vertex> vertices_;
    BatchKey current_;
    bool haveBatch_ = false;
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
    bool showHitBoxes_ = false;
    struct HitBox {
        Transform parentWorld;
        Rect box;
    };
    std::vector<HitBox> hitBoxes_;  // gathered while drawing, outlined at the end of the frame
};

}  // namespace eng
