/*
 * Runs a toaster step: bread is dragged into two slots, a lever toasts it, and the toasts are
 * dragged onto a plate. `phase` carries the order: the last dropSlice() turns 1 into 2,
 * pressLever() ends by calling step3Masuk(), which sets 3, and the last dropToast() leaves for the
 * next scene. `counter` counts the drops in phases 1 and 3 and picks the slot or plate spot to
 * fill. A dragged sprite hides at the end of its flight and another sprite appears near that point
 * to finish the move, so the timings of the two must match.
 */
#include "scenes/kitchen/SceneMenu4BechamelEggMuffinStep1.h"

#include "app/GlobalVar.h"
#include "engine/Action.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu4BechamelEggMuffinStep1);

namespace {

using eng::Vec2;
using kitchen::call;
using kitchen::delay;
using kitchen::seq;
using kitchen::slideBy;

constexpr const char* kBackground = "gfx/BG.jpg";
constexpr const char* kToasterBack = "gfx/SceneMenu4BechamelEggMuffinStep1/PangganganRotiBelakang.png";
constexpr const char* kToasterMiddle = "gfx/SceneMenu4BechamelEggMuffinStep1/PangganganRotiTengah.png";
constexpr const char* kToasterFront = "gfx/SceneMenu4BechamelEggMuffinStep1/PangganganRotiDepan.png";
constexpr const char* kLever = "gfx/SceneMenu4BechamelEggMuffinStep1/PangganganRotiButton.png";
constexpr const char* kHintArrow = "gfx/SceneMenu4BechamelEggMuffinStep1/Petunjuk.png";
constexpr const char* kSlotBread = "gfx/SceneMenu4BechamelEggMuffinStep1/Roti1B.png";
constexpr const char* kSlotToast = "gfx/SceneMenu4BechamelEggMuffinStep1/Roti2B.png";
constexpr const char* kPlateWithBread = "gfx/SceneMenu4BechamelEggMuffinStep1/PiringRoti1.png";
constexpr const char* kPlateForToast = "gfx/SceneMenu4BechamelEggMuffinStep1/PiringRoti2.png";
constexpr const char* kPlateBread = "gfx/SceneMenu4BechamelEggMuffinStep1/Roti1A.png";
constexpr const char* kPlateToast = "gfx/SceneMenu4BechamelEggMuffinStep1/Roti2A.png";

constexpr const char* kBellSound = "sfx/bell3";
constexpr const char* kTitleSound = "sfx/title_menu4";
constexpr const char* kSubtitleSound = "sfx/menu4_step1";
constexpr const char* kOvenBellSound = "sfx/bel_oven";
constexpr const char* kMoveSound = "sfx/pindah";
constexpr const char* kIngredientSound = "sfx/bahan_masuk";
constexpr const char* kLeverSound = "sfx/klek";

// Design positions (y without the vertical offset).
constexpr Vec2 kToasterBackAt{284, 139};
constexpr Vec2 kToasterMiddleAt{282, 134};
constexpr Vec2 kToasterFrontAt{279, 108};
constexpr Vec2 kLeverAt{478, 171};
constexpr Vec2 kHintArrowAt{490, 270};
constexpr Vec2 kPlateAt{894, 212};
// Slot 0 is the back slot, slot 1 the front one.
constexpr std::array<Vec2, 2> kToasterSlots{{{343, 281}, {260, 217}}};
constexpr std::array<Vec2, 2> kPlateSpots{{{950, 279}, {839, 240}}};

constexpr float kPlateParked = 700.f;
constexpr float kToasterLeaves = -700.f;
constexpr double kSlideSeconds = 1.0;

// A slice dropped on the toaster floats over its slot, tilts and slips in.
constexpr float kSliceOverSlot = 150.f, kBreadAboveSlot = 100.f;
constexpr float kSliceTilt = -15.f;
// Together these last 1.0 s, the same as `kHintAfter`, so the arrow appears as the last bread
// comes to rest, and the lever cannot pull the bread down while it is still slipping in.
constexpr double kSliceToSlot = 0.5, kBreadSlipsIn = 0.5;

// The hint arrow bobs over the lever once it may be pressed.
constexpr double kHintAfter = 1.0, kHintBob = 0.5;
constexpr float kHintDip = 50.f;

// The lever goes down, the bread toasts for 4 s, the lever snaps up and the toast pops.
constexpr float kLeverTravel = 100.f;
constexpr double kLeverDown = 0.25, kToastSeconds = 4.0, kLeverUp = 0.1;
constexpr float kPopHeight = 125.f;
constexpr double kPopSeconds = 0.2;

// A toast is lifted out of its slot before it can be carried.
constexpr float kToastLift = 100.f, kToastOverSpot = 75.f, kSliceAboveSpot = 100.f;
constexpr float kToastTilt = 15.f;
constexpr double kToastLiftSeconds = 0.5, kToastToSpot = 0.5, kSliceSettles = 0.5;

// Equals `kToastToSpot` plus `kSliceSettles`, so the plate does not leave before the last toast
// has landed on it.
constexpr double kBeforeLeaving = 1.0;

}  // namespace

