/*
 * Animates ingredients being tipped into a pan and then fades them as a spatula stirs. The pour
 * functions run timed sequences side by side on a container and its contents, which keep in step
 * only through the constants below; pourBeef and pourOnion also pass their pieces to PanStirring
 * through add. Its stir method lowers one shared level per counted move and applies it to powder
 * and pieces alike, and finish hides them and slides the spatula away. The last two functions only
 * describe draggables, with callbacks supplied by the caller.
 */
#include "scenes/kitchen/PanStirring.h"

#include <algorithm>

#include "app/GlobalVar.h"

#include "scenes/kitchen/KitchenHelpers.h"

namespace kitchen {

namespace {
constexpr float kStirLeft = 100.f, kStirRight = 450.f, kStirBottom = 160.f, kStirTop = 375.f;
constexpr eng::Vec2 kSpatulaFromFinger{100, -100};
constexpr std::uint8_t kStirred = 49;
constexpr float kShrinkPerMove = 0.002f;

constexpr double kToPan = 0.5;
constexpr float kPourTilt = 135.f;
constexpr double kTiltSeconds = 0.2, kShakeSeconds = 0.7;
constexpr float kShakeHeight = 20.f;
constexpr int kShakes = 2;
constexpr eng::Vec2 kOverPan{50, 150};

constexpr float kBeefContainerAway = 1136.f;
constexpr double kBeefContainerSlides = 1.0;
constexpr double kBeefFadesAfter = 0.9, kBeefFadeSeconds = 0.5;
// The first piece shows at 0.85 s, during the shaking that runs from 0.7 to 1.4 s; piece 11 comes
// at 0.85 + 11 * 0.05 = 1.4 s, just as it ends.
constexpr double kBeefPieceDelay = 0.85, kBeefPieceStep = 0.05;

constexpr double kOnionTiltSeconds = 0.5, kOnionPours = 2.0;
constexpr float kOnionAway = 500.f;
constexpr double kOnionPieceDelay = 1.0, kOnionPieceStep = 0.2, kOnionPieceSlide = 0.4;
constexpr eng::Vec2 kOnionSlideTo{0, 200};  // in the onion bowl's own space
constexpr double kOnionInPanDelay = 1.6;
constexpr int kOnionMinX = 150, kOnionMaxX = 350, kOnionMinY = 200, kOnionMaxY = 300;
constexpr float kOnionInPanScale = 0.75f;

constexpr double kPowderShows = 0.9;
constexpr eng::Vec2 kSmokeFromPan{-50, 0};
}  // namespace

PanStirring::Move PanStirring::stir(eng::Vec2 p, int verticalOffset) {
    // The limits are design points, so the offset comes off for the test only; the spatula is
    // placed in screen points. Points on the border count as outside, and such a move changes
    // nothing.
    const float y = p.y - static_cast<float>(verticalOffset);
    if (!(p.x > kStirLeft && p.x < kStirRight && y > kStirBottom && y < kStirTop)) return Move::kOutside;
    spatula_->setPosition(p + kSpatulaFromFinger);
    // The level stops at 49: from 255 it would take 206 counted moves to reach kDone, and further
    // moves inside the area return kDone again.
    if (stirLevel > kStirred) --stirLevel;
    auto fade = [this](eng::Sprite* s) {
        s->setOpacity(stirLevel);
        // Clamped at zero, as a negative scale would draw the sprite mirrored.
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
    // A positive parkedBelow moves the spatula down; `closing` runs only when the slide has ended.
    spatula_->runAction(seq({
        eng::MoveBy::create(seconds, {0.f, -parkedBelow}),
        call(std::move(closing)),
    }));
}

eng::Sprite* addToPan(eng::Node* scene, PanStirring& pan, eng::Sprite* like, eng::Vec2 at, float scale) {
    auto* sprite = eng::Sprite::createWithTexture(like->getTexture());
    sprite->setPosition(at);
    sprite->setScale(scale);
    scene->addChild(sprite);
    // Reordering works among siblings, so the sprite needs its parent first.
    bringToFront(sprite);
    pan.add(sprite);
    return sprite;
}

void pourBeef(eng::Sprite* container, eng::Sprite* beefInside, std::span<eng::Sprite* const> pieces,
              eng::Vec2 over, PanStirring& pan, std::function<void()> entered,
              std::function<void()> pieceSound) {
    // The container starts to tip at 0.5 s, shakes from 0.7 to 1.4 s and is upright again at 1.6
    // s, when `entered` is called, before it slides away.
    container->runAction(seq({
        eng::MoveTo::create(kToPan, over),
        eng::RotateBy::create(kTiltSeconds, -kPourTilt),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTiltSeconds, kPourTilt),
        call(std::move(entered)),
        slideBy(kBeefContainerAway, kBeefContainerSlides),
    }));
    beefInside->runAction(seq({delay(kBeefFadesAfter), eng::FadeOut::create(kBeefFadeSeconds)}));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        eng::Sprite* piece = pieces[i];
        bringToFront(piece);
        piece->runAction(seq({
            delay(kBeefPieceDelay + kBeefPieceStep * static_cast<double>(i)),
            call(pieceSound),
            eng::Show::create(),
        }));
        pan.add(piece);
    }
}

