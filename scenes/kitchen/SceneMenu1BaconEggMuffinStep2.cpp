/*
 * Takes a muffin tray through six phases in a fixed order: spraying, paper cups, bread discs, meat
 * discs, eggs and cheese. Each entry method sets phase, clears phaseDone_ and slides its things
 * in; the draggables, declared once, ask inPhase whether they may be taken. The handler of a
 * phase's last piece sets phaseDone_ and schedules the next entry with a delay. Eggs and cheese
 * share counter, so it is cleared between them. openScene must run before the entries, since they
 * slide by a relative distance from the parked positions.
 */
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
// Effect selectors count from 1, so 1 is the first entry of kEffects and 0 plays nothing.
constexpr int kDropEffect = 1;
constexpr int kCrackEffect = 2;

using TrayCup = SceneMenu1BaconEggMuffinStep2::TrayCup;
// The spray film is there from the start, unseen until the spraying fades it in.
const std::array<kitchen::HoleLayer<TrayCup>, 6> kTrayCupLayers{{
    {&TrayCup::film, kSprayFilmPicture, nullptr, {3, -15}, true},
    {&TrayCup::cupBack, kPurpleCupBackPicture, kBlueCupBackPicture},
    {&TrayCup::bread, kBreadFillingPicture, nullptr, {0, -50}},
    {&TrayCup::meat, kMeatFillingPicture, nullptr, {0, -25}},
    {&TrayCup::egg, kEggFillingPicture, nullptr, {0, -10}},
    {&TrayCup::cupFront, kPurpleCupFrontPicture, kBlueCupFrontPicture, {0, -36}},
}};
// The cheese has no layer in the tray: the dragged portion itself comes to rest at this offset
// from the cup and stays visible.
constexpr Vec2 kCheeseOffset{0, 10};

const kitchen::CupStacksDef kStacks{.folder = "gfx/SceneMenu1BaconEggMuffinStep2/",
                                    .places = SceneMenu1BaconEggMuffinStep2::kStackPlaces};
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

// These are scene positions for putting the egg together, with the shell halves 40 to either side.
// Once attached, the parts follow the egg, which ubahTelur moves over the cup in turn.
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

constexpr double kSubtitleAfter = 1.0;
constexpr double kBeforeCups = 2.0;    // after the spraying
// A disc needs 1.0 s for its whole way into the cup, so the next entry starts no sooner than the
// last disc is down.
constexpr double kBetweenSteps = 1.0;  // after the cups, the bread and the meat
constexpr double kBeforeOven = 1.0;    // after the last cheese
constexpr float kCupTilt = 20.f;
constexpr Vec2 kCupDrops{0, -50};
// Matches a disc's way in discEnded, 0.5 s to a point above the cup and 0.5 s down, so the filling
// appears as the disc is hidden.
constexpr double kDiscFillingShows = 1.0;
// An egg cracking over its cup: the shell halves open apart and fade, the content falls in.
constexpr double kShellShows = 0.2, kShellOpens = 1.0, kShellFades = 0.5;
constexpr float kShellTurn = 45.f, kShellApart = 25.f;
constexpr float kEggContentFallScale = 0.5f;
// Waiting and falling add up to kEggFillingShows, 0.5 + 1.0 = 1.5 s, so the egg in the cup appears
// as the falling content is hidden. Changing one of the three means adjusting the others.
constexpr double kEggContentWaits = 0.5, kEggContentFalls = 1.0;
constexpr Vec2 kEggContentDrop{0, 75};
constexpr double kEggFillingShows = 1.5;  // and the cheese comes then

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

// The index is clamped, so 7 gives the last cup and -1 the first instead of reading outside the
// table.
Vec2 SceneMenu1BaconEggMuffinStep2::slot(int n) const {
    n = std::clamp(n, 0, kPieces - 1);
    return at(kTray.holeAt[static_cast<std::size_t>(n)].x, kTray.holeAt[static_cast<std::size_t>(n)].y);
}

