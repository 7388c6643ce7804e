/*
 * Runs two rounds of cutting and carrying, bread first and then meat, as a chain of four phases.
 * The draggables are declared once in buildScene; phase and phaseDone_ decide which of them answer
 * a touch. A drop calls cut or placeDisc, which share stepCounter; the fourth drop resets it, sets
 * phaseDone_ and schedules the next transition with delayed actions. The transitions slide things
 * by fixed distances between resting and parked positions, so openScene has to park everything
 * before step1Masuk brings the first things in. After the last meat disc the scene closes.
 */
#include "scenes/kitchen/SceneMenu1BaconEggMuffinStep1.h"

#include "app/GlobalVar.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu1BaconEggMuffinStep1);

namespace {

using eng::Vec2;

constexpr const char* kBackground = "gfx/BG.jpg";
constexpr const char* kBoardPicture = "gfx/SceneMenu1BaconEggMuffinStep1/Telenan.png";
constexpr const char* kCutterShadowPicture = "gfx/SceneMenu1BaconEggMuffinStep1/PisauCetakanBayangan.png";
constexpr const char* kCutterPicture = "gfx/SceneMenu1BaconEggMuffinStep1/PisauCetakan.png";
constexpr const char* kBreadPlatePicture = "gfx/SceneMenu1BaconEggMuffinStep1/PiringRoti.png";
constexpr const char* kHoledBreadPicture = "gfx/SceneMenu1BaconEggMuffinStep1/RotiLubang.png";
constexpr const char* kMeatPlatePicture = "gfx/SceneMenu1BaconEggMuffinStep1/PiringDaging.png";
constexpr const char* kHoledMeatPicture = "gfx/SceneMenu1BaconEggMuffinStep1/DagingLubang.png";
constexpr const char* kMeatDiscPicture = "gfx/SceneMenu1BaconEggMuffinStep1/DagingPotong.png";
constexpr const char* kBreadDiscPicture = "gfx/SceneMenu1BaconEggMuffinStep1/RotiPotong.png";
constexpr const char* kHoleTemplatePicture = "gfx/SceneMenu1BaconEggMuffinStep1/Petunjuk.png";
constexpr const char* kWholeBreadPicture = "gfx/SceneMenu1BaconEggMuffinStep1/RotiUtuh.png";
constexpr const char* kWholeMeatPicture = "gfx/SceneMenu1BaconEggMuffinStep1/DagingUtuh.png";

constexpr const char* kBellSound = "sfx/bell3";
constexpr const char* kTitleSound = "sfx/title_menu1";
constexpr const char* kSubtitleSound = "sfx/menu1_step1";
constexpr const char* kSubtitle2Sound = "sfx/menu1_step2";
constexpr const char* kMoveSound = "sfx/pindah";
constexpr const char* kIngredientSound = "sfx/bahan_masuk";
constexpr const char* kNiceWorkSound = "sfx/feedback_nice_work";

// Design positions (y without the vertical offset).
constexpr Vec2 kBoardAt{644, 206};
constexpr Vec2 kCutterShadowHome{1049, 175};
constexpr Vec2 kCutterHome{1048, 200};
constexpr Vec2 kBreadPlateAt{154, 189};
constexpr Vec2 kHoledBreadAt{645, 221};
constexpr Vec2 kMeatPlateAt{153, 190};
constexpr Vec2 kHoledMeatAt{644, 211};
constexpr Vec2 kWholeBreadAt{644, 221};
constexpr Vec2 kWholeMeatAt{644, 211};

constexpr std::array<Vec2, 4> kBreadCutPositions{{{534, 294}, {689, 294}, {609, 179}, {764, 179}}};
constexpr std::array<Vec2, 4> kMeatCutPositions{{{569, 279}, {719, 279}, {569, 164}, {719, 164}}};
constexpr std::array<Vec2, 4> kBreadPlateSlots{{{84, 233}, {217, 233}, {84, 176}, {217, 176}}};
constexpr std::array<Vec2, 4> kMeatPlateSlots{{{86, 232}, {220, 232}, {86, 175}, {221, 175}}};

// Bread discs lie slightly shrunk in the slice; placeDisc scales them up to 1 on the way to the
// plate.
constexpr float kBreadDiscScale = 0.95f;
constexpr float kHoleScale = 1.1f;
// Stencil pixels fainter than this do not cut, so a hole follows the drawn shape of the template
// picture rather than its full rectangle.
constexpr float kMaskAlphaThreshold = 0.05f;

// Off-screen parking: the work top's things to the right, the plates to the left.
constexpr float kRightPark = 850.f;
// The same distance is used out and back with opposite signs, so relative slides end where they
// began: a plate at x 154 is parked at -546 and returns to 154.
constexpr float kLeftPark = 700.f;

constexpr double kCutMoveSeconds = 0.5;
constexpr double kShakeStepSeconds = 0.05;
constexpr int kShakes = 5;
constexpr float kShakeWidth = 3.f;
// The hole opens as the shaking ends: 0.5 + 5 * 0.15 s.
constexpr double kHoleOpensAfter = 1.25;
constexpr double kDiscMoveSeconds = 0.5;
constexpr int kPieces = 4;
constexpr double kIngredientsAfter = 0.5;  // the cutter follows the board in
constexpr double kSlideSeconds = 1.0;
// Has to be longer than kHoleOpensAfter: the fourth hole opens at 1.25 s and the cutter leaves
// 0.25 s later.
constexpr double kCutsSettle = 1.5;  // after the fourth cut, before the cutter leaves
constexpr double kClearSeconds = 1.0;
// No shorter than kDiscMoveSeconds, or the last disc would still be moving to its slot when the
// plate and the discs start to slide away.
constexpr double kBeforeLeaving = 0.5;  // after the fourth disc
constexpr double kBellAfter = 0.3, kTitleAfter = 0.7, kSubtitleAfter = 2.1;

using kitchen::call;
using kitchen::delay;
using kitchen::slideBy;

}  // namespace

