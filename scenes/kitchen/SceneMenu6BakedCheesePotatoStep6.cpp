/*
 * Lays out a table on which potatoes move from a tray to a plate, and leaves the play itself to
 * ServingScene. The constructor hands the base class a Style with this dish's settings, and
 * buildDish fills the inherited trayParts_, portions_ and plate_. One index ties together a
 * portion's tray slot, landing place and shadow, so the two slot tables must keep the same order.
 */
#include "scenes/kitchen/SceneMenu6BakedCheesePotatoStep6.h"

#include "scenes/common/SceneRegistry.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu6BakedCheesePotatoStep6);

namespace {
const char* const kTrayBack = "gfx/SceneMenu6BakedCheesePotatoStep4/LoyangBelakang.png";
const char* const kTrayFront = "gfx/SceneMenu6BakedCheesePotatoStep4/LoyangDepan.png";
const char* const kPotato = "gfx/SceneMenu6BakedCheesePotatoStep6/Kentang.png";
const char* const kPlate = "gfx/SceneMenu6BakedCheesePotatoStep6/Piring.png";
const char* const kShadow = "gfx/SceneMenu6BakedCheesePotatoStep6/KentangBayangan.png";

constexpr eng::Vec2 kTrayBackAt{277, 227};
constexpr eng::Vec2 kTrayFrontAt{277, 100};
// The potatoes take z orders counting up from 0, so with four slots the last gets 3 and the tray's
// front edge still covers it.
constexpr int kTrayFrontZ = 4;
constexpr eng::Vec2 kTraySlot[4] = {{166, 300}, {378, 300}, {166, 175}, {378, 175}};
constexpr eng::Vec2 kPlateAt{918, 212};
constexpr eng::Vec2 kPlateSlot[4] = {{810, 354}, {1027, 354}, {810, 224}, {1027, 224}};
constexpr float kShadowDrop = 75.f;

ServingScene::Style potatoStyle() {
    ServingScene::Style style;
    style.bannerToTop = false;
    style.nextButtonX = 1080.f;
    style.centreShift = -350.f;
    style.subtitleSound = "sfx/menu6_step11";
    style.finishBackground = "gfx/SceneFinish/BGFinish2.jpg";
    return style;
}
}  // namespace

SceneMenu6BakedCheesePotatoStep6::SceneMenu6BakedCheesePotatoStep6() : ServingScene(potatoStyle()) {}

void SceneMenu6BakedCheesePotatoStep6::buildDish() {
    trayParts_.push_back(addSprite(kTrayBack, at(kTrayBackAt.x, kTrayBackAt.y)));
    trayParts_.push_back(addSprite(kTrayFront, at(kTrayFrontAt.x, kTrayFrontAt.y), kTrayFrontZ));
    portions_.resize(kPortions);
    for (int n = 0; n < kPortions; ++n) {
        Portion& potato = portions_[static_cast<std::size_t>(n)];
        potato.traySlot = at(kTraySlot[n].x, kTraySlot[n].y);
        potato.onTray = addSprite(kPotato, potato.traySlot, n);
        // One sprite serves both places: the potato that leaves the tray is the one that ends up
        // on the plate.
        potato.onPlate = potato.onTray;
        potato.landing = at(kPlateSlot[n].x, kPlateSlot[n].y);
    }
    plate_ = addSprite(kPlate, at(kPlateAt.x, kPlateAt.y));
    for (int n = 0; n < kPortions; ++n) {
        Portion& potato = portions_[static_cast<std::size_t>(n)];
        // Added after the plate so that it draws on top of it. A potato landing at y 354 has its
        // shadow at 279.
        potato.shadow = addSprite(kShadow, at(kPlateSlot[n].x, kPlateSlot[n].y - kShadowDrop));
        potato.shadow->setVisible(false);
    }
}