void SceneMenu1BaconEggMuffinStep2::buildScene() {
    soundsPlayedHere({kSpraySound, kIngredientSound});
    soundsPlayedHere(kVoices);
    soundsPlayedHere(kEffects);
    // No sprite has this picture yet; step4Masuk puts it on plate_ in place of the bread plate.
    picturesShownLater({kMeatPlatePicture});
    const kitchen::PutSprite put = [this](const std::string& picture, Vec2 p) {
        return addSprite(picture, p);
    };
    tray_ = kitchen::addTray(put, verticalOffset, kTray, trayCups_, kTrayCupLayers);
    kitchen::addCupStacks(put, verticalOffset, kStacks, cups_, stacks_);

    sprayShadow_ = addSprite(kSprayShadowPicture, at(kSprayShadowAt.x, kSprayShadowAt.y));
    sprayCan_ = addSprite(kSprayPicture, at(kSprayHome.x, kSprayHome.y));
    sprayParticles_ = kitchen::addSprayMist(sprayCan_, kSprayFilmPicture, kNozzleAt);

    plate_ = addSprite(kBreadPlatePicture, at(kPlateAt.x, kPlateAt.y));
    for (int n = 0; n < kPieces; ++n) {
        meatDiscs_[n] = addSprite(kMeatDiscPicture, getPosDagingPiring(n));
        breadDiscs_[n] = addSprite(kBreadDiscPicture, getPosRotiPiring(n));
    }

    cheeseBowl_ = addSprite(kBowlPicture, at(kBowlAt.x, kBowlAt.y));
    // Takes a scene position, like the one the parent was given, so that parent and parts can be
    // laid out from one set of numbers.
    auto attach = [this](eng::Sprite* parent, const char* picture, Vec2 designAt) {
        auto* child = eng::Sprite::create(picture);
        child->setPosition(at(designAt.x, designAt.y));
        CustomVar::addChildToParent(parent, child);
        return child;
    };
    attach(cheeseBowl_, kBowlCheesePicture, kBowlCheeseAt);
    attach(cheeseBowl_, kBowlFrontPicture, kBowlFrontAt);

    crackingEgg_ = addSprite(kEggPicture, at(kCrackingEggAt.x, kCrackingEggAt.y));
    // The whole-egg picture stays transparent for good; it only carries the shell halves and the
    // content, which are what shows.
    crackingEgg_->setOpacity(0);
    // Attached from back to front, so that the content lies between the back and front halves of
    // the shell.
    shellBack1_ = attach(crackingEgg_, kShellBack1Picture, kShell1At);
    shellBack2_ = attach(crackingEgg_, kShellBack2Picture, kShell2At);
    eggContent_ = attach(crackingEgg_, kEggContentPicture, kCrackingEggAt);
    eggContent_->setScale(kEggContentScale);
    shellFront1_ = attach(crackingEgg_, kShellFront1Picture, kShell1At);
    shellFront2_ = attach(crackingEgg_, kShellFront2Picture, kShell2At);

    for (int n = 0; n < kPieces; ++n) {
        eggShadows_[n] = addSprite(kEggShadowPicture, at(kEggShadowsAt[n].x, kEggShadowsAt[n].y));
        eggs_[n] = addSprite(kEggPicture, at(kEggsAt[n].x, kEggsAt[n].y));
        // The position given here is only a start: cheeseBegan puts the portion under the finger
        // before showing it.
        cheesePortions_[n] = addSprite(kCheesePortionPicture, slot(n) + kCheeseOffset);
        cheesePortions_[n]->setVisible(false);
    }
    declareDraggables();
}

