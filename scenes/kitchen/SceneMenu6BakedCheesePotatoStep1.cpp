/*
 * Runs the potato-boiling scene: two raw potatoes go into the pot, change into cooked ones, and
 * are moved by strainer into a bowl. Phase 1 belongs to the potatoes; after that the strainer's
 * tag decides whether it may scoop from the pot or tip out over the bowl. No potato really travels
 * with the strainer: the pot and the strainer each have their own cooked sprites, which are shown
 * and hidden in exchange while the strainer pauses. The handlers start parallel sequences that are
 * matched only by their delays, so the timing constants depend on each other.
 */
#include "scenes/kitchen/SceneMenu6BakedCheesePotatoStep1.h"

#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu6BakedCheesePotatoStep1);

using namespace kitchen;

namespace {
// Adjacent string literals are joined by the compiler, so PIC has to be a macro; a constant could
// not be glued to the file names this way.
#define PIC "gfx/SceneMenu6BakedCheesePotatoStep1/"
const char* const kBackground = PIC "BG.jpg";
const char* const kTray = PIC "KentangMentahAlas.png";
const char* const kRawShadow = PIC "KentangMentahBayangan.png";
const char* const kRawPotato = PIC "KentangMentah.png";
const char* const kBowlBack = PIC "MangkokKentangBelakang.png";
const char* const kPotBack = PIC "PanciBelakang.png";
const char* const kCookedPotato = PIC "KentangMatang.png";
const char* const kBowlFront = PIC "MangkokKentangDepan.png";
const char* const kStrainerBack = PIC "SaringanBelakang.png";
const char* const kStrainerFront = PIC "SaringanDepan.png";
const char* const kWater = PIC "Air.png";
const char* const kBubbleSheet = PIC "GelembungMendidihAir.png";
const char* const kPotFront = PIC "PanciDepan.png";
#undef PIC

const char* const kEnterSound = "sfx/bahan_masuk";
const char* const kBellSound = "sfx/bell3";
const char* const kTitleVoice = "sfx/title_menu6";
const char* const kStep1Voice = "sfx/menu6_step1";
const char* const kStep2Voice = "sfx/menu6_step2";
const char* const kKlukSound = "sfx/kluk";
const char* const kPindahSound = "sfx/pindah";
const char* const kBoilingLoop = "sfx/mendidih";

constexpr eng::Vec2 kTrayAt{896, 260};
constexpr eng::Vec2 kShadowAt[2] = {{825, 271}, {988, 232}};
constexpr eng::Vec2 kRawAt[2] = {{825, 282}, {988, 243}};
constexpr eng::Vec2 kBowlBackAt{945, 184};
constexpr eng::Vec2 kPotBackAt{254, 307};
constexpr eng::Vec2 kPotPotatoAt[2] = {{185, 250}, {325, 250}};
constexpr eng::Vec2 kBowlFrontAt{945, 145};
// The strainer stands here only while its parts are attached. openScene then moves it to
// kStrainerHome, and the parts come along as children.
constexpr eng::Vec2 kStrainerBuiltAt{325, 560};
constexpr eng::Vec2 kStrainerPotatoAt[2] = {{225, 285}, {300, 290}};
constexpr float kStrainerPotatoTurn = 45.f;
constexpr eng::Vec2 kStrainerFrontAt{257, 292};
constexpr eng::Vec2 kStrainerHome{745, 400};
constexpr eng::Vec2 kWaterAt{255, 273};
constexpr eng::Vec2 kBubblesAt{247, 329};
constexpr float kBubblesScale = 0.95f;
constexpr eng::Vec2 kPotFrontAt{255, 231};
constexpr eng::Vec2 kBowlTargets[2] = {{896, 218}, {993, 205}};

// Bubble frames: 439 x 240 each, two columns, three rows.
constexpr float kBubbleFrameW = 439.f, kBubbleFrameH = 240.f;
constexpr float kBubbleFrameDelay = 0.2f;

constexpr float kBowlParked = 850.f, kStrainerParked = 850.f, kTrayParked = 700.f, kTrayLeaves = 850.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kBellDelay = 0.3, kTitleDelay = 0.7, kSubtitleDelay = 2.1;

// A potato lowered into the pot: above its cooked twin, then down into the water.
constexpr float kAbovePot = 150.f;
constexpr double kLowerSeconds = 0.5;
constexpr double kTwinShows = 1.0;
constexpr double kBeforeCooking = 1.0;
constexpr double kRawFades = 3.0;
constexpr double kStrainerWaits = 2.5;

// The scoop: the strainer's basket lies about 270 below its centre.
constexpr eng::Vec2 kScoopAbovePot{80, 275};
constexpr float kScoopDip = 100.f, kScoopLift = 150.f;
constexpr double kScoopPause = 0.2;
// Scooping and tipping both reach their lowest point at 0.5 + 0.5 = 1.0 s and rest until 1.2 s.
// The exchange of potatoes at 1.1 s falls inside that rest in both cases.
constexpr double kLoadSwaps = 1.1;
// Tipping out over the bowl.
constexpr eng::Vec2 kTipAboveBowl{80, 350};
constexpr float kTipDip = 10.f, kTipLift = 30.f;
// The tipping motion takes 0.5 + 0.5 + 0.2 + 0.5 = 1.7 s, so the scene closes 0.3 s after the
// strainer has stopped.
constexpr double kBeforeClosing = 2.0;

constexpr int kEmptyStrainerTag = 99;
}  // namespace

