#include "scenes/kitchen/SceneMenu1BaconEggMuffinStep2.h"

#include <algorithm>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/CupStacks.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu1BaconEggMuffinStep2);

namespace {

using eng::Vec2;

constexpr const char* kBackground = "gfx/BG.jpg";

constexpr const char* kTrayBackPicture = "gfx/LoyangBelakang.png";
constexpr const char* kTrayMiddlePicture = "gfx/LoyangDepan2.png";
constexpr const char* kTrayFrontPicture = "gfx/LoyangDepan1.png";
constexpr const char* kSprayFilmPicture = "gfx/SceneMenu1BaconEggMuffinStep2/SprayLoyang.png";
constexpr const char* kPurpleCupBackPicture =
    "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupLoyangUnguBelakang.png";
constexpr const char* kBlueCupBackPicture =
    "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupLoyangBiruBelakang.png";
constexpr const char* kPurpleCupFrontPicture =
    "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupLoyangUnguDepan.png";
constexpr const char* kBlueCupFrontPicture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupLoyangBiruDepan.png";
constexpr const char* kBreadFillingPicture = "gfx/SceneMenu1BaconEggMuffinStep2/RotiLoyang.png";
constexpr const char* kMeatFillingPicture = "gfx/SceneMenu1BaconEggMuffinStep2/DagingLoyang.png";
constexpr const char* kEggFillingPicture = "gfx/SceneMenu1BaconEggMuffinStep3/TelurLoyang.png";
constexpr const char* kCheesePortionPicture = "gfx/SceneMenu1BaconEggMuffinStep3/KejuLoyang.png";

constexpr const char* kCupShadowPicture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBayangan.png";
constexpr const char* kLeftStackBackPicture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBiru1Belakang.png";
constexpr const char* kRightStackBackPicture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupUngu1Belakang.png";
constexpr const char* kCup0Picture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupUngu2.png";
constexpr const char* kCup1Picture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBiru1Depan.png";
constexpr const char* kCup1LiftedPicture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBiru2.png";
constexpr const char* kCup2Picture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupBiru2.png";
constexpr const char* kCup3Picture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupUngu1Depan.png";
constexpr const char* kCup3LiftedPicture = "gfx/SceneMenu1BaconEggMuffinStep2/PaperCupUngu2.png";
constexpr const char* kSprayShadowPicture = "gfx/SprayBayangan.png";
constexpr const char* kSprayPicture = "gfx/Spray.png";
constexpr const char* kBreadPlatePicture = "gfx/SceneMenu1BaconEggMuffinStep1/PiringRoti.png";
constexpr const char* kMeatPlatePicture = "gfx/SceneMenu1BaconEggMuffinStep1/PiringDaging.png";
constexpr const char* kBreadDiscPicture = "gfx/SceneMenu1BaconEggMuffinStep1/RotiPotong.png";
constexpr const char* kMeatDiscPicture = "gfx/SceneMenu1BaconEggMuffinStep1/DagingPotong.png";
constexpr const char* kEggShadowPicture = "gfx/TelurUtuhBayangan.png";
constexpr const char* kEggPicture = "gfx/TelurUtuh.png";
constexpr const char* kBowlPicture = "gfx/SceneMenu1BaconEggMuffinStep3/MangkokKejuBelakang.png";
constexpr const char* kBowlCheesePicture = "gfx/SceneMenu1BaconEggMuffinStep3/KejuMangkok.png";
constexpr const char* kBowlFrontPicture = "gfx/SceneMenu1BaconEggMuffinStep3/KejuMangkokDepan.png";
constexpr const char* kShellBack1Picture = "gfx/TelurPecah1Belakang.png";
constexpr const char* kShellBack2Picture = "gfx/TelurPecah2Belakang.png";
constexpr const char* kEggContentPicture = "gfx/TelurPecahIsi.png";
constexpr const char* kShellFront1Picture = "gfx/TelurPecah1Depan.png";
constexpr const char* kShellFront2Picture = "gfx/TelurPecah2Depan.png";

constexpr const char* kSpraySound = "sfx/spread";
constexpr const char* kIngredientSound = "sfx/bahan_masuk";
constexpr std::array<const char*, 4> kVoices{"sfx/menu1_step3", "sfx/menu1_step4", "sfx/menu1_step5",
                                             "sfx/menu1_step6"};
constexpr std::array<const char*, 2> kEffects{"sfx/jatuh", "sfx/pecah_telur"};
constexpr int kDropEffect = 1;
constexpr int kCrackEffect = 2;

// Design positions (y without the vertical offset).
constexpr std::array<Vec2, 4> kCupSlots{{{200, 350}, {445, 350}, {200, 200}, {445, 200}}};
constexpr Vec2 kTrayBackAt{323, 224};
constexpr Vec2 kTrayMiddleAt{323, 187};
constexpr Vec2 kTrayFrontAt{323, 111};
constexpr Vec2 kSprayFilmOffset{3, -15};
constexpr Vec2 kBreadFillingOffset{0, -50};
constexpr Vec2 kMeatFillingOffset{0, -25};
constexpr Vec2 kEggFillingOffset{0, -10};
constexpr Vec2 kCupFrontOffset{0, -36};
constexpr Vec2 kCheeseOffset{0, 10};

constexpr Vec2 kLeftCupShadowAt{774, 161};
constexpr Vec2 kRightCupShadowAt{993, 161};
constexpr Vec2 kLeftStackBackAt{774, 262};
constexpr Vec2 kRightStackBackAt{994, 258};
constexpr std::array<Vec2, 4> kCupsAt{{{780, 275}, {774, 202}, {994, 265}, {994, 198}}};
constexpr Vec2 kSprayShadowAt{909, 138};
constexpr Vec2 kSprayHome{910, 272};
constexpr Vec2 kPlateAt{922, 190};
constexpr std::array<Vec2, 4> kBreadPlateSlots{{{854, 233}, {987, 233}, {854, 176}, {987, 176}}};
constexpr std::array<Vec2, 4> kMeatPlateSlots{{{856, 232}, {990, 232}, {856, 175}, {991, 175}}};
constexpr std::array<Vec2, 4> kEggShadowsAt{{{821, 239}, {968, 185}, {822, 144}, {967, 88}}};
constexpr std::array<Vec2, 4> kEggsAt{{{822, 287}, {969, 230}, {822, 194}, {969, 136}}};
constexpr Vec2 kBowlAt{913, 221};
constexpr Vec2 kBowlCheeseAt{911, 234};
constexpr Vec2 kBowlFrontAt{917, 201};

constexpr Vec2 kCrackingEggAt{440, 325};
constexpr Vec2 kShell1At{400, 325};
constexpr Vec2 kShell2At{480, 325};
constexpr float kEggContentScale = 0.75f;

// In the spray can's own space, so not offset.
constexpr Vec2 kNozzleAt{65, 325};
constexpr float kSprayTilt = -15.f;
constexpr int kSprayDone = 250;  // qualifying moves

constexpr float kPark = 850.f;
constexpr double kDropSeconds = 0.5;
constexpr Vec2 kAboveCup{0, 75};
constexpr Vec2 kAboveCupForEgg{0, 100};
constexpr int kPieces = 4;

using kitchen::call;
using kitchen::delay;
using kitchen::slideBy;

void shift(eng::Node* node, float dx) {
    node->setPositionX(node->getPositionX() + dx);
}
eng::Action* showLater(double seconds) {
    return eng::Sequence::create({delay(seconds), eng::Show::create()});
}

}  // namespace

