/*
 * Cooks a batter in a pan through four phases: three ingredients, three more, stirring, and
 * pouring into a bowl. Every ingredient, and the pan at the end, goes through the same table of
 * draggables to drop(), which picks the animation. Each ingredient's handler ends in
 * ingredientAdded(), whose count opens the next phase, while stir() opens the last one. Bits left
 * in the pan gather in `stirredPieces`, which stir() fades and shrinks together with the lumps.
 * The animations run side by side on separate sprites, so their delays have to agree with each
 * other.
 */
#include "scenes/kitchen/SceneMenu4BechamelEggMuffinStep3.h"

#include <algorithm>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

// Step 2 names this scene by string in nextSceneName(), so the two names have to stay equal.
QUILLOWEN_REGISTER_SCENE(SceneMenu4BechamelEggMuffinStep3);

namespace {

using eng::Vec2;
using kitchen::call;
using kitchen::delay;
using kitchen::seq;
using kitchen::slideBy;

// A macro and not a constant, because only string literals standing side by side are joined at
// compile time. It is undefined again after the last path.
#define STEP3_DIR "gfx/SceneMenu4BechamelEggMuffinStep3/"
constexpr const char* kBackground = "gfx/BG2.jpg";
constexpr const char* kPanPicture = STEP3_DIR "Teflon.png";
constexpr const char* kSmoothBatter = STEP3_DIR "Adonan2A.png";
constexpr const char* kLumpyA = STEP3_DIR "Adonan1A.png";
constexpr const char* kLumpyB = STEP3_DIR "Adonan1B.png";
constexpr const char* kMustardSheet = STEP3_DIR "AnimMustard.png";
constexpr const char* kMilkSheet = STEP3_DIR "AnimSusu.png";
constexpr const char* kBowlBack = STEP3_DIR "MangkokAdonanBelakang.png";
constexpr const char* kBowlBatter = STEP3_DIR "Adonan.png";
constexpr const char* kBowlFront = STEP3_DIR "MangkokAdonanDepan.png";
constexpr const char* kCheesePlate = STEP3_DIR "KejuPiring.png";
constexpr const char* kCheesePicture = STEP3_DIR "Keju.png";
constexpr const char* kSaltShadow = STEP3_DIR "GaramByangan.png";
constexpr const char* kSaltPicture = STEP3_DIR "Garam.png";
constexpr const char* kMustardShadow = STEP3_DIR "MustardBayangan.png";
constexpr const char* kMustardBottle = STEP3_DIR "MustardBelakang.png";
constexpr const char* kMustardInside = STEP3_DIR "Mustard.png";
constexpr const char* kMustardFront = STEP3_DIR "MustardDepan.png";
constexpr const char* kButterPlate = STEP3_DIR "MentegaPiring.png";
constexpr const char* kButterPicture = STEP3_DIR "Mentega.png";
constexpr const char* kSpatulaPicture = STEP3_DIR "Spatula.png";
constexpr const char* kMilkShadow = STEP3_DIR "SusuBayangan.png";
// The carton's two pictures are shared with another recipe's folder, so changes to that folder's
// files affect this scene too.
constexpr const char* kMilkFront = "gfx/SceneMenu2CheesyPuffCupStep1/SusuDepan.png";
constexpr const char* kMilkBack = "gfx/SceneMenu2CheesyPuffCupStep1/SusuBelakang.png";
constexpr const char* kFlour = STEP3_DIR "Tepung.png";
constexpr const char* kSpoonBack = STEP3_DIR "TepungSendokBelakang.png";
constexpr const char* kSpoonFlour = STEP3_DIR "TepungSendok.png";
constexpr const char* kSpoonFront = STEP3_DIR "TepungSendokDepan.png";
#undef STEP3_DIR

constexpr const char* kIngredientSound = "sfx/bahan_masuk";
constexpr const char* kSubtitleSound = "sfx/menu4_step3";
constexpr const char* kStep2Voice = "sfx/menu4_step4";
constexpr const char* kGulaSound = "sfx/gula";
constexpr const char* kTuangAirSound = "sfx/tuang_air";
constexpr const char* kMargarinSound = "sfx/margarin";
constexpr const char* kTuangMericaSound = "sfx/tuang_merica";
constexpr const char* kTuangAdonanSound = "sfx/tuang_adonan";

// What `soundEffect` plays for each `soundChoice`.
constexpr int kSoundFlour = 1, kSoundPourMilk = 2, kSoundButter = 3, kSoundSalt = 4, kSoundPourBatter = 5;

// Design positions (y without the vertical offset).
constexpr Vec2 kPanAt{252, 101};
constexpr Vec2 kBatterAt{251, 292};
constexpr Vec2 kMustardStreamAt{275, 325};
constexpr Vec2 kMilkStreamAt{280, 300};
constexpr float kStreamSquash = 0.8f;
constexpr Vec2 kBowlBackAt{939, 214};
constexpr Vec2 kBowlBatterAt{944, 220};
constexpr Vec2 kBowlFrontAt{939, 175};
constexpr Vec2 kCheesePlateAt{781, 268};
constexpr Vec2 kCheeseAt{781, 299};
constexpr Vec2 kSaltShadowAt{977, 323};
constexpr Vec2 kSaltAt{976, 378};
constexpr Vec2 kMustardShadowAt{960, 74};
constexpr Vec2 kMustardBottleAt{945, 166};
constexpr Vec2 kMustardInsideAt{956, 144};
constexpr Vec2 kMustardFrontAt{973, 130};
constexpr Vec2 kButterPlateAt{961, 92};
constexpr Vec2 kButterAt{961, 110};
constexpr Vec2 kSpatulaAt{415, 160};
constexpr Vec2 kMilkShadowAt{715, 103};
constexpr Vec2 kMilkAt{722, 219};
constexpr Vec2 kMilkBackAt{722, 375};
constexpr Vec2 kFlourAt{952, 306};
constexpr Vec2 kSpoonAt{996, 418};
constexpr Vec2 kSpoonFlourAt{995, 422};
constexpr Vec2 kSpoonFrontAt{1049, 428};

constexpr float kParked = 850.f, kSpatulaParked = -640.f, kBowlBatterLowered = -250.f;
constexpr double kSlideSeconds = 1.0;
constexpr float kStreamFrameWidth = 120.f, kStreamFrameHeight = 330.f;
constexpr float kStreamFrameSeconds = 0.2f;
constexpr int kStreamFrames = 4;
constexpr double kSubtitleAfter = 1.0;

constexpr double kToPan = 0.5;
// The flour spoon tips over the pan and leaves with the bag.
constexpr float kSpoonAbovePan = 150.f, kSpoonTip = -5.f;
// The spoon reaches the pan at 0.5 s, is tipped at 0.7 s, turns back from 1.2 to 1.4 s and is
// beside the bag at 1.9 s. The delays below follow this: the flour falls from 0.7 to 1.2 s, lies
// in the pan from 1.2 s, and the bag leaves at 1.9 s together with the spoon.
constexpr double kSpoonTipSeconds = 0.2, kSpoonWaits = 0.5, kSpoonAway = 0.5;
constexpr Vec2 kSpoonBesideBag{863, 284};
constexpr float kOffToTheRight = 500.f;
constexpr double kSpoonFlourAfter = 0.7, kSpoonFlourFalls = 0.5;
constexpr double kFlourBagLeavesAfter = 1.9;
constexpr double kFlourInPanAfter = 1.2;
// The milk pours for 2 s.
constexpr Vec2 kMilkPoursAt{450, 400};
constexpr float kMilkTilt = -75.f;
// kStreamAfter equals kToPan, so the stream and the growing lumps start when the carton arrives.
// pour() uses it too, where it matches the pan's 0.5 s tilt.
constexpr double kPourSeconds = 2.0, kStreamAfter = 0.5, kLumpsGrow = 2.0;
// Butter and cheese melt in the pan and break into ten pieces.
constexpr Vec2 kMeltsAt{266, 400};
constexpr float kMeltScale = 0.25f, kMeltWiggle = 50.f, kMeltDrops = -150.f;
constexpr double kWiggleSeconds = 0.25, kMeltSeconds = 1.0, kMeltDropSeconds = 0.5;
constexpr float kPlateLeaves = 700.f;
constexpr int kPieces = 10;
constexpr Vec2 kPieceStarts[3] = {{266, 400}, {200, 400}, {300, 400}};
constexpr int kPieceSpread = 15;
constexpr double kPieceShowsAfter = 0.5, kPieceFallPerIndex = 0.25;
// The salt shakes over the pan with a puff of smoke.
constexpr Vec2 kSaltOverPan{50, 300};
constexpr float kSaltTip = -135.f, kShakeHeight = 20.f;
constexpr double kSaltTipSeconds = 0.2, kShakeSeconds = 0.7;
constexpr int kShakes = 2;
constexpr Vec2 kSmokeOverPan{0, 200};
// The mustard squeezes for 2 s.
constexpr Vec2 kMustardSqueezesAt{390, 450};
constexpr float kMustardTilt = -15.f;
// The stream starts at 1.0 s because the bottle first travels for 0.5 s and then tilts for 0.5 s.
constexpr double kMustardTiltSeconds = 0.5, kMustardEmpties = 2.0, kMustardStreamAfter = 1.0;
constexpr int kIngredientsPerStep = 3;
constexpr double kStep2After = 3.0, kStep2UnfreezesAfter = 1.0;
constexpr double kSpatulaComesAfter = 2.5, kSpatulaComes = 0.7, kSpatulaLeaves = 1.0;
// Stirring counts moves inside the pan's band.
constexpr float kBandLeft = 100.f, kBandRight = 450.f, kBandBottom = 160.f, kBandTop = 375.f;
constexpr Vec2 kSpatulaFromFinger{100, -100};
constexpr int kStirredSmooth = 9;
constexpr float kPieceShrinks = 0.002f;
// The pan pours into the bowl and the batter rises into the bowl's shape.
constexpr Vec2 kPanOverBowl{-300, -75};
constexpr float kPanTilt = 45.f;
constexpr double kPanTilts = 0.5, kPanBack = 0.5;
constexpr Vec2 kPanBatterSlides{225, 0};
constexpr float kBowlRises = 250.f, kBowlSinks = -125.f;
constexpr double kBowlSinkSeconds = 0.5;

}  // namespace

