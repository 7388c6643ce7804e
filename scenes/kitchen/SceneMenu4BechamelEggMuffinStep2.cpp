/*
 * Halves two toasts as a small state machine: `phase` decides which draggable takes touches, and
 * the drop handlers move it on. buildScene() puts everything at its final spot and declares the
 * draggables; openScene() then pushes the pieces aside and slides them in. A whole toast dropped
 * on the board opens the knife phase. cut() either reopens the toast phase or, after the second
 * cut, sends the plate away, and resetPiring() opens the last phase while it is gone. `counter`
 * serves both cuts and placed halves, so it has to be zeroed between them.
 */
#include "scenes/kitchen/SceneMenu4BechamelEggMuffinStep2.h"

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Action.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

// Step 1 names its successor by string in nextSceneName(), so this class name and that string have
// to stay equal.
QUILLOWEN_REGISTER_SCENE(SceneMenu4BechamelEggMuffinStep2);

namespace {

using eng::Vec2;
using kitchen::call;
using kitchen::delay;
using kitchen::seq;
using kitchen::slideBy;

constexpr const char* kBackground = "gfx/BG.jpg";
constexpr const char* kBoard = "gfx/SceneMenu4BechamelEggMuffinStep2/Telenan.png";
constexpr const char* kPlateWithToast = "gfx/SceneMenu4BechamelEggMuffinStep2/PiringRoti1.png";
constexpr const char* kPlateForHalves = "gfx/SceneMenu4BechamelEggMuffinStep2/PiringRoti2.png";
constexpr const char* kWholeToast = "gfx/SceneMenu4BechamelEggMuffinStep2/RotiUtuh.png";
constexpr const char* kHalfBack = "gfx/SceneMenu4BechamelEggMuffinStep2/RotiPotong1.png";
constexpr const char* kHalfFront = "gfx/SceneMenu4BechamelEggMuffinStep2/RotiPotong2.png";
constexpr const char* kGuideLine = "gfx/SceneMenu4BechamelEggMuffinStep2/GarisBantu.png";
constexpr const char* kKnife = "gfx/SceneMenu4BechamelEggMuffinStep2/Pisau1.png";
constexpr const char* kKnifeHeld = "gfx/SceneMenu4BechamelEggMuffinStep2/Pisau2.png";

constexpr const char* kSubtitleSound = "sfx/menu4_step2";
constexpr const char* kCutSound = "sfx/potong_pisang";
constexpr const char* kMoveSound = "sfx/pindah";
constexpr const char* kIngredientSound = "sfx/bahan_masuk";
constexpr const char* kIngredientSound2 = "sfx/bahan_masuk2";

// Design positions (y without the vertical offset).
constexpr Vec2 kBoardAt{301, 204};
constexpr Vec2 kPlateAt{894, 212};
constexpr Vec2 kBoardPoint{398, 236};
constexpr std::array<Vec2, 2> kToastSpots{{{950, 279}, {839, 240}}};
constexpr std::array<Vec2, 2> kHalfWaits{{{115, 282}, {415, 282}}};
constexpr std::array<Vec2, 2> kHalfOnPlate{{{975, 279}, {800, 240}}};
constexpr Vec2 kHalfFrontAt{97, 244};
constexpr Vec2 kGuideLineAt{399, 240};
constexpr float kGuideLineTurn = -10.f, kGuideLineStretch = 1.25f;
constexpr float kCutWidth = 0.95f;
constexpr Vec2 kKnifeHome{623, 201};
constexpr float kKnifeHeldTurn = 5.f;

// Offsets from the final position, not positions: a negative one parks to the left, a positive one
// to the right. The board, for example, starts at x 301 - 850 = -549.
constexpr float kBoardParked = -850.f, kKnifeParked = 850.f, kPlateParked = 700.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kKnifeComesAfter = 1.0, kPlateComesAfter = 2.0;

constexpr double kToastMoves = 0.5;
// The knife goes to the line, slices down and goes home; the gap shows for half a second.
constexpr double kKnifeToLine = 0.5, kKnifeSlices = 0.5, kKnifeHomeSeconds = 0.5;
// Relative move along the slanted line, 35 right for 160 down. From the line's centre at (399,
// 240) the knife ends at (434, 80), before the vertical offset.
constexpr Vec2 kKnifeSlice{35, -160};
// Counted from the drop on the line. The gap opens at 1.0 s, when the knife has spent 0.5 s
// reaching the line and 0.5 s slicing, and closes at 1.5 s, just as kHalvesAfter swaps the whole
// toast for the halved one. A change to the knife's times has to be carried over here.
constexpr double kGapAfter = 1.0, kGapShows = 0.5;
constexpr double kHalvesAfter = 1.5, kHalfMoves = 0.5;
// Used twice: as the plate's pause between its two slides, and as the knife's wait before it
// leaves. For the knife it must not be shorter than its trip of 0.5 + 0.5 + 0.5 s, or two moves
// would pull at it together.
constexpr double kPlateReturnsAfter = 1.5;
constexpr double kBeforeLeaving = 1.0;

}  // namespace