std::string SceneMenu1BaconEggMuffinStep2::backgroundPicture() const {
    return kBackground;
}

Vec2 SceneMenu1BaconEggMuffinStep2::getPosRotiPiring(int n) const {
    return kitchen::tablePoint(kBreadPlateSlots, n, verticalOffset);
}

Vec2 SceneMenu1BaconEggMuffinStep2::getPosDagingPiring(int n) const {
    return kitchen::tablePoint(kMeatPlateSlots, n, verticalOffset);
}

Vec2 SceneMenu1BaconEggMuffinStep2::slot(int n) const {
    n = std::clamp(n, 0, kPieces - 1);
    return at(kCupSlots[n].x, kCupSlots[n].y);
}

void SceneMenu1BaconEggMuffinStep2::buildScene() {
    picturesShownLater({kMeatPlatePicture});
    trayBack_ = addSprite(kTrayBackPicture, at(kTrayBackAt.x, kTrayBackAt.y));
    auto addSlotPieces = [this](int n) {
        const Vec2 c = slot(n);
        const bool purple = n == 0 || n == 3;
        sprayFilms_[n] = addSprite(kSprayFilmPicture, c + kSprayFilmOffset);
        sprayFilms_[n]->setOpacity(0);
        trayCupBacks_[n] = addSprite(purple ? kPurpleCupBackPicture : kBlueCupBackPicture, c);
        breadFillings_[n] = addSprite(kBreadFillingPicture, c + kBreadFillingOffset);
        meatFillings_[n] = addSprite(kMeatFillingPicture, c + kMeatFillingOffset);
        eggFillings_[n] = addSprite(kEggFillingPicture, c + kEggFillingOffset);
        trayCupFronts_[n] =
            addSprite(purple ? kPurpleCupFrontPicture : kBlueCupFrontPicture, c + kCupFrontOffset);
        for (eng::Sprite* piece :
             {trayCupBacks_[n], breadFillings_[n], meatFillings_[n], eggFillings_[n], trayCupFronts_[n]})
            piece->setVisible(false);
    };
    addSlotPieces(0);
    addSlotPieces(1);
    trayMiddle_ = addSprite(kTrayMiddlePicture, at(kTrayMiddleAt.x, kTrayMiddleAt.y));
    addSlotPieces(2);
    addSlotPieces(3);
    trayFront_ = addSprite(kTrayFrontPicture, at(kTrayFrontAt.x, kTrayFrontAt.y));

    leftCupShadow_ = addSprite(kCupShadowPicture, at(kLeftCupShadowAt.x, kLeftCupShadowAt.y));
    rightCupShadow_ = addSprite(kCupShadowPicture, at(kRightCupShadowAt.x, kRightCupShadowAt.y));
    leftStackBack_ = addSprite(kLeftStackBackPicture, at(kLeftStackBackAt.x, kLeftStackBackAt.y));
    cups_[0] = addSprite(kCup0Picture, at(kCupsAt[0].x, kCupsAt[0].y));
    cups_[1] = addSprite(kCup1Picture, at(kCupsAt[1].x, kCupsAt[1].y));
    rightStackBack_ = addSprite(kRightStackBackPicture, at(kRightStackBackAt.x, kRightStackBackAt.y));
    cups_[2] = addSprite(kCup2Picture, at(kCupsAt[2].x, kCupsAt[2].y));
    cups_[3] = addSprite(kCup3Picture, at(kCupsAt[3].x, kCupsAt[3].y));
    stacks_[0] = {0, 1, leftCupShadow_, leftStackBack_, kCup1LiftedPicture, kCup1Picture};
    stacks_[1] = {2, 3, rightCupShadow_, rightStackBack_, kCup3LiftedPicture, kCup3Picture};

    sprayShadow_ = addSprite(kSprayShadowPicture, at(kSprayShadowAt.x, kSprayShadowAt.y));
    sprayCan_ = addSprite(kSprayPicture, at(kSprayHome.x, kSprayHome.y));
    sprayParticles_ = kitchen::addSprayMist(sprayCan_, kSprayFilmPicture, kNozzleAt);

    plate_ = addSprite(kBreadPlatePicture, at(kPlateAt.x, kPlateAt.y));
    for (int n = 0; n < kPieces; ++n) {
        meatDiscs_[n] = addSprite(kMeatDiscPicture, getPosDagingPiring(n));
        breadDiscs_[n] = addSprite(kBreadDiscPicture, getPosRotiPiring(n));
    }

    cheeseBowl_ = addSprite(kBowlPicture, at(kBowlAt.x, kBowlAt.y));
    auto attach = [this](eng::Sprite* parent, const char* picture, Vec2 designAt) {
        auto* child = eng::Sprite::create(picture);
        child->setPosition(at(designAt.x, designAt.y));
        CustomVar::addChildToParent(parent, child);
        return child;
    };
    attach(cheeseBowl_, kBowlCheesePicture, kBowlCheeseAt);
    attach(cheeseBowl_, kBowlFrontPicture, kBowlFrontAt);

    crackingEgg_ = addSprite(kEggPicture, at(kCrackingEggAt.x, kCrackingEggAt.y));
    crackingEgg_->setOpacity(0);
    shellBack1_ = attach(crackingEgg_, kShellBack1Picture, kShell1At);
    shellBack2_ = attach(crackingEgg_, kShellBack2Picture, kShell2At);
    eggContent_ = attach(crackingEgg_, kEggContentPicture, kCrackingEggAt);
    eggContent_->setScale(kEggContentScale);
    shellFront1_ = attach(crackingEgg_, kShellFront1Picture, kShell1At);
    shellFront2_ = attach(crackingEgg_, kShellFront2Picture, kShell2At);

    for (int n = 0; n < kPieces; ++n) {
        eggShadows_[n] = addSprite(kEggShadowPicture, at(kEggShadowsAt[n].x, kEggShadowsAt[n].y));
        eggs_[n] = addSprite(kEggPicture, at(kEggsAt[n].x, kEggsAt[n].y));
        cheesePortions_[n] = addSprite(kCheesePortionPicture, slot(n) + kCheeseOffset);
        cheesePortions_[n]->setVisible(false);
    }
    declareDraggables();
}

