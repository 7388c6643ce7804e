/*
 * Runs the last hands-on part of the recipe in three phases: paper cups go into the tray, toast
 * goes into the cups, and the bowl pours bechamel over the toast. The tray slides in at the
 * opening, while the other pieces are parked off to the right and brought in by the method that
 * starts their phase. Touches are gated by `phase`, and `counter` counts first the toasts, then
 * the pours. Dropped pieces are animated and then replaced by pictures that belong to the tray.
 * Most steps are joined by matching delays rather than by callbacks, so durations must be changed
 * together.
 */
#include "scenes/kitchen/SceneMenu4BechamelEggMuffinStep4.h"

#include <initializer_list>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/CupStacks.h"
#include "scenes/kitchen/KitchenHelpers.h"

// Step 3 gives its successor as a string holding this class name, so renaming the class means
// changing that string too.
QUILLOWEN_REGISTER_SCENE(SceneMenu4BechamelEggMuffinStep4);

namespace {

using eng::Vec2;
using kitchen::call;
using kitchen::delay;
using kitchen::seq;
using kitchen::slideBy;

// A macro rather than a constant, because only string literals are joined at compile time; each
// path below becomes one whole literal.
#define STEP4_DIR "gfx/SceneMenu4BechamelEggMuffinStep4/"
constexpr const char* kBackground = "gfx/BG.jpg";
constexpr const char* kTrayToastBack = STEP4_DIR "RotiLoyangBelakang.png";
constexpr const char* kTrayBechamel = STEP4_DIR "AdonanLoyang.png";
constexpr const char* kTrayToastFront = STEP4_DIR "RotiLoyangDepan.png";
constexpr const char* kTrayCupPurpleBack = STEP4_DIR "PaperCupLoyangUnguBelakang.png";
constexpr const char* kTrayCupPurpleFront = STEP4_DIR "PaperCupLoyangUnguDepan.png";
constexpr const char* kTrayCupBlueBack = STEP4_DIR "PaperCupLoyangBiruBelakang.png";
constexpr const char* kTrayCupBlueFront = STEP4_DIR "PaperCupLoyangBiruDepan.png";
constexpr const char* kToastPlate = STEP4_DIR "RotiPiring.png";
constexpr const char* kToastA = STEP4_DIR "Roti1.png";
constexpr const char* kToastB = STEP4_DIR "Roti2.png";
constexpr const char* kBowlShadow = STEP4_DIR "MangkokBayangan.png";
constexpr const char* kBowl = STEP4_DIR "MangkokBelakang.png";
constexpr const char* kBowlBechamel = STEP4_DIR "AdonanMangkok.png";
constexpr const char* kBowlFront = STEP4_DIR "MangkokDepan.png";
constexpr const char* kPourSheet = STEP4_DIR "AdonanTuangSprite.png";
constexpr const char* kStackFolder = STEP4_DIR;  // the cup stacks' pictures
#undef STEP4_DIR

constexpr const char* kSubtitleSound = "sfx/menu1_step4";
constexpr const char* kToastVoice = "sfx/menu4_step5";
constexpr const char* kPourVoice = "sfx/menu4_step6";
constexpr const char* kIngredientSound = "sfx/bahan_masuk";
constexpr const char* kFallSound = "sfx/jatuh";
constexpr const char* kPourSound = "sfx/tuang_adonan";

constexpr int kRecipe = 4;

using TrayCup = SceneMenu4BechamelEggMuffinStep4::TrayCup;
// The toast and the bechamel come between the back and the front of the cup, so the front hides
// their lower edge. They have one picture for both cup colours, hence the missing or null second
// picture.
const std::array<kitchen::HoleLayer<TrayCup>, 5> kTrayCupLayers{{
    {&TrayCup::back, kTrayCupPurpleBack, kTrayCupBlueBack},
    {&TrayCup::toastBack, kTrayToastBack},
    {&TrayCup::bechamel, kTrayBechamel, nullptr, {0, -20}},
    {&TrayCup::toastFront, kTrayToastFront, nullptr, {-50, -15}},
    {&TrayCup::front, kTrayCupPurpleFront, kTrayCupBlueFront, {0, -36}},
}};
const kitchen::CupStacksDef kStacks{.folder = kStackFolder,
                                    .places = SceneMenu4BechamelEggMuffinStep4::kStackPlaces};
constexpr Vec2 kToastPlateAt{896, 209};
constexpr std::array<Vec2, 4> kToastPlaces{{{975, 279}, {800, 240}, {782, 241}, {957, 241}}};
constexpr Vec2 kBowlShadowAt{897, 149};
constexpr Vec2 kBowlAt{898, 274};
constexpr Vec2 kBowlBechamelAt{904, 221};
constexpr Vec2 kBowlFrontAt{898, 175};
constexpr Vec2 kPourStreamAt{250, 400};

// Distance between a piece's parked place and its final one. Every slide in or out uses this same
// value, so a piece lands exactly where it was built.
constexpr float kParked = 850.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kCupsAfter = 0.5, kSubtitleAfter = 0.5;  // after the opening, then the cups

// A cup or toast dropped on the tray floats above its hole, then drops into it.
constexpr float kAboveSlot = 75.f;
constexpr double kToSlot = 0.5, kIntoSlot = 0.5;
constexpr float kCupTilt = 20.f;
// The drop is shorter than the height above the hole: a toast goes to 75 above its slot, falls 50
// and ends 25 above it.
constexpr Vec2 kDropsIn{0, -50};
// Equals `kToSlot` + `kIntoSlot` (0.5 + 0.5), so the tray's toast appears just as the dragged one
// hides. Change the three together.
constexpr double kTrayPartShows = 1.0;
constexpr double kNextStepAfter = 1.0;

// Pouring: the tray sinks 200 and rises 100 after the second and the fourth pour.
constexpr float kTraySinks = -200.f, kTrayRises = 100.f;
// The rise waits for one whole pour: 0.5 to the slot, 0.5 tilting, 1.2 pouring, 0.5 tilting back
// and 0.5 going home make 3.2 seconds.
constexpr double kTrayMoves = 0.5, kTrayRisesAfter = 3.2;
constexpr Vec2 kBowlOverSlot{150, 230};
constexpr Vec2 kStreamOverSlot{50, 50};
constexpr float kBowlTilt = -45.f;
constexpr double kBowlToSlot = 0.5, kBowlTilts = 0.5, kPourSeconds = 1.2, kBowlBack = 0.5;
// The stream starts when the bowl has arrived and tilted, 0.5 + 0.5 seconds after the drop.
// `kCupFillsAfter` and the shrinking in the bowl (0.5 + 0.5) meet the same moment.
constexpr double kStreamAfter = 1.0;
constexpr double kBowlBechamelAfter = 0.5, kBowlBechamelMoves = 0.5;
constexpr float kBowlBechamelShrinks = 0.15f;
constexpr double kCupFillsAfter = 1.0;
constexpr float kStreamFrameSize = 200.f;
// Six frames of 0.2 seconds make a loop of 1.2 seconds, as long as one pour.
constexpr float kStreamFrameSeconds = 0.2f;
// Counted from the fourth drop: pouring ends at 2.2, the bowl is home at 3.2 and slides away until
// 4.2, which is when the closing starts (2.2 + 2.0).
constexpr double kMoveClosingAfter = 2.2, kClosingAfter = 2.0, kBowlLeavesAfter = 1.0;

}  // namespace