std::string SceneMenu4BechamelEggMuffinStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu4BechamelEggMuffinStep2::buildScene() {
    soundsPlayedHere({kSubtitleSound, kCutSound, kMoveSound, kIngredientSound, kIngredientSound2});
    // No sprite shows these two when the scene is built; initWithFile() swaps them in later, for
    // the held knife and the returning plate.
    picturesShownLater({kKnifeHeld, kPlateForHalves});
    board_ = addSprite(kBoard, at(kBoardAt.x, kBoardAt.y));
    plate_ = addSprite(kPlateWithToast, at(kPlateAt.x, kPlateAt.y));

    // The whole toasts are drawn everywhere except under the stencil's sprites: a cut shows as a
    // gap across the toast.
    stencil_ = hold(eng::Node::create());
    // The stencil is still empty, so the inverted mask hides nothing yet; each cut() adds one gap
    // sprite to it. The whole toasts have to be children of this node for the gap to show on them.
    toastMask_ = hold(eng::ClippingNode::create(stencil_));
    toastMask_->setInverted(true);
    addChild(toastMask_);
    for (int k = 0; k < kToasts; ++k) {
        wholeToasts_[k] = eng::Sprite::create(kWholeToast);
        wholeToasts_[k]->setPosition(kitchen::tablePoint(kToastSpots, k, verticalOffset));
        toastMask_->addChild(wholeToasts_[k]);
    }
    for (int k = 0; k < kToasts; ++k) {
        // Both halves are built at the first waiting spot because kHalfFrontAt is a table position
        // that fits a back half standing there. openScene() moves the second one to its own spot,
        // and its front goes along as a child.
        halvedToasts_[k] = addSprite(kHalfBack, at(kHalfWaits[0].x, kHalfWaits[0].y));
        auto* front = eng::Sprite::create(kHalfFront);
        front->setPosition(at(kHalfFrontAt.x, kHalfFrontAt.y));
        CustomVar::addChildToParent(halvedToasts_[k], front);
        halvedToasts_[k]->setVisible(false);
    }
    guideLine_ = addSprite(kGuideLine, at(kGuideLineAt.x, kGuideLineAt.y));
    guideLine_->setRotation(kGuideLineTurn);
    guideLine_->setScaleY(kGuideLineStretch);
    guideLine_->setVisible(false);
    knife_ = addSprite(kKnife, at(kKnifeHome.x, kKnifeHome.y));
    declareDraggables();
}

void SceneMenu4BechamelEggMuffinStep2::openScene() {
    for (int k = 0; k < kToasts; ++k)
        halvedToasts_[k]->setPosition(kitchen::tablePoint(kHalfWaits, k, verticalOffset));
    // Each piece is pushed aside and slides back by the same amount with the sign turned, so it
    // ends exactly where buildScene() put it. The board moves from 0 to 1 s, the knife from 1 to 2
    // s, the plate from 2 to 3 s.
    board_->setPositionX(board_->getPositionX() + kBoardParked);
    board_->runAction(slideBy(-kBoardParked, kSlideSeconds));
    knife_->setPositionX(knife_->getPositionX() + kKnifeParked);
    knife_->runAction(seq({delay(kKnifeComesAfter), slideBy(-kKnifeParked, kSlideSeconds)}));
    plate_->setPositionX(plate_->getPositionX() + kPlateParked);
    plate_->runAction(seq({delay(kPlateComesAfter), slideBy(-kPlateParked, kSlideSeconds)}));
    for (eng::Sprite* toast : wholeToasts_) {
        // The toasts are children of the mask, not of the plate, so they need the plate's own
        // offset, delay and duration to seem to lie on it.
        toast->setPositionX(toast->getPositionX() + kPlateParked);
        toast->runAction(seq({delay(kPlateComesAfter), slideBy(-kPlateParked, kSlideSeconds)}));
    }
}