std::string SceneMenu4BechamelEggMuffinStep3::backgroundPicture() const {
    return kBackground;
}

void SceneMenu4BechamelEggMuffinStep3::buildScene() {
    soundsPlayedHere({kIngredientSound, kSubtitleSound, kStep2Voice, kGulaSound, kTuangAirSound,
                      kMargarinSound, kTuangMericaSound, kTuangAdonanSound});
    auto place = [this](const char* picture, Vec2 p) { return addSprite(picture, at(p.x, p.y)); };
    // Takes the child's place in table coordinates, like `place`, so both kinds of part can be
    // listed with the same sort of numbers.
    auto attach = [this](eng::Sprite* parent, const char* picture, Vec2 p) {
        auto* child = eng::Sprite::create(picture);
        child->setPosition(at(p.x, p.y));
        CustomVar::addChildToParent(parent, child);
        return child;
    };
    // Cuts the sheet into four frames side by side, starting at x 0, 120, 240 and 360. At 0.2 s
    // each, one round of the loop takes 0.8 s.
    auto stream = [this](const char* sheet, Vec2 p) {
        std::vector<eng::Rect> frames;
        for (int k = 0; k < kStreamFrames; ++k)
            frames.emplace_back(kStreamFrameWidth * static_cast<float>(k), 0.f, kStreamFrameWidth,
                                kStreamFrameHeight);
        auto* s = kitchen::loopingStream(sheet, frames, kStreamFrameSeconds);
        s->setPosition(at(p.x, p.y));
        s->setScaleY(kStreamSquash);
        addChild(s);
        return s;
    };

    draggables_[kPan] = place(kPanPicture, kPanAt);
    // The smooth batter is a child of the pan and so travels with it to the bowl. The lumps are
    // placed on the scene instead and stay behind when the pan is dragged, which works because
    // stirring has faded them by then.
    smoothBatter_ = attach(draggables_[kPan], kSmoothBatter, kBatterAt);
    smoothBatter_->setVisible(false);
    lumpyA_ = place(kLumpyA, kBatterAt);
    // The lumps start at size zero and grow when the milk is poured, so without milk the pan looks
    // empty.
    lumpyA_->setScale(0.f);
    lumpyB_ = place(kLumpyB, kBatterAt);
    lumpyB_->setScale(0.f);
    mustardStream_ = stream(kMustardSheet, kMustardStreamAt);
    milkStream_ = stream(kMilkSheet, kMilkStreamAt);

    bowlBack_ = place(kBowlBack, kBowlBackAt);
    // The batter in the bowl shows only inside the stencil's shape, so it rises into the bowl.
    bowlStencil_ = hold(eng::Node::create());
    auto* stencilShape = eng::Sprite::create(kBowlBatter);
    stencilShape->setPosition(at(kBowlBatterAt.x, kBowlBatterAt.y));
    bowlStencil_->addChild(stencilShape);
    bowlMask_ = hold(eng::ClippingNode::create(bowlStencil_));
    // Only stencil pixels with more alpha than this let the batter through, so it is cut to the
    // picture's outline and not to its whole rectangle.
    bowlMask_->setAlphaThreshold(0.05f);
    addChild(bowlMask_);
    bowlBatter_ = hold(eng::Sprite::create(kBowlBatter));
    bowlBatter_->setPosition(at(kBowlBatterAt.x, kBowlBatterAt.y));
    bowlMask_->addChild(bowlBatter_);
    bowlFront_ = place(kBowlFront, kBowlFrontAt);

    cheesePlate_ = place(kCheesePlate, kCheesePlateAt);
    draggables_[kCheese] = place(kCheesePicture, kCheeseAt);
    shadows_[kSalt] = place(kSaltShadow, kSaltShadowAt);
    draggables_[kSalt] = place(kSaltPicture, kSaltAt);
    shadows_[kMustard] = place(kMustardShadow, kMustardShadowAt);
    draggables_[kMustard] = place(kMustardBottle, kMustardBottleAt);
    mustardInside_ = attach(draggables_[kMustard], kMustardInside, kMustardInsideAt);
    attach(draggables_[kMustard], kMustardFront, kMustardFrontAt);
    butterPlate_ = place(kButterPlate, kButterPlateAt);
    draggables_[kButter] = place(kButterPicture, kButterAt);
    draggables_[kSpatula] = place(kSpatulaPicture, kSpatulaAt);
    shadows_[kMilk] = place(kMilkShadow, kMilkShadowAt);
    draggables_[kMilk] = place(kMilkFront, kMilkAt);
    attach(draggables_[kMilk], kMilkBack, kMilkBackAt);
    flour_ = place(kFlour, kFlourAt);
    draggables_[kFlourSpoon] = place(kSpoonBack, kSpoonAt);
    spoonFlour_ = attach(draggables_[kFlourSpoon], kSpoonFlour, kSpoonFlourAt);
    spoonFront_ = attach(draggables_[kFlourSpoon], kSpoonFront, kSpoonFrontAt);
    declareDraggables();
}

