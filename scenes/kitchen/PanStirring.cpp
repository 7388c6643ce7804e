#include "scenes/kitchen/PanStirring.h"

#include <algorithm>

#include "scenes/kitchen/KitchenHelpers.h"

namespace kitchen {

namespace {
constexpr float kStirLeft = 100.f, kStirRight = 450.f, kStirBottom = 160.f, kStirTop = 375.f;
constexpr eng::Vec2 kSpatulaFromFinger{100, -100};
constexpr std::uint8_t kStirred = 49;
constexpr float kShrinkPerMove = 0.002f;
}  // namespace

PanStirring::Move PanStirring::stir(eng::Vec2 p, int verticalOffset) {
    const float y = p.y - static_cast<float>(verticalOffset);
    if (!(p.x > kStirLeft && p.x < kStirRight && y > kStirBottom && y < kStirTop)) return Move::kOutside;
    spatula_->setPosition(p + kSpatulaFromFinger);
    if (stirLevel > kStirred) --stirLevel;
    auto fade = [this](eng::Sprite* s) {
        s->setOpacity(stirLevel);
        s->setScale(std::max(0.f, s->getScale() - kShrinkPerMove));
    };
    powder_->setOpacity(stirLevel);
    for (eng::Sprite* piece : pieces_) fade(piece);
    for (const auto& s : panContents) fade(s.get());
    return stirLevel == kStirred ? Move::kDone : Move::kCounted;
}

void PanStirring::finish(float parkedBelow, double seconds, std::function<void()> closing) {
    spatula_->setTag(kUsedTag);
    powder_->setVisible(false);
    for (eng::Sprite* piece : pieces_) piece->setVisible(false);
    for (const auto& s : panContents) s->setVisible(false);
    spatula_->runAction(seq({
        eng::MoveBy::create(seconds, {0.f, -parkedBelow}),
        call(std::move(closing)),
    }));
}

}  // namespace kitchen
