/*
 * Plays the making of the batter in three phases around one bowl: dropping in flour, egg and
 * cheese, then milk, oil, salt and pepper, then whisking. The objects are built at their working
 * places, moved out of sight by the same distance they later slide back, and `phase` decides which
 * of them take touches. A drop on the bowl raises `stepCounter_` and starts that ingredient's
 * timed actions; a full count opens the next phase. Solid ingredients left in the bowl are
 * collected in `bowlContents_`, which whisking fades and shrinks while the batter grows. When
 * `mixCounter_` has run down, the bowl leaves and the scene closes.
 */
#include "scenes/kitchen/SceneMenu2CheesyPuffCupStep1.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu2CheesyPuffCupStep1);

namespace {
const char* const kBackground = "gfx/BG.jpg";
const char* const kBowlBack = "gfx/SceneMenu2CheesyPuffCupStep1/MangkokBesarBelakang.png";
const char* const kLumpyBatter = "gfx/SceneMenu2CheesyPuffCupStep1/AdonanMangkokBesar1.png";
const char* const kSmoothBatter = "gfx/SceneMenu2CheesyPuffCupStep1/AdonanMangkokBesar2.png";
const char* const kOilStreamSheet = "gfx/SceneMenu2CheesyPuffCupStep1/AnimMinyak.png";
const char* const kMilkStreamSheet = "gfx/SceneMenu2CheesyPuffCupStep1/AnimSusu.png";
const char* const kEggContent = "gfx/TelurPecahIsi.png";
const char* const kMixer = "gfx/SceneMenu5FavoritEggCakeStep1/Mixer.png";
const char* const kHandMixer = "gfx/SceneMenu5FavoritEggCakeStep1/HandMix.png";
const char* const kBowlFront = "gfx/SceneMenu2CheesyPuffCupStep1/MangkokBesarDepan.png";
const char* const kSaltShadow = "gfx/SceneMenu2CheesyPuffCupStep1/GaramBayangan.png";
const char* const kSalt = "gfx/SceneMenu2CheesyPuffCupStep1/Garam.png";
const char* const kPepperShadow = "gfx/SceneMenu2CheesyPuffCupStep1/MericaBayangan.png";
const char* const kPepper = "gfx/SceneMenu2CheesyPuffCupStep1/Merica.png";
const char* const kOilJugBack = "gfx/SceneMenu2CheesyPuffCupStep1/MinyakWadahBelakang.png";
const char* const kOil = "gfx/SceneMenu2CheesyPuffCupStep1/Minyak.png";
const char* const kOilJugFront = "gfx/SceneMenu2CheesyPuffCupStep1/MinyakWadahDepan.png";
const char* const kMilkShadow = "gfx/SceneMenu2CheesyPuffCupStep1/SusuBayangan.png";
const char* const kMilkJugFront = "gfx/SceneMenu2CheesyPuffCupStep1/SusuDepan.png";
const char* const kMilkJugBack = "gfx/SceneMenu2CheesyPuffCupStep1/SusuBelakang.png";
const char* const kWholeEgg = "gfx/TelurUtuh.png";
const char* const kEggShadow = "gfx/TelurUtuhBayangan.png";
const char* const kShellBack1 = "gfx/TelurPecah1Belakang.png";
const char* const kShellFront1 = "gfx/TelurPecah1Depan.png";
const char* const kShellBack2 = "gfx/TelurPecah2Belakang.png";
const char* const kShellFront2 = "gfx/TelurPecah2Depan.png";
const char* const kCheesePlate = "gfx/SceneMenu2CheesyPuffCupStep1/KejuPiring.png";
const char* const kCheese = "gfx/SceneMenu2CheesyPuffCupStep1/Keju.png";
const char* const kFlourBag = "gfx/SceneMenu2CheesyPuffCupStep1/Tepung.png";
const char* const kSpoonBack = "gfx/SceneMenu2CheesyPuffCupStep1/TepungSendokBelakang.png";
const char* const kSpoonFlour = "gfx/SceneMenu2CheesyPuffCupStep1/TepungSendok.png";
const char* const kSpoonFront = "gfx/SceneMenu2CheesyPuffCupStep1/TepungSendokDepan.png";

const char* const kBellSound = "sfx/bell3";
const char* const kTitleVoice = "sfx/title_menu2";
const char* const kSubtitleVoice = "sfx/menu2_step1";
const char* const kSubtitle2Voice = "sfx/menu2_step2";
const char* const kIngredientSound = "sfx/bahan_masuk";
const char* const kWhiskSound = "sfx/kocok_telur";
const char* const kGoodJobVoice = "sfx/feedback_good_job";
// Sounds by effect number: 1 flour, 2 egg, 3 cheese, 4 salt and pepper, 5 pouring.
const char* const kEffectSounds[] = {"sfx/gula", "sfx/pecah_telur", "sfx/margarin", "sfx/tuang_merica",
                                     "sfx/tuang_air"};
// Effect numbers start at 1 and index `kEffectSounds` less one. `kPourEffect` is also the upper
// bound checked in `soundEffects`, so a sound added after it needs that bound raised.
constexpr int kFlourEffect = 1, kEggEffect = 2, kCheeseEffect = 3, kShakeEffect = 4, kPourEffect = 5;

constexpr eng::Vec2 kBowlBackAt{290, 98};
constexpr eng::Vec2 kBatterAt{289, 100};
constexpr eng::Vec2 kOilStreamAt{293, 138};
constexpr eng::Vec2 kMilkStreamAt{280, 220};
constexpr eng::Vec2 kEggContentAt{250, 288};
constexpr eng::Vec2 kMixerAt{340, 193};
constexpr eng::Vec2 kBowlFrontAt{290, 47};
constexpr eng::Vec2 kSaltShadowAt{742, 57};
constexpr eng::Vec2 kSaltAt{737, 118};
constexpr eng::Vec2 kPepperShadowAt{858, 74};
constexpr eng::Vec2 kPepperAt{857, 135};
constexpr eng::Vec2 kOilJugAt{740, 300};
constexpr eng::Vec2 kOilAt{758, 279};
constexpr eng::Vec2 kOilJugFrontAt{768, 264};
constexpr eng::Vec2 kMilkShadowAt{1026, 107};
constexpr eng::Vec2 kMilkJugAt{1031, 252};
constexpr eng::Vec2 kMilkJugBackAt{1031, 408};
constexpr eng::Vec2 kCrackingEggAt{230, 424};
constexpr eng::Vec2 kShell1At{200, 424};
constexpr eng::Vec2 kShell2At{280, 424};
constexpr eng::Vec2 kEggShadowAt{709, 53};
constexpr eng::Vec2 kEggAt{709, 97};
constexpr eng::Vec2 kCheesePlateAt{761, 263};
constexpr eng::Vec2 kCheeseAt{761, 295};
constexpr eng::Vec2 kFlourBagAt{952, 152};
constexpr eng::Vec2 kSpoonAt{997, 264};
constexpr eng::Vec2 kSpoonFlourAt{996, 265};
constexpr eng::Vec2 kSpoonFrontAt{1049, 274};

// Used both to park objects and to slide them in, so they come to rest exactly where `buildScene`
// put them.
constexpr float kParkRight = 850.f;
constexpr float kParkAbove = 640.f;
constexpr double kSlideSeconds = 1.0;

using kitchen::kUsedTag;
constexpr int kHeldZ = 1;
// These must equal the number of ingredients declared for each round in `declareDraggables`, or
// the next phase starts too early or not at all.
constexpr int kPhase1Ingredients = 3, kPhase2Ingredients = 4;
// Long enough for the slowest round 1 ingredient: the tenth piece of cheese lands 0.5 + 9 * 0.25 =
// 2.75 s after the drop, the spoon is gone after 2.4 s.
constexpr double kBeforeRound2 = 3.0;

// Opening voices.
constexpr double kBellDelay = 0.3, kTitleDelay = 0.7, kSubtitleDelay = 1.6;

// Pour streams: four frames of 120 x 330 side by side, 0.2 s each, for ever.
constexpr int kStreamFrames = 4;
constexpr float kStreamFrameWidth = 120.f, kStreamFrameHeight = 330.f;
constexpr float kStreamFrameDelay = 0.2f;

// Flour.
constexpr eng::Vec2 kFlourSpoonAbove{0, 200};  // over the batter
constexpr eng::Vec2 kFlourHeapBelow{0, -50};
constexpr eng::Vec2 kSpoonAway{863, 284};
constexpr float kSpoonTilt = 5.f;
constexpr double kSpoonTiltSeconds = 0.2, kSpoonHold = 0.5;
// Tied to the spoon's own sequence: 0.7 is its 0.5 s move plus 0.2 s tilt, 1.2 adds the 0.5 s
// fall, and 1.9 is when the spoon starts to leave to the right, so the bag goes with it. Change
// one duration and these must follow.
constexpr double kFlourFallDelay = 0.7, kFlourBagDelay = 1.9, kFlourHeapDelay = 1.2;
constexpr float kFlourFall = 150.f, kLeaveRight = 500.f;

// Egg.
constexpr float kShellTurn = 45.f, kShellSpread = 25.f;
constexpr double kShellFadeIn = 0.2, kShellOpen = 1.0, kShellFadeOut = 0.5;
constexpr float kEggContentStartScale = 0.5f, kEggContentDrop = 175.f;
constexpr double kEggContentDelay = 0.5, kEggContentFall = 1.0;

// Cheese.
constexpr eng::Vec2 kGraterAt{266, 375};
constexpr float kGrateRub = 50.f, kGratedScale = 0.25f, kCheeseFall = 250.f;
constexpr double kGrateRubSeconds = 0.25, kGrateSeconds = 1.0, kCheeseFallSeconds = 0.5;
constexpr float kCheesePlateAway = 700.f;
constexpr int kGratedPieces = 10;
constexpr float kGratedColumnsX[3] = {265, 225, 300};
constexpr float kGratedStartY = 375;
constexpr int kGratedSpread = 15;
constexpr double kGratedDelay = 0.5, kGratedFallPerPiece = 0.25;

// Milk and oil.
constexpr eng::Vec2 kMilkPourAt{450, 325};
constexpr eng::Vec2 kOilPourAt{390, 350};
constexpr float kMilkTilt = 75.f, kOilTilt = 45.f;
// The stream delay equals the jug's 0.5 s move plus its 0.5 s tilt, so the stream appears when the
// jug is fully tilted. The stream and the pouring sound then both last `kPourSeconds`.
constexpr double kJugTiltSeconds = 0.5, kPourSeconds = 2.0, kStreamDelay = 1.0, kOilFade = 2.0;

// Salt and pepper.
constexpr eng::Vec2 kShakeAbove{50, 200};  // from the bowl's centre
constexpr float kShakerTilt = 135.f, kShakeHeight = 20.f;
constexpr int kShakeJumps = 2;
constexpr double kShakerTiltSeconds = 0.2, kShakeSeconds = 0.7;
constexpr eng::Vec2 kSmokeFromBowl{-50, 0};

// Whisking.
constexpr float kMixerGripX = 268.f;
constexpr float kWhiskBandLowY = 175.f, kWhiskBandHighY = 225.f, kMixerAboveTouch = 75.f;
// The middle of this band is 267.5, about `kMixerGripX`, so the mixer stands upright in the centre
// of the bowl and leans equally far to both sides.
constexpr float kWhiskBandLowX = 200.f, kWhiskBandHighX = 335.f, kMixerLean = 0.4f;
constexpr float kWhiskStep = 0.002f;
constexpr unsigned char kMixedAt = 9;
constexpr eng::Vec2 kMixerDoneAt{340, 318};
constexpr double kBeforeBowlLeaves = 1.0, kBeforeClosing = 1.0;

// Makes a new action on each call, so the loops that use it give every node its own.
eng::Action* slideBy(eng::Vec2 delta) {
    return eng::MoveBy::create(kSlideSeconds, delta);
}

// Brings a node to the front of layer 0. Leaving the layer and coming back counts as a new
// arrival, which is drawn over the siblings already there, yet the node stays below anything at
// `kHeldZ`.
void restack(eng::Node* node) {
    node->setLocalZOrder(1);
    node->setLocalZOrder(0);
}

// Cuts the sheet into frames by column: frame 2, for example, starts at x = 240. The animation
// runs from the start, even while the stream is hidden, so showing the sprite is enough to make it
// flow. The caller has to place it and add it to the scene.
eng::Sprite* makeStream(const char* sheet) {
    std::vector<eng::SpriteFrame*> frames;
    for (int k = 0; k < kStreamFrames; ++k) {
        frames.push_back(eng::SpriteFrame::create(
            sheet,
            eng::Rect(kStreamFrameWidth * static_cast<float>(k), 0, kStreamFrameWidth, kStreamFrameHeight)));
    }
    auto* stream = eng::Sprite::createWithSpriteFrame(frames.front());
    auto* animation = eng::Animation::create(frames, kStreamFrameDelay);
    stream->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    return stream;
}
}  // namespace

