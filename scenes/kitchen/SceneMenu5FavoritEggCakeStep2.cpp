/*
 * Runs the stove scene as a chain of sub-steps told apart by phase: oil, batter, lid, knob.
 * buildScene puts the sprites at their working positions, openScene shifts the movable ones to the
 * right, and each entry method slides its own set in. The drag board calls the handlers given in
 * declareDraggables, and these start timed action sequences on several sprites at once; only their
 * delays keep them in step, so durations have to be changed together. The last pour brings the
 * lid, the lid starts the knob's blinking, and the knob starts the bake that ends in playClosing.
 */
#include "scenes/kitchen/SceneMenu5FavoritEggCakeStep2.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu5FavoritEggCakeStep2);

using namespace kitchen;

namespace {
const char* const kBackground = "gfx/SceneMenu5FavoritEggCakeStep2/BG.jpg";
const char* const kMould = "gfx/SceneMenu5FavoritEggCakeStep2/Cetakan.png";
const char* const kOilFilm = "gfx/SceneMenu5FavoritEggCakeStep2/CetakanMinyak.png";
const char* const kBakedCake = "gfx/SceneMenu5FavoritEggCakeStep2/AdonanMatang.png";
const char* const kRawBatter = "gfx/SceneMenu5FavoritEggCakeStep2/AdonanCetakan.png";
const char* const kLid = "gfx/SceneMenu5FavoritEggCakeStep2/CetakanTutup.png";
const char* const kBowlBack = "gfx/SceneMenu5FavoritEggCakeStep2/MangkokAdonanBelakang.png";
const char* const kBowlBatter = "gfx/SceneMenu5FavoritEggCakeStep2/AdonanMangkok.png";
const char* const kBowlFront = "gfx/SceneMenu5FavoritEggCakeStep2/MangkokAdonanDepan.png";
const char* const kKnobSheet = "gfx/SceneMenu5FavoritEggCakeStep2/AnimButtonKompor.png";
const char* const kTimerMarker = "gfx/SceneMenu5FavoritEggCakeStep2/Termo.png";
const char* const kSprayShadow = "gfx/SprayBayangan.png";
const char* const kSpray = "gfx/Spray.png";
const char* const kMistTexture = "gfx/SceneMenu1BaconEggMuffinStep2/SprayLoyang.png";
const char* const kLadle = "gfx/SceneMenu5FavoritEggCakeStep2/CentongBelakang2.png";
const char* const kLadleBatter = "gfx/SceneMenu5FavoritEggCakeStep2/CentongIsi.png";
const char* const kLadleFront = "gfx/SceneMenu5FavoritEggCakeStep2/CentongDepan2.png";
const char* const kMenu1Step3Sound = "sfx/menu1_step3";
const char* const kBahanMasukSound = "sfx/bahan_masuk";
const char* const kKlukSound = "sfx/kluk";
const char* const kKluk2Sound = "sfx/kluk2";
const char* const kBelOvenSound = "sfx/bel_oven";
const char* const kFeedbackNiceWorkSound = "sfx/feedback_nice_work";
const char* const kMenu2Step3Sound = "sfx/menu2_step3";
const char* const kSpreadSound = "sfx/spread";
const char* const kKlekSound = "sfx/klek";

// pourLadle fills the holes in this order, with counter as the index. The oil films, raw batter
// and baked cakes use the same index, so the layers of one hole stay together if the order
// changes.
constexpr eng::Vec2 kHoles[4] = {{189, 358}, {382, 358}, {190, 234}, {382, 234}};
constexpr float kBakedCakeAbove = 10.f;
constexpr eng::Vec2 kMouldAt{286, 261};
constexpr eng::Vec2 kLidAt{286, 304};
constexpr eng::Vec2 kBowlBackAt{938, 232};
constexpr eng::Vec2 kBowlBatterAt{934, 199};
constexpr eng::Vec2 kBowlFrontAt{939, 187};
constexpr eng::Vec2 kKnobAt{58, 92};
constexpr eng::Vec2 kTimerMarkerAt{161, 500};
constexpr eng::Vec2 kSprayShadowAt{899, 114};
constexpr eng::Vec2 kSprayAt{901, 231};
constexpr eng::Vec2 kSprayPutBackAt{910, 272};
constexpr eng::Vec2 kLadleAt{730, 219};
constexpr eng::Vec2 kLadleBatterAt{715, 119};
constexpr eng::Vec2 kLadleFrontAt{718, 99};

constexpr float kPark = 850.f;
// The lid parks farther out than it slides back. Built at x 286, it waits at 1386 and stops at
// 886, beside the mould, and the player carries it the rest of the way.
constexpr float kLidPark = 1100.f;
constexpr float kLidSlide = 500.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleDelay = 1.0;
// The ladle's tags: it holds batter, it has poured it (the lid on is used: `kUsedTag`).
constexpr int kFullTag = 100;
constexpr int kEmptiedTag = 99;

// Knob: two frames of 120 x 100 side by side.
constexpr float kKnobFrameWidth = 120.f, kKnobFrameHeight = 100.f;
constexpr float kKnobFrameDelay = 0.2f;

// Spray and its mist.
constexpr float kSprayHeldTilt = -15.f;
constexpr int kSprayHeldZ = 2;
constexpr eng::Vec2 kMistAt{65, 325};  // in the spray's own space
// The oil's opacity rises by one for each move with the nozzle over the mould, so oiling takes 250
// such moves. oilLevel has 8 bits and would wrap to 0 after 255, so the limit has to stay within
// that range.
constexpr std::uint8_t kOiled = 250;
constexpr double kOilToBatterDelay = 2.0;

// Ladle.
constexpr float kLadleAboveBatter = 250.f, kLadleDip = 150.f;
constexpr double kLadleMove = 0.5, kLadlePause = 0.2;
// Counted from the drop. The ladle is down at 0.5 + 0.5 = 1.0 s and rests until 1.2 s, so it fills
// in the middle of the rest, and the bowl's batter sinks while the ladle rises, until 1.7 s.
constexpr double kLadleFillsAfter = 1.1, kBowlEmptiesAfter = 1.2, kBowlEmptySeconds = 0.5;
constexpr float kBowlEmptiesBy = 0.05f;
constexpr eng::Vec2 kPourFromHole{-75, 100};
constexpr float kPourTilt = 45.f;
constexpr double kPourTiltBack = 0.2;
constexpr double kHoleFillsAfter = 0.5, kHoleFillSeconds = 0.2;
// The wait equals the whole pour: 0.5 s to move, 0.2 s of pause and 0.2 s to tilt back. A shorter
// one would let two moves work on the ladle at the same time.
constexpr double kLadleHomeAfter = 0.9, kLadleHomeSeconds = 0.5;
// This is 0.9 + 0.5, the moment the ladle is back and begins its own slide out, so the bowl and
// the ladle leave together.
constexpr double kBatterAwayAfter = 1.4;
constexpr double kBeforeLid = 1.0;

// Lid and baking.
constexpr double kLidOnSeconds = 0.5;
// Start and length add up to 5.0 s after the tap. The timer marker and the raw batter share both
// values, so the bell rings just as the last raw batter has faded.
constexpr double kBakeStart = 0.25, kBakeSeconds = 4.75;
constexpr float kTimerTravel = 265.f;
constexpr double kBakedFadeIn = 1.0;
constexpr double kBellToClosing = 1.5;

constexpr int kSoundScoop = 1, kSoundPour = 2;
}  // namespace

