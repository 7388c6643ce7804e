/*
 * Plays a stove and strainer puzzle as chains of timed actions. buildScene creates the sprites,
 * openScene shifts the pack, strainer and bowl off to the right, and later slides bring them in.
 * The player acts through ButtonPowerCallback and through the drop handlers set up in
 * declareDraggables; each starts sequences whose last calls open the next move. Progress is kept
 * in phase, in the strainer's tag and in whether the hint is blinking. Several sprites run their
 * own sequences side by side, so a changed delay usually has to be matched in the others.
 */
#include "scenes/kitchen/SceneMenu7PastaCupStep1.h"

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu7PastaCupStep1);

using namespace kitchen;

namespace {
const char* const kBackground = "gfx/SceneMenu7PastaCupStep1/BG.jpg";
const char* const kFlame = "gfx/SceneMenu7PastaCupStep1/Api.png";
const char* const kHint = "gfx/SceneMenu7PastaCupStep1/Petunjuk.png";
const char* const kPotBack = "gfx/SceneMenu7PastaCupStep1/PanciBelakang.png";
const char* const kRawPasta = "gfx/SceneMenu7PastaCupStep1/PastaPanci.png";
const char* const kCookedPasta = "gfx/SceneMenu7PastaCupStep1/PastaPanci2.png";
const char* const kWater = "gfx/SceneMenu7PastaCupStep1/Air.png";
const char* const kBubbleSheet = "gfx/SceneMenu7PastaCupStep1/AnimAirMendidih.png";
const char* const kPotFront = "gfx/SceneMenu7PastaCupStep1/PanciDepan.png";
const char* const kStrainerShadow = "gfx/SceneMenu7PastaCupStep1/SaringanBayangan.png";
const char* const kStrainerBack = "gfx/SceneMenu7PastaCupStep1/SaringanBelakang.png";
const char* const kStrainedPasta = "gfx/SceneMenu7PastaCupStep1/PastaMangkok.png";
const char* const kStrainerFront = "gfx/SceneMenu7PastaCupStep1/SaringanDepan.png";
const char* const kPackBack = "gfx/SceneMenu7PastaCupStep1/PastaBelakang.png";
const char* const kPastaPiece = "gfx/SceneMenu7PastaCupStep1/Pasta.png";
const char* const kPackFront = "gfx/SceneMenu7PastaCupStep1/PastaDepan.png";
const char* const kBowlBack = "gfx/SceneMenu7PastaCupStep1/MangkokBelakang.png";
const char* const kBowlFront = "gfx/SceneMenu7PastaCupStep1/MangkokDepan.png";
const char* const kPowerOff = "gfx/Button/ButtonPower1.png";
const char* const kPowerOn = "gfx/Button/ButtonPower2.png";
const char* const kPowerName = "power";  // what tools call the switch

const char* const kBoilingLoop = "sfx/mendidih";
const char* const kClick = "sfx/klek";
const char* const kPastaInSound = "sfx/kluk";
const char* const kPastaDropSound = "sfx/jatuh";
const char* const kBell = "sfx/bell3";
const char* const kTitleVoice = "sfx/title_menu7";
const char* const kStepVoice = "sfx/menu7_step1";
const char* const kSlideSound = "sfx/bahan_masuk";

constexpr eng::Vec2 kFlameAt{256, 210};
constexpr eng::Vec2 kHintAt{540, 96};
constexpr float kHintTurn = 90.f;
constexpr eng::Vec2 kPotBackAt{255, 305};
constexpr eng::Vec2 kRawPastaAt{256, 266};
constexpr eng::Vec2 kCookedPastaAt{252, 231};
constexpr eng::Vec2 kWaterAt{255, 266};
constexpr eng::Vec2 kBubblesAt[SceneMenu7PastaCupStep1::kBubbles] = {
    {212, 328}, {274, 303}, {343, 325}, {149, 289}, {195, 267}, {271, 266}, {332, 271}, {373, 301}};
constexpr eng::Vec2 kPotFrontAt{256, 231};
constexpr eng::Vec2 kStrainerShadowAt{734, 221};
constexpr eng::Vec2 kStrainerBackAt{728, 371};
constexpr eng::Vec2 kStrainedPastaAt{728, 310};
constexpr float kStrainedPastaWidth = 0.7f;
constexpr eng::Vec2 kStrainerFrontAt{776, 436};
constexpr eng::Vec2 kPackBackAt{913, 368};
constexpr eng::Vec2 kPastaPiecesAt[SceneMenu7PastaCupStep1::kPastaPieces] = {
    {872, 331}, {894, 303}, {872, 286}, {849, 285}};
constexpr eng::Vec2 kPackFrontAt{912, 280};
constexpr eng::Vec2 kBowlBackAt{962, 151};
constexpr eng::Vec2 kBowlPastaAt{960, 178};
constexpr eng::Vec2 kBowlFrontAt{961, 117};
constexpr eng::Vec2 kPowerAt{451, 95};

// Bubbles: four frames of 82 x 55 in a 2 x 2 sheet.
constexpr float kBubbleWidth = 82.f, kBubbleHeight = 55.f;
// Four frames at 0.2 seconds make one boiling cycle of 0.8 seconds.
constexpr float kBubbleFrameDelay = 0.2f;

// Distances added to the built x in openScene. The strainer is parked by 850 but switchOff brings
// it back by only 700, so it comes to rest 150 right of where it was built: 728 + 850 - 700 = 878.
constexpr float kStrainerParked = 850.f, kBowlParked = 700.f, kPackParked = 700.f;
constexpr float kPackArrives = -850.f;  // the pack comes to rest left of where it was built
constexpr double kHintBlinkSeconds = 1.0;
constexpr int kHintBlinks = 2;
constexpr double kFlameSeconds = 0.2, kBubbleFadeSeconds = 1.0;

constexpr double kBellAfter = 0.3, kTitleAfter = 0.7, kSubtitleAfter = 1.0;

// Pouring the pack into the pot.
constexpr eng::Vec2 kPackOverPot{150, 75};
constexpr float kPackTilt = 105.f;
constexpr double kPackTurnSeconds = 0.5, kPackPours = 1.0;
constexpr double kPiecesFallAfter = 0.5, kPiecesFallSeconds = 1.0;
constexpr eng::Vec2 kPiecesFall{0, 150};  // in the pack's own, turned space
constexpr double kRawPastaShows = 1.5;
constexpr double kCookSeconds = 3.0, kCookedToButton = 2.5;

// The strainer.
constexpr int kEmptyTag = 99, kFullTag = 100;
constexpr double kBowlArrivesAfter = 0.5;
constexpr eng::Vec2 kStrainerOverPot{0, 175};
constexpr float kStrainerDips = 125.f, kStrainerLifts = 100.f;
constexpr double kStrainerMove = 0.5, kStrainerPause = 0.2;
// Used by both scoop and tipOut. In each, the strainer is at its lowest from 1.0 to 1.2 seconds,
// so a change at 1.1 falls inside that pause.
constexpr double kPastaChangesAfter = 1.1;
constexpr eng::Vec2 kStrainerOverBowl{0, 150};
constexpr float kStrainerTipsDown = 10.f, kStrainerTipsUp = 30.f;
constexpr double kBeforeMoveClosing = 2.0, kBeforeClosing = 2.0;
constexpr double kBowlLeavesAfter = 1.0, kSecondSoundAfter = 1.0;
}  // namespace