std::string SceneMenu2CheesyPuffCupStep1::backgroundPicture() const {
    return kBackground;
}

// Objects are added from back to front: the back of the bowl, then what can lie in it, then its
// front, then the ingredients. Positions are the working ones; `openScene` moves the objects away
// afterwards.
void SceneMenu2CheesyPuffCupStep1::buildScene() {
    soundsPlayedHere({kBellSound, kTitleVoice, kSubtitleVoice, kSubtitle2Voice, kIngredientSound, kWhiskSound,
                      kGoodJobVoice});
    soundsPlayedHere(kEffectSounds);
    // No sprite wears this picture yet; `grabMixer` swaps it in at the first touch.
    picturesShownLater({kHandMixer});
    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    lumpyBatter_ = addSprite(kLumpyBatter, at(kBatterAt.x, kBatterAt.y));
    lumpyBatter_->setVisible(false);
    lumpyBatter_->setScale(batterScale_);
    smoothBatter_ = addSprite(kSmoothBatter, at(kBatterAt.x, kBatterAt.y));
    smoothBatter_->setVisible(false);
    oilStream_ = makeStream(kOilStreamSheet);
    oilStream_->setPosition(at(kOilStreamAt.x, kOilStreamAt.y));
    oilStream_->setVisible(false);
    addChild(oilStream_);
    milkStream_ = makeStream(kMilkStreamSheet);
    milkStream_->setPosition(at(kMilkStreamAt.x, kMilkStreamAt.y));
    milkStream_->setVisible(false);
    addChild(milkStream_);
    eggContent_ = addSprite(kEggContent, at(kEggContentAt.x, kEggContentAt.y));
    eggContent_->setVisible(false);
    mixer_ = addSprite(kMixer, at(kMixerAt.x, kMixerAt.y));
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));

    saltShadow_ = addSprite(kSaltShadow, at(kSaltShadowAt.x, kSaltShadowAt.y));
    salt_ = addSprite(kSalt, at(kSaltAt.x, kSaltAt.y));
    pepperShadow_ = addSprite(kPepperShadow, at(kPepperShadowAt.x, kPepperShadowAt.y));
    pepper_ = addSprite(kPepper, at(kPepperAt.x, kPepperAt.y));

    // Compound objects: the children keep their place on screen and move with the parent.
    auto attach = [this](eng::Sprite* parent, const char* picture, eng::Vec2 where) {
        auto* child = eng::Sprite::create(picture);
        child->setPosition(at(where.x, where.y));
        CustomVar::addChildToParent(parent, child);
        return child;
    };
    oilJug_ = addSprite(kOilJugBack, at(kOilJugAt.x, kOilJugAt.y));
    oil_ = attach(oilJug_, kOil, kOilAt);
    attach(oilJug_, kOilJugFront, kOilJugFrontAt);
    milkShadow_ = addSprite(kMilkShadow, at(kMilkShadowAt.x, kMilkShadowAt.y));
    milkJug_ = addSprite(kMilkJugFront, at(kMilkJugAt.x, kMilkJugAt.y));
    attach(milkJug_, kMilkJugBack, kMilkJugBackAt);

    crackingEgg_ = addSprite(kWholeEgg, at(kCrackingEggAt.x, kCrackingEggAt.y));
    // The whole egg serves here as a carrier for the four shell pieces, so its own picture is made
    // transparent. Hiding or moving it hides or moves the pieces too.
    crackingEgg_->setOpacity(0);
    shellBack1_ = attach(crackingEgg_, kShellBack1, kShell1At);
    shellFront1_ = attach(crackingEgg_, kShellFront1, kShell1At);
    shellBack2_ = attach(crackingEgg_, kShellBack2, kShell2At);
    shellFront2_ = attach(crackingEgg_, kShellFront2, kShell2At);
    eggShadow_ = addSprite(kEggShadow, at(kEggShadowAt.x, kEggShadowAt.y));
    egg_ = addSprite(kWholeEgg, at(kEggAt.x, kEggAt.y));

    cheesePlate_ = addSprite(kCheesePlate, at(kCheesePlateAt.x, kCheesePlateAt.y));
    cheese_ = addSprite(kCheese, at(kCheeseAt.x, kCheeseAt.y));
    flourBag_ = addSprite(kFlourBag, at(kFlourBagAt.x, kFlourBagAt.y));
    spoon_ = addSprite(kSpoonBack, at(kSpoonAt.x, kSpoonAt.y));
    spoonFlour_ = attach(spoon_, kSpoonFlour, kSpoonFlourAt);
    spoonFront_ = attach(spoon_, kSpoonFront, kSpoonFrontAt);
    // Comes last because the definitions take the node pointers assigned above.
    declareDraggables();
}