void pourOnion(eng::Node* scene, int verticalOffset, eng::Sprite* bowl, std::span<eng::Sprite* const> pieces,
               eng::Vec2 panAt, eng::Vec2 home, PanStirring& pan, std::function<void()> entered,
               std::function<void()> pieceSound) {
    // The bowl stays fully tipped from 1 s to 3 s; `entered` comes at 3.5 s, and the last slide
    // ends at 4.5 s.
    bowl->runAction(seq({
        eng::MoveTo::create(kToPan, panAt + kOverPan),
        eng::RotateBy::create(kOnionTiltSeconds, -kPourTilt),
        delay(kOnionPours),
        eng::RotateBy::create(kOnionTiltSeconds, kPourTilt),
        call(std::move(entered)),
        eng::MoveTo::create(kToPan, home),
        eng::MoveBy::create(kToPan, {kOnionAway, 0.f}),
    }));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double step = kOnionPieceStep * static_cast<double>(i);
        pieces[i]->runAction(seq({
            delay(kOnionPieceDelay + step),
            eng::MoveTo::create(kOnionPieceSlide, kOnionSlideTo),
            eng::Hide::create(),
        }));
        // This random area lies inside the one stir accepts, so the copies land where stirring
        // counts.
        const int x = GlobalVar::getRandom(kOnionMinX, kOnionMaxX);
        const int y = GlobalVar::getRandom(kOnionMinY, kOnionMaxY);
        const eng::Vec2 where{static_cast<float>(x), static_cast<float>(verticalOffset + y)};
        auto* copy = addToPan(scene, pan, pieces[i], where, kOnionInPanScale);
        // The copy is created visible, so it is hidden first. Piece i vanishes from the bowl at
        // 1.4 + 0.2i seconds and its copy shows 0.2 s later: for piece 2, at 1.8 and 2.0 s.
        copy->runAction(seq({
            eng::Hide::create(),
            delay(kOnionInPanDelay + step),
            call(pieceSound),
            eng::Show::create(),
        }));
    }
}

void pourShaker(eng::Node* scene, eng::Sprite* shaker, eng::Sprite* powder, eng::Vec2 panAt, eng::Vec2 home,
                float away, std::function<void()> tipped, std::function<void()> entered) {
    shaker->runAction(seq({
        eng::MoveTo::create(kToPan, panAt + kOverPan),
        eng::RotateBy::create(kTiltSeconds, -kPourTilt),
        call(std::move(tipped)),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTiltSeconds, kPourTilt),
        call(std::move(entered)),
        eng::MoveTo::create(kToPan, home),
        eng::MoveBy::create(kToPan, {away, 0.f}),
    }));
    // This comes 0.2 s after `tipped`, while the shaker is still shaking. The powder has to be
    // hidden beforehand for its arrival to be seen.
    powder->runAction(seq({delay(kPowderShows), eng::Show::create()}));
    puffSmoke(scene, panAt + kSmokeFromPan);
}

drag::DraggableDef panIngredient(std::string name, eng::Sprite* item, eng::Sprite* shadow,
                                 const eng::Node* pan, std::function<bool()> takesTouches,
                                 std::function<void()> onDrop) {
    drag::DraggableDef def;
    def.name = std::move(name);
    def.node = item;
    def.shadow = shadow;
    def.takesTouches = std::move(takesTouches);
    // An ingredient goes in once: with this flag a drop on the pan marks it used.
    def.usedOnDrop = true;
    def.targets = {drag::onto(pan, std::move(onDrop))};
    return def;
}

drag::DraggableDef panSpatula(eng::Sprite* spatula, const eng::Node* pan, bool lifts,
                              std::function<bool()> takesTouches, std::function<void(eng::Vec2)> onStir) {
    drag::DraggableDef def;
    def.name = "spatula";
    def.node = spatula;
    def.lifts = lifts;
    def.takesTouches = std::move(takesTouches);
    // The callback receives just the point, so one that calls stir has to bring the vertical
    // offset itself. No drop target is set, as the stirring happens in the moves.
    def.onMove = std::move(onStir);
    def.staysTaken = true;
    def.motion = drag::Motion::Circle;
    def.zone = pan;
    return def;
}

}  // namespace kitchen
