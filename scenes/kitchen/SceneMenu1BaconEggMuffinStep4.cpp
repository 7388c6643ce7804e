/*
 * Runs the oven step for whichever recipe number the global caller value holds. The scene moves
 * forward through three phases: a tap shuts the door, the keypad takes a two-digit baking time,
 * and the tray bakes by itself until the closing starts. afterOpening draws the question, which
 * typeDigit and cekAngka then compare with the keys pressed. Delayed callbacks in action sequences
 * link the stages, so the phase number and the two digit flags keep a stage from starting twice.
 * The pictures for all the stages are created up front in buildScene, and later stages mostly
 * show, hide or animate them.
 */
#include "scenes/kitchen/SceneMenu1BaconEggMuffinStep4.h"

#include <functional>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/Numbered.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/Confetti.h"

// Step 2 names this scene by the string "SceneMenu1BaconEggMuffinStep4" in its nextSceneName, so a
// rename of the class has to be matched there.
QUILLOWEN_REGISTER_SCENE(SceneMenu1BaconEggMuffinStep4);

namespace {
const char* const kBackground = "gfx/Oven/BG1.jpg";
const char* const kOven = "gfx/Oven/Oven1.png";
const char* const kDoorOpen = "gfx/Oven/Pintu1.png";
const char* const kDoorShut = "gfx/Oven/Pintu2.png";
const char* const kHintHand = "gfx/Oven/Petunjuk.png";
const char* const kTimerScale = "gfx/Oven/Termo.png";
const char* const kTimerKnob = "gfx/Oven/TermoButton.png";
const char* const kPanelBackground = "gfx/Oven/BG2.jpg";
const char* const kPanel = "gfx/Oven/Oven2.png";
const char* const kSmokeSheet = "gfx/Oven/AnimAsap.png";
// By recipe, by baking time 1..4 (the card and the display), by digit.
const char* const kBakedDishes = "gfx/Oven/Menu%dB.png";
const char* const kRawTrays = "gfx/Oven/LoyangMenu%d.png";
// The lit and unlit sets share the numbering 1..4 of the questions, so one question number selects
// the same time in both.
const char* const kLitTimes = "gfx/Oven/Angka%dA.png";
const char* const kUnlitTimes = "gfx/Oven/Angka%dB.png";
const char* const kKeys = "gfx/Oven/Button%dA.png";
const char* const kKeysPressed = "gfx/Oven/Button%dB.png";

const char* const kDoorSound = "sfx/klek";
const char* const kKeySound = "sfx/tombolOven";
const char* const kTypedSound = "sfx/bel";
const char* const kTimerSound = "sfx/waktuOven";
const char* const kAlmostDoneSound = "sfx/feedback_almost_done";
const char* const kOvenBellSound = "sfx/bel_oven";
const char* const kSubtitleSound = "sfx/menu1_step7";

constexpr eng::Vec2 kOvenAt{572, 292};
constexpr eng::Vec2 kDishAt{489, 247};
constexpr eng::Vec2 kSmokeAt{489, 280};
constexpr eng::Vec2 kDoorOpenAt{155, 294};
constexpr eng::Vec2 kDoorShutAt{480, 292};
constexpr eng::Vec2 kHintHandAt{195, 298};
constexpr eng::Vec2 kTimerScaleAt{487, 482};
constexpr eng::Vec2 kTimerKnobAt{360, 459};
constexpr eng::Vec2 kTimeCardAt{947, 372};
constexpr eng::Vec2 kPanelAt{368, 320};
constexpr eng::Vec2 kDisplayAt{555, 434};
constexpr float kTimeCardScale = 0.5f;
// Layer of the whole keypad stage. The oven pictures are added without a layer of their own, and
// within this layer the order of adding counts: background, panel, unlit display, lit displays,
// keys.
constexpr int kPanelZ = 1;

// Keypad positions by digit.
constexpr eng::Vec2 kKeyAt[10] = {{554, 52},  {449, 307}, {550, 304}, {654, 304}, {450, 221},
                                  {552, 220}, {656, 218}, {449, 136}, {550, 136}, {652, 133}};

// The baking times 30, 45, 60 and 75 by question 1..4: first and second digit.
constexpr int kAnswerDigits[4][2] = {{3, 0}, {4, 5}, {6, 0}, {7, 5}};
// Share of the lit picture's width uncovered once the first digit is right; the second digit takes
// it from here to 100.
constexpr float kFirstDigitPercent = 27.f;

constexpr float kHintStroke = 100.f;
// One round of the hint takes 0.9 + 0.1 = 1 second, with the way back run while the hand is
// hidden.
constexpr double kHintOut = 0.9, kHintBack = 0.1;
constexpr double kSubtitleDelay = 1.0;
constexpr double kDoorFade = 0.5, kDoorWait = 1.0;
constexpr double kBeforeBaking = 1.0;

constexpr double kTimerScaleShown = 5.5;
// Baking ends 0.25 + 4.75 = 5 seconds after step3Masuk. The knob's travel and the raw tray's fade
// both use this pair, so they finish together.
constexpr double kBakeStart = 0.25, kBakeSeconds = 4.75;
constexpr float kKnobTravel = 265.f;
// Counted on from the bell at 5 seconds: confetti at 5.5, closing at 11.
constexpr double kBellToConfetti = 0.5, kConfettiToClosing = 5.5;

constexpr int kSmokeFrames = 16, kSmokeColumns = 4;
constexpr float kSmokeFrameSize = 442.f;
constexpr double kSmokeFrameDelay = 0.1;
// Three runs of 16 frames at 0.1 second last 4.8 seconds, about as long as kBakeSeconds; a change
// to one of these values calls for a look at the other.
constexpr int kSmokeRuns = 3;
constexpr float kSmokeScaleX = 1.25f, kSmokeScaleY = 1.05f;

constexpr ConfettiShower kConfetti{50, 6, 1920, 1950.f, 15, 0};
}  // namespace