// Moves the ingredients of both rounds to the right and the mixer upwards. `step1Masuk`,
// `step2Masuk` and `afterRound2Drop` slide them back by the same amounts, so an object added to
// this list also needs a slide in one of those. The shell carrier stays in place and is just
// hidden.
void SceneMenu2CheesyPuffCupStep1::openScene() {
    crackingEgg_->setVisible(false);
    for (eng::Sprite* node : {pepper_, pepperShadow_, oilJug_, egg_, eggShadow_, salt_, saltShadow_, cheese_,
                              cheesePlate_, milkJug_, milkShadow_, flourBag_, spoon_}) {
        node->setPositionX(node->getPositionX() + kParkRight);
    }
    mixer_->setPositionY(mixer_->getPositionY() + kParkAbove);
}

// The ingredients slide in at once while the voices follow. The delays add up: bell at 0.3 s,
// title at 1.0 s, subtitle at 2.6 s.
void SceneMenu2CheesyPuffCupStep1::afterOpening() {
    StepScene::afterOpening();
    step1Masuk();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kBellDelay),
        eng::CallFunc::create([this] { sLonceng(); }),
        eng::DelayTime::create(kTitleDelay),
        eng::CallFunc::create([this] { title(); }),
        eng::DelayTime::create(kSubtitleDelay),
        eng::CallFunc::create([this] { subtitle(); }),
    }));
}

