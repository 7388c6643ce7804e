/*
 * Fills four paper cups on a tray in five sub-steps: greasing, cups, mushrooms, filling and
 * oregano. Each stepNMasuk method sets `phase` and slides its tools in, and the draggables compare
 * `phase` when touched, so one kind of thing can be taken at a time. Drops animate the tool and
 * reveal the matching hidden layer in `slots_`; the last drop of a sub-step schedules the next
 * entrance. `portions` counts the spoonfuls and then, set back to zero, the sprinkles, and the
 * fourth sprinkle closes the scene.
 */
#include "scenes/kitchen/SceneMenu8CrispyMushroomInsideStep3.h"

#include <initializer_list>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/CupStacks.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu8CrispyMushroomInsideStep3);

using namespace kitchen;

namespace {
#define PIC "gfx/SceneMenu8CrispyMushroomInsideStep3/"
const char* const kBackground = "gfx/BG.jpg";
const char* const kSprayFilm = "gfx/SceneMenu1BaconEggMuffinStep2/SprayLoyang.png";
const char* const kSlotCupPurpleBack = PIC "PaperCupLoyangUnguBelakang.png";
const char* const kSlotCupBlueBack = PIC "PaperCupLoyangBiruBelakang.png";
const char* const kSlotCupPurpleFront = PIC "PaperCupLoyangUnguDepan.png";
const char* const kSlotCupBlueFront = PIC "PaperCupLoyangBiruDepan.png";
const char* const kMushroom = PIC "Jamur.png";
const char* const kSlotFilling = PIC "AdonanLoyang.png";
const char* const kSlotOregano = PIC "OreganoLoyang.png";
const char* const kOreganoShadow = PIC "OreganoBayangan.png";
const char* const kOregano = PIC "Oregano.png";
const char* const kBowlBack = PIC "MangkokAdonanBelakang.png";
const char* const kBowlFilling = PIC "AdonanMangkok.png";
const char* const kBowlFront = PIC "MangkokAdonanDepan.png";
const char* const kSpoon = PIC "Sendok.png";
const char* const kSpoonful = PIC "SendokAdonan.png";
const char* const kMushroomPlate = PIC "PiringJamur.png";
const char* const kSprayShadow = "gfx/SprayBayangan.png";
const char* const kSpray = "gfx/Spray.png";
const char* const kStackFolder = PIC;  // the cup stacks' pictures
#undef PIC

// Chosen by `voice`, which counts from 1. There are four voices for five sub-steps: the filling
// comes in without one, and the last belongs to the oregano.
const char* const kVoices[] = {"sfx/menu1_step3", "sfx/menu1_step4", "sfx/menu7_step4", "sfx/menu8_step4"};
const char* const kSprayLoop = "sfx/spread";
const char* const kFallSound = "sfx/jatuh";
const char* const kOreganoSound = "sfx/tuang_merica";
const char* const kEnterSound = "sfx/bahan_masuk";

constexpr int kRecipe = 8;

using Slot = SceneMenu8CrispyMushroomInsideStep3::Slot;
// The spray film is there from the start, unseen until the spraying fades it in.
const std::array<kitchen::HoleLayer<Slot>, 6> kSlotLayers{{
    {&Slot::film, kSprayFilm, nullptr, {3, -15}, true},
    {&Slot::cupBack, kSlotCupPurpleBack, kSlotCupBlueBack},
    {&Slot::mushroom, kMushroom, nullptr, {0, -30}},
    {&Slot::filling, kSlotFilling, nullptr, {0, -20}},
    {&Slot::oregano, kSlotOregano},
    {&Slot::cupFront, kSlotCupPurpleFront, kSlotCupBlueFront, {0, -36}},
}};
constexpr eng::Vec2 kOreganoShadowAt{917, 132};
constexpr eng::Vec2 kOreganoAt{918, 240};
constexpr eng::Vec2 kBowlBackAt{907, 181};
constexpr eng::Vec2 kBowlFillingAt{908, 205};
constexpr eng::Vec2 kBowlFrontAt{908, 142};
// Used both when the spoon is built and when it is parked, so that it keeps its place beside the
// bowl.
constexpr eng::Vec2 kSpoonBesideBowl{100, 150};
constexpr eng::Vec2 kSpoonfulAt{888, 336};
constexpr eng::Vec2 kMushroomPlateAt{908, 190};
// Two columns and two rows on the plate. The index is also the slot a mushroom will go to.
constexpr eng::Vec2 kPlatePoints[SceneMenu8CrispyMushroomInsideStep3::kSlots] = {
    {854, 233}, {987, 233}, {854, 176}, {987, 176}};
const kitchen::CupStacksDef kStacks{.folder = kStackFolder,
                                    .places = SceneMenu8CrispyMushroomInsideStep3::kStackPlaces};
constexpr eng::Vec2 kSprayShadowAt{908, 139};
constexpr eng::Vec2 kCanHome{910, 272};
constexpr eng::Vec2 kParticlesInCan{65, 325};  // the nozzle, in the can's own space

// Tools wait this far to the right and enter by sliding back the same distance; the tray alone
// waits on the left.
constexpr float kPark = 850.f;
constexpr double kFirstStepDelay = 0.5, kSubtitleDelay = 0.5;

// Spraying.
constexpr float kCanTilt = -15.f;
constexpr int kCanHeldZ = 2;
// The level is also the film's opacity, which ends at 255, so this limit has to stay below that to
// be exceeded. At 249 the spraying goes on, at 250 it ends.
constexpr std::uint8_t kSprayedLevel = 249;  // the spraying ends once the level exceeds it
constexpr double kBeforeCups = 2.0;

// Cups.
constexpr float kCupAboveSlot = 75.f;
constexpr float kCupTilt = 20.f;
constexpr eng::Vec2 kCupDrops{0, -50};
constexpr double kBeforeMushrooms = 1.0;

// Mushrooms.
constexpr float kMushroomAboveSlot = 100.f;
// Together with kMushroomAboveSlot this leaves the mushroom 100 - 75 = 25 above the one in the cup
// when the two are exchanged.
constexpr eng::Vec2 kMushroomDrops{0, -75};
// The mushroom in the cup shows after two stages, 0.5 + 0.5 = 1.0 s, just as the dragged one is
// hidden.
constexpr double kMushroomStage = 0.5, kSlotMushroomShows = 1.0;
constexpr double kBeforeFilling = 1.0;

// Filling.
constexpr eng::Vec2 kSpoonOverSlot{150, 100};
constexpr float kSpoonTilt = 5.f;
constexpr double kSpoonStage = 0.5;
constexpr eng::Vec2 kSpoonfulSlides{-50, -50};
// The spoonful starts to slide when the spoon has arrived and tipped (0.5 + 0.5 s), and the cup's
// filling shows 0.5 s later, when the slide is over.
constexpr double kSpoonfulWaits = 1.0, kSlotFillingShows = 1.5;
// The spoon's whole trip takes five stages of 0.5 s, so after the fourth portion spoon and bowl
// leave once it is back.
constexpr double kFillingLeaves = 2.5, kBeforeOregano = 1.0;

// Oregano.
constexpr eng::Vec2 kOreganoOverSlot{100, 100};
constexpr float kOreganoTilt = 105.f;
constexpr float kShakeHeight = 50.f;
constexpr int kShakes = 2;
constexpr double kOreganoStage = 0.5, kShakeSeconds = 0.7;
constexpr float kSlotOreganoStartScale = 0.5f;
// The sprinkle shows during the shaking, which runs from 1.0 to 1.7 s, and reaches full size as it
// ends: 1.3 + 0.4 = 1.7 s.
constexpr double kSlotOreganoShows = 1.3, kSlotOreganoGrows = 0.4;
// The jar's trip takes 0.5 + 0.5 + 0.7 + 0.5 + 0.5 = 2.7 s; the closing starts one second after
// that.
constexpr double kOreganoLeaves = 2.7, kBeforeOven = 3.7;

void shift(std::initializer_list<eng::Node*> nodes, eng::Vec2 by) {
    for (eng::Node* n : nodes) n->setPosition(n->getPosition() + by);
}
}  // namespace