std::string SceneMenu1BaconEggMuffinStep1::backgroundPicture() const {
    return kBackground;
}

Vec2 SceneMenu1BaconEggMuffinStep1::getPosPetunjukRoti(int n) const {
    return kitchen::tablePoint(kBreadCutPositions, n, verticalOffset);
}

Vec2 SceneMenu1BaconEggMuffinStep1::getPosPetunjukDaging(int n) const {
    return kitchen::tablePoint(kMeatCutPositions, n, verticalOffset);
}

Vec2 SceneMenu1BaconEggMuffinStep1::getPosRotiPiring(int n) const {
    return kitchen::tablePoint(kBreadPlateSlots, n, verticalOffset);
}

Vec2 SceneMenu1BaconEggMuffinStep1::getPosDagingPiring(int n) const {
    return kitchen::tablePoint(kMeatPlateSlots, n, verticalOffset);
}

// Phases 1 and 2 belong to the bread, 3 and 4 to the meat. The phase is read at the time of the
// call, so a bread disc missed in phase 2 gets a bread position and a cut in phase 3 a meat one.
Vec2 SceneMenu1BaconEggMuffinStep1::cutPosition(int n) const {
    return phase <= 2 ? getPosPetunjukRoti(n) : getPosPetunjukDaging(n);
}

Vec2 SceneMenu1BaconEggMuffinStep1::plateSlot(int n) const {
    return phase <= 2 ? getPosRotiPiring(n) : getPosDagingPiring(n);
}

void SceneMenu1BaconEggMuffinStep1::buildScene() {
    soundsPlayedHere({kBellSound, kTitleSound, kSubtitleSound, kSubtitle2Sound, kMoveSound, kIngredientSound,
                      kNiceWorkSound});
    board_ = addSprite(kBoardPicture, at(kBoardAt.x, kBoardAt.y));
    cutterShadow_ = addSprite(kCutterShadowPicture, at(kCutterShadowHome.x, kCutterShadowHome.y));
    cutter_ = addSprite(kCutterPicture, at(kCutterHome.x, kCutterHome.y));
    breadPlate_ = addSprite(kBreadPlatePicture, at(kBreadPlateAt.x, kBreadPlateAt.y));
    holedBread_ = addSprite(kHoledBreadPicture, at(kHoledBreadAt.x, kHoledBreadAt.y));
    meatPlate_ = addSprite(kMeatPlatePicture, at(kMeatPlateAt.x, kMeatPlateAt.y));
    holedMeat_ = addSprite(kHoledMeatPicture, at(kHoledMeatAt.x, kHoledMeatAt.y));
    for (int n = 0; n < kPieces; ++n) {
        meatDiscs_[n] = addSprite(kMeatDiscPicture, getPosPetunjukDaging(n));
        breadDiscs_[n] = addSprite(kBreadDiscPicture, getPosPetunjukRoti(n));
        breadDiscs_[n]->setScale(kBreadDiscScale);
        // The template sprites stay hidden; they hold the positions that cut copies to its stencil
        // sprites, and step2Masuk moves them on for the meat.
        holeTemplates_[n] = addSprite(kHoleTemplatePicture, getPosPetunjukRoti(n));
        holeTemplates_[n]->setVisible(false);
    }

    // The whole slices are drawn everywhere except where the stencil holds cut sprites, so each cut
    // uncovers the disc lying below.
    stencil_ = hold(eng::Node::create());
    holeMask_ = hold(eng::ClippingNode::create(stencil_));
    // Inverted, the mask draws its children where the stencil is empty; as no cut has been made
    // yet, both slices start whole.
    holeMask_->setInverted(true);
    holeMask_->setAlphaThreshold(kMaskAlphaThreshold);
    // The mask stays at the origin and only the slices inside it move, so stencil positions are
    // plain scene positions even while a slice is parked or sliding.
    holeMask_->setPosition(0, 0);
    addChild(holeMask_);
    wholeBread_ = hold(eng::Sprite::create(kWholeBreadPicture));
    wholeBread_->setPosition(at(kWholeBreadAt.x, kWholeBreadAt.y));
    holeMask_->addChild(wholeBread_);
    wholeMeat_ = hold(eng::Sprite::create(kWholeMeatPicture));
    wholeMeat_->setPosition(at(kWholeMeatAt.x, kWholeMeatAt.y));
    holeMask_->addChild(wholeMeat_);
    declareDraggables();
}

