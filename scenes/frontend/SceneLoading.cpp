/*
 * Plays a fixed loading animation and hands over to the title menu. `init` stacks the bar's
 * pictures and calls `playOpening`, which passes straight to `afterOpening`; there the icon and
 * both fills start together. The closing hangs on the first fill's action sequence, so that timer
 * drives the whole screen: when it is full and a short pause is over, `playClosing` and
 * `afterClosing` follow.
 */
#include "scenes/frontend/SceneLoading.h"

#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"

QUILLOWEN_REGISTER_SCENE(SceneLoading);

namespace {

constexpr const char* kBackgroundPicture = "gfx/SceneLoading/BG.jpg";
constexpr const char* kBarBackPicture = "gfx/SceneLoading/Loading3.png";
constexpr const char* kFirstFillPicture = "gfx/SceneLoading/Loading2.png";
constexpr const char* kSecondFillPicture = "gfx/SceneLoading/Loading4.png";
constexpr const char* kBarFramePicture = "gfx/SceneLoading/Loading1.png";
constexpr const char* kIconPicture = "gfx/SceneLoading/LoadingIcon.png";

constexpr eng::Vec2 kBarAt{568, 126};
constexpr eng::Vec2 kIconAt{368, 151};
constexpr eng::Vec2 kIconTravel{424, 0};
constexpr int kMenuZ = 1;
constexpr int kBarsZ = 2;

constexpr double kFillSeconds = 0.5;
constexpr double kFullBeforeClosing = 0.15;
constexpr float kFadeSeconds = 0.5f;

}  // namespace

void SceneLoading::init() {
    beginCreation(kBackgroundPicture);
    // Created from back to front: bar back, two fills, frame, icon. The fills have to lie between
    // the back and the frame.
    addSprite(kBarBackPicture, at(kBarAt.x, kBarAt.y));
    firstFill_ = createFill(kFirstFillPicture);
    secondFill_ = createFill(kSecondFillPicture);
    addSprite(kBarFramePicture, at(kBarAt.x, kBarAt.y));
    icon_ = addSprite(kIconPicture, at(kIconAt.x, kIconAt.y));
    addBars(kBarsZ);
    addChild(eng::Menu::create(), kMenuZ);

    playOpening();
}

eng::ProgressTimer* SceneLoading::createFill(const char* picture) {
    auto* fill = eng::ProgressTimer::create(eng::Sprite::create(picture));
    fill->setMidpoint({0.f, 0.f});
    // Only the width follows the percentage; the height stays full. With the midpoint at x 0, 50
    // percent shows the left half.
    fill->setBarChangeRate({1.f, 0.f});
    fill->setPercentage(0.f);
    fill->setPosition(at(kBarAt.x, kBarAt.y));
    addChild(fill, 0);
    return fill;
}

void SceneLoading::playOpening() {
    freeze();
    afterOpening();
}

void SceneLoading::afterOpening() {
    unfreeze();
    icon_->runAction(eng::MoveBy::create(kFillSeconds, kIconTravel));
    const float first = firstFill_->getPercentage();
    // The fill takes 0.5 s and stays full for 0.15 s, so closing begins about 0.65 s after the
    // start. The icon travels from x 368 to 792 in the same 0.5 s.
    firstFill_->runAction(eng::Sequence::create({
        eng::ProgressFromTo::create(kFillSeconds, first, first + 100.f),
        eng::DelayTime::create(kFullBeforeClosing),
        eng::CallFunc::create([this] { playClosing(); }),
    }));
    const float second = firstFill_->getPercentage();
    secondFill_->runAction(eng::ProgressFromTo::create(kFillSeconds, second, second + 100.f));
    nextScene = 0;
}

void SceneLoading::playClosing() {
    if (!beginClosing()) return;
    freeze();
    afterClosing();
}

void SceneLoading::afterClosing() {
    // Unlike the title menu's, this hand-over keeps the texture cache.
    stopLayerAndEffects();
    if (nextScene == 0) handOverTo("SceneMenu", kFadeSeconds);
}