std::string SceneMenu4BechamelEggMuffinStep4::backgroundPicture() const {
    return kBackground;
}

void SceneMenu4BechamelEggMuffinStep4::buildScene() {
    soundsPlayedHere({kSubtitleSound, kToastVoice, kPourVoice, kIngredientSound, kFallSound, kPourSound});
    picturesShownLater({kPourSheet});
    const kitchen::PutSprite put = [this](const std::string& picture, Vec2 p) {
        return addSprite(picture, p);
    };
    tray_ = kitchen::addTray(put, verticalOffset, kTray, trayCups_, kTrayCupLayers);
    // These are the holes at the height the tray was built. Nothing here updates them when the
    // tray sinks or rises, so `dropBowl` corrects for that itself.
    cupSlots = tray_.holeAt;
    kitchen::addCupStacks(put, verticalOffset, kStacks, cups_, stacks_);

    toastPlate_ = addSprite(kToastPlate, at(kToastPlateAt.x, kToastPlateAt.y));
    for (int k = 0; k < kCups; ++k)
        toasts_[k] = addSprite(k == 0 || k == 3 ? kToastA : kToastB,
                               kitchen::tablePoint(kToastPlaces, k, verticalOffset));

    bowlShadow_ = addSprite(kBowlShadow, at(kBowlShadowAt.x, kBowlShadowAt.y));
    bowl_ = addSprite(kBowl, at(kBowlAt.x, kBowlAt.y));
    // The bechamel and the bowl's front are children of the bowl, so they travel and tilt with it
    // and need no slides of their own. The front is added last to cover the bechamel.
    bowlBechamel_ = hold(eng::Sprite::create(kBowlBechamel));
    bowlBechamel_->setPosition(at(kBowlBechamelAt.x, kBowlBechamelAt.y));
    CustomVar::addChildToParent(bowl_, bowlBechamel_);
    auto* bowlFront = eng::Sprite::create(kBowlFront);
    bowlFront->setPosition(at(kBowlFrontAt.x, kBowlFrontAt.y));
    CustomVar::addChildToParent(bowl_, bowlFront);

    // Created without a picture and hidden; `step3Masuk` gives it its frames and each pour shows
    // it for a while.
    pourStream_ = hold(eng::Sprite::create());
    pourStream_->setPosition(at(kPourStreamAt.x, kPourStreamAt.y));
    pourStream_->setVisible(false);
    addChild(pourStream_);
    declareDraggables();
}