std::string SceneMenu5FavoritEggCakeStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu5FavoritEggCakeStep2::buildScene() {
    soundsPlayedHere({kMenu1Step3Sound, kBahanMasukSound, kKlukSound, kKluk2Sound, kBelOvenSound,
                      kFeedbackNiceWorkSound, kMenu2Step3Sound, kSpreadSound, kKlekSound});
    mould_ = addSprite(kMould, at(kMouldAt.x, kMouldAt.y));
    // The oil and the cake wait at opacity 0 because they are faded in later. The raw batter is
    // hidden instead, because it appears at full opacity and grows by its scale.
    for (std::size_t k = 0; k < std::size(kHoles); ++k) {
        const eng::Vec2 hole = kHoles[k];
        oilFilms_[k] = addSprite(kOilFilm, at(hole.x, hole.y));
        oilFilms_[k]->setOpacity(0);
        bakedCakes_[k] = addSprite(kBakedCake, at(hole.x, hole.y + kBakedCakeAbove));
        bakedCakes_[k]->setOpacity(0);
        rawBatter_[k] = addSprite(kRawBatter, at(hole.x, hole.y));
        rawBatter_[k]->setVisible(false);
    }
    lid_ = addSprite(kLid, at(kLidAt.x, kLidAt.y));
    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    bowlBatter_ = addSprite(kBowlBatter, at(kBowlBatterAt.x, kBowlBatterAt.y));
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));

    auto* still =
        eng::SpriteFrame::create(kKnobSheet, eng::Rect(0.f, 0.f, kKnobFrameWidth, kKnobFrameHeight));
    auto* turned = eng::SpriteFrame::create(
        kKnobSheet, eng::Rect(kKnobFrameWidth, 0.f, kKnobFrameWidth, kKnobFrameHeight));
    // Held in a member because putLidOn first runs it long after this method has returned.
    knobAnimation_ = eng::Animation::create({still, turned}, kKnobFrameDelay);
    knob_ = hold(eng::Sprite::createWithSpriteFrame(still));
    knob_->setPosition(at(kKnobAt.x, kKnobAt.y));
    addChild(knob_);
    timerMarker_ = addSprite(kTimerMarker, at(kTimerMarkerAt.x, kTimerMarkerAt.y));

    sprayShadow_ = addSprite(kSprayShadow, at(kSprayShadowAt.x, kSprayShadowAt.y));
    spray_ = addSprite(kSpray, at(kSprayAt.x, kSprayAt.y));
    mist_ = addSprayMist(spray_, kMistTexture, kMistAt);

    ladle_ = addSprite(kLadle, at(kLadleAt.x, kLadleAt.y));
    ladleBatter_ = addSprite(kLadleBatter, at(kLadleBatterAt.x, kLadleBatterAt.y));
    ladleBatter_->setVisible(false);
    // The batter and the ladle's front become children of the ladle, so one action on ladle_
    // carries and tilts all three. The batter keeps its own member because it is shown and hidden
    // separately.
    CustomVar::addChildToParent(ladle_, ladleBatter_);
    CustomVar::addChildToParent(ladle_, addSprite(kLadleFront, at(kLadleFrontAt.x, kLadleFrontAt.y)));
    declareDraggables();
}