// Parks the things of all phases 850 to the right at once, while the tray is put as far to the
// left and starts sliding in immediately. The cheese portions are left out, being hidden until
// they are touched, and the bowl's cheese and front move with their parent.
void SceneMenu1BaconEggMuffinStep2::openScene() {
    for (int n = 0; n < kPieces; ++n)
        for (eng::Node* node : {cups_[n], breadDiscs_[n], meatDiscs_[n], eggs_[n], eggShadows_[n]})
            shift(node, kPark);
    for (eng::Node* node : {stacks_[0].back, stacks_[1].back, stacks_[0].shadow, stacks_[1].shadow, plate_,
                            cheeseBowl_, sprayCan_, sprayShadow_})
        shift(node, kPark);
    for (eng::Node* node : {tray_.back, tray_.frontUpper, tray_.frontLower}) {
        shift(node, -kPark);
        node->runAction(slideBy(kPark));
    }
    bahanMasuk();
    crackingEgg_->setVisible(false);
}

void SceneMenu1BaconEggMuffinStep2::afterOpening() {
    StepScene::afterOpening();
    step1Masuk();
    // The first voice is chosen now and sounds a second later; the later entries that choose a
    // voice play it at once.
    voiceSelector = 1;
    runAction(eng::Sequence::create({delay(kSubtitleAfter), call([this] { subtitle(); })}));
}

// callerScene is written before the base class starts closing, and only when the scene leads on to
// the next step. A further call while closing is under way leaves it as it is.
void SceneMenu1BaconEggMuffinStep2::playClosing() {
    if (!isClosing() && nextScene == kToNextStep) CustomVar::callerScene = 1;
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
    for (eng::Node* node : {cups_[0], cups_[1], cups_[2], cups_[3], stacks_[0].back, stacks_[1].back,
                            stacks_[0].shadow, stacks_[1].shadow})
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
    // The same plate sprite that discEnded sent off to the right comes back with the meat picture.
    // No voice is played in this phase, so voiceSelector stays at 3.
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
    // The eggs left counter at 4; without this reset no cheese portion would match its index in
    // takesTouches.
    counter = 0;
    cheeseBowl_->runAction(slideBy(-kPark));
}

// --- sounds