std::string SceneMenu4BechamelEggMuffinStep1::backgroundPicture() const {
    return kBackground;
}

void SceneMenu4BechamelEggMuffinStep1::buildScene() {
    soundsPlayedHere(
        {kBellSound, kTitleSound, kSubtitleSound, kOvenBellSound, kMoveSound, kIngredientSound, kLeverSound});
    // No sprite built here uses these two pictures; step3Masuk() puts them on the plate and its
    // slices later.
    picturesShownLater({kPlateForToast, kPlateToast});
    for (int k = 0; k < kSlices; ++k) {
        toasterSlots[k] = kitchen::tablePoint(kToasterSlots, k, verticalOffset);
        plateSpots[k] = kitchen::tablePoint(kPlateSpots, k, verticalOffset);
    }
    toasterBack_ = addSprite(kToasterBack, at(kToasterBackAt.x, kToasterBackAt.y));
    // The back slot's toast and bread sit behind the toaster's middle, the front slot's behind its
    // front; the toast lies under the bread that fades off it.
    slotToasts_[0] = addSprite(kSlotToast, toasterSlots[0]);
    slotBreads_[0] = addSprite(kSlotBread, toasterSlots[0]);
    toasterMiddle_ = addSprite(kToasterMiddle, at(kToasterMiddleAt.x, kToasterMiddleAt.y));
    slotToasts_[1] = addSprite(kSlotToast, toasterSlots[1]);
    slotBreads_[1] = addSprite(kSlotBread, toasterSlots[1]);
    toasterFront_ = addSprite(kToasterFront, at(kToasterFrontAt.x, kToasterFrontAt.y));
    // The slots look empty until dropSlice() shows a bread; the toasts stay hidden until the lever
    // is pressed.
    for (int k = 0; k < kSlices; ++k) {
        slotToasts_[k]->setVisible(false);
        slotBreads_[k]->setVisible(false);
    }
    lever_ = addSprite(kLever, at(kLeverAt.x, kLeverAt.y));
    hintArrow_ = addSprite(kHintArrow, at(kHintArrowAt.x, kHintArrowAt.y));
    hintArrow_->setVisible(false);
    plate_ = addSprite(kPlateWithBread, at(kPlateAt.x, kPlateAt.y));
    for (int k = 0; k < kSlices; ++k) plateSlices_[k] = addSprite(kPlateBread, plateSpots[k]);
    declareDraggables();
}

void SceneMenu4BechamelEggMuffinStep1::openScene() {
    plate_->setPositionX(plate_->getPositionX() + kPlateParked);
    plate_->runAction(slideBy(-kPlateParked, kSlideSeconds));
    // The slices are separate sprites, not children of the plate, so they need the same shift and
    // slide to travel with it.
    for (eng::Sprite* slice : plateSlices_) {
        slice->setPositionX(slice->getPositionX() + kPlateParked);
        slice->runAction(slideBy(-kPlateParked, kSlideSeconds));
    }
    phase = 1;
}

void SceneMenu4BechamelEggMuffinStep1::afterOpening() {
    StepScene::afterOpening();
    // The delays add up: after the ingredient sound the bell rings at 0.3 s, the title follows at
    // 1.0 s and the instruction at 3.1 s.
    runAction(seq({call([this] { bahanMasuk(); }), delay(0.3), call([this] { lonceng(); }), delay(0.7),
                   call([this] { title(); }), delay(2.1), call([this] { subtitle(); })}));
}

// --- sounds

void SceneMenu4BechamelEggMuffinStep1::lonceng() {
    GlobalVar::playEffect(kBellSound);
}
void SceneMenu4BechamelEggMuffinStep1::title() {
    GlobalVar::playEffect(kTitleSound);
}
void SceneMenu4BechamelEggMuffinStep1::subtitle() {
    GlobalVar::playEffect(kSubtitleSound);
}
void SceneMenu4BechamelEggMuffinStep1::sBel() {
    GlobalVar::playEffect(kOvenBellSound);
}
void SceneMenu4BechamelEggMuffinStep1::sPindah() {
    GlobalVar::playEffect(kMoveSound);
}
void SceneMenu4BechamelEggMuffinStep1::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}