std::string SceneMenu7PastaCupStep1::backgroundPicture() const {
    return kBackground;
}

void SceneMenu7PastaCupStep1::buildScene() {
    soundsPlayedHere(
        {kBoilingLoop, kClick, kPastaInSound, kPastaDropSound, kBell, kTitleVoice, kStepVoice, kSlideSound});
    flame_ = addSprite(kFlame, at(kFlameAt.x, kFlameAt.y));
    // Scaled to nothing rather than hidden, so switchOn and switchOff can grow and shrink the
    // flame with a plain ScaleTo.
    flame_->setScale(0.f);
    hint_ = addSprite(kHint, at(kHintAt.x, kHintAt.y));
    hint_->setRotation(kHintTurn);
    blinkHint();
    // Sprites are added from back to front: pasta, water and bubbles go between the two halves of
    // the pot so that they appear to be inside it.
    potBack_ = addSprite(kPotBack, at(kPotBackAt.x, kPotBackAt.y));
    rawPasta_ = addSprite(kRawPasta, at(kRawPastaAt.x, kRawPastaAt.y));
    // The raw pasta is hidden by visibility because it pops in with Show, while the cooked pasta
    // starts at opacity 0 because cooking fades it in. Swapping the two methods would leave one of
    // them unseen.
    rawPasta_->setVisible(false);
    cookedPasta_ = addSprite(kCookedPasta, at(kCookedPastaAt.x, kCookedPastaAt.y));
    cookedPasta_->setOpacity(0);
    water_ = addSprite(kWater, at(kWaterAt.x, kWaterAt.y));

    std::vector<eng::SpriteFrame*> frames;
    // The sheet is read row by row: corners (0, 0), (82, 0), (0, 55) and (82, 55).
    for (const eng::Vec2 corner : {eng::Vec2(0, 0), eng::Vec2(kBubbleWidth, 0), eng::Vec2(0, kBubbleHeight),
                                   eng::Vec2(kBubbleWidth, kBubbleHeight)}) {
        frames.push_back(eng::SpriteFrame::create(
            kBubbleSheet, eng::Rect(corner.x, corner.y, kBubbleWidth, kBubbleHeight)));
    }
    auto* boiling = eng::Animation::create(frames, kBubbleFrameDelay);
    for (std::size_t i = 0; i < bubbles_.size(); ++i) {
        eng::Sprite* bubble = eng::Sprite::createWithSpriteFrame(frames.front());
        bubble->setPosition(at(kBubblesAt[i].x, kBubblesAt[i].y));
        bubble->setOpacity(0);
        addChild(bubble);
        // The bubbles animate from the start but at opacity 0, so the stove only has to fade them
        // in and out and never touches this endless action.
        bubble->runAction(eng::RepeatForever::create(eng::Animate::create(boiling)));
        bubbles_[i] = bubble;
    }
    potFront_ = addSprite(kPotFront, at(kPotFrontAt.x, kPotFrontAt.y));

    strainerShadow_ = addSprite(kStrainerShadow, at(kStrainerShadowAt.x, kStrainerShadowAt.y));
    strainer_ = addSprite(kStrainerBack, at(kStrainerBackAt.x, kStrainerBackAt.y));
    strainerPasta_ = hold(eng::Sprite::create(kStrainedPasta));
    // The child's position is given in the same coordinates as the strainer's own, before it is
    // attached. Once attached, the pasta and the front rim travel with the strainer.
    strainerPasta_->setPosition(at(kStrainedPastaAt.x, kStrainedPastaAt.y));
    strainerPasta_->setScaleX(kStrainedPastaWidth);
    CustomVar::addChildToParent(strainer_, strainerPasta_);
    strainerFront_ = hold(eng::Sprite::create(kStrainerFront));
    strainerFront_->setPosition(at(kStrainerFrontAt.x, kStrainerFrontAt.y));
    CustomVar::addChildToParent(strainer_, strainerFront_);

    // The pack is layered like the pot: back, loose pieces, then front. As children of the back,
    // the pieces and the front tilt along with it in pourPack.
    pack_ = addSprite(kPackBack, at(kPackBackAt.x, kPackBackAt.y));
    for (std::size_t i = 0; i < pastaPieces_.size(); ++i) {
        pastaPieces_[i] = eng::Sprite::create(kPastaPiece);
        pastaPieces_[i]->setPosition(at(kPastaPiecesAt[i].x, kPastaPiecesAt[i].y));
        CustomVar::addChildToParent(pack_, pastaPieces_[i]);
    }
    auto* packFront = eng::Sprite::create(kPackFront);
    packFront->setPosition(at(kPackFrontAt.x, kPackFrontAt.y));
    CustomVar::addChildToParent(pack_, packFront);

    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    bowlPasta_ = addSprite(kStrainedPasta, at(kBowlPastaAt.x, kBowlPastaAt.y));
    bowlPasta_->setVisible(false);
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));
    // Comes last because the definitions copy the node pointers, which must already be set.
    declareDraggables();
}

