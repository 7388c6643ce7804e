#pragma once
// Sprites, sprite frames and frame animations.
//
// A sprite has anchor (0.5, 0.5) and the size of its picture or frame. Made from a picture path,
// from another sprite's texture, from a sprite frame (texture + pixel rectangle) or empty (no
// texture, size 0). Showing a frame sets the texture rectangle and the content size to the
// frame's.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // `rect` in the sheet's pixels, origin at the sheet's top-left corner.
    static SpriteFrame* create(const std::string& sheetPath, Rect rect);
    static SpriteFrame* createWithTexture(Texture* texture, Rect rect);
    Texture* getTexture() const { return texture_.get(); }
    Rect getRect() const { return rect_; }

private:
    SpriteFrame(Texture* t, Rect r) : texture_(t), rect_(r) {}
    RefPtr<Texture> texture_;
    Rect rect_;
};

class Animation : public Ref {
public:
    // `loops` < 0 plays for ever when run by Animate (an Animate of it then never ends).
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    int getLoops() const { return loops_; }
    void setLoops(int loops) { loops_ = loops; }
    double getDuration() const { return delay_ * static_cast<double>(frames_.size()); }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.1f;
    int loops_ = 1;
};

class Sprite : public Node {
public:
    static Sprite* create(const std::string& picturePath);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* create();  // empty

    const char* kindName() const override { return "Sprite"; }
    const std::string& picturePath() const override;

    // Re-initialises from another picture: texture and content size change; position, scale,
    // rotation, z-order, tag, visibility and opacity stay.
    void initWithFile(const std::string& picturePath);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    void setSpriteFrame(SpriteFrame* frame);
    // Texture rectangle in the texture's pixels (top-left origin).
    Rect getTextureRect() const { return textureRect_; }
    void setTextureRect(Rect rect);
    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    // Additive blending (used by particles and glows).
    void setAdditive(bool on) { additive_ = on; }
    bool isAdditive() const { return additive_; }

protected:
    Sprite();
    RefPtr<Texture> texture_;
    Rect textureRect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool additive_ = false;
};

}  // namespace eng