// The recipe number is copied once, at construction, and buildScene picks the dish and tray
// pictures by it. step3Masuk reads the global again for the serving scene, so the value must stay
// the same while this scene runs.
SceneMenu1BaconEggMuffinStep4::SceneMenu1BaconEggMuffinStep4() : recipe_(CustomVar::callerScene) {}

std::string SceneMenu1BaconEggMuffinStep4::backgroundPicture() const {
    return kBackground;
}

void SceneMenu1BaconEggMuffinStep4::buildScene() {
    soundsPlayedHere(
        {kDoorSound, kKeySound, kTypedSound, kTimerSound, kAlmostDoneSound, kOvenBellSound, kSubtitleSound});
    // The banner sits at the top while the dish bakes.
    GlobalVar::jniChangeBannerToTop();
    picturesShownLater(kConfettiPictures, 1, kConfetti.pictures);

    addSprite(kOven, at(kOvenAt.x, kOvenAt.y));
    // The baked dish is there from the start, and the raw tray added next at the same point lies
    // over it. Fading the tray out in step3Masuk is what makes the dish appear to bake, so these
    // two must keep their order.
    bakedDish_ = addSprite(numbered(kBakedDishes, recipe_), at(kDishAt.x, kDishAt.y));
    rawTray_ = addSprite(numbered(kRawTrays, recipe_), at(kDishAt.x, kDishAt.y));
    smoke_ = hold(eng::Sprite::create());
    smoke_->setPosition(at(kSmokeAt.x, kSmokeAt.y));
    addChild(smoke_);
    doorOpen_ = addSprite(kDoorOpen, at(kDoorOpenAt.x, kDoorOpenAt.y));
    doorShut_ = addSprite(kDoorShut, at(kDoorShutAt.x, kDoorShutAt.y));
    doorShut_->setVisible(false);
    hintHand_ = addSprite(kHintHand, at(kHintHandAt.x, kHintHandAt.y));
    timerScale_ = addSprite(kTimerScale, at(kTimerScaleAt.x, kTimerScaleAt.y));
    timerScale_->setVisible(false);
    timerKnob_ = addSprite(kTimerKnob, at(kTimerKnobAt.x, kTimerKnobAt.y));
    timerKnob_->setVisible(false);
    // Picture 1 only fills the place until getSoal puts the drawn question's unlit time on the
    // card.
    timeCard_ = addSprite(numbered(kLitTimes, 1), at(kTimeCardAt.x, kTimeCardAt.y));
    timeCard_->setScale(kTimeCardScale);

    panelBackground_ = addSprite(kPanelBackground, at(kCentreX, kCentreY), kPanelZ);
    panelBackground_->setVisible(false);
    panel_ = addSprite(kPanel, at(kPanelAt.x, kPanelAt.y), kPanelZ);
    panel_->setVisible(false);
    unlitDisplay_ = addSprite(numbered(kUnlitTimes, 1), at(kDisplayAt.x, kDisplayAt.y), kPanelZ);
    unlitDisplay_->setVisible(false);
    for (int d = 1; d <= 4; ++d) {
        auto* lit = eng::ProgressTimer::create(eng::Sprite::create(numbered(kLitTimes, d)));
        // With the midpoint at the left edge and change along x only, the lit picture is uncovered
        // from left to right, so a percentage can stop between the two digits.
        lit->setMidpoint({0.f, 0.f});
        lit->setBarChangeRate({1.f, 0.f});
        lit->setPercentage(0.f);
        lit->setPosition(at(kDisplayAt.x, kDisplayAt.y));
        addChild(lit, kPanelZ);
        litDisplays_[d - 1] = lit;
    }

    // The position in this array is the digit: the loop below pairs entry d with key picture d,
    // place d and name "key d".
    const std::array<std::function<void(eng::MenuItem*)>, 10> handlers = {
        [this](eng::MenuItem* s) { Button0Callback(s); }, [this](eng::MenuItem* s) { Button1Callback(s); },
        [this](eng::MenuItem* s) { Button2Callback(s); }, [this](eng::MenuItem* s) { Button3Callback(s); },
        [this](eng::MenuItem* s) { Button4Callback(s); }, [this](eng::MenuItem* s) { Button5Callback(s); },
        [this](eng::MenuItem* s) { Button6Callback(s); }, [this](eng::MenuItem* s) { Button7Callback(s); },
        [this](eng::MenuItem* s) { Button8Callback(s); }, [this](eng::MenuItem* s) { Button9Callback(s); }};
    auto* keypad = eng::Menu::create();
    for (int d = 0; d < 10; ++d) {
        auto* key =
            makeButton(numbered(kKeys, d), numbered(kKeysPressed, d), handlers[static_cast<std::size_t>(d)]);
        key->setPosition(at(kKeyAt[d].x, kKeyAt[d].y));
        key->setVisible(false);
        // The name has to begin with the buttonPrefix given to the question below, followed by the
        // digit itself.
        key->setName("key " + std::to_string(d));
        keypad->addItem(key);
        keys_[d] = key;
    }
    // The keys carry scene positions, so the menu must sit at the origin or they would all be
    // shifted.
    keypad->setPosition(0.f, 0.f);
    addChild(keypad, kPanelZ);

    std::vector<eng::SpriteFrame*> frames;
    // Frames are read row by row from a grid of four columns. Frame 6, for example, is column 2,
    // row 1, so its corner is at (884, 442).
    for (int k = 0; k < kSmokeFrames; ++k) {
        frames.push_back(eng::SpriteFrame::create(
            kSmokeSheet, eng::Rect(kSmokeFrameSize * static_cast<float>(k % kSmokeColumns),
                                   kSmokeFrameSize * static_cast<float>(k / kSmokeColumns), kSmokeFrameSize,
                                   kSmokeFrameSize)));
    }
    smokeAnimation_ = eng::Animation::create(frames, static_cast<float>(kSmokeFrameDelay));

    // A tap anywhere shuts the door; the keys are buttons.
    drag::TapDef door;
    door.name = "door";
    door.node = doorOpen_;
    door.hit = [](eng::Vec2) { return true; };
    // Evaluated at each query, so the door stops taking taps when step2Masuk sets phase 2, not at
    // the first tap.
    door.takesTouches = [this] { return phase == 1; };
    door.onTap = [this] { shutDoor(); };
    drags().addTap(door);

    // The card's baking time, typed on the keys; the display lights the digits typed right.
    drag::QuestionDef time;
    time.name = "baking time";
    time.buttonPrefix = "key ";
    // Gives the full time as text, such as "45" for question 2, and an empty string before getSoal
    // has drawn one.
    time.asked = [this] {
        if (question_ < 1) return std::string{};
        return std::to_string(answerFirst_) + std::to_string(answerSecond_);
    };
    // Built from the flags, not from the typed values, so a wrong key never shows up here. For
    // question 2 it goes from empty to "4" to "45".
    time.answered = [this] {
        if (bothDigitsDone_) return std::to_string(answerFirst_) + std::to_string(answerSecond_);
        return firstDigitDone_ ? std::to_string(answerFirst_) : std::string{};
    };
    drags().ask(time);
}