// Everything was built at its final place, so it is first shifted out of view. Only the tray comes
// back here; cups, toasts and bowl wait for their own phase.
void SceneMenu4BechamelEggMuffinStep4::openScene() {
    std::vector<eng::Node*> right{bowl_, bowlShadow_, toastPlate_};
    right.insert(right.end(), toasts_.begin(), toasts_.end());
    const std::vector<eng::Node*> cups = kitchen::cupsAndStacks(cups_, stacks_);
    right.insert(right.end(), cups.begin(), cups.end());
    for (eng::Node* n : right) n->setPositionX(n->getPositionX() + kParked);
    for (eng::Node* n : tray_.nodes()) {
        n->setPositionX(n->getPositionX() - kParked);
        n->runAction(slideBy(kParked, kSlideSeconds));
    }
}

// The ingredient sound plays at once, the cups come in at 0.5 seconds and the voice follows at
// 1.0.
void SceneMenu4BechamelEggMuffinStep4::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({call([this] { bahanMasuk(); }), delay(kCupsAfter), call([this] { step1Masuk(); }),
                   delay(kSubtitleAfter), call([this] { subtitle(); })}));
}

// Reads `nextScene`, which therefore has to be set before the closing is played. Leaving for any
// other scene keeps `callerScene` unchanged.
void SceneMenu4BechamelEggMuffinStep4::beforeClosing() {
    if (nextScene == kToNextStep) CustomVar::callerScene = kRecipe;
}

// --- sounds

void SceneMenu4BechamelEggMuffinStep4::subtitle() {
    GlobalVar::playEffect(kSubtitleSound);
}
void SceneMenu4BechamelEggMuffinStep4::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}
void SceneMenu4BechamelEggMuffinStep4::sJatuh() {
    GlobalVar::playEffect(kFallSound);
}
// Ends a loop that is still running before starting another; otherwise its id would be overwritten
// and that loop could no longer be stopped.
void SceneMenu4BechamelEggMuffinStep4::sTuang() {
    stopTuang();
    pourSoundId = static_cast<int>(GlobalVar::playEffectLoop(kPourSound));
}
// An id of -1 means that no loop is playing, which makes a second call harmless.
void SceneMenu4BechamelEggMuffinStep4::stopTuang() {
    if (pourSoundId == -1) return;
    eng::audio()->stopEffect(static_cast<unsigned>(pourSoundId));
    pourSoundId = -1;
}

// --- sub-steps

void SceneMenu4BechamelEggMuffinStep4::step1Masuk() {
    phase = 1;
    bahanMasuk();
    kitchen::slideAll(kitchen::cupsAndStacks(cups_, stacks_), -kParked, kSlideSeconds);
}

// Resets `counter` because `dropToast` finds the last toast by counting up to `kCups`.
void SceneMenu4BechamelEggMuffinStep4::step2Masuk() {
    phase = 2;
    counter = 0;
    bahanMasuk();
    GlobalVar::playEffect(kToastVoice);
    toastPlate_->runAction(slideBy(-kParked, kSlideSeconds));
    for (eng::Sprite* toast : toasts_) toast->runAction(slideBy(-kParked, kSlideSeconds));
}

