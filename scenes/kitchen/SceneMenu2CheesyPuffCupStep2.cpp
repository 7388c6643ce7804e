/*
 * Runs a drag-and-drop screen in two phases: four paper cups go into the tray, then a ladle
 * carries batter from the bowl to each of them. buildScene puts the sprites where they finally
 * belong and openScene moves them off screen; the tray slides back at once, the cups in
 * step1Masuk, the bowl and ladle in step2Masuk. The last cup placed starts phase 2 after a second.
 * From then on the ladle's tag makes scoop and pour take turns, and filledCups_ picks the cup to
 * fill. The fourth pour sets nextScene and schedules the closing.
 */
#include "scenes/kitchen/SceneMenu2CheesyPuffCupStep2.h"

#include <algorithm>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/CupStacks.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu2CheesyPuffCupStep2);

namespace {
const char* const kBackground = "gfx/BG.jpg";
const char* const kSlotBackPurple = "gfx/SceneMenu2CheesyPuffCupStep2/PaperCupLoyangUnguBelakang.png";
const char* const kSlotBackBlue = "gfx/SceneMenu2CheesyPuffCupStep2/PaperCupLoyangBiruBelakang.png";
const char* const kSlotFrontPurple = "gfx/SceneMenu2CheesyPuffCupStep2/PaperCupLoyangUnguDepan.png";
const char* const kSlotFrontBlue = "gfx/SceneMenu2CheesyPuffCupStep2/PaperCupLoyangBiruDepan.png";
const char* const kCupBatter = "gfx/SceneMenu2CheesyPuffCupStep2/AdonanPaperCup.png";
const char* const kBowlBack = "gfx/SceneMenu2CheesyPuffCupStep2/MangkokBesarBelakang.png";
const char* const kBowlBatter = "gfx/SceneMenu2CheesyPuffCupStep2/Adonan.png";
const char* const kBowlFront = "gfx/SceneMenu2CheesyPuffCupStep2/MangkokBesarDepan.png";
const char* const kLadleBack = "gfx/SceneMenu2CheesyPuffCupStep2/CentongBelakang.png";
const char* const kLadleBatter = "gfx/SceneMenu2CheesyPuffCupStep2/AdonanCentong.png";
const char* const kLadleFront = "gfx/SceneMenu2CheesyPuffCupStep2/CentongDepan.png";

const char* const kIngredientSound = "sfx/bahan_masuk";
const char* const kCupsVoice = "sfx/menu1_step4";
const char* const kSubtitleVoice = "sfx/menu2_step3";
// Sounds by effect number: 1 a cup drops into the tray, 2 a scoop, 3 a pour.
const char* const kEffectSounds[] = {"sfx/jatuh", "sfx/kluk", "sfx/kluk2"};
constexpr int kCupEffect = 1, kScoopEffect = 2, kPourEffect = 3;

using Slot = SceneMenu2CheesyPuffCupStep2::Slot;
const std::array<kitchen::HoleLayer<Slot>, 3> kSlotLayers{{
    {&Slot::back, kSlotBackPurple, kSlotBackBlue},
    {&Slot::batter, kCupBatter, nullptr, {0, -20}},
    {&Slot::front, kSlotFrontPurple, kSlotFrontBlue, {0, -36}},
}};
// Cups 0 and 1 make the left stack (0 on top), 2 and 3 the right one.
const kitchen::CupStacksDef kStacks{.folder = "gfx/SceneMenu2CheesyPuffCupStep2/",
                                    .places = SceneMenu2CheesyPuffCupStep2::kStackPlaces};
constexpr float kCupTurn[4] = {-20, 20, 20, -20};
constexpr eng::Vec2 kBowlBackAt{937, 325};
constexpr eng::Vec2 kBowlBatterAt{937, 296};
constexpr eng::Vec2 kBowlFrontAt{937, 276};
constexpr eng::Vec2 kLadleAt{739, 351};
constexpr eng::Vec2 kLadleBatterAt{720, 195};
constexpr eng::Vec2 kLadleFrontAt{718, 191};

// The slides are relative moves, so openScene's shift and the later MoveBy must use this same
// distance, or the sprites stop beside their places.
constexpr float kPark = 850.f;
constexpr double kSlideSeconds = 1.0, kBeforeCups = 1.0, kBeforeBatter = 1.0;
constexpr int kCups = 4;
constexpr int kHeldZ = 1;
constexpr int kPlacedTag = kitchen::kUsedTag;  // a cup in the tray; the ladle while it holds batter
// Nothing here tests for 99. It only has to differ from kPlacedTag, so that the bowl accepts the
// ladle again and the tray refuses it.
constexpr int kPouredTag = 99;                 // the ladle after a pour

// A cup going in: over its slot, then tipped down into it.
constexpr float kCupAboveSlot = 100.f;
constexpr float kCupDrop = 75.f;

// Scooping and pouring.
constexpr eng::Vec2 kLadleAboveBowl{0, 250};
constexpr float kLadleDip = 200.f;
constexpr double kLadleMoves = 0.5;  // each way over the bowl, down, up, over a cup, home
// Timed from the drop to fit the ladle's own moves: 0.5 s over the bowl and 0.5 s down keep it in
// the batter from 1.0 to 1.2. It fills at 1.1, and the bowl's batter sinks from 1.2 to 1.7 while
// the ladle rises.
constexpr double kDipHold = 0.2, kLadleFillsAfter = 1.1, kBowlLowersAfter = 1.2, kBowlLowerSeconds = 0.5;
constexpr float kBowlLowerStep = 0.05f;
constexpr eng::Vec2 kLadleAboveCup{0, 175};
constexpr float kLadleTilt = 5.f;
// The ladle is fully tilted at 0.5 + 0.2 = 0.7 s, when its own batter vanishes and the cup's
// begins to grow. The cup is full at 0.9 and the ladle upright at 1.1; its way home then ends at
// 1.6, as kBeforeOven runs out.
constexpr double kLadleTiltSeconds = 0.2, kPourHold = 0.2, kCupFillsAfter = 0.7, kCupFillSeconds = 0.2;
constexpr double kLadleHomeAfter = 1.1, kBeforeOven = 1.6;

// The z order ends at 0, but the detour through 1 has the node sorted in again, in front of its
// siblings at 0.
void restack(eng::Node* node) {
    node->setLocalZOrder(1);
    node->setLocalZOrder(0);
}
}  // namespace