// Moves things at once, without an action, from the resting places given in buildScene to their
// parking places. The hole templates are left out because cut needs their resting positions.
void SceneMenu1BaconEggMuffinStep1::openScene() {
    const Vec2 right{kRightPark, 0};
    for (eng::Node* node : {static_cast<eng::Node*>(cutter_), static_cast<eng::Node*>(cutterShadow_),
                            static_cast<eng::Node*>(board_), static_cast<eng::Node*>(wholeBread_),
                            static_cast<eng::Node*>(holedBread_), static_cast<eng::Node*>(wholeMeat_),
                            static_cast<eng::Node*>(holedMeat_)})
        node->setPosition(node->getPosition() + right);
    for (int n = 0; n < kPieces; ++n) {
        meatDiscs_[n]->setPosition(meatDiscs_[n]->getPosition() + right);
        breadDiscs_[n]->setPosition(breadDiscs_[n]->getPosition() + right);
    }
    meatPlate_->setPositionX(meatPlate_->getPositionX() - kLeftPark);
    breadPlate_->setPositionX(breadPlate_->getPositionX() - kLeftPark);
}

void SceneMenu1BaconEggMuffinStep1::afterOpening() {
    StepScene::afterOpening();
    step1Masuk();
    // The delays add up: the bell comes at 0.3 s, the title at 1.0 s and the subtitle at 3.1 s.
    runAction(eng::Sequence::create({delay(kBellAfter), call([this] { lonceng(); }), delay(kTitleAfter),
                                     call([this] { title(); }), delay(kSubtitleAfter),
                                     call([this] { subtitle(); })}));
}

// --- sub-step transitions

void SceneMenu1BaconEggMuffinStep1::step1Masuk() {
    phase = 1;
    phaseDone_ = false;
    bahanMasuk();
    // The meat slice, its holed picture and its discs are not moved here; they stay parked until
    // step2Masuk.
    board_->runAction(slideBy(-kRightPark));
    wholeBread_->runAction(slideBy(-kRightPark));
    holedBread_->runAction(slideBy(-kRightPark));
    for (eng::Sprite* disc : breadDiscs_) disc->runAction(slideBy(-kRightPark));
    cutter_->runAction(eng::Sequence::create({delay(kIngredientsAfter), slideBy(-kRightPark)}));
    cutterShadow_->runAction(eng::Sequence::create(
        {delay(kIngredientsAfter), call([this] { bahanMasuk(); }), slideBy(-kRightPark)}));
}

void SceneMenu1BaconEggMuffinStep1::clearStep1() {
    // The phase changes while touches are still frozen: cut lifts the freeze only kClearSeconds
    // after this call, which gives the plate a second to come in before a disc can be taken.
    phase = 2;
    phaseDone_ = false;
    bahanMasuk();
    cutter_->runAction(slideBy(kRightPark));
    cutterShadow_->runAction(slideBy(kRightPark));
    breadPlate_->runAction(slideBy(kLeftPark));
}