void SceneMenu4BechamelEggMuffinStep3::openScene() {
    // Lowers the batter 250 below the stencil's shape; pour() raises it by the same 250. Stencil
    // and batter are not parked with the bowl, so this offset is what keeps the batter out of
    // sight until then.
    bowlBatter_->setPositionY(bowlBatter_->getPositionY() + kBowlBatterLowered);
    // Everything for both ingredient rounds and the bowl is parked 850 to the right. step1Masuk(),
    // step2Masuk() and stir() each bring back their own part by sliding -850, so a new object has
    // to be in this list and in one of those.
    for (eng::Node* n : std::initializer_list<eng::Node*>{
             bowlBack_, bowlFront_, cheesePlate_, draggables_[kCheese], shadows_[kSalt], draggables_[kSalt],
             shadows_[kMustard], draggables_[kMustard], butterPlate_, draggables_[kButter], shadows_[kMilk],
             draggables_[kMilk], flour_, draggables_[kFlourSpoon]})
        n->setPositionX(n->getPositionX() + kParked);
    draggables_[kSpatula]->setPositionY(draggables_[kSpatula]->getPositionY() + kSpatulaParked);
    step1Masuk();
}

void SceneMenu4BechamelEggMuffinStep3::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({delay(kSubtitleAfter), call([this] { subtitle(); })}));
}