void SceneMenu5FavoritEggCakeStep2::openScene() {
    // The shift is the same distance that step1Masuk and step2Masuk slide back, which returns each
    // piece to the position it was built at. Change the distance in all three places or in none.
    for (eng::Node* node : {spray_, sprayShadow_, bowlBack_, bowlBatter_, bowlFront_, ladle_}) {
        node->setPositionX(node->getPositionX() + kPark);
    }
    lid_->setPositionX(lid_->getPositionX() + kLidPark);
    step1Masuk();
}

void SceneMenu5FavoritEggCakeStep2::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({eng::DelayTime::create(kSubtitleDelay), call([this] { subtitle(); })}));
}

// --- sounds

void SceneMenu5FavoritEggCakeStep2::subtitle() {
    GlobalVar::playEffect(kMenu1Step3Sound);
}

void SceneMenu5FavoritEggCakeStep2::bahanMasuk() {
    GlobalVar::playEffect(kBahanMasukSound);
}

void SceneMenu5FavoritEggCakeStep2::soundEffect() {
    if (soundChoice == kSoundScoop) GlobalVar::playEffect(kKlukSound);
    if (soundChoice == kSoundPour) GlobalVar::playEffect(kKluk2Sound);
}

void SceneMenu5FavoritEggCakeStep2::sBel() {
    GlobalVar::playEffect(kBelOvenSound);
    GlobalVar::playEffect(kFeedbackNiceWorkSound);
}

