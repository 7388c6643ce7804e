/*
 * Runs a cooking step in which paper cups are dragged into a baking tray and then filled with a
 * spatula. openScene() shifts the pieces aside, and each group slides in when its turn comes.
 * After that the drops drive the scene: dropCup() shows a cup in the tray, afterCup() waits for
 * the last one and schedules step2Masuk(), and dropSpatula() counts loads until the fourth starts
 * the closing. `phase` decides whether the cups or the spatula answer to touches. The timed
 * actions of one drop are tuned to one another, so their durations have to be changed together.
 */
#include "scenes/kitchen/SceneMenu3BBQChickenCupStep3.h"

#include <initializer_list>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/CupStacks.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu3BBQChickenCupStep3);

namespace {
const char* const kBackground = "gfx/BG.jpg";
const char* const kBowlBack = "gfx/SceneMenu3BBQChickenCupStep3/MangkokBesarBelakang.png";
const char* const kBowlFilling = "gfx/SceneMenu3BBQChickenCupStep3/AdonanMangkok.png";
const char* const kBowlFront = "gfx/SceneMenu3BBQChickenCupStep3/MangkokBesarDepan.png";
const char* const kTrayCupFilling = "gfx/SceneMenu3BBQChickenCupStep3/AdonanLoyang.png";
const char* const kTrayCupPurpleBack = "gfx/SceneMenu3BBQChickenCupStep3/PaperCupLoyangUnguBelakang.png";
const char* const kTrayCupPurpleFront = "gfx/SceneMenu3BBQChickenCupStep3/PaperCupLoyangUnguDepan.png";
const char* const kTrayCupBlueBack = "gfx/SceneMenu3BBQChickenCupStep3/PaperCupLoyangBiruBelakang.png";
const char* const kTrayCupBlueFront = "gfx/SceneMenu3BBQChickenCupStep3/PaperCupLoyangBiruDepan.png";
const char* const kSpatula = "gfx/SceneMenu3BBQChickenCupStep3/Spatula.png";
const char* const kSpatulaLoad = "gfx/SceneMenu3BBQChickenCupStep3/SpatulaIsi.png";

const char* const kStep1Voice = "sfx/menu1_step4";
const char* const kStep2Voice = "sfx/menu3_step4";
const char* const kFallSound = "sfx/jatuh";
const char* const kEnterSound = "sfx/bahan_masuk";

constexpr int kRecipe = 3;

constexpr eng::Vec2 kBowlAt{890, 216};
constexpr eng::Vec2 kBowlFillingAt{894, 254};
constexpr eng::Vec2 kBowlFrontAt{890, 176};
using TrayCup = SceneMenu3BBQChickenCupStep3::TrayCup;
const std::array<kitchen::HoleLayer<TrayCup>, 3> kTrayCupLayers{{
    {&TrayCup::back, kTrayCupPurpleBack, kTrayCupBlueBack},
    {&TrayCup::filling, kTrayCupFilling, nullptr, {0, -7}},
    {&TrayCup::front, kTrayCupPurpleFront, kTrayCupBlueFront, {0, -36}},
}};
const kitchen::CupStacksDef kStacks{.folder = "gfx/SceneMenu3BBQChickenCupStep3/",
                                    .places = SceneMenu3BBQChickenCupStep3::kStackPlaces};
constexpr eng::Vec2 kSpatulaAt{622, 423};
constexpr eng::Vec2 kSpatulaLoadAt{465, 395};
constexpr eng::Vec2 kSpatulaBesideBowl{100, 150};

constexpr float kBowlParked = 700.f;
constexpr float kCupsParked = 850.f, kTrayParked = -850.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleDelay = 0.5;

// A cup dropped on the tray floats above its hole, then tips into it.
constexpr float kAboveSlot = 75.f;
constexpr float kCupTilt = 20.f;
constexpr eng::Vec2 kCupDrops{0, -50};
constexpr double kBeforeFilling = 1.0;

// A load goes from the spatula into the hole's cup.
constexpr eng::Vec2 kSpatulaOverSlot{185, 75};
// The timelines of a load must agree. The spatula arrives at 0.5 s and waits until 1.0 s; the load
// slides from 0.5 s and vanishes at 1.0 s, just when the filling appears. Spatula and load are
// back in place at 1.5 s, which is also when the closing starts after the last load.
constexpr double kSpatulaToSlot = 0.5, kSpatulaWaits = 0.5, kSpatulaBack = 0.5;
constexpr eng::Vec2 kLoadSlides{-25, -50};
constexpr double kLoadWaits = 0.5, kLoadSlideSeconds = 0.5, kLoadReturns = 0.5;
constexpr double kFillingShows = 1.0;
constexpr double kBeforeOven = 1.5;

void shift(std::initializer_list<eng::Node*> nodes, float dx) {
    for (eng::Node* n : nodes) n->setPositionX(n->getPositionX() + dx);
}
}  // namespace