std::string SceneMenu6BakedCheesePotatoStep1::backgroundPicture() const {
    return kBackground;
}

void SceneMenu6BakedCheesePotatoStep1::buildScene() {
    soundsPlayedHere({kEnterSound, kBellSound, kTitleVoice, kStep1Voice, kStep2Voice, kKlukSound,
                      kPindahSound, kBoilingLoop});
    for (std::size_t i = 0; i < bowlTargets.size(); ++i)
        bowlTargets[i] = at(kBowlTargets[i].x, kBowlTargets[i].y);

    tray_ = addSprite(kTray, at(kTrayAt.x, kTrayAt.y));
    for (std::size_t i = 0; i < 2; ++i)
        shadows_[i] = addSprite(kRawShadow, at(kShadowAt[i].x, kShadowAt[i].y));
    for (std::size_t i = 0; i < 2; ++i) rawPotatoes_[i] = addSprite(kRawPotato, at(kRawAt[i].x, kRawAt[i].y));
    // The order of building matters. The cooked potatoes come after the backs of the bowl and the
    // pot and before both fronts, because the same two sprites are seen first in the pot and later
    // in the bowl.
    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    potBack_ = addSprite(kPotBack, at(kPotBackAt.x, kPotBackAt.y));
    for (std::size_t i = 0; i < 2; ++i) {
        potPotatoes_[i] = addSprite(kCookedPotato, at(kPotPotatoAt[i].x, kPotPotatoAt[i].y));
        potPotatoes_[i]->setVisible(false);
    }
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));

    strainer_ = addSprite(kStrainerBack, at(kStrainerBuiltAt.x, kStrainerBuiltAt.y));
    for (std::size_t i = 0; i < 2; ++i) {
        auto* potato = eng::Sprite::create(kCookedPotato);
        potato->setPosition(at(kStrainerPotatoAt[i].x, kStrainerPotatoAt[i].y));
        if (i == 0) potato->setRotation(kStrainerPotatoTurn);
        CustomVar::addChildToParent(strainer_, potato);
        potato->setVisible(false);
        strainerPotatoes_[i] = potato;
    }
    strainerFront_ = hold(eng::Sprite::create(kStrainerFront));
    strainerFront_->setPosition(at(kStrainerFrontAt.x, kStrainerFrontAt.y));
    CustomVar::addChildToParent(strainer_, strainerFront_);

    water_ = addSprite(kWater, at(kWaterAt.x, kWaterAt.y));
    std::vector<eng::SpriteFrame*> frames;
    // The frames are read row by row, left to right. Six frames of 0.2 s make a loop of 1.2 s.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 2; ++col) {
            frames.push_back(eng::SpriteFrame::create(
                kBubbleSheet,
                eng::Rect(kBubbleFrameW * static_cast<float>(col), kBubbleFrameH * static_cast<float>(row),
                          kBubbleFrameW, kBubbleFrameH)));
        }
    }
    bubbles_ = hold(eng::Sprite::create());
    bubbles_->setPosition(at(kBubblesAt.x, kBubblesAt.y));
    bubbles_->setScale(kBubblesScale);
    addChild(bubbles_);
    bubbles_->runAction(
        eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, kBubbleFrameDelay))));
    potFront_ = addSprite(kPotFront, at(kPotFrontAt.x, kPotFrontAt.y));
    declareDraggables();
}

void SceneMenu6BakedCheesePotatoStep1::openScene() {
    // The strainer gets its home position first and the parking shift after it, so it waits at x
    // 745 + 850 = 1595. The slide in cooking takes off the same 850.
    strainer_->setPosition(at(kStrainerHome.x, kStrainerHome.y));
    for (eng::Node* n : {static_cast<eng::Node*>(bowlBack_), static_cast<eng::Node*>(bowlFront_)})
        n->setPositionX(n->getPositionX() + kBowlParked);
    strainer_->setPositionX(strainer_->getPositionX() + kStrainerParked);
    std::vector<eng::Node*> comers{tray_, rawPotatoes_[0], rawPotatoes_[1], shadows_[0], shadows_[1]};
    // Shifted and sent back by the same distance at once, so the tray, potatoes and shadows arrive
    // together at the positions they were built at.
    for (eng::Node* n : comers) {
        n->setPositionX(n->getPositionX() + kTrayParked);
        n->runAction(slideBy(-kTrayParked, kSlideSeconds));
    }
    for (eng::Sprite* p : strainerPotatoes_) p->setVisible(false);
}

