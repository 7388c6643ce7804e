#include "scenes/kitchen/SceneMenu5FavoritEggCakeStep3.h"

#include "scenes/common/SceneRegistry.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu5FavoritEggCakeStep3);

namespace {
const char* const kPlate = "gfx/SceneMenu5FavoritEggCakeStep3/Piring.png";
const char* const kCake = "gfx/SceneMenu5FavoritEggCakeStep3/Roti.png";
constexpr eng::Vec2 kPlateAt{567, 182};
constexpr eng::Vec2 kCakeAt{563, 258};

// This table stacks low: the strip, the confetti and the result panel sit right above the dish,
// and stickers (at 4) draw above the result panel.
ServingScene::Style cakeStyle() {
    ServingScene::Style style;
    style.bannerToTop = false;
    style.plating = false;
    style.nextButtonX = 1068.f;
    style.centreShift = 0.f;
    style.subtitleSound = "sfx/menu1_step9";
    style.finishBackground = "gfx/SceneFinish/BGFinish1.jpg";
    style.stripZ = 1;
    style.confettiZ = 1;
    style.resultZ = 1;
    style.popupZ = 2;
    style.barsZ = 4;
    style.menuZ = 1;
    style.stickerLiftZ = 1;
    style.stickerRestZ = 0;
    return style;
}
}  // namespace

SceneMenu5FavoritEggCakeStep3::SceneMenu5FavoritEggCakeStep3() : ServingScene(cakeStyle()) {}

void SceneMenu5FavoritEggCakeStep3::buildDish() {
    plate_ = addSprite(kPlate, at(kPlateAt.x, kPlateAt.y));
    stickerTargets_.push_back(addSprite(kCake, at(kCakeAt.x, kCakeAt.y)));
}