void SceneMenu4BechamelEggMuffinStep2::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({call([this] { bahanMasuk(); }), delay(1.0), call([this] { bahanMasuk(); }),
                   call([this] { subtitle(); })}));
}

// --- sounds and resets

void SceneMenu4BechamelEggMuffinStep2::subtitle() {
    GlobalVar::playEffect(kSubtitleSound);
}
void SceneMenu4BechamelEggMuffinStep2::sPotong() {
    GlobalVar::playEffect(kCutSound);
}
void SceneMenu4BechamelEggMuffinStep2::sPindah() {
    GlobalVar::playEffect(kMoveSound);
}
void SceneMenu4BechamelEggMuffinStep2::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}
void SceneMenu4BechamelEggMuffinStep2::bahanMasuk2() {
    GlobalVar::playEffect(kIngredientSound2);
}
void SceneMenu4BechamelEggMuffinStep2::resetPisau() {
    sPindah();
    knife_->initWithFile(kKnife);
}
void SceneMenu4BechamelEggMuffinStep2::resetPiring() {
    // Runs while the plate is parked, between its two slides, so the change of picture happens
    // away from the table. Opening phase 3 here rather than in cut() keeps the halves untouchable
    // until then, and the zeroed counter lets the plate take two of them.
    phase = 3;
    counter = 0;
    plate_->initWithFile(kPlateForHalves);
}

// --- what can be dragged

void SceneMenu4BechamelEggMuffinStep2::declareDraggables() {
    // A whole toast, from the plate onto the board; the mask over both toasts is what rises.
    for (int k = 0; k < kToasts; ++k) {
        drag::DraggableDef toast;
        toast.name = "whole toast " + std::to_string(k + 1);
        toast.node = wholeToasts_[k];
        toast.lifted = toastMask_;
        toast.lowers = true;
        toast.takesTouches = [this] { return phase == 1; };
        toast.targets = {drag::onto(board_, [this, k] { dropWholeToast(k); })};
        toast.miss = drag::Miss::returnHome(kToastMoves);
        toast.home = [this, k] { return kitchen::tablePoint(kToastSpots, k, verticalOffset); };
        drags().add(toast);
    }
    // The knife, onto the guide line over a toast lying on the board; it is taken whether or not a
    // toast is there, and shows the guide line while held.
    drag::DraggableDef knife;
    knife.name = "knife";
    knife.node = knife_;
    knife.pick.whileUnused = false;
    knife.lifts = false;
    knife.lowers = true;
    knife.takesTouches = [this] { return phase == 2; };
    knife.onTake = [this](eng::Vec2) {
        guideLine_->setVisible(true);
        guideLine_->setLocalZOrder(1);
        knife_->initWithFile(kKnifeHeld);
        knife_->setRotation(kKnifeHeldTurn);
        knife_->setLocalZOrder(1);
    };
    // Only a toast lying on the board can be cut, and only two toasts are there to cut.
    knife.targets = {drag::onto(
        guideLine_, [this] { cut(); }, [this] { return boardToast != -1 && counter < kToasts; })};
    // A missed knife stays where it was let go, so that sendKnifeHome() can move and turn it back
    // from there and change its picture on arrival.
    knife.miss = drag::Miss::stay();
    knife.onMiss = [this] { sendKnifeHome(); };
    drags().add(knife);
    // A halved toast, onto the plate.
    for (int k = 0; k < kToasts; ++k) {
        drag::DraggableDef half;
        half.name = "halved toast " + std::to_string(k + 1);
        half.node = halvedToasts_[k];
        half.pick.whileShown = true;
        half.takesTouches = [this] { return phase == 3; };
        half.usedOnDrop = true;
        half.targets = {drag::onto(
            plate_, [this, k] { dropHalvedToast(k); }, [this] { return counter < kToasts; })};
        half.miss = drag::Miss::returnHome(kHalfMoves);
        half.home = [this, k] { return kitchen::tablePoint(kHalfWaits, k, verticalOffset); };
        drags().add(half);
    }
}

void SceneMenu4BechamelEggMuffinStep2::dropWholeToast(int k) {
    wholeToasts_[k]->runAction(eng::MoveTo::create(kToastMoves, at(kBoardPoint.x, kBoardPoint.y)));
    // cut() reads this index to know which toast to halve. Phase 2 also closes the other whole
    // toast to touches, so the board holds one toast at a time.
    boardToast = k;
    phase = 2;
}