void SceneMenu6BakedCheesePotatoStep1::afterOpening() {
    StepScene::afterOpening();
    phase = 1;
    // The delays add up: the bell at 0.3 s, the title at 1.0 s, and the instruction together with
    // the boiling at 3.1 s.
    runAction(seq({
        call([this] { bahanMasuk(); }),
        delay(kBellDelay),
        call([this] { lonceng(); }),
        delay(kTitleDelay),
        call([this] { title(); }),
        delay(kSubtitleDelay),
        call([this] { subtitle(); }),
        call([this] { startBoiling(); }),
    }));
}

void SceneMenu6BakedCheesePotatoStep1::startBoiling() {
    // The leave popup silences every effect; the pot does not start boiling under it.
    if (loopSoundId == 0 && !isPopupOpen()) loopSoundId = GlobalVar::playEffectLoop(kBoilingLoop);
}

// Does nothing when no loop is running, so it can be called more than once. The id goes back to 0
// because startBoiling starts a loop only then.
void SceneMenu6BakedCheesePotatoStep1::stopBoiling() {
    if (loopSoundId == 0) return;
    eng::audio()->stopEffect(loopSoundId);
    loopSoundId = 0;
}

void SceneMenu6BakedCheesePotatoStep1::beforeClosing() {
    stopBoiling();
}

void SceneMenu6BakedCheesePotatoStep1::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu6BakedCheesePotatoStep1::lonceng() {
    GlobalVar::playEffect(kBellSound);
}
void SceneMenu6BakedCheesePotatoStep1::title() {
    GlobalVar::playEffect(kTitleVoice);
}
void SceneMenu6BakedCheesePotatoStep1::subtitle() {
    GlobalVar::playEffect(kStep1Voice);
}
void SceneMenu6BakedCheesePotatoStep1::subtitle2() {
    GlobalVar::playEffect(kStep2Voice);
}
void SceneMenu6BakedCheesePotatoStep1::sKluk() {
    GlobalVar::playEffect(kKlukSound);
}
void SceneMenu6BakedCheesePotatoStep1::sPindah() {
    GlobalVar::playEffect(kPindahSound);
}

// Puts the water, the bubbles and the pot's front over whatever is being lowered. The calls run
// from back to front, so the pot's front ends up on top.
void SceneMenu6BakedCheesePotatoStep1::setOrderPanci() {
    bringToFront(water_);
    bringToFront(bubbles_);
    bringToFront(potFront_);
}

// --- touches

void SceneMenu6BakedCheesePotatoStep1::declareDraggables() {
    // The potatoes into the pot; when both are in, the cooking starts, once.
    for (std::size_t k = 0; k < rawPotatoes_.size(); ++k) {
        drag::DraggableDef potato;
        potato.name = "potato " + std::to_string(k + 1);
        potato.node = rawPotatoes_[k];
        potato.shadow = shadows_[k];
        potato.takesTouches = [this] { return phase == 1; };
        // k is captured by value because the handler runs long after the loop has ended.
        potato.targets = {drag::onto(potBack_, [this, k] { dropPotato(k); })};
        potato.usedOnDrop = true;
        potato.afterRelease = [this] { startCookingOnce(); };
        drags().add(potato);
    }
    // The strainer, by its basket or its front: empty into the pot to scoop, full over the bowl to
    // tip out (its tag says which); it is full (used) between the two, and still taken.
    drag::DraggableDef strainer;
    strainer.name = "strainer";
    strainer.node = strainer_;
    strainer.pick.whileUnused = false;
    // The front is a child of the strainer, so the touch is converted to the strainer's own space
    // before it is tested. The strainer itself is tested with the unconverted point.
    strainer.hit = [this](eng::Vec2 p) {
        return contains(strainer_, p) || contains(strainerFront_, strainer_->convertToNodeSpace(p));
    };
    strainer.takesTouches = [this] { return phase != 1; };
    strainer.targets = {
        drag::onto(
            potBack_, [this] { scoop(); }, [this] { return strainer_->getTag() == kEmptyStrainerTag; }),
        drag::onto(
            bowlBack_, [this] { tipOut(); }, [this] { return strainer_->getTag() == kUsedTag; })};
    drags().add(strainer);
}