void SceneMenu2CheesyPuffCupStep1::step1Masuk() {
    phase = 1;
    bahanMasuk();
    for (eng::Node* node : {egg_, eggShadow_, cheese_, cheesePlate_, flourBag_, spoon_}) {
        node->runAction(slideBy({-kParkRight, 0}));
    }
}

// Changing `phase` is what retires the round 1 objects and wakes the round 2 ones, since their
// `takesTouches` compares it with their own round at the time of the touch.
void SceneMenu2CheesyPuffCupStep1::step2Masuk() {
    phase = 2;
    stepCounter_ = 0;
    bahanMasuk();
    subtitle2();
    for (eng::Sprite* node : {milkShadow_, milkJug_, salt_, saltShadow_, oilJug_, pepper_, pepperShadow_}) {
        node->runAction(slideBy({-kParkRight, 0}));
    }
}

// --- what the player drags

void SceneMenu2CheesyPuffCupStep1::declareDraggables() {
    // Round 1 takes only what is not used yet; the spoon by its bowl or its front too. Round 2's
    // jugs and shakers are taken whenever they stand still.
    auto ingredient = [this](std::string name, eng::Sprite* node, eng::Sprite* shadow, int round,
                             std::function<void()> poured) {
        // The callbacks stored here outlive this call, so they copy `round` and take over `poured`
        // instead of referring to them.
        drag::DraggableDef def;
        def.name = std::move(name);
        def.node = node;
        def.shadow = shadow;
        def.pick.whileUnused = round == 1;
        def.takesTouches = [this, round] { return phase == round; };
        def.targets = {drag::onto(bowlBack_, [this, round, poured = std::move(poured)] {
            // Counted before `poured` runs and checked after it, so the last ingredient's own
            // actions are already under way when the round ends.
            ++stepCounter_;
            poured();
            if (round == 1) {
                afterRound1Drop();
            } else {
                afterRound2Drop();
            }
        })};
        return def;
    };
    drags().add(ingredient("cheese", cheese_, nullptr, 1, [this] { grateCheese(); }));
    drag::DraggableDef spoon = ingredient("spoon", spoon_, nullptr, 1, [this] { pourFlour(); });
    // The spoon's front is a child, so its bounding box is in the spoon's coordinates; the touch
    // has to be converted before the second test, but not before the first.
    spoon.hit = [this](eng::Vec2 p) {
        return spoon_->getBoundingBox().containsPoint(p) ||
               spoonFront_->getBoundingBox().containsPoint(spoon_->convertToNodeSpace(p));
    };
    spoon.pick.whileUnused = false;
    drags().add(spoon);
    drags().add(ingredient("egg", egg_, eggShadow_, 1, [this] { crackEgg(); }));
    drags().add(ingredient("milk", milkJug_, milkShadow_, 2, [this] { pourMilk(); }));
    drags().add(ingredient("salt", salt_, saltShadow_, 2, [this] { shake(salt_); }));
    drags().add(ingredient("pepper", pepper_, pepperShadow_, 2, [this] { shake(pepper_); }));
    drags().add(ingredient("oil", oilJug_, nullptr, 2, [this] { pourOil(); }));

    // The mixer, once it has come down, whisks round the bowl while it is held; letting go stops
    // its sound, and the next touch takes it again.
    drag::DraggableDef mixer;
    mixer.name = "mixer";
    mixer.node = mixer_;
    mixer.lifts = false;
    mixer.takesTouches = [this] { return phase == 3; };
    // Progress lives in `mixCounter_` and `batterScale_`, not in the touch, so whisking goes on
    // from where it stood when the mixer is taken again.
    mixer.onTake = [this](eng::Vec2) { grabMixer(); };
    mixer.onMove = [this](eng::Vec2 p) { whisk(p); };
    mixer.miss = drag::Miss::stay();
    mixer.afterRelease = [this] { stopWhiskSound(); };
    mixer.motion = drag::Motion::Circle;
    mixer.zone = bowlBack_;
    drags().add(mixer);
}