// --- sub-steps and sounds

void SceneMenu4BechamelEggMuffinStep3::step1Masuk() {
    phase = 1;
    bahanMasuk();
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{draggables_[kMilk], shadows_[kMilk], draggables_[kButter],
                                           butterPlate_, flour_, draggables_[kFlourSpoon]})
        n->runAction(slideBy(-kParked, kSlideSeconds));
}

void SceneMenu4BechamelEggMuffinStep3::step2Masuk() {
    phase = 2;
    // The count starts anew for the second round; left at 3, it would never hit the limit of three
    // again.
    counter = 0;
    bahanMasuk();
    GlobalVar::playEffect(kStep2Voice);
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{draggables_[kSalt], shadows_[kSalt], draggables_[kMustard],
                                           shadows_[kMustard], draggables_[kCheese], cheesePlate_})
        n->runAction(slideBy(-kParked, kSlideSeconds));
    // ingredientAdded() froze the touches before this round; they come back after 1 s, when the
    // new ingredients have finished sliding in.
    runAction(seq({delay(kStep2UnfreezesAfter), call([this] { unfreeze(); })}));
}

void SceneMenu4BechamelEggMuffinStep3::soundEffect() {
    switch (soundChoice) {
        case kSoundFlour:
            GlobalVar::playEffect(kGulaSound);
            break;
        case kSoundPourMilk:
            // One id is kept for both kinds of pouring, so a loop still running is stopped first;
            // otherwise its id would be overwritten and nothing could stop it.
            stopTuang();
            pourSoundId = static_cast<int>(GlobalVar::playEffectLoop(kTuangAirSound));
            break;
        case kSoundButter:
            GlobalVar::playEffect(kMargarinSound);
            break;
        case kSoundSalt:
            GlobalVar::playEffect(kTuangMericaSound);
            break;
        case kSoundPourBatter:
            stopTuang();
            pourSoundId = static_cast<int>(GlobalVar::playEffectLoop(kTuangAdonanSound));
            break;
        default:
            break;
    }
}