std::string SceneMenu3BBQChickenCupStep3::backgroundPicture() const {
    return kBackground;
}

// The bowl's filling and front are children of its back, so moving `bowl_` moves all three.
// declareDraggables() comes last because it takes the tray and spatula pointers as they are at
// that moment, and they are null before the sprites exist.
void SceneMenu3BBQChickenCupStep3::buildScene() {
    soundsPlayedHere({kStep1Voice, kStep2Voice, kFallSound, kEnterSound});
    const kitchen::PutSprite put = [this](const std::string& picture, eng::Vec2 p) {
        return addSprite(picture, p);
    };
    bowl_ = addSprite(kBowlBack, at(kBowlAt.x, kBowlAt.y));
    auto* bowlFilling = eng::Sprite::create(kBowlFilling);
    bowlFilling->setPosition(at(kBowlFillingAt.x, kBowlFillingAt.y));
    CustomVar::addChildToParent(bowl_, bowlFilling);
    auto* bowlFront = eng::Sprite::create(kBowlFront);
    bowlFront->setPosition(at(kBowlFrontAt.x, kBowlFrontAt.y));
    CustomVar::addChildToParent(bowl_, bowlFront);

    tray_ = kitchen::addTray(put, verticalOffset, kTray, trayCups_, kTrayCupLayers);
    cupSlots = tray_.holeAt;
    kitchen::addCupStacks(put, verticalOffset, kStacks, cups_, stacks_);

    spatula_ = addSprite(kSpatula, at(kSpatulaAt.x, kSpatulaAt.y));
    spatulaLoad_ = hold(eng::Sprite::create(kSpatulaLoad));
    spatulaLoad_->setPosition(at(kSpatulaLoadAt.x, kSpatulaLoadAt.y));
    CustomVar::addChildToParent(spatula_, spatulaLoad_);
    declareDraggables();
}

// Only the tray slides in here. The cups stay parked until step1Masuk(), the bowl and spatula
// until step2Masuk().
void SceneMenu3BBQChickenCupStep3::openScene() {
    shift({bowl_}, kBowlParked);
    // Read after the bowl's shift, so the spatula is parked too: its x is 890 + 700 + 100 = 1690,
    // and the later slide of -700 leaves it at 990, still 100 to the right of the bowl.
    spatula_->setPosition(bowl_->getPosition() + kSpatulaBesideBowl);
    for (const kitchen::CupStack& s : stacks_) shift({s.shadow, s.back}, kCupsParked);
    for (auto* cup : cups_) shift({cup}, kCupsParked);
    shift({tray_.back, tray_.frontUpper, tray_.frontLower}, kTrayParked);
    bahanMasuk();
    for (eng::Node* n : tray_.nodes()) {
        n->runAction(eng::MoveBy::create(kSlideSeconds, {-kTrayParked, 0.f}));
    }
}

void SceneMenu3BBQChickenCupStep3::afterOpening() {
    StepScene::afterOpening();
    step1Masuk();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kSubtitleDelay),
        eng::CallFunc::create([this] { subtitle(); }),
    }));
}

// The recipe number is written only when the scene leaves for its next step; on another way out
// this method leaves `callerScene` alone.
void SceneMenu3BBQChickenCupStep3::beforeClosing() {
    if (nextScene == kToNextStep) CustomVar::callerScene = kRecipe;
}

void SceneMenu3BBQChickenCupStep3::subtitle() {
    GlobalVar::playEffect(kStep1Voice);
}
void SceneMenu3BBQChickenCupStep3::subtitle2() {
    GlobalVar::playEffect(kStep2Voice);
}
void SceneMenu3BBQChickenCupStep3::sJatuh() {
    GlobalVar::playEffect(kFallSound);
}
void SceneMenu3BBQChickenCupStep3::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}

void SceneMenu3BBQChickenCupStep3::step1Masuk() {
    phase = 1;
    bahanMasuk();
    kitchen::slideAll(kitchen::cupsAndStacks(cups_, stacks_), -kCupsParked, kSlideSeconds);
}