// Does nothing until the third drop. The count is cleared there because round 2 uses the same
// counter.
void SceneMenu2CheesyPuffCupStep1::afterRound1Drop() {
    if (stepCounter_ == kPhase1Ingredients) {
        stepCounter_ = 0;
        runAction(eng::Sequence::create({
            eng::DelayTime::create(kBeforeRound2),
            eng::CallFunc::create([this] { step2Masuk(); }),
        }));
    }
}

// Four sequences run side by side and meet only through their timings: the spoon arrives at 0.5 s,
// is tilted at 0.7 s while its flour falls and fades, the heap shows at 1.2 s, and at 1.9 s spoon
// and bag leave together.
void SceneMenu2CheesyPuffCupStep1::pourFlour() {
    const eng::Vec2 batter = lumpyBatter_->getPosition();
    spoon_->runAction(eng::Sequence::create({
        eng::MoveTo::create(0.5, batter + kFlourSpoonAbove),
        eng::RotateBy::create(kSpoonTiltSeconds, -kSpoonTilt),
        soundEffectsLater(kFlourEffect),
        eng::DelayTime::create(kSpoonHold),
        eng::RotateBy::create(kSpoonTiltSeconds, kSpoonTilt),
        eng::CallFunc::create([this] { bahanMasuk(); }),
        eng::MoveTo::create(0.5, at(kSpoonAway.x, kSpoonAway.y)),
        eng::MoveBy::create(0.5, {kLeaveRight, 0}),
    }));
    spoonFlour_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kFlourFallDelay),
        eng::Spawn::create({eng::MoveBy::create(0.5, {0, -kFlourFall}), eng::FadeOut::create(0.5)}),
    }));
    flourBag_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kFlourBagDelay),
        eng::MoveBy::create(0.5, {kLeaveRight, 0}),
    }));
    // A new sprite lands on top of everything in its layer and is visible, so it is hidden first,
    // and the bowl's front is raised over it once it shows.
    auto* heap = addSprite(kSpoonFlour, batter + kFlourHeapBelow);
    heap->runAction(eng::Sequence::create({
        eng::Hide::create(),
        eng::DelayTime::create(kFlourHeapDelay),
        eng::Show::create(),
        eng::CallFunc::create([this] { setOrderMangkok(); }),
    }));
    // Registered so that `whisk` fades and shrinks it and `finishMixing` hides it.
    bowlContents_.emplace_back(heap);
}

// The freeze lasts about 2 s: 0.5 s for the move, then 0.5 s of waiting and 1 s of falling in
// `ubahTelur`. The two methods form one chain; if it is cut short anywhere, the scene stays
// frozen.
void SceneMenu2CheesyPuffCupStep1::crackEgg() {
    // Frozen while the egg cracks; the egg content's fall unfreezes.
    freeze();
    egg_->setTag(kUsedTag);
    egg_->runAction(eng::Sequence::create({
        soundEffectsLater(kEggEffect),
        eng::MoveTo::create(0.5, eggContent_->getPosition()),
        eng::Hide::create(),
        eng::CallFunc::create([this] { ubahTelur(); }),
        eng::CallFunc::create([this] { setOrderMangkok(); }),
    }));
}