std::string SceneMenu8CrispyMushroomInsideStep3::backgroundPicture() const {
    return kBackground;
}

void SceneMenu8CrispyMushroomInsideStep3::buildScene() {
    soundsPlayedHere({kSprayLoop, kFallSound, kOreganoSound, kEnterSound});
    soundsPlayedHere(kVoices);
    // Filled before anything else because the mushroom sprites are placed from it below, and their
    // draggables return to it after a miss.
    for (int k = 0; k < kSlots; ++k)
        mushroomHome[static_cast<std::size_t>(k)] = at(kPlatePoints[k].x, kPlatePoints[k].y);
    const kitchen::PutSprite put = [this](const std::string& picture, eng::Vec2 p) {
        return addSprite(picture, p);
    };
    // Builds the tray and fills `slots_` from the table of layers. Their order puts mushroom,
    // filling and oregano between the back and the front of the paper cup.
    tray_ = kitchen::addTray(put, verticalOffset, kTray, slots_, kSlotLayers);
    // Copied before openScene moves the tray aside, so these are the resting places that the later
    // animations aim at.
    slotAt = tray_.holeAt;

    oreganoShadow_ = addSprite(kOreganoShadow, at(kOreganoShadowAt.x, kOreganoShadowAt.y));
    oregano_ = addSprite(kOregano, at(kOreganoAt.x, kOreganoAt.y));
    fillingBowl_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    // The filling and the bowl's front become children of the bowl's back, so moving
    // `fillingBowl_` moves the whole bowl.
    for (auto [picture, where] :
         {std::pair{kBowlFilling, kBowlFillingAt}, std::pair{kBowlFront, kBowlFrontAt}}) {
        auto* part = eng::Sprite::create(picture);
        part->setPosition(at(where.x, where.y));
        CustomVar::addChildToParent(fillingBowl_, part);
    }
    // The spoon is no child of the bowl, since it is dragged by itself; whatever slides the bowl
    // must slide the spoon too.
    spoon_ = addSprite(kSpoon, fillingBowl_->getPosition() + kSpoonBesideBowl);
    spoonful_ = hold(eng::Sprite::create(kSpoonful));
    // Also given in scene coordinates, before it joins the spoon; afterwards it travels and tilts
    // with the spoon.
    spoonful_->setPosition(at(kSpoonfulAt.x, kSpoonfulAt.y));
    CustomVar::addChildToParent(spoon_, spoonful_);

    mushroomPlate_ = addSprite(kMushroomPlate, at(kMushroomPlateAt.x, kMushroomPlateAt.y));
    for (std::size_t k = 0; k < mushrooms_.size(); ++k) mushrooms_[k] = addSprite(kMushroom, mushroomHome[k]);

    kitchen::addCupStacks(put, verticalOffset, kStacks, cups_, stacks_);

    sprayShadow_ = addSprite(kSprayShadow, at(kSprayShadowAt.x, kSprayShadowAt.y));
    can_ = addSprite(kSpray, at(kCanHome.x, kCanHome.y));
    sprayParticles_ = addSprayMist(can_, kSprayFilm, kParticlesInCan);
    declareDraggables();
}