void SceneMenu1BaconEggMuffinStep2::openScene() {
    for (int n = 0; n < kPieces; ++n)
        for (eng::Node* node : {cups_[n], breadDiscs_[n], meatDiscs_[n], eggs_[n], eggShadows_[n]})
            shift(node, kPark);
    for (eng::Node* node : {leftStackBack_, rightStackBack_, leftCupShadow_, rightCupShadow_, plate_,
                            cheeseBowl_, sprayCan_, sprayShadow_})
        shift(node, kPark);
    for (eng::Node* node : {trayBack_, trayMiddle_, trayFront_}) {
        shift(node, -kPark);
        node->runAction(slideBy(kPark));
    }
    bahanMasuk();
    crackingEgg_->setVisible(false);
}

void SceneMenu1BaconEggMuffinStep2::afterOpening() {
    StepScene::afterOpening();
    step1Masuk();
    voiceSelector = 1;
    runAction(eng::Sequence::create({delay(1.0), call([this] { subtitle(); })}));
}

void SceneMenu1BaconEggMuffinStep2::playClosing() {
    if (!isClosing() && nextScene == 1) CustomVar::callerScene = 1;
    StepScene::playClosing();
}

// --- sub-step entries

void SceneMenu1BaconEggMuffinStep2::step1Masuk() {
    phase = 1;
    phaseDone_ = false;
    bahanMasuk();
    sprayCan_->runAction(slideBy(-kPark));
    sprayShadow_->runAction(slideBy(-kPark));
}