// May be called when nothing plays, since 0 means silence. Clearing the id is what lets the next
// spray start a new loop.
void SceneMenu5FavoritEggCakeStep2::stopSpraySound() {
    if (loopSoundId != 0) {
        eng::audio()->stopEffect(loopSoundId);
        loopSoundId = 0;
    }
}

// Called while the ladle hangs above the bowl, just before it dips. The ladle gives up its raised
// order and the bowl's front is put over it, so it sinks into the bowl and not in front of it.
void SceneMenu5FavoritEggCakeStep2::setOrders() {
    ladle_->setLocalZOrder(0);
    bringToFront(bowlFront_);
}

// --- sub-steps

void SceneMenu5FavoritEggCakeStep2::step1Masuk() {
    phase = 1;
    bahanMasuk();
    for (eng::Node* node : {spray_, sprayShadow_})
        node->runAction(eng::MoveBy::create(kSlideSeconds, {-kPark, 0.f}));
}

void SceneMenu5FavoritEggCakeStep2::step2Masuk() {
    phase = 2;
    GlobalVar::playEffect(kMenu2Step3Sound);
    bahanMasuk();
    for (eng::Node* node : {ladle_, bowlBack_, bowlFront_, bowlBatter_}) {
        node->runAction(eng::MoveBy::create(kSlideSeconds, {-kPark, 0.f}));
    }
}

void SceneMenu5FavoritEggCakeStep2::step3Masuk() {
    phase = 3;
    bahanMasuk();
    lid_->runAction(eng::MoveBy::create(kSlideSeconds, {-kLidSlide, 0.f}));
}

// --- what the player drags

void SceneMenu5FavoritEggCakeStep2::declareDraggables() {
    // The returned predicate keeps n but reads phase each time it is asked, so the sub-steps open
    // and close pieces to touch just by setting phase.
    const auto inPhase = [this](int n) { return [this, n] { return phase == n; }; };

    // The spray is held above everything and sprays while its nozzle is over the mould; left over
    // the mould it goes on misting.
    drag::DraggableDef can = sprayCan(spray_, sprayShadow_, mould_, kSprayHeldTilt, kSprayHeldZ,
                                      at(kSprayPutBackAt.x, kSprayPutBackAt.y));
    can.pick.whileUnused = false;
    can.takesTouches = inPhase(1);
    can.onMove = [this](eng::Vec2 p) { spray(p); };
    can.onLetGo = [this](eng::Vec2) { stopSpraySound(); };
    // The capture copies the handler that sprayCan supplied before the assignment replaces it. A
    // miss therefore turns the mist off and still puts the can back.
    can.onMiss = [this, putBack = can.onMiss] {
        setMist(false);
        putBack();
    };
    drags().add(can);

    // The ladle fills at the bowl when empty and pours into the mould when full; a ladle full or
    // emptied is still taken (its tags say which).
    drag::DraggableDef ladle;
    ladle.name = "ladle";
    ladle.node = ladle_;
    ladle.pick.whileUnused = false;
    ladle.takesTouches = inPhase(2);
    // The tag makes the two targets take turns. An untagged or emptied ladle can use only the
    // bowl, a full one only the mould, and that only while fewer than four pours have been made.
    ladle.targets = {
        drag::onto(
            bowlBack_, [this] { fillLadle(); }, [this] { return ladle_->getTag() != kFullTag; }),
        drag::onto(
            mould_, [this] { pourLadle(); }, [this] { return ladle_->getTag() == kFullTag && counter < 4; }),
    };
    drags().add(ladle);

    drag::DraggableDef lid;
    lid.name = "lid";
    lid.node = lid_;
    lid.lifts = false;
    lid.takesTouches = inPhase(3);
    lid.targets = {drag::onto(mould_, [this] { putLidOn(); })};
    drags().add(lid);

    // The knob turns while it blinks, with the lid on.
    drag::TapDef knob;
    knob.name = "knob";
    knob.node = knob_;
    knob.takesTouches = [this] { return phase == 4 && !isIdle(knob_) && isUsed(lid_); };
    knob.onTap = [this] { turnKnob(); };
    drags().addTap(knob);
}