void SceneMenu1BaconEggMuffinStep4::afterOpening() {
    StepScene::afterOpening();
    // The moves out and back cancel each other, so the hand does not drift however often the loop
    // repeats.
    hintHand_->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::MoveBy::create(kHintOut, {kHintStroke, 0.f}),
        eng::Hide::create(),
        eng::MoveBy::create(kHintBack, {-kHintStroke, 0.f}),
        eng::Show::create(),
    })));
    runAction(eng::Sequence::create({
        eng::CallFunc::create([this] { getSoal(); }),
        eng::DelayTime::create(kSubtitleDelay),
        eng::CallFunc::create([this] { subtitle(); }),
    }));
    phase = 1;
}

// Draws the baking time and puts its unlit picture on both card and display. The number less one
// indexes kAnswerDigits and litDisplays_, so the range here must match their four entries.
void SceneMenu1BaconEggMuffinStep4::getSoal() {
    question_ = GlobalVar::getRandom(1, 4);
    const std::string unlit = numbered(kUnlitTimes, question_);
    timeCard_->initWithFile(unlit);
    timeCard_->setScale(kTimeCardScale);
    unlitDisplay_->initWithFile(unlit);
    answerFirst_ = kAnswerDigits[question_ - 1][0];
    answerSecond_ = kAnswerDigits[question_ - 1][1];
}

