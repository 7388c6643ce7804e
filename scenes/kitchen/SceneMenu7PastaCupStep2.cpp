/*
 * Runs a pan scene in two phases: ingredients are dropped in whichever order the player likes,
 * then a spatula stirs them. declareDraggables wraps each drop in addIngredient, which counts it,
 * runs its animation and, at the last one, switches phase and sends up the spatula. The pouring
 * itself is done by helpers that receive this scene's sprites, its sounds as callbacks and, for
 * beef and onion, the shared stirring_ object. stir feeds that object with touch points until it
 * reports that it is done, and finishStirring then closes the scene.
 */
#include "scenes/kitchen/SceneMenu7PastaCupStep2.h"

#include <algorithm>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"
#include "scenes/kitchen/PanStirring.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu7PastaCupStep2);

using namespace kitchen;

namespace {
// A macro because adjacent string literals are joined at compile time, which a constant pointer
// would not allow. It is undefined again right after the list.
#define PIC "gfx/SceneMenu7PastaCupStep2/"
const char* const kBackground = "gfx/BG2.jpg";
const char* const kPanShadow = PIC "TeflonBayangan.png";
const char* const kPan = PIC "Teflon.png";
const char* const kSauceDrizzle = PIC "Adonan1.png";
const char* const kSaltPowder = PIC "GaramBubuk.png";
const char* const kSpatula = PIC "Spatula.png";
const char* const kOnionShadow = PIC "BawangBayangan.png";
const char* const kOnionBowl = PIC "BawangBelakang.png";
const char* const kOnion = PIC "Bawang.png";
const char* const kOnionBowlFront = PIC "BawangDepan.png";
const char* const kBeefContainer = PIC "BeefWadah2Belakang.png";
const char* const kBeefInContainer = PIC "Beef2.png";
const char* const kBeefContainerFront = PIC "BeefWadah2Depan.png";
const char* const kBeefPiece = PIC "Beef.png";
const char* const kSaltShadow = PIC "GaramBayangan.png";
const char* const kSalt = PIC "Garam.png";
const char* const kSauceShadow = PIC "SausBayangan.png";
const char* const kSauce = PIC "Saus1.png";
const char* const kSqueezedSauce = PIC "Saus2.png";
#undef PIC

const char* const kBahanMasukSound = "sfx/bahan_masuk";
const char* const kMenu7Step2Sound = "sfx/menu7_step2";

constexpr eng::Vec2 kPanShadowAt{252, 280};
constexpr eng::Vec2 kPanAt{252, 238};
constexpr eng::Vec2 kSauceDrizzleAt{254, 286};
constexpr eng::Vec2 kSaltPowderAt{254, 286};
constexpr eng::Vec2 kSpatulaAt{415, 160};
constexpr eng::Vec2 kOnionShadowAt{1019, 332};
constexpr eng::Vec2 kOnionBowlAt{1018, 380};
constexpr eng::Vec2 kOnionAt[SceneMenu7PastaCupStep2::kOnionPieces] = {{968, 383},  {1018, 365}, {1043, 313},
                                                                       {1001, 320}, {1067, 359}, {1008, 318}};
constexpr eng::Vec2 kOnionBowlFrontAt{1018, 348};
constexpr eng::Vec2 kBeefContainerAt{755, 340};
constexpr eng::Vec2 kBeefInContainerAt{756, 328};
constexpr eng::Vec2 kBeefContainerFrontAt{756, 316};
constexpr eng::Vec2 kBeefPieceAt[SceneMenu7PastaCupStep2::kBeefPieces] = {
    {209, 270}, {247, 279}, {268, 248}, {231, 237}, {193, 246}, {209, 216},
    {263, 211}, {308, 231}, {308, 269}, {283, 286}, {339, 245}};
constexpr eng::Vec2 kSaltShadowAt{848, 85};
constexpr eng::Vec2 kSaltAt{848, 140};
constexpr eng::Vec2 kSauceShadowAt{1011, 119};
constexpr eng::Vec2 kSauceAt{1012, 182};

constexpr float kPark = 850.f;
constexpr float kSpatulaPark = 640.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleAfter = 1.0;

constexpr int kSoundMove = 1, kSoundSauce = 2, kSoundSalt = 3;
// Indexed by the constants above. The table ends at index 2, so kSoundSalt, which is 3, lies past
// it and must not be used to read from it.
const char* const kSoundFiles[] = {nullptr, "sfx/pindah", "sfx/saos"};

// Sauce.
constexpr eng::Vec2 kSauceOverDrizzle{-50, 100};
constexpr eng::Vec2 kSauceSqueezes{200, 0};
constexpr float kSauceTurn = 180.f;
constexpr float kSauceAway = 1000.f;
constexpr double kSauceToPan = 0.5, kSauceSqueezeSeconds = 1.0, kSauceTurnSeconds = 0.5;
// Equals the 0.5 second approach plus the 1.0 second squeeze, so the drizzle appears as the bottle
// finishes its stroke.
constexpr double kDrizzleShows = 1.5;

// Beef and salt: where they pour, and how far the salt goes away.
constexpr eng::Vec2 kBeefOverDrizzle{0, 50};
constexpr float kLeaveRight = 500.f;

// Stirring.
constexpr double kSpatulaComesAfter = 3.0, kSpatulaRises = 0.7, kSpatulaLeaves = 1.0;
}  // namespace