void SceneMenu1BaconEggMuffinStep2::step2Masuk() {
    phase = 2;
    phaseDone_ = false;
    bahanMasuk();
    voiceSelector = 2;
    subtitle();
    for (eng::Node* node : {cups_[0], cups_[1], cups_[2], cups_[3], leftStackBack_, rightStackBack_,
                            leftCupShadow_, rightCupShadow_})
        node->runAction(slideBy(-kPark));
}

void SceneMenu1BaconEggMuffinStep2::step3Masuk() {
    phase = 3;
    phaseDone_ = false;
    bahanMasuk();
    voiceSelector = 3;
    subtitle();
    plate_->runAction(slideBy(-kPark));
    for (eng::Sprite* disc : breadDiscs_) disc->runAction(slideBy(-kPark));
}

void SceneMenu1BaconEggMuffinStep2::step4Masuk() {
    phase = 4;
    phaseDone_ = false;
    bahanMasuk();
    plate_->initWithFile(kMeatPlatePicture);
    plate_->runAction(slideBy(-kPark));
    for (eng::Sprite* disc : meatDiscs_) disc->runAction(slideBy(-kPark));
}

void SceneMenu1BaconEggMuffinStep2::step5Masuk() {
    phase = 5;
    phaseDone_ = false;
    bahanMasuk();
    voiceSelector = 4;
    subtitle();
    for (int n = 0; n < kPieces; ++n) {
        eggs_[n]->runAction(slideBy(-kPark));
        eggShadows_[n]->runAction(slideBy(-kPark));
    }
}