void SceneMenu1BaconEggMuffinStep4::shutDoor() {
    // A second tap while the door swings replays the click; the keypad still comes only once (see
    // step2Masuk).
    GlobalVar::playEffect(kDoorSound);
    hintHand_->setVisible(false);
    // Hiding alone would not last: the loop's next Show would bring the hand back.
    hintHand_->stopAllActions();
    nextScene = kToNextStep;
    // The shut door is shown at once beneath this fade's timing, and the keypad follows 0.5 + 1.0
    // = 1.5 seconds after the tap.
    doorOpen_->runAction(eng::Sequence::create({
        eng::FadeOut::create(kDoorFade),
        eng::DelayTime::create(kDoorWait),
        eng::CallFunc::create([this] { step2Masuk(); }),
    }));
    doorShut_->setVisible(true);
}

void SceneMenu1BaconEggMuffinStep4::step2Masuk() {
    // A door sequence started by a second tap ends later than the first one: it must not bring the
    // keypad back once the player has moved on.
    if (phase != 1) return;
    phase = 2;
    panelBackground_->setVisible(true);
    panel_->setVisible(true);
    for (auto* key : keys_) key->setVisible(true);
    unlitDisplay_->setVisible(true);
}

// Stores a key as the first digit while that is -1, otherwise as the second, then has cekAngka
// judge it. The value -1 means empty and cannot clash with a key, since those give 0..9.
void SceneMenu1BaconEggMuffinStep4::typeDigit(int digit) {
    if (frozen) return;
    GlobalVar::playEffect(kKeySound);
    if (typedFirst_ == -1) {
        typedFirst_ = digit;
    } else {
        typedSecond_ = digit;
    }
    cekAngka();
}