eng::Action* SceneMenu4BechamelEggMuffinStep3::soundOf(int choice) {
    soundChoice = choice;
    // The choice is captured and set again when the action runs, because other drops may have
    // changed `soundChoice` in between. If butter is dropped 0.3 s after the flour, the field
    // holds 3 when the spoon tips, and the captured 1 still plays the flour's sound.
    return call([this, choice] {
        soundChoice = choice;
        soundEffect();
    });
}

void SceneMenu4BechamelEggMuffinStep3::stopTuang() {
    // -1 means that no loop is playing, so calling this twice, or before any pouring, does
    // nothing.
    if (pourSoundId == -1) return;
    eng::audio()->stopEffect(static_cast<unsigned>(pourSoundId));
    pourSoundId = -1;
}

void SceneMenu4BechamelEggMuffinStep3::bahanMasuk() {
    GlobalVar::playEffect(kIngredientSound);
}
void SceneMenu4BechamelEggMuffinStep3::subtitle() {
    GlobalVar::playEffect(kSubtitleSound);
}

// --- touches

bool SceneMenu4BechamelEggMuffinStep3::takes(Draggable which, Vec2 p) const {
    const eng::Sprite* sprite = draggables_[which];
    // A sprite that is not idle is refused before any hit test, whatever lies under the finger.
    if (!kitchen::isIdle(sprite)) return false;
    if (which == kFlourSpoon) {
        // The spoon is held by its bowl or by its handle.
        return kitchen::contains(sprite, p) || kitchen::contains(spoonFront_, sprite->convertToNodeSpace(p));
    }
    return kitchen::contains(sprite, p);
}

void SceneMenu4BechamelEggMuffinStep3::declareDraggables() {
    // Each sub-step's objects, in the order a touch tries them: each goes into the pan, the pan
    // into the bowl. Butter and cheese are taken only once; only the milk stands on its shadow
    // again after a miss, and the pan goes back slowly.
    struct Entry {
        Draggable which;
        const char* name;
        int phase;
    };
    static constexpr Entry kEntries[] = {
        {kMilk, "milk", 1},       {kButter, "butter", 1}, {kFlourSpoon, "flour", 1}, {kSalt, "salt", 2},
        {kMustard, "mustard", 2}, {kCheese, "cheese", 2}, {kPan, "pan", 4}};
    for (const Entry& entry : kEntries) {
        const Draggable which = entry.which;
        drag::DraggableDef def;
        def.name = entry.name;
        def.node = draggables_[which];
        def.shadow = shadows_[which];
        def.shadowReturns = which == kMilk;
        // The other objects pass false here, so for them the idle test inside takes() and the
        // phase decide.
        def.pick.whileUnused = which == kButter || which == kCheese;
        def.hit = [this, which](Vec2 p) { return takes(which, p); };
        // The captured `phase` is the entry's and hides the member of the same name, hence
        // `this->phase` for the scene's current one.
        def.takesTouches = [this, phase = entry.phase] { return this->phase == phase; };
        const eng::Node* target = which == kPan ? bowlBack_ : draggables_[kPan];
        def.targets = {drag::onto(target, [this, which] { drop(which); })};
        // A duration of 0 puts a missed ingredient back at once; only the pan takes half a second.
        def.miss = drag::Miss::returnHome(which == kPan ? kPanBack : 0);
        drags().add(def);
    }

    // Once grabbed, the spatula stays with whoever stirs: any later touch takes it again.
    drag::DraggableDef spatula;
    spatula.name = "spatula";
    spatula.node = draggables_[kSpatula];
    spatula.lifts = false;
    spatula.pick = {.whileIdle = false, .whileUnused = false};
    // The first touch must hit the spatula. After that the flag lets a touch anywhere take it,
    // until stir() clears the flag.
    spatula.hit = [this](Vec2 p) { return spatulaGrabbed_ || takes(kSpatula, p); };
    spatula.takesTouches = [this] { return phase == 3; };
    spatula.onTake = [this](Vec2) { spatulaGrabbed_ = true; };
    spatula.onMove = [this](Vec2 p) { stir(p); };
    // The spatula has no target and no way home: progress is counted in stir() while it moves, and
    // lifting the finger just leaves it in the pan.
    spatula.miss = drag::Miss::stay();
    spatula.motion = drag::Motion::Circle;
    spatula.zone = lumpyA_;
    drags().add(spatula);
}