// Asked after each potato's release, so it has to turn away early and repeated calls. phase stays
// 1 for another second until cooking runs, and cookingStarted_ covers that gap.
void SceneMenu6BakedCheesePotatoStep1::startCookingOnce() {
    if (phase != 1 || cookingStarted_ || !allUsed(rawPotatoes_)) return;
    cookingStarted_ = true;
    bahanMasuk();
    freeze();
    tray_->runAction(slideBy(kTrayLeaves, kSlideSeconds));
    runAction(seq({delay(kBeforeCooking), call([this] { cooking(); })}));
}

void SceneMenu6BakedCheesePotatoStep1::dropPotato(std::size_t k) {
    eng::Sprite* potato = rawPotatoes_[k];
    // The potato gives up its raised order, so that setOrderPanci can put the water and the pot's
    // front over it before it sinks.
    potato->setLocalZOrder(0);
    const eng::Vec2 twin = potPotatoes_[k]->getPosition();
    potato->runAction(seq({
        eng::MoveTo::create(kLowerSeconds, twin + eng::Vec2(0.f, kAbovePot)),
        call([this] { setOrderPanci(); }),
        eng::MoveBy::create(kLowerSeconds, {0.f, -kAbovePot}),
        call([this] { sKluk(); }),
    }));
    potPotatoes_[k]->runAction(seq({delay(kTwinShows), eng::Show::create()}));
}

void SceneMenu6BakedCheesePotatoStep1::cooking() {
    phase = 2;
    for (eng::Sprite* raw : rawPotatoes_) raw->runAction(eng::FadeOut::create(kRawFades));
    // Both cooked potatoes are shown at once, and the raw ones fade away over them in 3.0 s, so
    // the pot is not empty at any moment.
    for (eng::Sprite* cooked : potPotatoes_) cooked->setVisible(true);
    strainer_->setTag(kEmptyStrainerTag);
    // Waiting 2.5 s and sliding for 1.0 s gives touches back at 3.5 s, after the raw potatoes have
    // gone. The unfreeze here answers the freeze in startCookingOnce.
    strainer_->runAction(seq({
        delay(kStrainerWaits),
        slideBy(-kStrainerParked, kSlideSeconds),
        call([this] { subtitle2(); }),
        call([this] { unfreeze(); }),
    }));
}

void SceneMenu6BakedCheesePotatoStep1::scoop() {
    strainer_->setLocalZOrder(0);
    // The used tag means a full strainer here. Set at the drop, it closes the pot as a target and
    // opens the bowl.
    strainer_->setTag(kUsedTag);
    strainer_->runAction(seq({
        eng::MoveTo::create(kLowerSeconds, potBack_->getPosition() + kScoopAbovePot),
        call([this] { setOrderPanci(); }),
        eng::MoveBy::create(kLowerSeconds, {0.f, -kScoopDip}),
        call([this] { sKluk(); }),
        delay(kScoopPause),
        eng::MoveBy::create(kLowerSeconds, {0.f, kScoopLift}),
    }));
    for (eng::Sprite* p : strainerPotatoes_) p->runAction(seq({delay(kLoadSwaps), eng::Show::create()}));
    // The pot's potatoes are hidden first and then moved to their places in the bowl, so the jump
    // is not seen. They stay hidden there until tipOut shows them.
    for (std::size_t i = 0; i < potPotatoes_.size(); ++i) {
        potPotatoes_[i]->runAction(
            seq({delay(kLoadSwaps), eng::Hide::create(), eng::Place::create(bowlTargets[i])}));
    }
    bahanMasuk();
    // The bowl arrives in 1.0 s while the strainer is busy for 1.7 s, so it stands ready before
    // the strainer has finished rising.
    bowlBack_->runAction(slideBy(-kBowlParked, kSlideSeconds));
    bowlFront_->runAction(slideBy(-kBowlParked, kSlideSeconds));
}

void SceneMenu6BakedCheesePotatoStep1::tipOut() {
    // Not undone in this method: tipping out is the last thing the player does, and the sequence
    // below closes the scene.
    freeze();
    strainer_->setTag(kEmptyStrainerTag);
    strainer_->runAction(seq({
        eng::MoveTo::create(kLowerSeconds, bowlBack_->getPosition() + kTipAboveBowl),
        eng::MoveBy::create(kLowerSeconds, {0.f, -kTipDip}),
        call([this] { sPindah(); }),
        delay(kScoopPause),
        eng::MoveBy::create(kLowerSeconds, {0.f, kTipLift}),
    }));
    // The reverse of the exchange in scoop. The strainer's potatoes vanish as the pot's pair,
    // already placed in the bowl, comes into view.
    for (eng::Sprite* p : strainerPotatoes_) p->runAction(seq({delay(kLoadSwaps), eng::Hide::create()}));
    for (eng::Sprite* p : potPotatoes_) p->runAction(seq({delay(kLoadSwaps), eng::Show::create()}));
    nextScene = kToNextStep;
    runAction(seq({delay(kBeforeClosing), call([this] { playClosing(); })}));
}
