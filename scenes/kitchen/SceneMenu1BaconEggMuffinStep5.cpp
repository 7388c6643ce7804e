/*
 * Lays out the serving table for one recipe: a baking tray holding four cups, and a plate with a
 * hidden shadow and a hidden plated picture for each cup. The recipe number is read once from
 * `CustomVar::callerScene` and passed through the private constructor, which uses it for the base
 * scene's style and keeps it in `recipe_` for the pictures. `buildDish` then fills `trayParts_`,
 * `portions_` and `plate_`, with one index tying a cup's tray place, colour and plate place
 * together.
 */
#include "scenes/kitchen/SceneMenu1BaconEggMuffinStep5.h"

#include "app/CustomVar.h"
#include "scenes/common/Numbered.h"
#include "scenes/common/SceneRegistry.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu1BaconEggMuffinStep5);

namespace {
const char* const kTrayBack = "gfx/LoyangBelakang.png";
const char* const kTrayMiddleLip = "gfx/LoyangDepan2.png";
const char* const kTrayFrontLip = "gfx/LoyangDepan1.png";
const char* const kShadow = "gfx/SceneMenu1BaconEggMuffinStep5/PaperCupBayangan.png";
const char* const kTrayCup[2] = {"gfx/SceneMenu1BaconEggMuffinStep5/PaperCupLoyangMenu%dBiru.png",
                                 "gfx/SceneMenu1BaconEggMuffinStep5/PaperCupLoyangMenu%dUngu.png"};
const char* const kPlatedCup[2] = {"gfx/SceneMenu1BaconEggMuffinStep5/PaperCupPiringMenu%dBiru.png",
                                   "gfx/SceneMenu1BaconEggMuffinStep5/PaperCupPiringMenu%dUngu.png"};
const char* const kPlate = "gfx/SceneMenu1BaconEggMuffinStep5/Piring%d.png";

constexpr eng::Vec2 kTrayBackAt{308, 226};
constexpr eng::Vec2 kTrayMiddleLipAt{308, 187};
constexpr eng::Vec2 kTrayFrontLipAt{308, 111};
// Index n means the same cup here, in `kCupColour` and in `kPlateSlot`, so the three tables must
// keep one order. The sides swap: cup 0 stands on the right of the tray but goes to the left of
// the plate.
constexpr eng::Vec2 kTrayCupAt[4] = {{433, 350}, {187, 350}, {433, 198}, {187, 198}};
// Cups 0 and 3 are blue, 1 and 2 purple.
constexpr int kCupColour[4] = {0, 1, 1, 0};
constexpr eng::Vec2 kPlateAt{932, 204};
constexpr eng::Vec2 kPlateSlot[4] = {{815, 265}, {1020, 265}, {815, 141}, {1020, 141}};
constexpr float kPlatedRise = 66.f;
constexpr float kTallCupRise = 70.f;  // the cups of recipes 2 and 4 sit a little higher

std::string subtitleFor(int recipe) {
    switch (recipe) {
        case 1:
        case 4:
            return "sfx/menu1_step8";
        case 2:
            return "sfx/menu2_step4";
        case 3:
            return "sfx/menu3_step5";
        case 7:
        case 8:
            return "sfx/menu6_step11";
        default:
            return {};
    }
}
}  // namespace

SceneMenu1BaconEggMuffinStep5::SceneMenu1BaconEggMuffinStep5()
    : SceneMenu1BaconEggMuffinStep5(CustomVar::callerScene) {}

SceneMenu1BaconEggMuffinStep5::SceneMenu1BaconEggMuffinStep5(int recipe)
    : ServingScene([recipe] {
          // Uses the parameter because the base is constructed before `recipe_`, which has no
          // value yet at this point.
          Style style;
          style.subtitleSound = subtitleFor(recipe);
          // Recipes 7 and 8 share the finish pictures of 3 and 4 (7 - 4 = 3).
          style.finishBackground =
              numbered("gfx/SceneFinish/BGFinish%d.jpg", recipe <= 4 ? recipe : recipe - 4);
          return style;
      }()),
      recipe_(recipe) {}

void SceneMenu1BaconEggMuffinStep5::buildDish() {
    trayParts_.push_back(addSprite(kTrayBack, at(kTrayBackAt.x, kTrayBackAt.y)));
    // Sized first, since `addTrayCup` writes to its entries by index.
    portions_.resize(kPortions);
    auto addTrayCup = [this](int n) {
        const eng::Vec2 slot = at(kTrayCupAt[n].x, kTrayCupAt[n].y);
        portions_[static_cast<std::size_t>(n)].onTray =
            addSprite(numbered(kTrayCup[kCupColour[n]], recipe_), slot);
        portions_[static_cast<std::size_t>(n)].traySlot = slot;
    };
    // Order of adding is drawing order: the two far cups go in before the middle lip and the two
    // near ones before the front lip, so each lip covers the feet of the row behind it.
    addTrayCup(0);
    addTrayCup(1);
    trayParts_.push_back(addSprite(kTrayMiddleLip, at(kTrayMiddleLipAt.x, kTrayMiddleLipAt.y)));
    addTrayCup(2);
    addTrayCup(3);
    trayParts_.push_back(addSprite(kTrayFrontLip, at(kTrayFrontLipAt.x, kTrayFrontLipAt.y)));

    // Plates are shared differently from backgrounds: recipes 7 and 8 take plates 1 and 2.
    plate_ = addSprite(numbered(kPlate, recipe_ <= 4 ? recipe_ : recipe_ - 6), at(kPlateAt.x, kPlateAt.y));
    // For cup 0 (slot height 265) the landing point is 335 in recipes 2 and 4 and 331 in the
    // others; the plated picture is placed at 331 in both cases.
    const float landingRise = recipe_ == 2 || recipe_ == 4 ? kTallCupRise : kPlatedRise;
    for (int n = 0; n < kPortions; ++n) {
        Portion& portion = portions_[static_cast<std::size_t>(n)];
        portion.shadow = addSprite(kShadow, at(kPlateSlot[n].x, kPlateSlot[n].y));
        portion.shadow->setVisible(false);
        portion.onPlate = addSprite(numbered(kPlatedCup[kCupColour[n]], recipe_),
                                    at(kPlateSlot[n].x, kPlateSlot[n].y + kPlatedRise));
        portion.onPlate->setVisible(false);
        portion.landing = at(kPlateSlot[n].x, kPlateSlot[n].y + landingRise);
    }
}