void SceneMenu8CrispyMushroomInsideStep3::openScene() {
    std::vector<eng::Node*> parked = cupsAndStacks(cups_, stacks_);
    parked.insert(parked.end(), mushrooms_.begin(), mushrooms_.end());
    for (eng::Node* n : std::initializer_list<eng::Node*>{mushroomPlate_, oregano_, oreganoShadow_,
                                                          fillingBowl_, can_, sprayShadow_})
        parked.push_back(n);
    for (eng::Node* n : parked) shift({n}, {kPark, 0.f});
    // The spoon is not in the list above. It is placed from the bowl, so this must follow the
    // loop, when the bowl is already parked.
    spoon_->setPosition(fillingBowl_->getPosition() + kSpoonBesideBowl);
    // The tray comes in from the other side and is the one thing that slides in at once; the rest
    // waits for its sub-step.
    shift({tray_.back, tray_.frontUpper, tray_.frontLower}, {-kPark, 0.f});
    slideAll(tray_.nodes(), kPark);
}

void SceneMenu8CrispyMushroomInsideStep3::afterOpening() {
    StepScene::afterOpening();
    // Set before the sequence, because subtitle() reads it when it runs. The can comes after 0.5 s
    // and the voice after 1.0 s.
    voice = 1;
    runAction(seq({
        delay(kFirstStepDelay),
        call([this] { step1Masuk(); }),
        delay(kSubtitleDelay),
        call([this] { subtitle(); }),
    }));
}

void SceneMenu8CrispyMushroomInsideStep3::beforeClosing() {
    // The scene can be left in the middle of spraying, and the looped sound would not end by
    // itself.
    stopSpraySound();
    // The recipe number is recorded just on the way forward; leaving in another direction keeps
    // `callerScene` as it was.
    if (nextScene == kToNextStep) CustomVar::callerScene = kRecipe;
}