std::string SceneMenu2CheesyPuffCupStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu2CheesyPuffCupStep2::buildScene() {
    soundsPlayedHere({kIngredientSound, kCupsVoice, kSubtitleVoice});
    soundsPlayedHere(kEffectSounds);
    GlobalVar::jniChangeBannerToBottom();

    const kitchen::PutSprite put = [this](const std::string& picture, eng::Vec2 p) {
        return addSprite(picture, p);
    };
    tray_ = kitchen::addTray(put, verticalOffset, kTray, slots_, kSlotLayers);
    kitchen::addCupStacks(put, verticalOffset, kStacks, cups_, stacks_);

    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    bowlBatter_ = addSprite(kBowlBatter, at(kBowlBatterAt.x, kBowlBatterAt.y));
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));
    ladle_ = addSprite(kLadleBack, at(kLadleAt.x, kLadleAt.y));
    for (const auto& [picture, where] :
         {std::pair{kLadleBatter, kLadleBatterAt}, std::pair{kLadleFront, kLadleFrontAt}}) {
        auto* child = eng::Sprite::create(picture);
        child->setPosition(at(where.x, where.y));
        CustomVar::addChildToParent(ladle_, child);
        // Compares pointers, not text, which works because the pair holds a copy of kLadleBatter
        // itself.
        if (picture == kLadleBatter) ladleBatter_ = child;
    }
    ladleBatter_->setVisible(false);
    // Comes last because the drag definitions take the node pointers, which are null until the
    // sprites exist.
    declareDraggables();
}

void SceneMenu2CheesyPuffCupStep2::openScene() {
    for (eng::Node* node :
         {cups_[0], cups_[1], cups_[2], cups_[3], stacks_[0].back, stacks_[1].back, stacks_[0].shadow,
          stacks_[1].shadow, ladle_, bowlBack_, bowlFront_, bowlBatter_}) {
        node->setPositionX(node->getPositionX() + kPark);
    }
    bahanMasuk();
    for (eng::Sprite* node : {tray_.back, tray_.frontUpper, tray_.frontLower}) {
        node->setPositionX(node->getPositionX() - kPark);
        node->runAction(eng::MoveBy::create(kSlideSeconds, {kPark, 0}));
    }
}