// Replaces the whole egg with the opening shell and the falling content. The carrier takes its
// place from `eggContent_`, so this has to happen before the content starts to fall.
void SceneMenu2CheesyPuffCupStep1::ubahTelur() {
    crackingEgg_->setPosition(eggContent_->getPosition());
    crackingEgg_->setVisible(true);
    crackingEgg_->setLocalZOrder(kHeldZ);
    auto openShell = [](eng::Node* shell, float turn, float spread) {
        // Both halves turn and move 25 outwards, ending 50 further apart than they began. The last
        // step has no duration and folds them back once they have faded out.
        shell->runAction(eng::Sequence::create({
            eng::FadeIn::create(kShellFadeIn),
            eng::Show::create(),
            eng::Spawn::create(
                {eng::RotateTo::create(kShellOpen, turn), eng::MoveBy::create(kShellOpen, {spread, 0})}),
            eng::FadeOut::create(kShellFadeOut),
            eng::Spawn::create({eng::RotateTo::create(0, 0), eng::MoveBy::create(0, {-spread, 0})}),
        }));
    };
    openShell(shellFront1_, kShellTurn, -kShellSpread);
    openShell(shellBack1_, kShellTurn, -kShellSpread);
    openShell(shellFront2_, -kShellTurn, kShellSpread);
    openShell(shellBack2_, -kShellTurn, kShellSpread);

    eggContent_->setVisible(true);
    eggContent_->setScale(kEggContentStartScale);
    // Puts the content over whatever is already in the bowl. `crackEgg` raises the bowl's front
    // right after this method, so the content still falls behind the rim.
    restack(eggContent_);
    // The content drops from height 288 to 113, close to the batter's centre at 100, and grows
    // from half to full size on the way.
    eggContent_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kEggContentDelay),
        eng::Spawn::create({eng::MoveBy::create(kEggContentFall, {0, -kEggContentDrop}),
                            eng::ScaleTo::create(kEggContentFall, 1.f)}),
        eng::CallFunc::create([this] { unfreeze(); }),
    }));
    bowlContents_.emplace_back(eggContent_);
}

void SceneMenu2CheesyPuffCupStep1::grateCheese() {
    // The tag marks the cheese as used, and round 1 objects are picked up only while unused.
    cheese_->setTag(kUsedTag);
    bahanMasuk();
    cheesePlate_->runAction(eng::MoveBy::create(1.0, {kCheesePlateAway, 0}));
    // The rubbing takes 0.5 s but the shrinking beside it 1 s, and the group lasts as long as the
    // longer one. The block therefore starts to fall at 1.5 s and is hidden at 2 s.
    cheese_->runAction(eng::Sequence::create({
        eng::MoveTo::create(0.5, at(kGraterAt.x, kGraterAt.y)),
        soundEffectsLater(kCheeseEffect),
        eng::Spawn::create({
            eng::Sequence::create({eng::MoveBy::create(kGrateRubSeconds, {-kGrateRub, 0}),
                                   eng::MoveBy::create(kGrateRubSeconds, {kGrateRub, 0})}),
            eng::ScaleTo::create(kGrateSeconds, kGratedScale),
        }),
        eng::MoveBy::create(kCheeseFallSeconds, {0, -kCheeseFall}),
        eng::Hide::create(),
    }));
    // Later pieces fall more slowly, less far and more to the side, which builds a heap. Piece 0
    // takes no time and drops straight down by 350; piece 9 with w = 15 takes 2.25 s and moves by
    // (135, -260).
    for (int i = 0; i < kGratedPieces; ++i) {
        const float w = static_cast<float>(GlobalVar::getRandom(-kGratedSpread, kGratedSpread));
        auto* piece = addSprite(kCheese, at(kGratedColumnsX[i % 3], kGratedStartY));
        piece->setScale(kGratedScale);
        const float fi = static_cast<float>(i);
        piece->runAction(eng::Sequence::create({
            eng::Hide::create(),
            eng::DelayTime::create(kGratedDelay),
            eng::Show::create(),
            eng::MoveBy::create(kGratedFallPerPiece * i, {fi * w, 10.f * fi - 350.f}),
            eng::CallFunc::create([this] { setOrderMangkok(); }),
        }));
        bowlContents_.emplace_back(piece);
    }
}

// The jug and the stream run as separate sequences. At 0.5 s `pourJug` raises jug and stream over
// the bowl, and at 1 s, when the stream shows, the bowl's front is raised again so that the milk
// ends behind the rim.
void SceneMenu2CheesyPuffCupStep1::pourMilk() {
    milkJug_->setTag(kUsedTag);
    pourJug(milkJug_, kMilkTilt, kMilkPourAt, &milkPourSound_);
    milkStream_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kStreamDelay),
        eng::Show::create(),
        eng::CallFunc::create([this] { setOrderMangkok(); }),
        eng::DelayTime::create(kPourSeconds),
        eng::ScaleTo::create(0, 0.f),
    }));
}