void SceneMenu4BechamelEggMuffinStep3::drop(Draggable which) {
    eng::Sprite* sprite = draggables_[which];
    switch (which) {
        case kFlourSpoon:
            addFlour();
            break;
        case kMilk:
            addMilk();
            break;
        case kButter:
            addButterOrCheese(sprite, butterPlate_);
            break;
        case kCheese:
            addButterOrCheese(sprite, cheesePlate_);
            break;
        case kSalt:
            addSalt();
            break;
        case kMustard:
            addMustard();
            break;
        case kPan:
            pour();
            break;
        default:
            break;
    }
}

void SceneMenu4BechamelEggMuffinStep3::addFlour() {
    eng::Sprite* spoon = draggables_[kFlourSpoon];
    // The target is taken from the lumps' position, the centre of the pan's batter: (251, 292)
    // plus 150 gives (251, 442) before the vertical offset.
    spoon->runAction(seq({eng::MoveTo::create(kToPan, lumpyA_->getPosition() + Vec2(0, kSpoonAbovePan)),
                          eng::RotateBy::create(kSpoonTipSeconds, kSpoonTip), soundOf(kSoundFlour),
                          delay(kSpoonWaits), eng::RotateBy::create(kSpoonTipSeconds, -kSpoonTip),
                          eng::MoveTo::create(kSpoonAway, at(kSpoonBesideBag.x, kSpoonBesideBag.y)),
                          slideBy(kOffToTheRight, kSpoonAway)}));
    spoonFlour_->runAction(
        seq({delay(kSpoonFlourAfter), eng::Spawn::create({eng::MoveBy::create(kSpoonFlourFalls, {0, -100}),
                                                          eng::FadeOut::create(kSpoonFlourFalls)})}));
    flour_->runAction(seq({delay(kFlourBagLeavesAfter), slideBy(kOffToTheRight, kSpoonAway)}));
    auto* inPan = eng::Sprite::createWithTexture(spoonFlour_->getTexture());
    inPan->setPosition(lumpyA_->getPosition());
    addChild(inPan);
    // The sprite joins the scene at once, so it has to hide first, or flour would lie in the pan
    // while the spoon is still on its way.
    inPan->runAction(seq({eng::Hide::create(), delay(kFlourInPanAfter), eng::Show::create()}));
    // Registering the flour here makes stir() fade it with the rest; anything dropped in the pan
    // and left out of this list would stay visible through the stirring.
    stirredPieces.emplace_back(inPan);
    ingredientAdded();
}

void SceneMenu4BechamelEggMuffinStep3::addMilk() {
    eng::Sprite* milk = draggables_[kMilk];
    milk->setTag(kitchen::kUsedTag);
    milk->setLocalZOrder(0);
    // takenFrom() is read now, while the action is being built, so the carton returns to where
    // this drag began even if something else is picked up while it pours.
    milk->runAction(seq({eng::Spawn::create({eng::MoveTo::create(kToPan, at(kMilkPoursAt.x, kMilkPoursAt.y)),
                                             eng::RotateBy::create(kToPan, kMilkTilt)}),
                         soundOf(kSoundPourMilk), delay(kPourSeconds), call([this] { stopTuang(); }),
                         eng::Spawn::create({eng::RotateBy::create(kToPan, -kMilkTilt),
                                             eng::MoveTo::create(kToPan, drags().takenFrom())}),
                         call([this] { bahanMasuk(); }), slideBy(kParked, kSlideSeconds)}));
    kitchen::bringToFront(milkStream_);
    // The stream is visible from 0.5 to 2.5 s, the same span in which the carton pours and the
    // lumps grow to full size.
    milkStream_->runAction(
        seq({delay(kStreamAfter), eng::Show::create(), delay(kPourSeconds), eng::ScaleTo::create(0, 0.f)}));
    for (eng::Sprite* lumps : {lumpyA_, lumpyB_})
        lumps->runAction(seq({delay(kStreamAfter), eng::ScaleTo::create(kLumpsGrow, 1.f)}));
    ingredientAdded();
}