void SceneMenu2CheesyPuffCupStep2::afterOpening() {
    StepScene::afterOpening();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kBeforeCups),
        eng::CallFunc::create([this] { step1Masuk(); }),
    }));
}

void SceneMenu2CheesyPuffCupStep2::step1Masuk() {
    phase = 1;
    bahanMasuk();
    GlobalVar::playEffect(kCupsVoice);
    for (eng::Sprite* node : {cups_[0], cups_[1], cups_[2], cups_[3], stacks_[0].back, stacks_[1].back,
                              stacks_[0].shadow, stacks_[1].shadow}) {
        node->runAction(eng::MoveBy::create(kSlideSeconds, {-kPark, 0}));
    }
}

// Setting phase shuts the cups' touches and opens the ladle's. The tray has been in place since
// the opening, so just the bowl and ladle slide in.
void SceneMenu2CheesyPuffCupStep2::step2Masuk() {
    phase = 2;
    bahanMasuk();
    subtitle();
    for (eng::Sprite* node : {bowlBack_, bowlFront_, bowlBatter_, ladle_}) {
        node->runAction(eng::MoveBy::create(kSlideSeconds, {-kPark, 0}));
    }
}

void SceneMenu2CheesyPuffCupStep2::beforeClosing() {
    // The other screens keep the banner at the top.
    GlobalVar::jniChangeBannerToTop();
    // Written only on the way to the next step; any other exit leaves callerScene as it was.
    if (nextScene == kToNextStep) CustomVar::callerScene = 2;
}

// --- touches

void SceneMenu2CheesyPuffCupStep2::declareDraggables() {
    kitchen::declareCups(drags(), {.cups = cups_,
                                   .stacks = stacks_,
                                   .tray = tray_.back,
                                   .takesTouches = [this] { return phase == 1; },
                                   .onDrop = [this](int k) { dropCup(k); },
                                   .afterRelease = {}});
    // The ladle scoops from the bowl while empty and pours into the tray while full; four cups,
    // filled in slot order: nothing more once they are full. Its tag says whether it is full.
    drag::DraggableDef ladle;
    ladle.name = "ladle";
    ladle.node = ladle_;
    // A full ladle carries the used tag and must still be taken, to be emptied over the tray.
    ladle.pick.whileUnused = false;
    ladle.lifts = false;
    ladle.takesTouches = [this] { return phase == 2; };
    ladle.onTake = [this](eng::Vec2) { ladle_->setLocalZOrder(kHeldZ); };
    // The two conditions exclude each other, so the player cannot scoop twice or pour an empty
    // ladle.
    ladle.targets = {
        drag::onto(
            bowlBack_, [this] { scoop(); },
            [this] { return filledCups_ < kCups && ladle_->getTag() != kPlacedTag; }),
        drag::onto(
            tray_.back, [this] { pour(); },
            [this] { return filledCups_ < kCups && ladle_->getTag() == kPlacedTag; }),
    };
    drags().add(ladle);
}

// Cup d goes into hole d; the player does not choose the hole. The dragged cup hides itself at the
// end of its drop, and the slot's own back and front pictures stand in for it, with room for the
// batter between them.
void SceneMenu2CheesyPuffCupStep2::dropCup(int d) {
    cups_[static_cast<std::size_t>(d)]->runAction(
        kitchen::cupIntoSlot(tray_.holeAt[static_cast<std::size_t>(d)], kCupAboveSlot, {0.f, -kCupDrop},
                             kCupTurn[d], {eng::Hide::create(), soundEffectLater(kCupEffect)}));
    const Slot& s = slots_[static_cast<std::size_t>(d)];
    kitchen::showSlotCup(s.back, s.front);
    const bool allPlaced = std::all_of(cups_.begin(), cups_.end(),
                                       [](const eng::Sprite* c) { return c->getTag() == kPlacedTag; });
    // cupsDone_ keeps step2Masuk from being scheduled a second time.
    if (allPlaced && !cupsDone_) {
        cupsDone_ = true;
        runAction(eng::Sequence::create({
            eng::DelayTime::create(kBeforeBatter),
            eng::CallFunc::create([this] { step2Masuk(); }),
        }));
    }
}