// Must run once: the moves are relative, so a second call would carry the bowl and spatula another
// 700 to the left. Both travel the same distance, which keeps the spatula beside the bowl.
void SceneMenu3BBQChickenCupStep3::step2Masuk() {
    phase = 2;
    bahanMasuk();
    subtitle2();
    bowl_->runAction(eng::MoveBy::create(kSlideSeconds, {-kBowlParked, 0.f}));
    spatula_->runAction(eng::MoveBy::create(kSlideSeconds, {-kBowlParked, 0.f}));
}

void SceneMenu3BBQChickenCupStep3::declareDraggables() {
    kitchen::declareCups(drags(), {.cups = cups_,
                                   .stacks = stacks_,
                                   .tray = tray_.back,
                                   .takesTouches = [this] { return phase == 1; },
                                   .onDrop = [this](int k) { dropCup(k); },
                                   .afterRelease = [this] { afterCup(); }});
    // Four loads fill the four cups; the spatula has nothing more to give after that.
    drag::DraggableDef spatula;
    spatula.name = "spatula";
    spatula.node = spatula_;
    // The spatula is needed again after each drop, so having been used must not bar it;
    // `takesTouches` ends its work once four loads are counted.
    spatula.pick.whileUnused = false;
    spatula.lifts = false;
    spatula.takesTouches = [this] { return phase == 2 && counter < kCups; };
    spatula.targets = {drag::onto(tray_.back, [this] { dropSpatula(); })};
    drags().add(spatula);
}

// The dragged cup ends hidden; what stays visible in the hole is the back and front of
// `trayCups_[k]`, with the filling to follow in phase 2. The tilt is 20 degrees for a purple hole
// and -20 otherwise.
void SceneMenu3BBQChickenCupStep3::dropCup(int k) {
    // Each cup goes into its own hole, wherever on the tray it is let go.
    cups_[static_cast<std::size_t>(k)]->runAction(
        kitchen::cupIntoSlot(cupSlots[static_cast<std::size_t>(k)], kAboveSlot, kCupDrops,
                             kitchen::isPurpleHole(k) ? kCupTilt : -kCupTilt,
                             {eng::CallFunc::create([this] { sJatuh(); }), eng::Hide::create()}));
    const TrayCup& inTray = trayCups_[static_cast<std::size_t>(k)];
    kitchen::showSlotCup(inTray.back, inTray.front);
}

// A touch can end while the delay below is still running and all cups are already used; the flag
// keeps that from queuing a second step2Masuk().
void SceneMenu3BBQChickenCupStep3::afterCup() {
    if (fillingStarted_ || !kitchen::allUsed(cups_)) return;
    fillingStarted_ = true;
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kBeforeFilling),
        eng::CallFunc::create([this] { step2Masuk(); }),
    }));
}

// The first drop has d = 0 and hole (200, 350), so the spatula goes to (385, 425), the vertical
// offset aside. The fourth has d = 3 and leaves `counter` at 4, which starts the closing and makes
// `takesTouches` refuse the spatula, so d stays a valid index.
void SceneMenu3BBQChickenCupStep3::dropSpatula() {
    // The loads fill the holes in order, wherever on the tray the spatula is let go.
    const int d = counter++;
    const eng::Vec2 slot = cupSlots[static_cast<std::size_t>(d)];
    spatula_->runAction(eng::Sequence::create({
        eng::MoveTo::create(kSpatulaToSlot, slot + kSpatulaOverSlot),
        eng::DelayTime::create(kSpatulaWaits),
        eng::CallFunc::create([this] { sJatuh(); }),
        eng::MoveTo::create(kSpatulaBack, drags().takenFrom()),
    }));
    // The move back happens while the load is hidden, so it reappears at its old place on the
    // spatula, ready for the next hole.
    spatulaLoad_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kLoadWaits),
        eng::MoveBy::create(kLoadSlideSeconds, kLoadSlides),
        eng::Hide::create(),
        eng::MoveBy::create(kLoadReturns, eng::Vec2(0.f, 0.f) - kLoadSlides),
        eng::Show::create(),
    }));
    trayCups_[static_cast<std::size_t>(d)].filling->runAction(
        eng::Sequence::create({eng::DelayTime::create(kFillingShows), eng::Show::create()}));

    if (counter == kCups) {
        nextScene = kToNextStep;
        runAction(eng::Sequence::create({
            eng::DelayTime::create(kBeforeOven),
            eng::CallFunc::create([this] { playClosing(); }),
        }));
    }
}