void SceneMenu1BaconEggMuffinStep1::step1Keluar() {
    bahanMasuk();
    // With the stencil emptied, the inverted mask would draw the slice whole again, so it is
    // hidden in the same step; the holed picture is what slides away with the board.
    wholeBread_->setVisible(false);
    // Both slices share this mask, so holes left here would also be cut into the meat when it
    // arrives.
    stencil_->removeAllChildren();
    board_->runAction(slideBy(kRightPark));
    holedBread_->runAction(slideBy(kRightPark));
    breadPlate_->runAction(slideBy(-kLeftPark));
    for (eng::Sprite* disc : breadDiscs_) disc->runAction(slideBy(-kLeftPark));
}

void SceneMenu1BaconEggMuffinStep1::step2Masuk() {
    phase = 3;
    phaseDone_ = false;
    bahanMasuk();
    board_->runAction(slideBy(-kRightPark));
    wholeMeat_->runAction(slideBy(-kRightPark));
    holedMeat_->runAction(slideBy(-kRightPark));
    for (int n = 0; n < kPieces; ++n) {
        meatDiscs_[n]->runAction(slideBy(-kRightPark));
        // The next four calls of cut read their hole positions from the templates.
        holeTemplates_[n]->setPosition(getPosPetunjukDaging(n));
    }
    // MoveTo and not a slide back: the cutter left from the last bread cut at x 764 and is parked
    // at 1614, so sliding back by 850 would bring it to 764 instead of its home at 1048.
    cutter_->runAction(
        eng::Sequence::create({delay(kIngredientsAfter), call([this] { bahanMasuk(); }),
                               eng::MoveTo::create(kSlideSeconds, at(kCutterHome.x, kCutterHome.y)),
                               call([this] { subtitle2(); })}));
    cutterShadow_->runAction(eng::Sequence::create(
        {delay(kIngredientsAfter),
         eng::MoveTo::create(kSlideSeconds, at(kCutterShadowHome.x, kCutterShadowHome.y))}));
}

void SceneMenu1BaconEggMuffinStep1::clearStep2() {
    phase = 4;
    phaseDone_ = false;
    bahanMasuk();
    cutter_->runAction(slideBy(kRightPark));
    cutterShadow_->runAction(slideBy(kRightPark));
    meatPlate_->runAction(slideBy(kLeftPark));
}

void SceneMenu1BaconEggMuffinStep1::step2Keluar() {
    bahanMasuk();
    wholeMeat_->setVisible(false);
    stencil_->removeAllChildren();
    board_->runAction(slideBy(kRightPark));
    holedMeat_->runAction(slideBy(kRightPark));
    meatPlate_->runAction(slideBy(-kLeftPark));
    for (eng::Sprite* disc : meatDiscs_) disc->runAction(slideBy(-kLeftPark));
}

// --- sounds

void SceneMenu1BaconEggMuffinStep1::lonceng() {
    GlobalVar::playEffect(kBellSound);
}
void SceneMenu1BaconEggMuffinStep1::title() {
    GlobalVar::playEffect(kTitleSound);
}
void SceneMenu1BaconEggMuffinStep1::subtitle() {
    GlobalVar::playEffect(kSubtitleSound);
}
void SceneMenu1BaconEggMuffinStep1::subtitle2() {
    // Cuts off whatever effect is still playing, so that this one is heard alone.
    eng::audio()->stopAllEffects();
    GlobalVar::playEffect(kSubtitle2Sound);
}
void SceneMenu1BaconEggMuffinStep1::soundEffects() {
    GlobalVar::playEffect(kMoveSound);
}
void SceneMenu1BaconEggMuffinStep1::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}

// --- what can be dragged

void SceneMenu1BaconEggMuffinStep1::declareDraggables() {
    // The ring cutter onto the slice of its phase; cuts go to the positions in fixed order, wherever
    // on the slice it was dropped. Missed, it jumps home.
    drag::DraggableDef cutter;
    cutter.name = "cutter";
    cutter.node = cutter_;
    cutter.shadow = cutterShadow_;
    // After the fourth cut stepCounter is back at 0, so its limit no longer holds the cutter back;
    // phaseDone_ does until the next phase starts.
    cutter.takesTouches = [this] { return !phaseDone_ && isCutting() && stepCounter < kPieces; };
    // The bread slice is only hidden after phase 2 and stays in place where the meat arrives, so
    // each slice accepts the cutter in its own phase alone.
    cutter.targets = {drag::onto(
                          wholeBread_, [this] { cut(); }, [this] { return phase == 1; }),
                      drag::onto(
                          wholeMeat_, [this] { cut(); }, [this] { return phase == 3; })};
    cutter.home = [this] { return at(kCutterHome.x, kCutterHome.y); };
    drags().add(cutter);
    // The discs onto their plate, bread in phase 2 and meat in phase 4; missed, they slide back to
    // where they were cut.
    struct Discs {
        const char* name;
        std::array<eng::Sprite*, 4>& discs;
        eng::Sprite* plate;
        int phase;
    };
    for (const Discs& kind : {Discs{"bread disc ", breadDiscs_, breadPlate_, 2},
                              Discs{"meat disc ", meatDiscs_, meatPlate_, 4}}) {
        for (int c = 0; c < kPieces; ++c) {
            drag::DraggableDef disc;
            disc.name = kind.name + std::to_string(c + 1);
            disc.node = kind.discs[c];
            // Copied to a local because the loop's list is gone by the time the lambda is called.
            const int phaseOfDisc = kind.phase;
            disc.takesTouches = [this, phaseOfDisc] { return !phaseDone_ && phase == phaseOfDisc; };
            disc.targets = {drag::onto(kind.plate, [this, c] { placeDisc(c); })};
            disc.usedOnDrop = true;
            disc.miss = drag::Miss::returnHome(kDiscMoveSeconds);
            disc.home = [this, c] { return cutPosition(c); };
            drags().add(disc);
        }
    }
}