void SceneMenu2CheesyPuffCupStep1::pourOil() {
    oilJug_->setTag(kUsedTag);
    oilJug_->setLocalZOrder(0);
    pourJug(oilJug_, kOilTilt, kOilPourAt, &oilPourSound_);
    // The oil in the jug fades over the same 2 s that the stream flows, so the jug looks empty
    // when the pouring stops.
    oil_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kStreamDelay),
        eng::FadeOut::create(kOilFade),
        eng::Hide::create(),
    }));
    // Must follow the jug's return to layer 0 above: raised last, the stream is drawn over the
    // jug.
    restack(oilStream_);
    oilStream_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kStreamDelay),
        eng::Show::create(),
        eng::CallFunc::create([this] { setOrderMangkok(); }),
        eng::DelayTime::create(kPourSeconds),
        eng::Hide::create(),
    }));
}

// On the fourth drop the mixer comes down at once, while that last ingredient may still be
// pouring. It is raised first and the bowl's front after it, so the mixer dips in behind the rim.
void SceneMenu2CheesyPuffCupStep1::afterRound2Drop() {
    if (stepCounter_ == kPhase2Ingredients) {
        phase = 3;
        restack(mixer_);
        setOrderMangkok();
        mixer_->runAction(slideBy({0, -kParkAbove}));
    }
}

// Shared by both jugs: move over the bowl, tilt, pour for 2 s with sound, return upright to the
// place the jug was taken from, and leave to the right. `pourSound` is written when the sound
// starts and read when it stops, seconds after this call has returned, so it must point to
// something that lives that long, such as a member.
void SceneMenu2CheesyPuffCupStep1::pourJug(eng::Sprite* jug, float turn, eng::Vec2 pourAt,
                                           unsigned* pourSound) {
    const bool isMilk = jug == milkJug_;
    // The arguments are evaluated now, at the drop, so `takenFrom()` is this jug's starting place
    // even if the player picks up something else before the jug goes home.
    jug->runAction(eng::Sequence::create({
        eng::MoveTo::create(0.5, at(pourAt.x, pourAt.y)),
        eng::CallFunc::create([this, isMilk] {
            if (isMilk) setOrderSusu();
        }),
        eng::RotateBy::create(kJugTiltSeconds, -turn),
        soundEffectsLater(kPourEffect, pourSound),
        eng::DelayTime::create(kPourSeconds),
        eng::CallFunc::create([this, pourSound] { stopsTuang(*pourSound); }),
        eng::Spawn::create(
            {eng::RotateBy::create(kJugTiltSeconds, turn), eng::MoveTo::create(0.5, drags().takenFrom())}),
        eng::CallFunc::create([this] { bahanMasuk(); }),
        eng::MoveBy::create(kSlideSeconds, {kParkRight, 0}),
    }));
}

// Serves salt and pepper alike. The jump has no net movement: the shaker hops twice, 20 high, and
// ends where it began, so the turn back and the way home start from a known pose.
void SceneMenu2CheesyPuffCupStep1::shake(eng::Sprite* shaker) {
    shaker->runAction(eng::Sequence::create({
        eng::MoveTo::create(0.5, bowlBack_->getPosition() + kShakeAbove),
        eng::RotateBy::create(kShakerTiltSeconds, -kShakerTilt),
        soundEffectsLater(kShakeEffect),
        eng::JumpBy::create(kShakeSeconds, {0, 0}, kShakeHeight, kShakeJumps),
        eng::RotateBy::create(kShakerTiltSeconds, kShakerTilt),
        eng::CallFunc::create([this] { setOrderMangkok(); }),
        eng::MoveTo::create(0.5, drags().takenFrom()),
        eng::MoveBy::create(0.5, {kLeaveRight, 0}),
    }));
    kitchen::puffSmoke(this, bowlBack_->getPosition() + kSmokeFromBowl);
}

// --- whisking

void SceneMenu2CheesyPuffCupStep1::grabMixer() {
    mixer_->initWithFile(kHandMixer);
    mixer_->setPositionX(kMixerGripX);
    // Done at the first touch only; later touches must not set the grown batter back to nothing.
    // The zero scale lasts until the first `whisk` call, which applies `batterScale_`.
    if (!batterShown_) {
        batterShown_ = true;
        lumpyBatter_->setTag(kUsedTag);
        lumpyBatter_->setVisible(true);
        lumpyBatter_->setScale(0.f);
        smoothBatter_->setVisible(true);
        smoothBatter_->setScale(0.f);
    }
}

void SceneMenu2CheesyPuffCupStep1::whisk(eng::Vec2 p) {
    // The leave popup silences every effect; no whisking goes on under it.
    if (isPopupOpen()) {
        stopWhiskSound();
        return;
    }
    // Zero means that no loop is playing, so the many calls of one drag start the sound just once,
    // and it returns by itself after the popup has closed.
    if (whiskSound_ == 0) whiskSound_ = GlobalVar::playEffectLoop(kWhiskSound);
    // Outside the band the mixer keeps its last height; the same goes for the sideways limits
    // below. This holds it inside the bowl while the finger wanders.
    if (p.y > oy(kWhiskBandLowY) && p.y < oy(kWhiskBandHighY)) mixer_->setPositionY(p.y + kMixerAboveTouch);
    if (p.x > kWhiskBandLowX && p.x < kWhiskBandHighX) {
        mixer_->setPositionX(p.x);
        // The lean follows the distance from the grip: at x = 218 it is 0.4 * 50 = 20 degrees, at
        // x = 318 it is -20.
        mixer_->setRotation(kMixerLean * (kMixerGripX - p.x));
    }
    // Each call counts as one step, however far the finger moved and even outside the bands.
    --mixCounter_;
    for (const auto& item : bowlContents_) {
        item->setOpacity(mixCounter_);
        // The clamp keeps small pieces from going below zero and reappearing mirrored: grated
        // cheese at 0.25 is used up after 125 steps.
        item->setScale(std::max(0.f, item->getScale() - kWhiskStep));
    }
    batterScale_ += kWhiskStep;
    lumpyBatter_->setScale(batterScale_);
    smoothBatter_->setScale(batterScale_);
    lumpyBatter_->setOpacity(mixCounter_);
    // Kept last, since finishing hides the nodes that the lines above have just updated.
    if (mixCounter_ <= kMixedAt) finishMixing();
}