void SceneMenu1BaconEggMuffinStep2::subtitle() {
    // Selectors count from 1, so 4 plays kVoices[3], while 0 or 5 plays nothing.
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
    // Both ways of letting go end the sound and the mist; only a miss also turns the can upright
    // again.
    spray.targets = {drag::onto(tray_.back, [this] { sprayEnded(); })};
    spray.home = [this] { return at(kSprayHome.x, kSprayHome.y); };
    spray.onMiss = [this] {
        sprayEnded();
        sprayCan_->setRotation(0);
    };
    drags().add(spray);

    // The top cup of a stack always comes first.
    kitchen::declareCups(drags(), {.cups = cups_,
                                   .stacks = stacks_,
                                   .tray = tray_.back,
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
            disc.targets = {drag::onto(tray_.back, [this, bread, b] { discEnded(bread, b); })};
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
        // counter rises at the drop, but phaseDone_ is set only half a second later in ubahTelur,
        // so the count is what shuts the eggs off right after the fourth.
        egg.takesTouches = [this] { return inPhase(5) && counter < kPieces; };
        egg.usedOnDrop = true;
        egg.targets = {drag::onto(
            tray_.back, [this, d] { eggEnded(d); }, [this] { return counter < kPieces; })};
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
        // The portion is still hidden when the touch comes, so the bowl is tested in its stead.
        cheese.hit = [this](Vec2 p) {
            return kitchen::contains(cheeseBowl_, p) && kitchen::isIdle(cheeseBowl_);
        };
        cheese.grip = cheeseBowl_;
        cheese.lifts = false;
        // counter is the number of portions already dropped on the tray, so exactly one portion is
        // on offer: with two placed, only index 2 answers.
        cheese.takesTouches = [this, d] { return inPhase(6) && counter == d; };
        cheese.onTake = [this, d](Vec2 p) { cheeseBegan(d, p); };
        cheese.targets = {drag::onto(tray_.back, [this, d] { cheeseEnded(d); })};
        cheese.miss = drag::Miss::stay();
        // A miss hides the portion and leaves counter unchanged, so counter == d still holds for
        // this one.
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
        // While the popup is open the can does not follow the finger and sprayAmount does not
        // grow.
        return;
    }
    sprayCan_->setPosition(point);
    // Moves with the nozzle off the tray still carry the can but do not count towards sprayAmount.
    if (!kitchen::nozzleOver(sprayCan_, point, tray_.back)) return;

    // The handle is 0 while no loop is running, so the loop is started once and not again at every
    // move.
    if (spraySound == 0) spraySound = GlobalVar::playEffectLoop(kSpraySound);
    kitchen::sprayMist(sprayParticles_);
    ++sprayAmount;
    // The film's opacity rises by one per counted move and jumps to full at the end: move 100
    // gives 100, move 249 gives 249 and move 250 gives 255.
    const std::uint8_t film = sprayAmount >= kSprayDone ? 255 : sprayAmount;
    for (const TrayCup& cup : trayCups_) cup.film->setOpacity(film);
    if (sprayAmount < kSprayDone) return;

    stopSpraySound();
    sprayParticles_->setEmissionRate(0);
    // The can is taken from the finger before its slide starts, or the next move would set it back
    // under the finger.
    drags().release();
    phaseDone_ = true;
    nextScene = kToNextStep;
    sprayCan_->runAction(slideBy(-kPark));
    runAction(eng::Sequence::create({delay(kBeforeCups), call([this] { step2Masuk(); })}));
}

// Does nothing when no loop is playing, so it can be called both when the spraying is complete and
// whenever the can is let go.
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
    const float turn = kitchen::isPurpleHole(a) ? -kCupTilt : kCupTilt;
    cups_[a]->runAction(kitchen::cupIntoSlot(slot(a), kAboveCup.y, kCupDrops, turn,
                                             {eng::Hide::create(), soundEffectsAction(kDropEffect)}));
    // The cup seen in the tray is this pair of layers, back and front, with room for the fillings
    // between them; the dragged cup is hidden at the end of its drop.
    kitchen::showSlotCup(trayCups_[a].cupBack, trayCups_[a].cupFront);
    // Counts on the dropped cup being marked used before this handler runs; otherwise the fourth
    // cup would go unnoticed.
    if (kitchen::allUsed(cups_)) {
        phaseDone_ = true;
        runAction(eng::Sequence::create({delay(kBetweenSteps), call([this] { step3Masuk(); })}));
    }
}

// Phases 3 and 4: bread discs, then meat discs.

void SceneMenu1BaconEggMuffinStep2::discEnded(bool bread, int b) {
    const auto& discs = bread ? breadDiscs_ : meatDiscs_;
    eng::Sprite* disc = discs[b];
    // From wherever it was let go, the disc first goes to a point 75 above its cup and then
    // straight down by the same 75, so it falls in vertically.
    disc->runAction(eng::Sequence::create({eng::MoveTo::create(kDropSeconds, slot(b) + kAboveCup),
                                           eng::MoveBy::create(kDropSeconds, Vec2{0, 0} - kAboveCup),
                                           eng::Hide::create(), soundEffectsAction(kDropEffect)}));
    (bread ? trayCups_[b].bread : trayCups_[b].meat)->runAction(showLater(kDiscFillingShows));
    // The discs may come in any order; their used marks are what is checked here, not counter.
    if (!kitchen::allUsed(discs)) return;
    phaseDone_ = true;
    plate_->runAction(slideBy(kPark));
    runAction(eng::Sequence::create(
        {delay(kBetweenSteps), call([this, bread] { bread ? step4Masuk() : step5Masuk(); })}));
}

// Phase 5: eggs, cracked into the cups in the order they are dropped.

void SceneMenu1BaconEggMuffinStep2::eggEnded(int d) {
    freeze();
    // k is the order of dropping, not the egg's index: if eggs_[2] comes first, k is 1 and it is
    // cracked over cup 0. Touches stay frozen until the content has fallen, so counter is still k
    // when ubahTelur reads it half a second later.
    const int k = ++counter;
    eggs_[d]->runAction(eng::Sequence::create(
        {soundEffectsAction(kCrackEffect), eng::MoveTo::create(kDropSeconds, slot(k - 1) + kAboveCupForEgg),
         eng::Hide::create(), call([this] { ubahTelur(); })}));
}