// --- sub-step 1, oil

void SceneMenu5FavoritEggCakeStep2::setMist(bool on) {
    if (on) {
        sprayMist(mist_.get());
    } else {
        mist_->setEmissionRate(0.f);
    }
}

// Runs on every move of the held can and has to place the can itself. Moves away from the mould
// stop after that and add no oil.
void SceneMenu5FavoritEggCakeStep2::spray(eng::Vec2 p) {
    spray_->setPosition(p);
    if (!nozzleOver(spray_, p, mould_)) return;
    // The id check gives one continuous loop; without it each move would start another on top.
    if (loopSoundId == 0) loopSoundId = GlobalVar::playEffectLoop(kSpreadSound);
    setMist(true);
    ++oilLevel;
    for (eng::Sprite* film : oilFilms_) film->setOpacity(oilLevel);
    if (oilLevel < kOiled) return;

    // The count ends at 250, just short of opaque, so the films are completed here.
    for (eng::Sprite* film : oilFilms_) film->setOpacity(255);
    stopSpraySound();
    setMist(false);
    // Oiled: the rest of this touch sprays no more.
    drags().release();
    nextScene = kToNextStep;
    spray_->runAction(eng::MoveBy::create(kSlideSeconds, {-kPark, 0.f}));
    runAction(seq({eng::DelayTime::create(kOilToBatterDelay), call([this] { step2Masuk(); })}));
}

// --- sub-step 2, batter

void SceneMenu5FavoritEggCakeStep2::fillLadle() {
    soundChoice = kSoundScoop;
    // Set at the drop and not when the animation ends, so the target conditions see the new state
    // at once.
    ladle_->setTag(kFullTag);
    const eng::Vec2 batter = bowlBatter_->getPosition();
    ladle_->runAction(seq({
        eng::MoveTo::create(kLadleMove, {batter.x, batter.y + kLadleAboveBatter}),
        call([this] { setOrders(); }),
        eng::MoveBy::create(kLadleMove, {0.f, -kLadleDip}),
        call([this] {
            // Chosen again right before playing, because another drop during the last second may
            // have changed soundChoice.
            soundChoice = kSoundScoop;
            soundEffect();
        }),
        eng::DelayTime::create(kLadlePause),
        eng::MoveBy::create(kLadleMove, {0.f, kLadleDip}),
    }));
    ladleBatter_->runAction(seq({eng::DelayTime::create(kLadleFillsAfter), eng::Show::create()}));
    // Worked out from the present height at the drop: starting at 1, four scoops lead to 0.95,
    // 0.9, 0.85 and 0.8. The floor of 0 prevents a negative scale, which would flip the sprite.
    const float emptier = std::max(0.f, bowlBatter_->getScaleY() - kBowlEmptiesBy);
    bowlBatter_->runAction(seq({
        eng::DelayTime::create(kBowlEmptiesAfter),
        eng::ScaleTo::create(kBowlEmptySeconds, 1.f, emptier),
    }));
}