// --- sounds

void SceneMenu8CrispyMushroomInsideStep3::subtitle() {
    if (voice >= 1 && voice <= 4) GlobalVar::playEffect(kVoices[voice - 1]);
}
void SceneMenu8CrispyMushroomInsideStep3::sJatuh() {
    GlobalVar::playEffect(kFallSound);
}
void SceneMenu8CrispyMushroomInsideStep3::sOregano() {
    GlobalVar::playEffect(kOreganoSound);
}
void SceneMenu8CrispyMushroomInsideStep3::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu8CrispyMushroomInsideStep3::stopSpraySound() {
    // -1 stands for no loop running. Resetting to it below makes repeated calls harmless and lets
    // spray() start a new loop.
    if (loopSoundId == -1) return;
    eng::audio()->stopEffect(static_cast<unsigned>(loopSoundId));
    loopSoundId = -1;
}

// --- the sub-steps' entrances

void SceneMenu8CrispyMushroomInsideStep3::step1Masuk() {
    phase = 1;
    bahanMasuk();
    slideAll({can_, sprayShadow_}, -kPark);
}

void SceneMenu8CrispyMushroomInsideStep3::step2Masuk() {
    phase = 2;
    // Must precede subtitle(), which picks the voice from it.
    voice = 2;
    subtitle();
    bahanMasuk();
    slideAll(cupsAndStacks(cups_, stacks_), -kPark);
}

void SceneMenu8CrispyMushroomInsideStep3::step3Masuk() {
    phase = 3;
    voice = 3;
    subtitle();
    bahanMasuk();
    std::vector<eng::Node*> comers(mushrooms_.begin(), mushrooms_.end());
    comers.push_back(mushroomPlate_);
    slideAll(comers, -kPark);
}

void SceneMenu8CrispyMushroomInsideStep3::step4Masuk() {
    phase = 4;
    bahanMasuk();
    // Both are named because the spoon does not follow the bowl.
    slideAll({fillingBowl_, spoon_}, -kPark);
}

void SceneMenu8CrispyMushroomInsideStep3::step5Masuk() {
    phase = 5;
    // After the filling the count stands at kSlots. Without this the oregano would refuse every
    // touch, as it can be taken just while portions remain.
    portions = 0;
    voice = 4;
    subtitle();
    bahanMasuk();
    slideAll({oregano_, oreganoShadow_}, -kPark);
}

// --- touches

void SceneMenu8CrispyMushroomInsideStep3::declareDraggables() {
    // The spray can sprays while it moves with its nozzle over the tray; let go over the tray, it
    // stays there, tilted, ready to spray on.
    drag::DraggableDef can;
    can.name = "spray can";
    can.node = can_;
    can.shadow = sprayShadow_;
    can.lifts = false;
    can.takesTouches = [this] { return phase == 1; };
    can.onTake = [this](eng::Vec2) {
        can_->setRotation(kCanTilt);
        can_->setLocalZOrder(kCanHeldZ);
    };
    // The position is set first, since spray() works out the nozzle's place from the can's own
    // position.
    can.onMove = [this](eng::Vec2 p) {
        can_->setPosition(p);
        spray();
    };
    // A release over the tray ends just the sound, which leaves the can's tilt and place alone; a
    // release elsewhere goes through releaseCan(), which sets it upright.
    can.targets = {drag::onto(tray_.back, [this] { stopSpraySound(); })};
    can.home = [this] { return at(kCanHome.x, kCanHome.y); };
    can.onMiss = [this] { releaseCan(); };
    can.motion = drag::Motion::Hold;
    can.zone = tray_.back;
    drags().add(can);

    declareCups(drags(), {.cups = cups_,
                          .stacks = stacks_,
                          .tray = tray_.back,
                          .takesTouches = [this] { return phase == 2; },
                          .onDrop = [this](int k) { dropCup(k); },
                          .afterRelease = {}});
    for (std::size_t k = 0; k < mushrooms_.size(); ++k) {
        drag::DraggableDef mushroom;
        mushroom.name = "mushroom " + std::to_string(k + 1);
        mushroom.node = mushrooms_[k];
        mushroom.lifts = false;
        mushroom.takesTouches = [this] { return phase == 3; };
        // A dropped mushroom is used up, which is what dropMushroom relies on when it asks
        // allUsed().
        mushroom.usedOnDrop = true;
        // The whole tray is the target, and the mushroom's own number decides the cup: mushroom 3
        // goes into the third slot wherever it is let go.
        mushroom.targets = {drag::onto(tray_.back, [this, k] { dropMushroom(static_cast<int>(k)); })};
        mushroom.home = [this, k] { return mushroomHome[k]; };
        drags().add(mushroom);
    }
    // Four spoonfuls fill the four cups, then four sprinkles of oregano; the spoon and the jar have
    // nothing more to give after that.
    drag::DraggableDef spoon;
    spoon.name = "filling spoon";
    spoon.node = spoon_;
    // The same spoon is taken four times, so the limit is the count in takesTouches and not a used
    // mark; the oregano works alike.
    spoon.pick.whileUnused = false;
    spoon.lifts = false;
    spoon.takesTouches = [this] { return phase == 4 && portions < kSlots; };
    spoon.targets = {drag::onto(tray_.back, [this] { dropSpoon(); })};
    drags().add(spoon);
    drag::DraggableDef oregano;
    oregano.name = "oregano";
    oregano.node = oregano_;
    oregano.shadow = oreganoShadow_;
    oregano.pick.whileUnused = false;
    oregano.lifts = false;
    oregano.takesTouches = [this] { return phase == 5 && portions < kSlots; };
    oregano.targets = {drag::onto(tray_.back, [this] { dropOregano(); })};
    drags().add(oregano);
}