void SceneMenu7PastaCupStep1::openScene() {
    // The stove's switch sits in the menu beside the menu button.
    buttonPower_ = hold(eng::MenuItemToggle::create(
        {eng::MenuItemImage::create(kPowerOff, kPowerOff), eng::MenuItemImage::create(kPowerOn, kPowerOn)},
        guarded([this](eng::MenuItem* s) { ButtonPowerCallback(s); })));
    buttonPower_->setPosition(at(kPowerAt.x, kPowerAt.y));
    buttonPower_->setName(kPowerName);
    menuMain->addItem(buttonPower_);

    // bowlPasta_ is not parked with the bowl: it is invisible until tipOut, and by then the bowl
    // has slid back around it.
    for (eng::Node* n : {strainer_, strainerShadow_}) n->setPositionX(n->getPositionX() + kStrainerParked);
    for (eng::Node* n : {bowlBack_, bowlFront_}) n->setPositionX(n->getPositionX() + kBowlParked);
    pack_->setPositionX(pack_->getPositionX() + kPackParked);
}

void SceneMenu7PastaCupStep1::afterOpening() {
    StepScene::afterOpening();
    // The delays add up: the bell sounds at 0.3 seconds, the title at 1.0 and the instruction at
    // 2.0.
    runAction(seq({
        delay(kBellAfter),
        call([this] { lonceng(); }),
        delay(kTitleAfter),
        call([this] { title(); }),
        delay(kSubtitleAfter),
        call([this] { subtitle(); }),
    }));
}