// Clearing the id makes repeated calls harmless, which matters because release, popup and the end
// of mixing can all lead here.
void SceneMenu2CheesyPuffCupStep1::stopWhiskSound() {
    if (whiskSound_ != 0) {
        eng::audio()->stopEffect(whiskSound_);
        whiskSound_ = 0;
    }
}

void SceneMenu2CheesyPuffCupStep1::finishMixing() {
    stopWhiskSound();
    // Mixed: the rest of this touch whisks no more.
    drags().release();
    mixer_->setTag(kUsedTag);
    for (const auto& item : bowlContents_) item->setVisible(false);
    lumpyBatter_->setVisible(false);
    // The last pour may still be running, as phase 3 starts with its drop. Without stopping the
    // actions, a pending `Show` could bring a stream back after it was hidden here. This also ends
    // the endless frame animation.
    for (eng::Node* stream : {oilStream_, milkStream_}) {
        stream->stopAllActions();
        stream->setVisible(false);
    }
    GlobalVar::playEffect(kGoodJobVoice);
    // Back to the picture without the hand, and to a fixed place, so the mixer rises from the same
    // point wherever the player let it end.
    mixer_->initWithFile(kMixer);
    mixer_->setPosition(at(kMixerDoneAt.x, kMixerDoneAt.y));
    mixer_->runAction(slideBy({0, kParkAbove}));
    nextScene = kToNextStep;
    // The bowl starts to leave after 1 s and its slide takes 1 s, so it has just gone when the
    // closing begins at 2 s.
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kBeforeBowlLeaves),
        eng::CallFunc::create([this] { moveClosing(); }),
        eng::DelayTime::create(kBeforeClosing),
        eng::CallFunc::create([this] { playClosing(); }),
    }));
}

// Three sprites are enough, because `finishMixing` has already hidden the lumpy batter, the
// ingredients and the streams.
void SceneMenu2CheesyPuffCupStep1::moveClosing() {
    bahanMasuk();
    for (eng::Sprite* node : {bowlBack_, bowlFront_, smoothBatter_})
        node->runAction(slideBy({-kParkRight, 0}));
}

// --- stacking and sounds

void SceneMenu2CheesyPuffCupStep1::setOrderMangkok() {
    restack(bowlFront_);
}

// The jug goes first so that the stream ends up in front of it. Both are then above the bowl's
// front until `setOrderMangkok` is called again.
void SceneMenu2CheesyPuffCupStep1::setOrderSusu() {
    restack(milkJug_);
    restack(milkStream_);
}

// Takes the id by reference to clear it, so a sound is stopped once and an id of 0 is ignored.
void SceneMenu2CheesyPuffCupStep1::stopsTuang(unsigned& pourSound) {
    if (pourSound != 0) {
        eng::audio()->stopEffect(pourSound);
        pourSound = 0;
    }
}

// `effect_` is set when the action runs, not when the sequence is built. Ingredients overlap and
// share that field, so setting it early would let one drop change another's sound. `pourSound` may
// be null when nobody needs to stop the sound.
eng::CallFunc* SceneMenu2CheesyPuffCupStep1::soundEffectsLater(int effect, unsigned* pourSound) {
    return eng::CallFunc::create([this, effect, pourSound] {
        effect_ = effect;
        const unsigned id = soundEffects();
        if (pourSound) *pourSound = id;
    });
}

// Effect 5 plays entry 4, the pouring sound. A number out of range plays nothing and returns 0,
// which `stopsTuang` takes as no sound.
unsigned SceneMenu2CheesyPuffCupStep1::soundEffects() {
    if (effect_ < 1 || effect_ > kPourEffect) return 0;
    return GlobalVar::playEffect(kEffectSounds[effect_ - 1]);
}

void SceneMenu2CheesyPuffCupStep1::sLonceng() {
    GlobalVar::playEffect(kBellSound);
}
void SceneMenu2CheesyPuffCupStep1::title() {
    GlobalVar::playEffect(kTitleVoice);
}
void SceneMenu2CheesyPuffCupStep1::subtitle() {
    GlobalVar::playEffect(kSubtitleVoice);
}
void SceneMenu2CheesyPuffCupStep1::subtitle2() {
    GlobalVar::playEffect(kSubtitle2Voice);
}
// Used for objects leaving as well as arriving: the spoon, the jugs and finally the bowl.
void SceneMenu2CheesyPuffCupStep1::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}