std::string SceneMenu7PastaCupStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu7PastaCupStep2::buildScene() {
    soundsPlayedHere({kBahanMasukSound, kMenu7Step2Sound});
    soundsPlayedHere(kSoundFiles);
    // resetSaus is the first to use this picture, in the middle of a running sequence; none of the
    // sprites built below shows it.
    picturesShownLater({kSqueezedSauce});
    panShadow_ = addSprite(kPanShadow, at(kPanShadowAt.x, kPanShadowAt.y));
    pan_ = addSprite(kPan, at(kPanAt.x, kPanAt.y));
    sauceDrizzle_ = addSprite(kSauceDrizzle, at(kSauceDrizzleAt.x, kSauceDrizzleAt.y));
    sauceDrizzle_->setVisible(false);
    saltPowder_ = addSprite(kSaltPowder, at(kSaltPowderAt.x, kSaltPowderAt.y));
    saltPowder_->setVisible(false);
    spatula_ = addSprite(kSpatula, at(kSpatulaAt.x, kSpatulaAt.y));

    onionShadow_ = addSprite(kOnionShadow, at(kOnionShadowAt.x, kOnionShadowAt.y));
    onionBowl_ = addSprite(kOnionBowl, at(kOnionBowlAt.x, kOnionBowlAt.y));
    // The onion pieces are children of their bowl and leave it when poured. The beef works
    // differently: one picture lies in the container, and separate hidden pieces already wait in
    // the pan.
    for (std::size_t i = 0; i < onionPieces_.size(); ++i) {
        onionPieces_[i] = eng::Sprite::create(kOnion);
        onionPieces_[i]->setPosition(at(kOnionAt[i].x, kOnionAt[i].y));
        CustomVar::addChildToParent(onionBowl_, onionPieces_[i]);
    }
    auto* onionBowlFront = eng::Sprite::create(kOnionBowlFront);
    onionBowlFront->setPosition(at(kOnionBowlFrontAt.x, kOnionBowlFrontAt.y));
    CustomVar::addChildToParent(onionBowl_, onionBowlFront);

    beefContainer_ = addSprite(kBeefContainer, at(kBeefContainerAt.x, kBeefContainerAt.y));
    beefInContainer_ = hold(eng::Sprite::create(kBeefInContainer));
    beefInContainer_->setPosition(at(kBeefInContainerAt.x, kBeefInContainerAt.y));
    CustomVar::addChildToParent(beefContainer_, beefInContainer_);
    auto* beefContainerFront = eng::Sprite::create(kBeefContainerFront);
    beefContainerFront->setPosition(at(kBeefContainerFrontAt.x, kBeefContainerFrontAt.y));
    CustomVar::addChildToParent(beefContainer_, beefContainerFront);
    for (std::size_t i = 0; i < beefPieces_.size(); ++i) {
        beefPieces_[i] = addSprite(kBeefPiece, at(kBeefPieceAt[i].x, kBeefPieceAt[i].y));
        beefPieces_[i]->setVisible(false);
    }

    saltShadow_ = addSprite(kSaltShadow, at(kSaltShadowAt.x, kSaltShadowAt.y));
    salt_ = addSprite(kSalt, at(kSaltAt.x, kSaltAt.y));
    sauceShadow_ = addSprite(kSauceShadow, at(kSauceShadowAt.x, kSauceShadowAt.y));
    sauce_ = addSprite(kSauce, at(kSauceAt.x, kSauceAt.y));

    // Needs the spatula, the salt powder and the beef pieces to exist already. The onion pieces
    // are not in this list; dropOnion passes them on together with stirring_.
    stirring_.setUp(spatula_, saltPowder_, beefPieces_);

    declareDraggables();
}