// Brings in the bowl and lowers the tray by 200 to make room for pouring. `counter` is already 0
// here, reset by the last toast, so the first pour takes hole 0.
void SceneMenu4BechamelEggMuffinStep4::step3Masuk() {
    phase = 3;
    bahanMasuk();
    GlobalVar::playEffect(kPourVoice);
    bowl_->runAction(slideBy(-kParked, kSlideSeconds));
    bowlShadow_->runAction(slideBy(-kParked, kSlideSeconds));
    // The pieces standing in the holes get the same move as the tray, or they would be left
    // hanging above it. `liftTray` gathers the same nodes; keep the two lists alike.
    std::vector<eng::Node*> tray = tray_.nodes();
    for (const TrayCup& c : trayCups_)
        tray.insert(tray.end(), {c.back, c.toastBack, c.bechamel, c.toastFront, c.front});
    for (eng::Node* n : tray) n->runAction(eng::MoveBy::create(kTrayMoves, {0, kTraySinks}));
    // The sheet is cut row by row, two rows of three frames. The animation runs from here on even
    // while the stream is hidden, so a pour only has to show and hide it.
    std::vector<eng::SpriteFrame*> frames;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            frames.push_back(eng::SpriteFrame::create(
                kPourSheet,
                eng::Rect(kStreamFrameSize * static_cast<float>(col),
                          kStreamFrameSize * static_cast<float>(row), kStreamFrameSize, kStreamFrameSize)));
    pourStream_->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animation::create(frames, kStreamFrameSeconds))));
}

// Called as the fourth pour ends. The wait of 1.0 second covers the bowl's tilt back and its way
// home (0.5 + 0.5), which are still running, so the slide out starts from its usual place.
void SceneMenu4BechamelEggMuffinStep4::moveClosing() {
    pourStream_->stopAllActions();
    pourStream_->setVisible(false);
    bowl_->runAction(
        seq({delay(kBowlLeavesAfter), call([this] { bahanMasuk(); }), slideBy(kParked, kSlideSeconds)}));
}

// --- touches

void SceneMenu4BechamelEggMuffinStep4::declareDraggables() {
    kitchen::declareCups(drags(), {.cups = cups_,
                                   .stacks = stacks_,
                                   .tray = tray_.back,
                                   .takesTouches = [this] { return phase == 1; },
                                   .onDrop = [this](int k) { dropCup(k); },
                                   .afterRelease = [this] { afterCup(); }});
    // Each toast piece goes into the cup of its own index, wherever on the tray it is let go.
    for (int e = 0; e < kCups; ++e) {
        drag::DraggableDef toast;
        toast.name = "toast " + std::to_string(e + 1);
        toast.node = toasts_[e];
        toast.lifts = false;
        toast.takesTouches = [this] { return phase == 2; };
        // `dropToast` counts drops without checking which toast came, so a toast must land only
        // once. The bowl leaves this unset, since it is used four times.
        toast.usedOnDrop = true;
        toast.targets = {drag::onto(tray_.back, [this, e] { dropToast(e); })};
        // Home is the final place on the table, worked out afresh rather than read from the node,
        // so neither parking nor dragging can shift it.
        toast.home = [this, e] { return kitchen::tablePoint(kToastPlaces, e, verticalOffset); };
        drags().add(toast);
    }
    // The bowl pours into the holes in order, wherever on the tray it is let go; it has nothing more
    // to give once the four cups are full.
    drag::DraggableDef bowl;
    bowl.name = "bechamel bowl";
    bowl.node = bowl_;
    bowl.shadow = bowlShadow_;
    bowl.pick.whileUnused = false;
    bowl.lifts = false;
    // `counter` rises at the drop, not at the end of the pour, so the bowl stops taking touches as
    // soon as the fourth pour begins.
    bowl.takesTouches = [this] { return phase == 3 && counter < kCups; };
    bowl.targets = {drag::onto(
        tray_.back, [this] { dropBowl(); }, [this] { return counter < kCups; })};
    bowl.home = [this] { return at(kBowlAt.x, kBowlAt.y); };
    drags().add(bowl);
}

// Cup `k` goes to hole `k`, wherever on the tray it was let go. The dragged sprite hides after its
// fall and the tray's own back and front pictures take its place.
void SceneMenu4BechamelEggMuffinStep4::dropCup(int k) {
    eng::Sprite* cup = cups_[k];
    cup->runAction(kitchen::cupIntoSlot(cupSlots[k], kAboveSlot, kDropsIn,
                                        kitchen::isPurpleHole(k) ? -kCupTilt : kCupTilt,
                                        {eng::Hide::create(), call([this] { sJatuh(); })}));
    kitchen::showSlotCup(trayCups_[k].back, trayCups_[k].front);
}

// Can run again after the last cup is used, so `toastStarted_` keeps the toast phase from being
// started twice.
void SceneMenu4BechamelEggMuffinStep4::afterCup() {
    if (toastStarted_ || !kitchen::allUsed(cups_)) return;
    toastStarted_ = true;
    runAction(seq({delay(kNextStepAfter), call([this] { step2Masuk(); })}));
}