// --- sub-step 1, spraying

void SceneMenu8CrispyMushroomInsideStep3::spray() {
    // The popup stops every sound: the loop is started afresh once it has closed.
    if (isPopupOpen()) {
        stopSpraySound();
        return;
    }
    // Moves that carry the nozzle beside the tray leave the level as it is, and a loop already
    // started goes on.
    if (!nozzleOver(can_, can_->getPosition(), tray_.back)) return;
    // spray() runs on every move, so the loop is started just when none is running and its id is
    // kept for stopping it.
    if (loopSoundId == -1) loopSoundId = static_cast<int>(GlobalVar::playEffectLoop(kSprayLoop));
    sprayMist(sprayParticles_);
    // All films share one level, so the tray greases evenly whichever part of it the nozzle passes
    // over.
    ++sprayLevel;
    for (const Slot& s : slots_) s.film->setOpacity(sprayLevel);
    if (sprayLevel <= kSprayedLevel) return;

    // Greased: the can leaves once and the cups come.
    for (const Slot& s : slots_) s.film->setOpacity(255);
    stopSpraySound();
    sprayParticles_->setEmissionRate(0.f);
    // The can is let go before it slides out, or a further finger move would pull it back.
    drags().release();
    // `phase` stays 1 until step2Masuk runs 2 s later, so the mark is what keeps the can from
    // being taken again meanwhile.
    can_->setTag(kUsedTag);
    bahanMasuk();
    can_->runAction(slideBy(-kPark));
    runAction(seq({delay(kBeforeCups), call([this] { step2Masuk(); })}));
}

void SceneMenu8CrispyMushroomInsideStep3::releaseCan() {
    stopSpraySound();
    sprayParticles_->setEmissionRate(0.f);
    can_->setRotation(0.f);
}

// --- sub-step 2, cups

void SceneMenu8CrispyMushroomInsideStep3::dropCup(int k) {
    // The cup goes to the slot with its own number and tilts by the slot's colour: -20 for a
    // purple one, 20 otherwise.
    cups_[static_cast<std::size_t>(k)]->runAction(cupIntoSlot(
        slotAt[static_cast<std::size_t>(k)], kCupAboveSlot, kCupDrops,
        kitchen::isPurpleHole(k) ? -kCupTilt : kCupTilt, {eng::Hide::create(), call([this] { sJatuh(); })}));
    const Slot& slot = slots_[static_cast<std::size_t>(k)];
    // Back and front are shown as a pair, so that what is put in later appears inside the cup.
    showSlotCup(slot.cupBack, slot.cupFront);
    // The fourth cup placed starts the mushrooms, once.
    if (allUsed(cups_)) runAction(seq({delay(kBeforeMushrooms), call([this] { step3Masuk(); })}));
}

// --- sub-step 3, mushrooms