void SceneMenu1BaconEggMuffinStep2::ubahTelur() {
    const int k = std::clamp(counter, 1, kPieces);
    // One cracking egg serves all four cups, so its parts have to be back in their starting places
    // before the next run.
    crackingEgg_->setPosition(slot(k - 1) + kAboveCupForEgg);
    crackingEgg_->setVisible(true);

    auto shell = [](eng::Sprite* piece, float turn, float dx) {
        // The halves take 0.2 + 1.0 + 0.5 = 1.7 s, then zero-length actions close them while they
        // are faded out. Touches return at 1.5 s, but the next egg needs 0.5 s to reach its cup,
        // so it finds them closed.
        piece->runAction(eng::Sequence::create(
            {eng::FadeIn::create(kShellShows), eng::Show::create(),
             eng::Spawn::create(
                 {eng::RotateTo::create(kShellOpens, turn), eng::MoveBy::create(kShellOpens, {dx, 0})}),
             eng::FadeOut::create(kShellFades),
             eng::Spawn::create({eng::RotateTo::create(0, 0), eng::MoveBy::create(0, {-dx, 0})})}));
    };
    shell(shellFront1_, kShellTurn, -kShellApart);
    shell(shellBack1_, kShellTurn, -kShellApart);
    shell(shellFront2_, -kShellTurn, kShellApart);
    shell(shellBack2_, -kShellTurn, kShellApart);

    // The previous run hid the content and left it at full scale, so both are set again before it
    // falls.
    eggContent_->setVisible(true);
    eggContent_->setScale(kEggContentFallScale);
    // After the fall the content is hidden first and only then lifted back by the same 75, so the
    // jump is not seen. The last call ends the freeze begun in eggEnded.
    eggContent_->runAction(eng::Sequence::create(
        {delay(kEggContentWaits),
         eng::Spawn::create({eng::MoveBy::create(kEggContentFalls, Vec2{0, 0} - kEggContentDrop),
                             eng::ScaleTo::create(kEggContentFalls, 1.f)}),
         eng::Hide::create(), eng::MoveBy::create(0, kEggContentDrop), call([this] { unfreeze(); })}));

    trayCups_[k - 1].egg->runAction(showLater(kEggFillingShows));
    // The cheese bowl is sent in at the moment the fourth egg shows in its cup; phaseDone_ closes
    // the egg phase until then.
    if (k == kPieces) {
        phaseDone_ = true;
        runAction(eng::Sequence::create({delay(kEggFillingShows), call([this] { step6Masuk(); })}));
    }
}

// Phase 6: cheese, one portion per touch on the bowl.

void SceneMenu1BaconEggMuffinStep2::cheeseBegan(int d, Vec2 point) {
    eng::Sprite* portion = cheesePortions_[d];
    // Placed before it is shown, so the portion does not flash up at its old position.
    portion->setPosition(point);
    portion->setVisible(true);
}

void SceneMenu1BaconEggMuffinStep2::cheeseEnded(int d) {
    eng::Sprite* portion = cheesePortions_[d];
    // Raised at the drop and not at the landing, so the next portion is on offer at once. As d was
    // equal to counter, the cups are filled in the order 0 to 3.
    ++counter;
    portion->runAction(eng::Sequence::create(
        {eng::MoveTo::create(kDropSeconds, slot(d) + kCheeseOffset), soundEffectsAction(kDropEffect)}));
    // Unlike the discs and the eggs, the portions are declared without usedOnDrop, so the mark is
    // set here.
    portion->setTag(kitchen::kUsedTag);
    if (counter < kPieces) return;
    // This freeze is not lifted by the steps that follow here: the scene starts closing a second
    // later.
    freeze();
    phaseDone_ = true;
    nextScene = kToNextStep;
    runAction(eng::Sequence::create({delay(kBeforeOven), call([this] { playClosing(); })}));
}