void SceneMenu4BechamelEggMuffinStep2::sendKnifeHome() {
    knife_->runAction(
        seq({eng::Spawn::create({eng::MoveTo::create(kKnifeHomeSeconds, at(kKnifeHome.x, kKnifeHome.y)),
                                 eng::RotateTo::create(kKnifeHomeSeconds, 0.f)}),
             call([this] { resetPisau(); })}));
}

void SceneMenu4BechamelEggMuffinStep2::cut() {
    // Counted first, because the half's index and the choice between another toast and the plate's
    // return both depend on the new value.
    ++counter;
    freeze();
    guideLine_->setVisible(false);
    knife_->runAction(
        seq({eng::Spawn::create({eng::MoveTo::create(kKnifeToLine, guideLine_->getPosition()),
                                 eng::RotateTo::create(kKnifeToLine, 0.f)}),
             eng::MoveBy::create(kKnifeSlices, kKnifeSlice), call([this] { sPotong(); }),
             eng::Spawn::create({eng::MoveTo::create(kKnifeHomeSeconds, at(kKnifeHome.x, kKnifeHome.y)),
                                 eng::RotateTo::create(kKnifeHomeSeconds, 0.f)}),
             call([this] { resetPisau(); })}));

    // The gap borrows the guide line's texture, place and turn, so the toast opens exactly where
    // the line was. It begins hidden, since a visible stencil sprite would cut the toast before
    // the knife arrives.
    auto* gap = eng::Sprite::createWithTexture(guideLine_->getTexture());
    gap->setPosition(guideLine_->getPosition());
    gap->setRotation(kGuideLineTurn);
    gap->setScale(kCutWidth, kGuideLineStretch);
    stencil_->addChild(gap);
    gap->runAction(seq(
        {eng::Hide::create(), delay(kGapAfter), eng::Show::create(), delay(kGapShows), eng::Hide::create()}));

    eng::Sprite* toast = wholeToasts_[boardToast];
    // Marks the toast as used before phase 1 opens the whole toasts to touches again.
    toast->setTag(kitchen::kUsedTag);
    toast->runAction(seq({delay(kHalvesAfter), eng::Hide::create()}));
    boardToast = -1;

    // The halves wait in cutting order, whichever toast was cut.
    const int h = counter - 1;
    eng::Sprite* half = halvedToasts_[h];
    half->setPosition(toast->getPosition());
    // The thaw hangs on the end of this move, so touches stay frozen for 1.5 + 0.5 = 2 s after the
    // drop, although `phase` may already have changed.
    half->runAction(seq({delay(kHalvesAfter), eng::Show::create(), call([this] { bahanMasuk2(); }),
                         eng::MoveTo::create(kHalfMoves, kitchen::tablePoint(kHalfWaits, h, verticalOffset)),
                         call([this] { unfreeze(); })}));

    // After the first cut the other toast is still on the plate, so phase 1 comes back and the
    // plate and knife stay.
    if (counter == 1) {
        phase = 1;
        return;
    }
    // After the second cut the plate is away at 1 s, changes at 2.5 s and is back at 3.5 s. Its
    // two slides cancel out, so it returns to the same spot.
    plate_->runAction(
        seq({slideBy(kPlateParked, kSlideSeconds), delay(kPlateReturnsAfter), call([this] { resetPiring(); }),
             call([this] { bahanMasuk(); }), slideBy(-kPlateParked, kSlideSeconds)}));
    // Runs beside the knife action started above: its delay ends as that one brings the knife
    // home, and only then does the knife slide off.
    knife_->runAction(seq(
        {delay(kPlateReturnsAfter), call([this] { bahanMasuk(); }), slideBy(kKnifeParked, kSlideSeconds)}));
}

void SceneMenu4BechamelEggMuffinStep2::dropHalvedToast(int k) {
    // Spots fill in drop order, not by toast: if the second half is dropped first, it takes place
    // 0 at (975, 279) and the other one place 1.
    const int place = counter++;
    halvedToasts_[k]->runAction(
        seq({eng::MoveTo::create(kHalfMoves, kitchen::tablePoint(kHalfOnPlate, place, verticalOffset)),
             call([this] { sPindah(); })}));
    if (counter < kToasts) return;
    nextScene = kToNextStep;
    runAction(seq({delay(kBeforeLeaving), call([this] { playClosing(); })}));
}