void SceneMenu7PastaCupStep2::openScene() {
    // Sprites are built at their final places, so each is shifted by 850 and slid back by the same
    // amount: ingredients from the right, the pan from the left.
    for (eng::Node* n :
         {beefContainer_, onionBowl_, onionShadow_, sauce_, sauceShadow_, salt_, saltShadow_}) {
        n->setPositionX(n->getPositionX() + kPark);
        n->runAction(slideBy(-kPark, kSlideSeconds));
    }
    for (eng::Node* n : {pan_, panShadow_}) {
        n->setPositionX(n->getPositionX() - kPark);
        n->runAction(slideBy(kPark, kSlideSeconds));
    }
    // The spatula gets no slide here. It waits 640 lower until addIngredient raises it by the same
    // distance.
    spatula_->setPositionY(spatula_->getPositionY() - kSpatulaPark);
}

void SceneMenu7PastaCupStep2::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({call([this] { bahanMasuk(); }), delay(kSubtitleAfter), call([this] { subtitle(); })}));
}

// --- sounds

void SceneMenu7PastaCupStep2::soundEffect() {
    // The test keeps the salt's choice, and an unset one, from reaching the table: index 0 is null
    // and 3 is out of range.
    if (soundChoice == kSoundMove || soundChoice == kSoundSauce)
        GlobalVar::playEffect(kSoundFiles[soundChoice]);
}

// The selector is set right before the sound plays, so a later drop cannot change an earlier
// drop's sound.
void SceneMenu7PastaCupStep2::soundNow(int choice) {
    soundChoice = choice;
    soundEffect();
}
eng::Action* SceneMenu7PastaCupStep2::soundLater(int choice) {
    // The choice is set when the action runs, not when the sequence is put together, so sounds
    // from overlapping drops do not mix.
    return call([this, choice] { soundNow(choice); });
}

void SceneMenu7PastaCupStep2::resetSaus() {
    // Changes the picture of the existing sprite, so the sequence running on it carries on.
    sauce_->initWithFile(kSqueezedSauce);
}
void SceneMenu7PastaCupStep2::bahanMasuk() {
    GlobalVar::playEffect(kBahanMasukSound);
}
void SceneMenu7PastaCupStep2::subtitle() {
    GlobalVar::playEffect(kMenu7Step2Sound);
}

// --- what can be dragged

void SceneMenu7PastaCupStep2::declareDraggables() {
    // Both lambdas return closures that outlive this method. The phase is therefore read on each
    // check, and the drop handler is captured by value.
    const auto inPhase = [this](int n) { return [this, n] { return phase == n; }; };
    // Each ingredient counts towards the stirring.
    const auto into = [this](std::function<void()> drop) { return [this, drop] { addIngredient(drop); }; };
    drags().add(
        panIngredient("beef", beefContainer_, nullptr, pan_, inPhase(1), into([this] { dropBeef(); })));
    drags().add(
        panIngredient("sauce", sauce_, sauceShadow_, pan_, inPhase(1), into([this] { dropSauce(); })));
    drags().add(panIngredient("salt", salt_, saltShadow_, pan_, inPhase(1), into([this] { dropSalt(); })));
    drags().add(
        panIngredient("onion", onionBowl_, onionShadow_, pan_, inPhase(1), into([this] { dropOnion(); })));
    drags().add(panSpatula(spatula_, pan_, true, inPhase(2), [this](eng::Vec2 p) { stir(p); }));
}