// --- sounds

void SceneMenu7PastaCupStep1::sMasuk() {
    // The phase is read when the sound plays. Pouring the pack happens in phase 1, scooping and
    // tipping out in phase 2, so one method serves all three.
    GlobalVar::playEffect(phase == 1 ? kPastaInSound : kPastaDropSound);
}
void SceneMenu7PastaCupStep1::lonceng() {
    GlobalVar::playEffect(kBell);
}
void SceneMenu7PastaCupStep1::title() {
    GlobalVar::playEffect(kTitleVoice);
}
void SceneMenu7PastaCupStep1::subtitle() {
    GlobalVar::playEffect(kStepVoice);
}
void SceneMenu7PastaCupStep1::bahanMasuk() {
    GlobalVar::playEffect(kSlideSound);
}

// --- the stove

void SceneMenu7PastaCupStep1::blinkHint() {
    hint_->setVisible(true);
    // This endless action is more than decoration: ButtonPowerCallback takes a hint with a running
    // action as permission to use the switch.
    hint_->runAction(eng::RepeatForever::create(eng::Blink::create(kHintBlinkSeconds, kHintBlinks)));
}

void SceneMenu7PastaCupStep1::stopHint() {
    // Stopping the actions is what locks the switch again; hiding the arrow alone would leave it
    // usable.
    hint_->stopAllActions();
    hint_->setVisible(false);
}

void SceneMenu7PastaCupStep1::ButtonPowerCallback(eng::MenuItem*) {
    if (!frozen) {
        GlobalVar::playEffect(kClick);
        // The switch does something only while the arrow points at it.
        if (!isIdle(hint_)) {
            // powerOn_ is set once and never cleared, so the first accepted press turns the stove
            // on and the next one turns it off.
            if (!powerOn_) {
                switchOn();
            } else {
                switchOff();
            }
        }
    }
    // A press that was ignored leaves the switch showing how the stove is.
    buttonPower_->setSelectedIndex(powerOn_ && phase == 1 ? 1 : 0);
}

void SceneMenu7PastaCupStep1::switchOn() {
    // The -1 test keeps a second loop from starting and losing the id that is needed to stop the
    // first.
    if (loopSoundId == -1) loopSoundId = static_cast<int>(GlobalVar::playEffectLoop(kBoilingLoop));
    // The switch stays disabled until setEnableButton, which is reached only by pouring the pack
    // and letting the pasta cook.
    buttonPower_->setEnabled(false);
    powerOn_ = true;
    stopHint();
    flame_->runAction(eng::ScaleTo::create(kFlameSeconds, 1.f));
    bahanMasuk();
    // The pack goes from 913 + 700 = 1613 to 763, within reach for dragging.
    pack_->runAction(slideBy(kPackArrives));
    for (eng::Sprite* bubble : bubbles_) bubble->runAction(eng::FadeIn::create(kBubbleFadeSeconds));
}