void SceneMenu4BechamelEggMuffinStep3::addButterOrCheese(eng::Sprite* ingredient, eng::Sprite* plate) {
    ingredient->setTag(kitchen::kUsedTag);
    bahanMasuk();
    plate->runAction(slideBy(kPlateLeaves, kSlideSeconds));
    // Four moves of 0.25 s fill the 1 s of shrinking beside them, and their steps cancel out, so
    // the piece drops from the point where it began to melt.
    auto* wiggle = seq({eng::MoveBy::create(kWiggleSeconds, {-kMeltWiggle, 0}),
                        eng::MoveBy::create(kWiggleSeconds, {kMeltWiggle, 0}),
                        eng::MoveBy::create(kWiggleSeconds, {-kMeltWiggle, 0}),
                        eng::MoveBy::create(kWiggleSeconds, {kMeltWiggle, 0})});
    ingredient->runAction(seq({eng::MoveTo::create(kToPan, at(kMeltsAt.x, kMeltsAt.y)), soundOf(kSoundButter),
                               eng::Spawn::create({eng::ScaleTo::create(kMeltSeconds, kMeltScale), wiggle}),
                               eng::MoveBy::create(kMeltDropSeconds, {0, kMeltDrops}), eng::Hide::create()}));
    // Pieces appear at 0.5 s, as the ingredient reaches the pan, and spread further and longer
    // with their index. Piece 0 falls straight down by 150 in no time; piece 9 with r = 15 goes 9
    // * 15 = 135 right and 10 * 9 - 150 = -60 down in 2.25 s. Start points repeat every three
    // pieces.
    for (int i = 0; i < kPieces; ++i) {
        auto* piece = eng::Sprite::createWithTexture(ingredient->getTexture());
        const Vec2 from = kPieceStarts[i % 3];
        piece->setPosition(at(from.x, from.y));
        const int r = GlobalVar::getRandom(-kPieceSpread, kPieceSpread);
        piece->setScale(kMeltScale);
        addChild(piece);
        stirredPieces.emplace_back(piece);
        const float fi = static_cast<float>(i);
        piece->runAction(seq({eng::Hide::create(), delay(kPieceShowsAfter), eng::Show::create(),
                              eng::MoveBy::create(kPieceFallPerIndex * i,
                                                  {fi * static_cast<float>(r), 10.f * fi + kMeltDrops})}));
    }
    ingredientAdded();
}

void SceneMenu4BechamelEggMuffinStep3::addSalt() {
    eng::Sprite* salt = draggables_[kSalt];
    const Vec2 pan = draggables_[kPan]->getPosition();
    salt->runAction(seq(
        {eng::MoveTo::create(kToPan, pan + kSaltOverPan), eng::RotateBy::create(kSaltTipSeconds, kSaltTip),
         soundOf(kSoundSalt), eng::JumpBy::create(kShakeSeconds, {0, 0}, kShakeHeight, kShakes),
         eng::RotateBy::create(kSaltTipSeconds, -kSaltTip), eng::MoveTo::create(kToPan, drags().takenFrom()),
         slideBy(kOffToTheRight, kSpoonAway)}));
    kitchen::puffSmoke(this, pan + kSmokeOverPan);
    ingredientAdded();
}

void SceneMenu4BechamelEggMuffinStep3::addMustard() {
    eng::Sprite* bottle = draggables_[kMustard];
    bottle->setTag(kitchen::kUsedTag);
    bottle->setLocalZOrder(0);
    // Uses the milk's pouring loop as its sound. It starts at 1.0 s and stops at 3.0 s, matching
    // the stream and the emptying bottle.
    bottle->runAction(seq({eng::MoveTo::create(kToPan, at(kMustardSqueezesAt.x, kMustardSqueezesAt.y)),
                           eng::RotateBy::create(kMustardTiltSeconds, kMustardTilt), soundOf(kSoundPourMilk),
                           delay(kMustardEmpties), call([this] { stopTuang(); }),
                           eng::Spawn::create({eng::RotateBy::create(kToPan, -kMustardTilt),
                                               eng::MoveTo::create(kToPan, drags().takenFrom())}),
                           call([this] { bahanMasuk(); }), slideBy(kParked, kSlideSeconds)}));
    mustardInside_->runAction(
        seq({delay(kMustardStreamAfter), eng::FadeOut::create(kMustardEmpties), eng::Hide::create()}));
    kitchen::bringToFront(mustardStream_);
    mustardStream_->runAction(
        seq({delay(kMustardStreamAfter), eng::Show::create(), delay(kMustardEmpties), eng::Hide::create()}));
    ingredientAdded();
}

void SceneMenu4BechamelEggMuffinStep3::ingredientAdded() {
    // Only a drop that adds something ends a sub-step, so it ends once.
    if (++counter != kIngredientsPerStep) return;
    // `phase` stays 1 during the wait, so the freeze is what blocks touches until step2Masuk()
    // moves on.
    if (phase == 1) {
        freeze();
        runAction(seq({delay(kStep2After), call([this] { step2Masuk(); })}));
    } else if (phase == 2) {
        // The phase changes at once here, which closes the second round's ingredients to touches
        // while the last one is still being added. The spatula comes only after 2.5 s, by the same
        // 640 that openScene() lowered it.
        phase = 3;
        eng::Sprite* spatula = draggables_[kSpatula];
        kitchen::bringToFront(spatula);
        spatula->runAction(seq({delay(kSpatulaComesAfter), call([this] { bahanMasuk(); }),
                                eng::MoveBy::create(kSpatulaComes, {0, -kSpatulaParked})}));
    }
}