// Reuses the plate and slices of phase 1 with new pictures instead of adding sprites. dropSlice()
// left the plate 700 to the right, so the slide brings it back to its place; it also hid the
// slices, which wait for dropToast() to show them.
void SceneMenu4BechamelEggMuffinStep1::step3Masuk() {
    phase = 3;
    // dropSlice() left this at `kSlices`; without the reset the plate would accept no toast.
    counter = 0;
    bahanMasuk();
    plate_->initWithFile(kPlateForToast);
    plate_->runAction(slideBy(-kPlateParked, kSlideSeconds));
    for (int k = 0; k < kSlices; ++k) {
        plateSlices_[k]->initWithFile(kPlateToast);
        // Undoes the -15 degree tilt the slice got on its way to the toaster.
        plateSlices_[k]->setRotation(0.f);
        plateSlices_[k]->setPosition(plateSpots[k]);
    }
}

// --- touches

void SceneMenu4BechamelEggMuffinStep1::declareDraggables() {
    // Slices of bread into the toaster: the slots fill in order, whichever slice comes first.
    for (int k = 0; k < kSlices; ++k) {
        drag::DraggableDef slice;
        slice.name = "bread slice " + std::to_string(k + 1);
        slice.node = plateSlices_[k];
        slice.pick.whileUnused = false;
        // dropSlice() hides a slice once it is over its slot, and a hidden slice must not be
        // picked up again.
        slice.pick.whileShown = true;
        slice.lifts = false;
        slice.takesTouches = [this] { return phase == 1; };
        // The condition on `counter` keeps it a valid slot index for dropSlice().
        slice.targets = {drag::onto(
            toasterBack_, [this, k] { dropSlice(k); }, [this] { return counter < kSlices; })};
        slice.home = [this, k] { return plateSpots[k]; };
        drags().add(slice);
    }
    // Toasts out of the toaster onto the plate: the first touch only lifts a toast out of its slot.
    for (int k = 0; k < kSlices; ++k) {
        drag::DraggableDef toast;
        toast.name = "toast " + std::to_string(k + 1);
        toast.node = slotToasts_[k];
        toast.pick.whileShown = true;
        toast.takesTouches = [this] { return phase == 3; };
        toast.prepares = [this, k] {
            eng::Sprite* lifted = slotToasts_[k];
            lifted->setTag(kitchen::kUsedTag);
            lifted->runAction(eng::MoveBy::create(kToastLiftSeconds, {0, kToastLift}));
        };
        toast.targets = {drag::onto(
            plate_, [this, k] { dropToast(k); }, [this] { return counter < kSlices; })};
        // Home lies 100 above the slot, where the lift in `prepares` leaves the toast.
        toast.home = [this, k] { return toasterSlots[k] + Vec2(0, kToastLift); };
        drags().add(toast);
    }
    // The lever works only while the arrow points at it, so only once.
    drag::TapDef lever;
    lever.name = "lever";
    lever.node = lever_;
    // Phase 2 starts one second before the arrow shows, so visibility is what holds the lever back
    // during that second. pressLever() hides the arrow and stops its actions, so neither arrow
    // test passes again.
    lever.takesTouches = [this] {
        return phase == 2 && hintArrow_->isVisible() && !kitchen::isIdle(hintArrow_);
    };
    lever.onTap = [this] { pressLever(); };
    drags().addTap(lever);
}

// `taken` is the dragged slice, k the slot it fills. If slice 1 is dropped first, k is 0 and the
// slot (343, 281): the slice flies to (343, 431) and hides at 0.5 s, when the slot's bread appears
// at (343, 381) and sinks 100 to rest at 1.0 s. Heights leave out the vertical offset.
void SceneMenu4BechamelEggMuffinStep1::dropSlice(int taken) {
    eng::Sprite* slice = plateSlices_[taken];
    // Slots fill in order, whichever slice comes first.
    const int k = counter++;
    const Vec2 slot = toasterSlots[k];
    slice->runAction(
        seq({eng::Spawn::create({eng::RotateBy::create(kSliceToSlot, kSliceTilt),
                                 eng::MoveTo::create(kSliceToSlot, slot + Vec2(0, kSliceOverSlot))}),
             eng::Hide::create()}));
    eng::Sprite* bread = slotBreads_[k];
    bread->setPosition(slot + Vec2(0, kBreadAboveSlot));
    bread->runAction(
        seq({delay(kSliceToSlot), eng::Show::create(),
             eng::MoveBy::create(kBreadSlipsIn, {0, -kBreadAboveSlot}), call([this] { sPindah(); })}));
    if (counter < kSlices) return;

    bahanMasuk();
    plate_->runAction(slideBy(kPlateParked, kSlideSeconds));
    phase = 2;
    // Two actions run side by side: this one reveals the arrow after a second, while the bob below
    // starts at once, still unseen. The bob's zero-length move puts the arrow back up in one jump,
    // so each dip starts from the same height.
    hintArrow_->runAction(seq({eng::Hide::create(), delay(kHintAfter), eng::Show::create()}));
    hintArrow_->runAction(eng::RepeatForever::create(
        seq({eng::MoveBy::create(kHintBob, {0, -kHintDip}), eng::MoveBy::create(0, {0, kHintDip})})));
}