void SceneMenu1BaconEggMuffinStep2::step6Masuk() {
    phase = 6;
    phaseDone_ = false;
    bahanMasuk();
    counter = 0;
    cheeseBowl_->runAction(slideBy(-kPark));
}

// --- sounds

void SceneMenu1BaconEggMuffinStep2::subtitle() {
    if (voiceSelector >= 1 && voiceSelector <= static_cast<int>(kVoices.size()))
        GlobalVar::playEffect(kVoices[voiceSelector - 1]);
}

void SceneMenu1BaconEggMuffinStep2::soundEffects() {
    if (effectSelector >= 1 && effectSelector <= static_cast<int>(kEffects.size()))
        GlobalVar::playEffect(kEffects[effectSelector - 1]);
}

void SceneMenu1BaconEggMuffinStep2::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}

eng::Action* SceneMenu1BaconEggMuffinStep2::soundEffectsAction(int selector) {
    // The selector is chosen when the drop happens, so a later drop cannot change this sound.
    return call([this, selector] {
        effectSelector = selector;
        soundEffects();
    });
}

// --- touches

// --- what can be dragged; nothing is taken between a sub-step's last drop and the next sub-step

void SceneMenu1BaconEggMuffinStep2::declareDraggables() {
    // The spray can sprays while its nozzle is over the tray; let go over the tray, it stays there,
    // still tilted.
    drag::DraggableDef spray;
    spray.name = "spray can";
    spray.node = sprayCan_;
    spray.shadow = sprayShadow_;
    spray.pick.whileUnused = false;
    spray.lifts = false;
    spray.takesTouches = [this] { return inPhase(1); };
    spray.onTake = [this](Vec2) {
        sprayCan_->setRotation(kSprayTilt);
        sprayCan_->setLocalZOrder(2);
    };
    spray.onMove = [this](Vec2 p) { sprayMoved(p); };
    spray.targets = {drag::onto(trayBack_, [this] { sprayEnded(); })};
    spray.home = [this] { return at(kSprayHome.x, kSprayHome.y); };
    spray.onMiss = [this] {
        sprayEnded();
        sprayCan_->setRotation(0);
    };
    drags().add(spray);

    // The top cup of a stack always comes first.
    kitchen::declareCups(drags(), {.cups = cups_,
                                   .stacks = stacks_,
                                   .tray = trayBack_,
                                   .takesTouches = [this] { return inPhase(2); },
                                   .onDrop = [this](int a) { cupEnded(a); },
                                   .afterRelease = {}});
    // Bread discs, then meat discs: each into the cup of its own index.
    for (const bool bread : {true, false}) {
        for (int b = 0; b < kPieces; ++b) {
            drag::DraggableDef disc;
            disc.name = (bread ? "bread disc " : "meat disc ") + std::to_string(b + 1);
            disc.node = (bread ? breadDiscs_ : meatDiscs_)[b];
            disc.lifts = false;
            disc.takesTouches = [this, bread] { return inPhase(bread ? 3 : 4); };
            disc.usedOnDrop = true;
            disc.targets = {drag::onto(trayBack_, [this, bread, b] { discEnded(bread, b); })};
            disc.home = [this, bread, b] { return bread ? getPosRotiPiring(b) : getPosDagingPiring(b); };
            drags().add(disc);
        }
    }
    // Eggs, cracked into the cups in the order they are dropped.
    for (int d = 0; d < kPieces; ++d) {
        drag::DraggableDef egg;
        egg.name = "egg " + std::to_string(d + 1);
        egg.node = eggs_[d];
        egg.shadow = eggShadows_[d];
        egg.lifts = false;
        egg.takesTouches = [this] { return inPhase(5) && counter < kPieces; };
        egg.usedOnDrop = true;
        egg.targets = {drag::onto(
            trayBack_, [this, d] { eggEnded(d); }, [this] { return counter < kPieces; })};
        drags().add(egg);
    }
    // Cheese: a touch on the bowl takes the next portion, which shows under the finger; four
    // portions are all there is, and a portion let go off the tray is gone.
    for (int d = 0; d < kPieces; ++d) {
        drag::DraggableDef cheese;
        cheese.name = "cheese portion " + std::to_string(d + 1);
        cheese.node = cheesePortions_[d];
        cheese.pick.whileIdle = false;
        cheese.pick.whileUnused = false;
        cheese.hit = [this](Vec2 p) {
            return kitchen::contains(cheeseBowl_, p) && kitchen::isIdle(cheeseBowl_);
        };
        cheese.lifts = false;
        cheese.takesTouches = [this, d] { return inPhase(6) && counter == d; };
        cheese.onTake = [this, d](Vec2 p) { cheeseBegan(d, p); };
        cheese.targets = {drag::onto(trayBack_, [this, d] { cheeseEnded(d); })};
        cheese.miss = drag::Miss::stay();
        cheese.onMiss = [this, d] { cheesePortions_[d]->setVisible(false); };
        drags().add(cheese);
    }
}

