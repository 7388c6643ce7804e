/*
 * Scatters sprites at random points above the screen and sends each one straight down, the first
 * few spinning on the way.
 */
#include "scenes/kitchen/Confetti.h"

#include "app/GlobalVar.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "scenes/common/Numbered.h"

namespace {
constexpr double kFallSeconds = 5.0;
constexpr float kTurnDegrees = 900.f;
constexpr int kDesignWidth = 1136;
constexpr int kAboveScreenY = 640;
}  // namespace

void dropConfetti(eng::Node* layer, const ConfettiShower& shower, int verticalOffset) {
    for (int i = 0; i < shower.pieces; ++i) {
        const int picture = GlobalVar::getRandom(1, shower.pictures);
        auto* piece = eng::Sprite::create(numbered(kConfettiPictures, picture));
        const int x = GlobalVar::getRandom(0, kDesignWidth);
        const int y = GlobalVar::getRandom(kAboveScreenY, shower.highestY);
        piece->setPosition(static_cast<float>(x), static_cast<float>(verticalOffset + y));
        layer->addChild(piece, shower.zOrder);
        // With the defaults a piece starting at 1920 ends at 1920 - 1950 = -30 before the offset,
        // so even the highest one falls past zero.
        auto* fall = eng::MoveBy::create(kFallSeconds, {0.f, -shower.fall});
        if (i < shower.turningPieces) {
            // 900 degrees over 5 seconds is two and a half turns.
            piece->runAction(eng::Spawn::create({fall, eng::RotateBy::create(kFallSeconds, kTurnDegrees)}));
        } else {
            piece->runAction(fall);
        }
    }
}