void SceneMenu8CrispyMushroomInsideStep3::dropMushroom(int index) {
    const std::size_t k = static_cast<std::size_t>(index);
    eng::Sprite* mushroom = mushrooms_[k];
    eng::Sprite* inCup = slots_[k].mushroom;
    // Flies above the cup, sinks, then vanishes with the sound of the fall, at which moment the
    // slot's own mushroom takes its place.
    mushroom->runAction(seq({
        eng::MoveTo::create(kMushroomStage, inCup->getPosition() + eng::Vec2(0.f, kMushroomAboveSlot)),
        eng::MoveBy::create(kMushroomStage, kMushroomDrops),
        eng::Hide::create(),
        call([this] { sJatuh(); }),
    }));
    inCup->runAction(seq({delay(kSlotMushroomShows), eng::Show::create()}));
    // Just the last mushroom gets past this line. The empty plate leaves and the filling comes 1 s
    // later, as that mushroom lands.
    if (!allUsed(mushrooms_)) return;
    bahanMasuk();
    mushroomPlate_->runAction(slideBy(kPark));
    runAction(seq({delay(kBeforeFilling), call([this] { step4Masuk(); })}));
}

// --- sub-step 4, filling

void SceneMenu8CrispyMushroomInsideStep3::dropSpoon() {
    // The spoonfuls fill the cups in order, wherever over the tray the spoon is let go.
    const std::size_t n = static_cast<std::size_t>(portions++);
    // The place to return to is read now, while the sequence is built, and is where this drag
    // picked the spoon up.
    spoon_->runAction(seq({
        eng::MoveTo::create(kSpoonStage, slotAt[n] + kSpoonOverSlot),
        eng::RotateBy::create(kSpoonStage, -kSpoonTilt),
        delay(kSpoonStage),
        call([this] { sJatuh(); }),
        eng::RotateBy::create(kSpoonStage, kSpoonTilt),
        eng::MoveTo::create(kSpoonStage, drags().takenFrom()),
    }));
    // Once hidden, the spoonful slides back by the opposite amount, so it lies on the spoon again
    // when it shows at 2.5 s, as the spoon gets home. Without the way back each portion would
    // start 50 further off.
    spoonful_->runAction(seq({
        delay(kSpoonfulWaits),
        eng::MoveBy::create(kSpoonStage, kSpoonfulSlides),
        eng::Hide::create(),
        eng::MoveBy::create(kSpoonStage, eng::Vec2(0.f, 0.f) - kSpoonfulSlides),
        delay(kSpoonStage),
        eng::Show::create(),
    }));
    slots_[n].filling->runAction(seq({delay(kSlotFillingShows), eng::Show::create()}));
    if (portions < kSlots) return;
    // The delay lets the spoon finish its return first; otherwise two moves would act on it
    // together.
    for (eng::Node* n2 : std::initializer_list<eng::Node*>{fillingBowl_, spoon_})
        n2->runAction(seq({delay(kFillingLeaves), slideBy(kPark)}));
    runAction(seq({
        delay(kFillingLeaves),
        call([this] { bahanMasuk(); }),
        delay(kBeforeOregano),
        call([this] { step5Masuk(); }),
    }));
}

// --- sub-step 5, oregano

void SceneMenu8CrispyMushroomInsideStep3::dropOregano() {
    const std::size_t n = static_cast<std::size_t>(portions++);
    // The jump has no displacement: the tilted jar hops twice in place, which is the shaking. The
    // two turns of 105 cancel out.
    oregano_->runAction(seq({
        eng::MoveTo::create(kOreganoStage, slotAt[n] + kOreganoOverSlot),
        eng::RotateBy::create(kOreganoStage, -kOreganoTilt),
        call([this] { sOregano(); }),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kOreganoStage, kOreganoTilt),
        eng::MoveTo::create(kOreganoStage, drags().takenFrom()),
    }));
    eng::Sprite* sprinkled = slots_[n].oregano;
    // Set while the sprinkle is still hidden, so it first appears at half size. The ScaleTo of
    // zero duration then brings it to full size in one step.
    sprinkled->setScale(kSlotOreganoStartScale);
    sprinkled->runAction(seq({
        delay(kSlotOreganoShows),
        eng::Show::create(),
        delay(kSlotOreganoGrows),
        eng::ScaleTo::create(0.0, 1.f),
    }));
    if (portions < kSlots) return;
    // Has to be set before playClosing() runs, as beforeClosing() checks it to record the recipe.
    nextScene = kToNextStep;
    oregano_->runAction(seq({delay(kOreganoLeaves), slideBy(kPark)}));
    runAction(seq({delay(kBeforeOven), call([this] { playClosing(); })}));
}