// Phase 1: spraying.

void SceneMenu1BaconEggMuffinStep2::sprayMoved(Vec2 point) {
    if (isPopupOpen()) {
        // The popup has silenced every effect, the spray's loop included: it starts anew later.
        spraySound = 0;
        sprayParticles_->setEmissionRate(0);
        return;
    }
    sprayCan_->setPosition(point);
    if (!kitchen::nozzleOver(sprayCan_, point, trayBack_)) return;

    if (spraySound == 0) spraySound = GlobalVar::playEffectLoop(kSpraySound);
    kitchen::sprayMist(sprayParticles_);
    ++sprayAmount;
    const std::uint8_t film = sprayAmount >= kSprayDone ? 255 : sprayAmount;
    for (eng::Sprite* f : sprayFilms_) f->setOpacity(film);
    if (sprayAmount < kSprayDone) return;

    stopSpraySound();
    sprayParticles_->setEmissionRate(0);
    drags().release();
    phaseDone_ = true;
    nextScene = 1;
    sprayCan_->runAction(slideBy(-kPark));
    runAction(eng::Sequence::create({delay(2.0), call([this] { step2Masuk(); })}));
}

void SceneMenu1BaconEggMuffinStep2::stopSpraySound() {
    if (spraySound == 0) return;
    eng::audio()->stopEffect(spraySound);
    spraySound = 0;
}

void SceneMenu1BaconEggMuffinStep2::sprayEnded() {
    stopSpraySound();
    // The spray stops with its sound, wherever the can is let go.
    sprayParticles_->setEmissionRate(0);
}

// Phase 2: paper cups. The top cup of a stack always comes first.

void SceneMenu1BaconEggMuffinStep2::cupEnded(int a) {
    const float turn = (a == 1 || a == 2) ? 20.f : -20.f;
    cups_[a]->runAction(kitchen::cupIntoSlot(slot(a), kAboveCup.y, {0, -50}, turn,
                                             {eng::Hide::create(), soundEffectsAction(kDropEffect)}));
    kitchen::showSlotCup(trayCupBacks_[a], trayCupFronts_[a]);
    if (kitchen::allUsed(cups_)) {
        phaseDone_ = true;
        runAction(eng::Sequence::create({delay(1.0), call([this] { step3Masuk(); })}));
    }
}