void SceneMenu7PastaCupStep1::switchOff() {
    if (loopSoundId != -1) {
        eng::audio()->stopEffect(static_cast<unsigned>(loopSoundId));
        loopSoundId = -1;
    }
    buttonPower_->setEnabled(false);
    stopHint();
    flame_->runAction(eng::ScaleTo::create(kFlameSeconds, 0.f));
    for (eng::Sprite* bubble : bubbles_) bubble->runAction(eng::FadeOut::create(kBubbleFadeSeconds));
    // Moving to phase 2 stops the pack from taking touches and lets the strainer take them. The
    // freeze that follows holds until the bowl has arrived, so nothing can be dragged while the
    // pieces are still sliding in.
    phase = 2;
    freeze();
    // The strainer was built with its pasta showing. It has to be emptied here, in picture and in
    // tag, before it is used on the pot.
    strainerPasta_->setVisible(false);
    strainer_->setTag(kEmptyTag);
    strainer_->runAction(slideBy(-kBowlParked));
    // The back half of the bowl carries the sound and the unfreeze for both halves. The front
    // repeats the same delay and slide so that the two stay together.
    bowlBack_->runAction(seq({
        delay(kBowlArrivesAfter),
        call([this] { bahanMasuk(); }),
        slideBy(-kBowlParked),
        call([this] { unfreeze(); }),
    }));
    bowlFront_->runAction(seq({delay(kBowlArrivesAfter), slideBy(-kBowlParked)}));
}

void SceneMenu7PastaCupStep1::setOrderPanci() {
    // Called once the pack or strainer is over the pot, so that whatever goes in passes behind the
    // front wall.
    bringToFront(potFront_);
}

void SceneMenu7PastaCupStep1::cooking() {
    rawPasta_->runAction(eng::FadeOut::create(kCookSeconds));
    cookedPasta_->runAction(eng::FadeIn::create(kCookSeconds));
    // The switch comes back after 2.5 seconds, half a second before the 3 second cross-fade ends.
    // The wait runs on the scene, apart from the two fades.
    runAction(seq({delay(kCookedToButton), call([this] { setEnableButton(); })}));
}

void SceneMenu7PastaCupStep1::setEnableButton() {
    blinkHint();
    buttonPower_->setEnabled(true);
}

void SceneMenu7PastaCupStep1::moveClosing() {
    // The second sound comes at 1.0 second, just as the bowl sets off after the pot and strainer.
    runAction(
        seq({call([this] { bahanMasuk(); }), delay(kSecondSoundAfter), call([this] { bahanMasuk(); })}));
    // The flame, bubbles and pasta need no slide: by now they have been shrunk, faded out or
    // hidden.
    for (eng::Node* n : {potBack_, potFront_, water_}) n->runAction(slideBy(-kBowlParked));
    strainer_->runAction(slideBy(kBowlParked));
    for (eng::Node* n : {bowlBack_, bowlFront_, bowlPasta_})
        n->runAction(seq({delay(kBowlLeavesAfter), slideBy(kBowlParked)}));
}

// --- touches

void SceneMenu7PastaCupStep1::declareDraggables() {
    // The pack, once the stove is on: poured into the pot, or straight back to where it was taken.
    drag::DraggableDef pack;
    pack.name = "pasta pack";
    pack.node = pack_;
    pack.pick.whileUnused = false;
    // Phase 1 is enough of a test, since the pack lies off to the side until switchOn brings it
    // in.
    pack.takesTouches = [this] { return phase == 1; };
    pack.targets = {drag::onto(potBack_, [this] { pourPack(); })};
    drags().add(pack);

    // The strainer: empty into the pot to scoop, full over the bowl to tip out. Its shadow stays
    // hidden once it has been taken.
    auto strainerIs = [this](int tag) {
        // Builds a condition that is checked at the time of the drop, not when it is declared.
        // scoop sets the full tag before its first move, so the idle test is what keeps a strainer
        // still on its way from counting as full.
        return [this, tag] { return strainer_->getTag() == tag && isIdle(strainer_); };
    };
    drag::DraggableDef strainer;
    strainer.name = "strainer";
    strainer.node = strainer_;
    strainer.shadow = strainerShadow_;
    strainer.shadowReturns = false;
    strainer.pick.whileUnused = false;
    strainer.hit = [this](eng::Vec2 p) { return takesStrainer(p); };
    strainer.takesTouches = [this] { return phase == 2; };
    // The tag decides which target is live: an empty strainer works only on the pot, a full one
    // only on the bowl.
    strainer.targets = {drag::onto(
                            potBack_, [this] { scoop(); }, strainerIs(kEmptyTag)),
                        drag::onto(
                            bowlBack_, [this] { tipOut(); }, strainerIs(kFullTag))};
    drags().add(strainer);
}