void SceneMenu5FavoritEggCakeStep2::pourLadle() {
    soundChoice = kSoundPour;
    ladle_->setTag(kEmptiedTag);
    // Holes fill in order, wherever on the mould the ladle is dropped.
    const std::size_t f = static_cast<std::size_t>(std::clamp(counter, 0, 3));
    ++counter;
    const eng::Vec2 hole = at(kHoles[f].x, kHoles[f].y);
    ladle_->runAction(seq({
        eng::Spawn::create({eng::RotateBy::create(kLadleMove, -kPourTilt),
                            eng::MoveTo::create(kLadleMove, hole + kPourFromHole)}),
        call([this] {
            soundChoice = kSoundPour;
            soundEffect();
        }),
        eng::DelayTime::create(kLadlePause),
        eng::RotateBy::create(kPourTiltBack, kPourTilt),
    }));
    // At 0.5 s the ladle has arrived and is fully tilted. Its load disappears at the same moment
    // as the batter in the hole begins to grow.
    ladleBatter_->runAction(seq({eng::DelayTime::create(kHoleFillsAfter), eng::Hide::create()}));
    // Shrunk while still hidden, so that Show reveals nothing yet and the batter grows from zero
    // instead of flashing at full size.
    rawBatter_[f]->setScale(0.f);
    rawBatter_[f]->runAction(seq({
        eng::DelayTime::create(kHoleFillsAfter),
        eng::Show::create(),
        eng::ScaleTo::create(kHoleFillSeconds, 1.f),
    }));
    if (counter < 4) return;

    // All four holes are full: the ladle and the bowl leave, the lid comes.
    ladle_->runAction(seq({
        eng::DelayTime::create(kLadleHomeAfter),
        eng::MoveTo::create(kLadleHomeSeconds, drags().takenFrom()),
        eng::MoveBy::create(kSlideSeconds, {kPark, 0.f}),
    }));
    for (eng::Node* node : {bowlBack_, bowlFront_, bowlBatter_}) {
        node->runAction(seq(
            {eng::DelayTime::create(kBatterAwayAfter), eng::MoveBy::create(kSlideSeconds, {kPark, 0.f})}));
    }
    // The sound plays at 1.4 s as the bowl starts to leave. The lid comes at 2.4 s, when the
    // bowl's one-second slide is over and the space is clear.
    runAction(seq({
        eng::DelayTime::create(kBatterAwayAfter),
        call([this] { bahanMasuk(); }),
        eng::DelayTime::create(kBeforeLid),
        call([this] { step3Masuk(); }),
    }));
}

// --- sub-steps 3 and 4, lid and stove

void SceneMenu5FavoritEggCakeStep2::putLidOn() {
    // Leaving phase 3 stops the lid from taking touches again. The knob needs both this phase and
    // the lid's used tag set below.
    phase = 4;
    lid_->setTag(kUsedTag);
    lid_->runAction(eng::MoveTo::create(kLidOnSeconds, at(kLidAt.x, kLidAt.y)));
    knob_->runAction(eng::RepeatForever::create(eng::Animate::create(knobAnimation_.get())));
}

void SceneMenu5FavoritEggCakeStep2::turnKnob() {
    nextScene = kToNextStep;
    GlobalVar::playEffect(kKlekSound);
    // Besides ending the blinking, this closes the knob to touch, since its condition asks for a
    // knob that is not idle. A second tap would otherwise start a second bake.
    knob_->stopAllActions();
    // Counted from the tap, the marker moves from 0.25 s to 5.0 s, the bell follows at once, and
    // the scene closes at 6.5 s.
    timerMarker_->runAction(seq({
        eng::Show::create(),
        eng::DelayTime::create(kBakeStart),
        eng::MoveBy::create(kBakeSeconds, {kTimerTravel, 0.f}),
        call([this] { sBel(); }),
        eng::DelayTime::create(kBellToClosing),
        call([this] { playClosing(); }),
    }));
    for (eng::Sprite* raw : rawBatter_) {
        raw->runAction(seq(
            {eng::DelayTime::create(kBakeStart), eng::FadeOut::create(kBakeSeconds), eng::Hide::create()}));
    }
    // The cake is fully there at 1.25 s while the raw batter lasts until 5.0 s, so no hole looks
    // empty during the change.
    for (eng::Sprite* cake : bakedCakes_) {
        cake->runAction(seq(
            {eng::DelayTime::create(kBakeStart), eng::FadeIn::create(kBakedFadeIn), eng::Show::create()}));
    }
}