void SceneMenu7PastaCupStep2::addIngredient(const std::function<void()>& drop) {
    // Capped at kIngredients so that the equality test below cannot be overshot.
    ingredientsAdded = std::min(ingredientsAdded + 1, kIngredients);
    drop();
    // The phase test lets this happen once only, so the spatula cannot be raised twice. The drop
    // has already run by now and still saw phase 1.
    if (phase == 1 && ingredientsAdded == kIngredients) {
        phase = 2;
        spatula_->runAction(seq({
            delay(kSpatulaComesAfter),
            call([this] { bahanMasuk(); }),
            eng::MoveBy::create(kSpatulaRises, {0.f, kSpatulaPark}),
        }));
    }
}

// --- ingredients

void SceneMenu7PastaCupStep2::dropSauce() {
    // The bottle arrives at 0.5 seconds, 50 left of the drizzle, sweeps 200 to end 150 right of it
    // at 1.5, turns until 2.0 and is gone at 3.0. If the sauce is the last ingredient, the spatula
    // sets off just then.
    sauce_->runAction(seq({
        eng::MoveTo::create(kSauceToPan, sauceDrizzle_->getPosition() + kSauceOverDrizzle),
        call([this] { resetSaus(); }),
        soundLater(kSoundSauce),
        eng::MoveBy::create(kSauceSqueezeSeconds, kSauceSqueezes),
        eng::RotateBy::create(kSauceTurnSeconds, kSauceTurn),
        call([this] { bahanMasuk(); }),
        slideBy(kSauceAway, kSlideSeconds),
    }));
    sauceDrizzle_->runAction(seq({delay(kDrizzleShows), eng::Show::create()}));
}

void SceneMenu7PastaCupStep2::dropBeef() {
    // The drizzle serves only as a landmark here: its position is valid even while it is hidden,
    // so the beef may come before the sauce.
    pourBeef(
        beefContainer_, beefInContainer_, beefPieces_, sauceDrizzle_->getPosition() + kBeefOverDrizzle,
        stirring_, [this] { bahanMasuk(); }, [this] { soundNow(kSoundMove); });
}

void SceneMenu7PastaCupStep2::dropSalt() {
    // The salt pours silently.
    pourShaker(
        this, salt_, saltPowder_, pan_->getPosition(), drags().takenFrom(), kLeaveRight,
        [this] { soundNow(kSoundSalt); }, [this] { bahanMasuk(); });
}

void SceneMenu7PastaCupStep2::dropOnion() {
    // Unlike the other ingredients, the onion freezes the scene while it pours. The first callback
    // is the only place that lifts the freeze, so it has to be reached.
    freeze();
    pourOnion(
        this, verticalOffset, onionBowl_, onionPieces_, pan_->getPosition(), drags().takenFrom(), stirring_,
        [this] {
            unfreeze();
            bahanMasuk();
        },
        [this] { soundNow(kSoundMove); });
}

// --- stirring

void SceneMenu7PastaCupStep2::stir(eng::Vec2 p) {
    // Touch points are passed on along with the scene's vertical offset; every result other than
    // kDone just lets the stirring go on.
    if (stirring_.stir(p, verticalOffset) == PanStirring::Move::kDone) finishStirring();
}

void SceneMenu7PastaCupStep2::finishStirring() {
    // The spatula is let go first, so that the finger and the exit animation do not both move it.
    // The next scene is chosen before finish, whose callback starts the closing.
    drags().release();
    nextScene = kToNextStep;
    stirring_.finish(kSpatulaPark, kSpatulaLeaves, [this] { playClosing(); });
}