// Judges the digits after every key and lights the right ones. With 45 asked, a 5 is dropped, a 4
// lights the first part, another 4 changes nothing, and a 5 completes the time and schedules the
// baking.
void SceneMenu1BaconEggMuffinStep4::cekAngka() {
    if (question_ < 1) return;  // no question drawn yet
    eng::ProgressTimer* lit = litDisplays_[question_ - 1];
    if (typedFirst_ != answerFirst_) {
        // Emptying the slot makes the next key count as a first digit again. Once the right digit
        // is in, typeDigit no longer writes to this slot.
        typedFirst_ = -1;
    } else if (!firstDigitDone_) {
        lit->runAction(eng::ProgressFromTo::create(0.0, 0.f, kFirstDigitPercent));
        firstDigitDone_ = true;
        GlobalVar::playEffect(kTypedSound);
    }
    // A wrong second digit needs no reset, because the next key overwrites it. The flag keeps keys
    // pressed during the wait before baking from scheduling step3Masuk again.
    if (typedFirst_ == answerFirst_ && typedSecond_ == answerSecond_ && !bothDigitsDone_) {
        lit->runAction(eng::ProgressFromTo::create(0.0, kFirstDigitPercent, 100.f));
        bothDigitsDone_ = true;
        GlobalVar::playEffect(kTypedSound);
        timeCard_->initWithFile(numbered(kLitTimes, question_));
        timeCard_->setScale(kTimeCardScale);
        runAction(eng::Sequence::create({
            eng::DelayTime::create(kBeforeBaking),
            eng::CallFunc::create([this] { step3Masuk(); }),
        }));
    }
}

void SceneMenu1BaconEggMuffinStep4::step3Masuk() {
    phase = 3;
    // Recipe 6 has a serving table of its own; every other baked recipe shares the common one.
    servingScene_ =
        CustomVar::callerScene == 6 ? "SceneMenu6BakedCheesePotatoStep6" : "SceneMenu1BaconEggMuffinStep5";
    nextScene = kToNextStep;

    panelBackground_->setVisible(false);
    panel_->setVisible(false);
    for (auto* key : keys_) key->setVisible(false);
    unlitDisplay_->setVisible(false);
    // Only the asked question's lit picture was ever uncovered; the other three are still at 0
    // percent.
    litDisplays_[question_ - 1]->setVisible(false);

    timerScale_->setVisible(true);
    timerScale_->runAction(eng::DelayTime::create(kTimerScaleShown));
    timerKnob_->setVisible(true);
    // This sequence is the clock of the whole stage: it starts and stops the ticking, rings the
    // bell, drops the confetti and finally closes the scene. Stopping the knob's actions early
    // would leave the scene without its closing and could leave the loop playing.
    timerKnob_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kBakeStart),
        eng::CallFunc::create([this] { startOvenTimer(); }),
        eng::MoveBy::create(kBakeSeconds, {kKnobTravel, 0.f}),
        eng::CallFunc::create([this] { stopOvenTimer(); }),
        eng::CallFunc::create([this] { sBel(); }),
        eng::DelayTime::create(kBellToConfetti),
        eng::CallFunc::create([this] { showParticle(); }),
        eng::DelayTime::create(kConfettiToClosing),
        eng::CallFunc::create([this] { playClosing(); }),
    }));
    rawTray_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kBakeStart),
        eng::FadeOut::create(kBakeSeconds),
        eng::Hide::create(),
    }));
    smoke_->setScale(kSmokeScaleX, kSmokeScaleY);
    smoke_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kBakeStart),
        eng::Repeat::create(eng::Animate::create(smokeAnimation_.get()), kSmokeRuns),
        eng::Hide::create(),
    }));
}

void SceneMenu1BaconEggMuffinStep4::startOvenTimer() {
    // An id of 0 means no loop is playing. Without the check, a second start would overwrite the
    // first id and that loop could no longer be stopped.
    if (ovenSoundId_ == 0) ovenSoundId_ = GlobalVar::playEffectLoop(kTimerSound);
}

void SceneMenu1BaconEggMuffinStep4::stopOvenTimer() {
    if (ovenSoundId_ != 0) {
        eng::audio()->stopEffect(ovenSoundId_);
        // Clearing the id makes a repeated stop harmless and lets startOvenTimer begin a new loop.
        ovenSoundId_ = 0;
    }
}

void SceneMenu1BaconEggMuffinStep4::showParticle() {
    dropConfetti(this, kConfetti, verticalOffset);
    GlobalVar::playEffect(kAlmostDoneSound);
}

void SceneMenu1BaconEggMuffinStep4::sBel() {
    GlobalVar::playEffect(kOvenBellSound);
}

void SceneMenu1BaconEggMuffinStep4::subtitle() {
    GlobalVar::playEffect(kSubtitleSound);
}