bool SceneMenu7PastaCupStep1::takesStrainer(eng::Vec2 p) const {
    if (contains(strainer_, p)) return true;
    // The front rim stands out of the back's box: it is a handle too.
    return contains(strainerFront_, strainer_->convertToNodeSpace(p));
}

void SceneMenu7PastaCupStep1::pourPack() {
    // Read before the pack moves, so the return trip ends where the player picked it up.
    const eng::Vec2 takenFrom = draggables().takenFrom();
    // The pack tilts until 0.5 seconds, pours until 1.5, is upright at its old place at 2.0 and
    // then slides away. Cooking starts only after that slide, so the switch cannot be offered
    // while the pack is still in view.
    pack_->runAction(seq({
        eng::Spawn::create({eng::MoveTo::create(kPackTurnSeconds, potBack_->getPosition() + kPackOverPot),
                            eng::RotateBy::create(kPackTurnSeconds, -kPackTilt)}),
        call([this] { setOrderPanci(); }),
        delay(kPackPours),
        eng::Spawn::create({eng::MoveTo::create(kPackTurnSeconds, takenFrom),
                            eng::RotateBy::create(kPackTurnSeconds, kPackTilt)}),
        slideBy(kPackParked),
        call([this] { cooking(); }),
    }));
    // The pieces start at 0.5 seconds, when the tilt is complete, and vanish at 1.5, the moment
    // the raw pasta appears in the pot. Being children of the pack, they need no pot coordinates.
    for (eng::Sprite* piece : pastaPieces_) {
        piece->runAction(seq({
            delay(kPiecesFallAfter),
            eng::MoveBy::create(kPiecesFallSeconds, kPiecesFall),
            eng::Hide::create(),
        }));
    }
    rawPasta_->runAction(seq({delay(kRawPastaShows), eng::Show::create(), call([this] { sMasuk(); })}));
}

void SceneMenu7PastaCupStep1::scoop() {
    freeze();
    // Puts the strainer at the base level, so the pot's front, raised just before the dip, covers
    // it on the way down.
    strainer_->setLocalZOrder(0);
    strainer_->setTag(kFullTag);
    // Reaches its hover at 0.5 seconds, the bottom at 1.0 and the end at 1.7. It dips 125 but
    // rises only 100, so it finishes 150 above the pot's position instead of 175.
    strainer_->runAction(seq({
        eng::MoveTo::create(kStrainerMove, potBack_->getPosition() + kStrainerOverPot),
        call([this] { setOrderPanci(); }),
        eng::MoveBy::create(kStrainerMove, {0.f, -kStrainerDips}),
        call([this] { sMasuk(); }),
        delay(kStrainerPause),
        eng::MoveBy::create(kStrainerMove, {0.f, kStrainerLifts}),
        call([this] { unfreeze(); }),
    }));
    // Both changes share one delay, so the pasta seems to pass from pot to strainer while the
    // strainer is down.
    strainerPasta_->runAction(seq({delay(kPastaChangesAfter), eng::Show::create()}));
    cookedPasta_->runAction(seq({delay(kPastaChangesAfter), eng::Hide::create()}));
}

void SceneMenu7PastaCupStep1::tipOut() {
    // The scene stays frozen from here until step 2 takes over.
    freeze();
    // With the full tag gone, another drop on the bowl cannot start a second pour or a second
    // exit.
    strainer_->setTag(kEmptyTag);
    strainer_->runAction(seq({
        eng::MoveTo::create(kStrainerMove, bowlBack_->getPosition() + kStrainerOverBowl),
        eng::MoveBy::create(kStrainerMove, {0.f, -kStrainerTipsDown}),
        call([this] { sMasuk(); }),
        delay(kStrainerPause),
        eng::MoveBy::create(kStrainerMove, {0.f, kStrainerTipsUp}),
    }));
    strainerPasta_->runAction(seq({delay(kPastaChangesAfter), eng::Hide::create()}));
    bowlPasta_->runAction(seq({delay(kPastaChangesAfter), eng::Show::create()}));
    nextScene = kToNextStep;
    // The strainer finishes at 1.7 seconds, before moveClosing slides it away at 2.0, so its two
    // movements never overlap. playClosing follows at 4.0.
    runAction(seq({
        delay(kBeforeMoveClosing),
        call([this] { moveClosing(); }),
        delay(kBeforeClosing),
        call([this] { playClosing(); }),
    }));
}