// The sequences share one clock: everything goes down until 0.25 s and toasts until 4.25 s, when
// the bell rings and the lever and toasts start back up. step3Masuk() follows at 4.35 s, once the
// lever is up.
void SceneMenu4BechamelEggMuffinStep1::pressLever() {
    GlobalVar::playEffect(kLeverSound);
    hintArrow_->stopAllActions();
    hintArrow_->setVisible(false);
    lever_->runAction(seq({eng::MoveBy::create(kLeverDown, {0, -kLeverTravel}), delay(kToastSeconds),
                           call([this] { sBel(); }), eng::MoveBy::create(kLeverUp, {0, kLeverTravel}),
                           call([this] { step3Masuk(); })}));
    for (int k = 0; k < kSlices; ++k) {
        slotBreads_[k]->runAction(seq({eng::MoveBy::create(kLeverDown, {0, -kLeverTravel}),
                                       eng::FadeOut::create(kToastSeconds), eng::Hide::create()}));
        // The toast lies under the bread, so it can be shown at once; it comes into view as the
        // bread fades.
        slotToasts_[k]->setVisible(true);
        // The 100 down and 100 up cancel out, so the toast ends at its slot's position, which its
        // `home` is measured from.
        slotToasts_[k]->runAction(
            seq({eng::MoveBy::create(kLeverDown, {0, -kLeverTravel}), delay(kToastSeconds),
                 eng::JumpBy::create(kPopSeconds, {0, kLeverTravel}, kPopHeight, 1)}));
    }
}

// Works like dropSlice() in the other direction. With toast 1 dropped first, k is 0 and the spot
// (950, 279): the toast flies to (950, 354) and hides at 0.5 s, then plate slice 0 appears at
// (950, 379) and settles by 1.0 s.
void SceneMenu4BechamelEggMuffinStep1::dropToast(int taken) {
    eng::Sprite* toast = slotToasts_[taken];
    // Plate spots fill in order, whichever toast comes first.
    const int k = counter++;
    const Vec2 spot = plateSpots[k];
    toast->runAction(
        seq({eng::Spawn::create({eng::RotateBy::create(kToastToSpot, kToastTilt),
                                 eng::MoveTo::create(kToastToSpot, spot + Vec2(0, kToastOverSpot))}),
             eng::Hide::create()}));
    eng::Sprite* slice = plateSlices_[k];
    slice->setPosition(spot + Vec2(0, kSliceAboveSpot));
    slice->runAction(
        seq({delay(kToastToSpot), eng::Show::create(),
             eng::MoveBy::create(kSliceSettles, {0, -kSliceAboveSpot}), call([this] { sPindah(); })}));
    if (counter < kSlices) return;

    freeze();
    bahanMasuk();
    nextScene = kToNextStep;
    for (eng::Node* n : {static_cast<eng::Node*>(toasterBack_), static_cast<eng::Node*>(lever_),
                         static_cast<eng::Node*>(toasterFront_), static_cast<eng::Node*>(toasterMiddle_)})
        n->runAction(slideBy(kToasterLeaves, kSlideSeconds));
    // The plate waits out the toaster's one-second slide, then leaves itself, so the closing
    // starts 2.0 s after the last drop.
    plate_->runAction(seq({delay(kBeforeLeaving), call([this] { bahanMasuk(); }),
                           slideBy(kPlateParked, kSlideSeconds), call([this] { playClosing(); })}));
    // Same delay and distance as the plate, so the toasts appear to ride on it.
    for (eng::Sprite* s : plateSlices_)
        s->runAction(seq({delay(kBeforeLeaving), slideBy(kPlateParked, kSlideSeconds)}));
}