void SceneMenu4BechamelEggMuffinStep3::stir(Vec2 p) {
    if (phase != 3) return;
    // Moves outside the band neither count nor carry the spatula along, so it stays at its last
    // place inside the pan.
    if (!(p.x > kBandLeft && p.x < kBandRight && p.y > oy(kBandBottom) && p.y < oy(kBandTop))) return;
    draggables_[kSpatula]->setPosition(p + kSpatulaFromFinger);
    // Each counted move takes one step of opacity, so progress depends on the number of moves and
    // not on time or distance. With the limit at 9, a value of 12 needs three more moves: 11, 10,
    // 9.
    stirOpacity = std::max(stirOpacity - 1, 0);
    const auto opacity = static_cast<std::uint8_t>(stirOpacity);
    for (eng::Sprite* piece : stirredPieces) {
        piece->setOpacity(opacity);
        // A butter or cheese piece starts at 0.25 and would vanish after about 125 moves; the
        // floor of 0 keeps it from turning negative and growing again mirrored.
        piece->setScale(std::max(piece->getScale() - kPieceShrinks, 0.f));
    }
    // Shown from the first counted move, so the smooth batter comes through as the lumps above it
    // fade.
    smoothBatter_->setVisible(true);
    lumpyA_->setOpacity(opacity);
    lumpyB_->setOpacity(opacity);
    if (stirOpacity > kStirredSmooth) return;

    for (eng::Sprite* piece : stirredPieces) piece->setVisible(false);
    // Leaving phase 3 makes the check at the top reject later moves, so the spatula's exit and the
    // bowl's entry start once.
    phase = 4;
    eng::Sprite* spatula = draggables_[kSpatula];
    spatula->setTag(kitchen::kUsedTag);
    spatulaGrabbed_ = false;
    // The finger is usually still down at this point, so the hold is ended here rather than by
    // lifting it; otherwise the drag would go on during the exit.
    drags().release();
    spatula->runAction(eng::MoveBy::create(kSpatulaLeaves, {0, kSpatulaParked}));
    for (eng::Sprite* part : {bowlBack_, bowlFront_}) part->runAction(slideBy(-kParked, kSlideSeconds));
}

void SceneMenu4BechamelEggMuffinStep3::pour() {
    // Set before the animation, because playClosing() at its end is what leaves the scene.
    nextScene = kToNextStep;
    eng::Sprite* pan = draggables_[kPan];
    pan->setTag(kitchen::kUsedTag);
    // The target is worked out before the bowl starts to sink, so the pan aims at the bowl's
    // resting place: (939 - 300, 214 - 75) = (639, 139). The scene closes after 0.5 + 2.0 + 0.5 +
    // 0.5 = 3.5 s.
    pan->runAction(
        seq({eng::Spawn::create({eng::MoveTo::create(kPanTilts, bowlBack_->getPosition() + kPanOverBowl),
                                 eng::RotateBy::create(kPanTilts, kPanTilt)}),
             soundOf(kSoundPourBatter), delay(kPourSeconds), call([this] { stopTuang(); }),
             eng::RotateBy::create(kPanTilts, -kPanTilt), eng::MoveTo::create(kPanBack, drags().takenFrom()),
             call([this] { playClosing(); })}));
    // Slides in the pan's own space, so the batter runs along the tilted pan while it shrinks to
    // nothing over the 2 s of pouring.
    smoothBatter_->runAction(
        seq({delay(kStreamAfter), eng::Spawn::create({eng::MoveBy::create(kPourSeconds, kPanBatterSlides),
                                                      eng::ScaleTo::create(kPourSeconds, 0.f)})}));
    bowlBatter_->runAction(seq({delay(kStreamAfter), eng::MoveBy::create(kPourSeconds, {0, kBowlRises})}));
    // The stencil has to sink with the bowl and the batter, or the batter would be cut to a shape
    // 125 too high. The sinking ends at 0.5 s, just as the batter starts to rise, so its offset
    // goes from -250 to -375 and ends at -125, level with the stencil.
    for (eng::Node* n : std::initializer_list<eng::Node*>{bowlBack_, bowlFront_, bowlStencil_, bowlBatter_})
        n->runAction(eng::MoveBy::create(kBowlSinkSeconds, {0, kBowlSinks}));
}