void SceneMenu2CheesyPuffCupStep2::scoop() {
    // The tag changes at the drop, 1.1 s before the batter shows in the ladle, so the bowl refuses
    // a second scoop from this moment.
    ladle_->setTag(kPlacedTag);
    ladle_->runAction(eng::Sequence::create({
        eng::MoveTo::create(kLadleMoves, bowlBatter_->getPosition() + kLadleAboveBowl),
        eng::CallFunc::create([this] { setOrders(); }),
        eng::MoveBy::create(kLadleMoves, {0, -kLadleDip}),
        soundEffectLater(kScoopEffect),
        eng::DelayTime::create(kDipHold),
        eng::MoveBy::create(kLadleMoves, {0, kLadleDip}),
    }));
    ladleBatter_->runAction(
        eng::Sequence::create({eng::DelayTime::create(kLadleFillsAfter), eng::Show::create()}));
    // Flattens the batter in height alone: from a scale of 1, four scoops give 0.95, 0.90, 0.85
    // and 0.80. The lower limit of 0 prevents a negative scale, which would mirror the picture.
    const float lowered = std::max(0.f, bowlBatter_->getScaleY() - kBowlLowerStep);
    bowlBatter_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kBowlLowersAfter),
        eng::ScaleTo::create(kBowlLowerSeconds, 1.f, lowered),
    }));
}

void SceneMenu2CheesyPuffCupStep2::pour() {
    ladle_->setTag(kPouredTag);
    // Counts the cup at the drop, so d runs from 0 to 3 and both targets refuse the ladle as soon
    // as the fourth pour begins.
    const int d = filledCups_++;
    const eng::Vec2 slot = tray_.holeAt[static_cast<std::size_t>(d)];
    ladle_->runAction(eng::Sequence::create({
        eng::MoveTo::create(kLadleMoves, slot + kLadleAboveCup),
        eng::RotateBy::create(kLadleTiltSeconds, -kLadleTilt),
        soundEffectLater(kPourEffect),
        eng::DelayTime::create(kPourHold),
        eng::RotateBy::create(kLadleTiltSeconds, kLadleTilt),
    }));
    ladleBatter_->runAction(
        eng::Sequence::create({eng::DelayTime::create(kCupFillsAfter), eng::Hide::create()}));
    eng::Sprite* batter = slots_[static_cast<std::size_t>(d)].batter;
    batter->setScale(0.f);
    batter->runAction(eng::Sequence::create({
        eng::DelayTime::create(kCupFillsAfter),
        eng::Show::create(),
        eng::ScaleTo::create(kCupFillSeconds, 1.f),
    }));
    if (filledCups_ == kCups) {
        // Runs beside the pour sequence above and waits 1.1 s for it to end, so that the two do
        // not move the ladle together. takenFrom() is read now, while the sequence is built, not
        // when the move starts.
        ladle_->runAction(eng::Sequence::create({
            eng::DelayTime::create(kLadleHomeAfter),
            eng::MoveTo::create(kLadleMoves, drags().takenFrom()),
        }));
        nextScene = kToNextStep;
        runAction(eng::Sequence::create({
            eng::DelayTime::create(kBeforeOven),
            eng::CallFunc::create([this] { playClosing(); }),
        }));
    }
}

// --- stacking and sounds

void SceneMenu2CheesyPuffCupStep2::setOrders() {
    // Called while the ladle hangs over the bowl: it goes from its held order back to 0 and the
    // bowl's front is put before it, so that the dip passes behind the rim.
    ladle_->setLocalZOrder(0);
    restack(bowlFront_);
}

// effect_ is written right before soundEffect reads it, so overlapping sequences, such as two cups
// dropped in quick succession, each get their own sound.
eng::CallFunc* SceneMenu2CheesyPuffCupStep2::soundEffectLater(int effect) {
    return eng::CallFunc::create([this, effect] {
        effect_ = effect;
        soundEffect();
    });
}

void SceneMenu2CheesyPuffCupStep2::soundEffect() {
    // Numbers start at 1, so effect 2 plays kEffectSounds[1]. A value outside 1 to 3, such as the
    // initial -1, plays nothing.
    if (effect_ >= 1 && effect_ <= kPourEffect) GlobalVar::playEffect(kEffectSounds[effect_ - 1]);
}

void SceneMenu2CheesyPuffCupStep2::subtitle() {
    GlobalVar::playEffect(kSubtitleVoice);
}
void SceneMenu2CheesyPuffCupStep2::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}