void SceneMenu1BaconEggMuffinStep1::cut() {
    const int c = stepCounter;
    stepCounter = c + 1;
    // One shake is right 3, a pause and left 3, taking 0.15 s and ending where it began, so five
    // of them leave the cutter exactly on the cut position.
    auto* shake = eng::Sequence::create({eng::MoveBy::create(kShakeStepSeconds, {kShakeWidth, 0}),
                                         eng::MoveBy::create(kShakeStepSeconds, {0, 0}),
                                         eng::MoveBy::create(kShakeStepSeconds, {-kShakeWidth, 0})});
    cutter_->runAction(
        eng::Sequence::create({eng::MoveTo::create(kCutMoveSeconds, cutPosition(c)),
                               eng::Repeat::create(shake, kShakes), call([this] { soundEffects(); })}));
    auto* hole = eng::Sprite::create(kHoleTemplatePicture);
    hole->setPosition(holeTemplates_[c]->getPosition());
    hole->setScale(kHoleScale);
    // Hidden from the start, or the hole would open before the cutter has arrived; the action
    // below opens it as the shaking ends.
    hole->setVisible(false);
    stencil_->addChild(hole);
    hole->runAction(
        eng::Sequence::create({eng::Hide::create(), delay(kHoleOpensAfter), eng::Show::create()}));

    // Touches freeze at the fourth drop; the clearing transition runs at 1.5 s and touches return
    // at 2.5 s, with stepCounter at 0 again to count the discs.
    if (stepCounter == kPieces) {
        freeze();
        stepCounter = 0;
        phaseDone_ = true;
        const bool bread = phase == 1;
        runAction(eng::Sequence::create({delay(kCutsSettle),
                                         call([this, bread] { bread ? clearStep1() : clearStep2(); }),
                                         delay(kClearSeconds), call([this] { unfreeze(); })}));
    }
}

void SceneMenu1BaconEggMuffinStep1::placeDisc(int c) {
    // stepCounter says how many discs were dropped on the plate, c which one this is, so they may
    // come in any order.
    ++stepCounter;
    eng::Sprite* disc = (phase == 2 ? breadDiscs_ : meatDiscs_)[c];
    // Each disc lies in the slot of its own index, so the plate always ends in the same order.
    disc->runAction(eng::Spawn::create(
        {eng::ScaleTo::create(kDiscMoveSeconds, 1.f), eng::MoveTo::create(kDiscMoveSeconds, plateSlot(c))}));
    runAction(eng::Sequence::create({delay(kDiscMoveSeconds), call([this] { soundEffects(); })}));
    if (stepCounter < kPieces) return;

    stepCounter = 0;
    // For the bread this stays set for 1.5 s, 0.5 s until the plate leaves and 1.0 s more until
    // step2Masuk clears it. After the meat nothing here clears it, so no disc can be taken while
    // the scene closes.
    phaseDone_ = true;
    if (phase == 2) {
        runAction(eng::Sequence::create({delay(kBeforeLeaving), call([this] { step1Keluar(); }),
                                         delay(kSlideSeconds), call([this] { step2Masuk(); })}));
    } else {
        GlobalVar::playEffect(kNiceWorkSound);
        nextScene = kToNextStep;
        runAction(eng::Sequence::create({delay(kBeforeLeaving), call([this] { step2Keluar(); }),
                                         delay(kSlideSeconds), call([this] { playClosing(); })}));
    }
}
