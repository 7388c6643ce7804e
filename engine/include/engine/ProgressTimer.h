#pragma once
// Bar progress timer: reveals part of a sprite's picture. Percentage 0-100.
// Midpoint (0, 0) with change rate (1, 0) reveals the picture from its left edge to the right.

#include "engine/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);
    const char* kindName() const override { return "ProgressTimer"; }
    const std::string& picturePath() const override { return sprite_ ? sprite_->picturePath() : noPicture(); }

    Sprite* getSprite() const { return sprite_.get(); }
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(Vec2 midpoint) { midpoint_ = midpoint; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate) { rate_ = rate; }
    Vec2 getBarChangeRate() const { return rate_; }
    // The shown part of the sprite, in the sprite's content space.
    Rect visibleRect() const;

private:
    ProgressTimer() : Node(NodeKind::ProgressTimer) {}
    RefPtr<Sprite> sprite_;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.f, 1.f};
};

}  // namespace eng