// Phases 3 and 4: bread discs, then meat discs.

void SceneMenu1BaconEggMuffinStep2::discEnded(bool bread, int b) {
    const auto& discs = bread ? breadDiscs_ : meatDiscs_;
    eng::Sprite* disc = discs[b];
    disc->runAction(eng::Sequence::create({eng::MoveTo::create(kDropSeconds, slot(b) + kAboveCup),
                                           eng::MoveBy::create(kDropSeconds, Vec2{0, 0} - kAboveCup),
                                           eng::Hide::create(), soundEffectsAction(kDropEffect)}));
    (bread ? breadFillings_ : meatFillings_)[b]->runAction(showLater(1.0));
    if (!kitchen::allUsed(discs)) return;
    phaseDone_ = true;
    plate_->runAction(slideBy(kPark));
    runAction(
        eng::Sequence::create({delay(1.0), call([this, bread] { bread ? step4Masuk() : step5Masuk(); })}));
}

// Phase 5: eggs, cracked into the cups in the order they are dropped.

void SceneMenu1BaconEggMuffinStep2::eggEnded(int d) {
    freeze();
    const int k = ++counter;
    eggs_[d]->runAction(eng::Sequence::create(
        {soundEffectsAction(kCrackEffect), eng::MoveTo::create(kDropSeconds, slot(k - 1) + kAboveCupForEgg),
         eng::Hide::create(), call([this] { ubahTelur(); })}));
}

void SceneMenu1BaconEggMuffinStep2::ubahTelur() {
    const int k = std::clamp(counter, 1, kPieces);
    crackingEgg_->setPosition(slot(k - 1) + kAboveCupForEgg);
    crackingEgg_->setVisible(true);

    auto shell = [](eng::Sprite* piece, float turn, float dx) {
        piece->runAction(eng::Sequence::create(
            {eng::FadeIn::create(0.2), eng::Show::create(),
             eng::Spawn::create({eng::RotateTo::create(1.0, turn), eng::MoveBy::create(1.0, {dx, 0})}),
             eng::FadeOut::create(0.5),
             eng::Spawn::create({eng::RotateTo::create(0, 0), eng::MoveBy::create(0, {-dx, 0})})}));
    };
    shell(shellFront1_, 45.f, -25.f);
    shell(shellBack1_, 45.f, -25.f);
    shell(shellFront2_, -45.f, 25.f);
    shell(shellBack2_, -45.f, 25.f);

    eggContent_->setVisible(true);
    eggContent_->setScale(0.5f);
    eggContent_->runAction(eng::Sequence::create(
        {delay(0.5), eng::Spawn::create({eng::MoveBy::create(1.0, {0, -75}), eng::ScaleTo::create(1.0, 1.f)}),
         eng::Hide::create(), eng::MoveBy::create(0, {0, 75}), call([this] { unfreeze(); })}));

    eggFillings_[k - 1]->runAction(showLater(1.5));
    if (k == kPieces) {
        phaseDone_ = true;
        runAction(eng::Sequence::create({delay(1.5), call([this] { step6Masuk(); })}));
    }
}

// Phase 6: cheese, one portion per touch on the bowl.

void SceneMenu1BaconEggMuffinStep2::cheeseBegan(int d, Vec2 point) {
    eng::Sprite* portion = cheesePortions_[d];
    portion->setPosition(point);
    portion->setVisible(true);
}

void SceneMenu1BaconEggMuffinStep2::cheeseEnded(int d) {
    eng::Sprite* portion = cheesePortions_[d];
    ++counter;
    portion->runAction(eng::Sequence::create(
        {eng::MoveTo::create(kDropSeconds, slot(d) + kCheeseOffset), soundEffectsAction(kDropEffect)}));
    portion->setTag(kitchen::kUsedTag);
    if (counter < kPieces) return;
    freeze();
    phaseDone_ = true;
    nextScene = 1;
    runAction(eng::Sequence::create({delay(1.0), call([this] { playClosing(); })}));
}
