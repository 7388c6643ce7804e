/*
 * Each way of giving a sprite a picture ends in setTextureRect, which also sets the content size,
 * so the node's size follows the part shown. Paths are resolved through the director's texture
 * cache, so sprites and frames naming the same path share one texture until the cache is purged.
 */
#include "engine/Sprite.h"

#include "engine/Director.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& sheetPath, Rect rect) {
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(sheetPath), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, Rect rect) {
    return autoreleased(new SpriteFrame(texture, rect));
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops) {
    auto* a = autoreleased(new Animation());
    for (SpriteFrame* f : frames) {
        // Null frames are dropped, so the animation can hold fewer frames than were passed, or
        // none.
        if (f) a->frames_.emplace_back(f);
    }
    a->delay_ = delayPerFrame;
    a->loops_ = loops;
    return a;
}

Sprite::Sprite() : Node(NodeKind::Sprite) {
    anchor_ = {0.5f, 0.5f};
}

Sprite* Sprite::create() {
    return autoreleased(new Sprite());
}

Sprite* Sprite::create(const std::string& picturePath) {
    auto* s = create();
    s->initWithFile(picturePath);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = create();
    s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = create();
    s->setSpriteFrame(frame);
    return s;
}

const std::string& Sprite::picturePath() const {
    return texture_ ? texture_->path() : noPicture();
}

void Sprite::initWithFile(const std::string& picturePath) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(picturePath));
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A null texture gives a zero rect and so a zero content size.
    const Size s = texture ? texture->pixelSize() : Size();
    setTextureRect(Rect(0, 0, s.width, s.height));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null keeps the picture shown now, whereas setTexture clears it.
    if (!frame) return;
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect());
}

void Sprite::setTextureRect(Rect rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

}  // namespace eng