// The dragged toast floats over its hole, falls in and hides, while the tray's two toast pictures
// appear at that moment. The last toast also sends the plate away and starts the bowl phase a
// second later, once it has landed.
void SceneMenu4BechamelEggMuffinStep4::dropToast(int e) {
    ++counter;
    eng::Sprite* toast = toasts_[e];
    toast->runAction(
        seq({eng::MoveTo::create(kToSlot, cupSlots[e] + Vec2(0.f, kAboveSlot)),
             eng::MoveBy::create(kIntoSlot, kDropsIn), eng::Hide::create(), call([this] { sJatuh(); })}));
    for (eng::Sprite* part : {trayCups_[e].toastBack, trayCups_[e].toastFront})
        part->runAction(seq({delay(kTrayPartShows), eng::Show::create()}));
    if (counter != kCups) return;
    // Cleared for the pours, which use the same counter as their hole index.
    counter = 0;
    bahanMasuk();
    toastPlate_->runAction(slideBy(kParked, kSlideSeconds));
    runAction(seq({delay(kNextStepAfter), call([this] { step3Masuk(); })}));
}

// Starts several timelines at once, for the bowl, the stream, the bechamel in the bowl and the
// filling in the cup. They are kept in step by their delays alone.
void SceneMenu4BechamelEggMuffinStep4::dropBowl() {
    // The pours fill the holes in order, wherever on the tray the bowl is let go.
    const int f = counter++;
    // `counter` is already raised, so `c` runs from 1 to 4 while `f` runs from 0 to 3.
    const float c = static_cast<float>(counter);
    const Vec2 slot = cupSlots[f];
    // How far the tray is below its built height: 200 for the first two pours, 100 after the first
    // rise. For hole 0 the bowl thus stops 230 - 200 = 30 above the stored slot.
    const float h = f < 2 ? 200.f : 100.f;
    bowl_->runAction(
        seq({eng::MoveTo::create(kBowlToSlot, slot + kBowlOverSlot - Vec2(0, h)),
             eng::RotateTo::create(kBowlTilts, kBowlTilt), call([this] { sTuang(); }), delay(kPourSeconds),
             call([this] { stopTuang(); }), eng::RotateTo::create(kBowlTilts, 0.f),
             eng::MoveTo::create(kBowlBack, at(kBowlAt.x, kBowlAt.y))}));
    pourStream_->setPosition(slot + kStreamOverSlot - Vec2(0, h));
    pourStream_->runAction(
        seq({delay(kStreamAfter), eng::Show::create(), delay(kPourSeconds), eng::Hide::create()}));
    // Positions are in the bowl's own coordinates. The first pour shifts the bechamel to (165,
    // 67), shrinks it to 0.85 and settles it at (175, 30); the fourth leaves it at scale 0.4 and
    // (175, 0).
    bowlBechamel_->runAction(
        seq({delay(kBowlBechamelAfter),
             eng::MoveTo::create(kBowlBechamelMoves, {175.f - 10.f * c, 77.f - 10.f * c}),
             eng::ScaleTo::create(kPourSeconds, 1.f - kBowlBechamelShrinks * c),
             eng::MoveTo::create(kBowlBechamelMoves, {175.f, 40.f - 10.f * c})}));
    eng::Sprite* filling = trayCups_[f].bechamel;
    // Scaled to nothing before it is made visible, so the full picture does not flash up during
    // the delay before it grows.
    filling->setScale(0.f);
    filling->setVisible(true);
    filling->runAction(seq({delay(kCupFillsAfter), eng::ScaleTo::create(kPourSeconds, 1.f)}));

    if (counter == 2 && !trayRaisedOnce_) {
        trayRaisedOnce_ = true;
        liftTray();
    } else if (counter == kCups) {
        // Touches are stopped and the destination is set at once, although the closing plays only
        // 4.2 seconds later, after the last pour and the bowl's exit.
        freeze();
        nextScene = kToNextStep;
        liftTray();
        runAction(seq({delay(kMoveClosingAfter), call([this] { moveClosing(); }), delay(kClosingAfter),
                       call([this] { playClosing(); })}));
    }
}

// Two rises of 100 undo the sinking of 200, so the tray ends at the height it was built. The delay
// keeps it still until the bowl is back home.
void SceneMenu4BechamelEggMuffinStep4::liftTray() {
    std::vector<eng::Node*> tray = tray_.nodes();
    for (const TrayCup& c : trayCups_)
        tray.insert(tray.end(), {c.back, c.toastBack, c.bechamel, c.toastFront, c.front});
    for (eng::Node* n : tray)
        n->runAction(seq({delay(kTrayRisesAfter), eng::MoveBy::create(kTrayMoves, {0, kTrayRises})}));
}
