/*
 * Runs the frying-pan scene as three sub-steps driven by `phase` and `counter`. buildScene places
 * the sprites where they will rest, then openScene shifts the ingredients and the spatula away by
 * fixed distances that later moves undo. A drag that ends on the pan calls a drop method, which
 * starts the animation and reports to one of the two count methods; the last ingredient of a
 * sub-step leads on to the next. `stirring_` receives what goes into the pan, judges the spatula's
 * moves and says when the stirring is done, which closes the scene.
 */
#include "scenes/kitchen/SceneMenu8CrispyMushroomInsideStep2.h"

#include <algorithm>
#include <initializer_list>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"
#include "scenes/kitchen/PanStirring.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu8CrispyMushroomInsideStep2);

using namespace kitchen;

namespace {
#define PIC "gfx/SceneMenu8CrispyMushroomInsideStep2/"
const char* const kBackground = "gfx/BG2.jpg";
const char* const kPanShadow = PIC "TeflonBayangan.png";
const char* const kPan = PIC "Teflon.png";
const char* const kFilling = PIC "Adonan1.png";
const char* const kSaltPowder = "gfx/SceneMenu7PastaCupStep2/GaramBubuk.png";
const char* const kBeefShadow = PIC "BeefBayangan.png";
const char* const kBeefContainer = PIC "BeefBelakang.png";
const char* const kBeefInContainer = PIC "Beef2.png";
const char* const kBeefContainerFront = PIC "BeefDepan.png";
const char* const kBeefPiece = PIC "Beef.png";
const char* const kOnionShadow = PIC "MangkokBawangBayangan.png";
const char* const kOnionBowl = PIC "MangkokBawangBelakang.png";
const char* const kOnionPiece = PIC "Bawang.png";
const char* const kOnionBowlFront = PIC "MangkokBawangDepan.png";
const char* const kPepperShadow = PIC "MericaBayangan.png";
const char* const kSaltShadow = PIC "GaramBayangan.png";
const char* const kPepper = PIC "Merica.png";
const char* const kSalt = PIC "Garam.png";
const char* const kFlourBowl = PIC "Tepung.png";
const char* const kFlourSpoon = PIC "TepungSendokBelakang.png";
const char* const kSpoonful = PIC "TepungSendok.png";
const char* const kSpoonFront = PIC "TepungSendokDepan.png";
const char* const kSpatula = PIC "Spatula.png";
#undef PIC

const char* const kEnterSound = "sfx/bahan_masuk";
const char* const kStep1Voice = "sfx/menu8_step2";
const char* const kStep2Voice = "sfx/menu8_step3";
const char* const kMoveSound = "sfx/pindah";
const char* const kFlourSound = "sfx/gula";

constexpr eng::Vec2 kPanShadowAt{252, 278};
constexpr eng::Vec2 kPanAt{252, 238};
constexpr eng::Vec2 kFillingAt{254, 286};
constexpr eng::Vec2 kBeefShadowAt{766, 186};
constexpr eng::Vec2 kBeefContainerAt{766, 269};
constexpr eng::Vec2 kBeefInContainerAt{762, 258};
constexpr eng::Vec2 kBeefContainerFrontAt{764, 241};
constexpr eng::Vec2 kBeefPieceAt[SceneMenu8CrispyMushroomInsideStep2::kBeefPieces] = {
    {209, 270}, {247, 279}, {268, 248}, {231, 237}, {193, 246}, {209, 216},
    {263, 211}, {308, 231}, {308, 269}, {283, 286}, {339, 245}};
constexpr eng::Vec2 kOnionShadowAt{1010, 290};
constexpr eng::Vec2 kOnionBowlAt{1013, 347};
constexpr eng::Vec2 kOnionPieceAt[SceneMenu8CrispyMushroomInsideStep2::kOnionPieces] = {
    {1007, 358}, {956, 346}, {961, 311}, {997, 314}, {997, 314}, {1047, 319}};
constexpr eng::Vec2 kOnionBowlFrontAt{1013, 311};
constexpr eng::Vec2 kPepperShadowAt{791, 335};
constexpr eng::Vec2 kSaltShadowAt{677, 288};
constexpr eng::Vec2 kPepperAt{791, 388};
constexpr eng::Vec2 kSaltAt{678, 342};
constexpr eng::Vec2 kFlourBowlAt{951, 177};
constexpr eng::Vec2 kFlourSpoonAt{996, 290};
constexpr eng::Vec2 kSpoonfulAt{996, 289};
constexpr eng::Vec2 kSpoonFrontAt{1049, 299};
constexpr eng::Vec2 kSpatulaAt{416, 159};

// The ingredients wait this far to the right of their places and slide back by the same amount, so
// the shift in openScene and the slides here and in step2Masuk must share the value.
constexpr float kPark = 850.f;
// Used for parking the spatula, for its rise and for finish(). The rise must equal the parking
// distance or the spatula would not end at kSpatulaAt.
constexpr float kSpatulaParkedBelow = 640.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleDelay = 1.0;
// The filling grows from nothing to this scale when the beef goes in; stirring then takes it on
// from here towards 1.
constexpr float kFillingStartScale = 0.5f;

// Beef, onion, salt and pepper.
constexpr eng::Vec2 kBeefAboveFilling{0, 50};
constexpr double kTipSeconds = 0.2;
constexpr double kBeefFadeDelay = 0.9, kBeefFadeSeconds = 0.5;
// Just one of these applies: the delay of whichever ingredient came second, since the wait is
// there for its animation. The beef needs at least 1.4 s, as the filling starts to grow at 0.9 s
// and takes 0.5 s.
constexpr double kStep2AfterBeef = 2.6, kStep2AfterOnion = 3.5;
constexpr float kShakerAway = 700.f;

// Flour.
constexpr eng::Vec2 kSpoonAboveFilling{0, 150};
constexpr float kSpoonTilt = 5.f;
constexpr double kSpoonWaits = 0.5;
constexpr eng::Vec2 kSpoonAway{863, 284};
constexpr float kFlourAway = 500.f;
// The fall begins when the spoon has arrived and tipped, 0.5 + 0.2 = 0.7 s after the drop, and
// lasts as long as the spoon waits tipped (kSpoonWaits). Change these together with the sequence
// in dropFlour.
constexpr double kSpoonfulFalls = 0.7, kSpoonfulFallSeconds = 0.5;
constexpr float kSpoonfulFall = 225.f;
// The moment the spoon reaches kSpoonAway: 0.5 + 0.2 + 0.5 + 0.2 + 0.5 = 1.9 s. Bowl and spoon
// then leave side by side, over the same distance and time.
constexpr double kFlourBowlLeaves = 1.9;
// The flour shows in the pan when the falling spoonful has faded out, at 0.7 + 0.5 = 1.2 s.
constexpr double kFlourInPanDelay = 1.2;

// Stirring.
constexpr double kSpatulaWaits = 2.5, kSpatulaRises = 0.7;
// Added to the scale once per stirring move inside the pan, not per second: 100 such moves take
// the filling from 0.5 to 0.7.
constexpr float kFillingGrows = 0.002f;

// soundEffect() has no branch for kSoundSilent, so choosing it plays nothing; the initial choice
// of 0 behaves the same way.
constexpr int kSoundMove = 1, kSoundFlour = 2, kSoundSilent = 3;

void shift(std::initializer_list<eng::Node*> nodes, eng::Vec2 by) {
    for (eng::Node* n : nodes) n->setPosition(n->getPosition() + by);
}
}  // namespace

std::string SceneMenu8CrispyMushroomInsideStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu8CrispyMushroomInsideStep2::buildScene() {
    soundsPlayedHere({kEnterSound, kStep1Voice, kStep2Voice, kMoveSound, kFlourSound});
    // Makes a part that belongs to a container. Its place is given in the same scene coordinates
    // as the container's own, and from then on it follows the container, which is why openScene
    // shifts just the containers.
    auto child = [this](eng::Sprite* parent, const char* picture, eng::Vec2 where) {
        auto* sprite = eng::Sprite::create(picture);
        sprite->setPosition(at(where.x, where.y));
        CustomVar::addChildToParent(parent, sprite);
        return sprite;
    };
    addSprite(kPanShadow, at(kPanShadowAt.x, kPanShadowAt.y));
    pan_ = addSprite(kPan, at(kPanAt.x, kPanAt.y));
    filling_ = addSprite(kFilling, at(kFillingAt.x, kFillingAt.y));
    // Scale zero keeps the filling unseen until dropBeef grows it; the onion does not touch it.
    filling_->setScale(0.f);
    saltPowder_ = addSprite(kSaltPowder, at(kFillingAt.x, kFillingAt.y));
    // One powder sprite serves both salt and pepper: dropShaker hands it to pourShaker for either
    // of them.
    saltPowder_->setVisible(false);

    beefShadow_ = addSprite(kBeefShadow, at(kBeefShadowAt.x, kBeefShadowAt.y));
    beefContainer_ = addSprite(kBeefContainer, at(kBeefContainerAt.x, kBeefContainerAt.y));
    beefInContainer_ = child(beefContainer_, kBeefInContainer, kBeefInContainerAt);
    child(beefContainer_, kBeefContainerFront, kBeefContainerFrontAt);
    // These are the pieces as they lie in the pan, so they belong to the scene and not to the
    // container. They stay hidden until the beef is poured; what the container shows before that
    // is `beefInContainer_`.
    for (int i = 0; i < kBeefPieces; ++i) {
        auto* piece = addSprite(kBeefPiece, at(kBeefPieceAt[i].x, kBeefPieceAt[i].y));
        piece->setVisible(false);
        beefPieces_[static_cast<std::size_t>(i)] = piece;
    }

    onionShadow_ = addSprite(kOnionShadow, at(kOnionShadowAt.x, kOnionShadowAt.y));
    onionBowl_ = addSprite(kOnionBowl, at(kOnionBowlAt.x, kOnionBowlAt.y));
    for (int i = 0; i < kOnionPieces; ++i)
        onionPieces_[static_cast<std::size_t>(i)] = child(onionBowl_, kOnionPiece, kOnionPieceAt[i]);
    child(onionBowl_, kOnionBowlFront, kOnionBowlFrontAt);

    pepperShadow_ = addSprite(kPepperShadow, at(kPepperShadowAt.x, kPepperShadowAt.y));
    saltShadow_ = addSprite(kSaltShadow, at(kSaltShadowAt.x, kSaltShadowAt.y));
    pepper_ = addSprite(kPepper, at(kPepperAt.x, kPepperAt.y));
    salt_ = addSprite(kSalt, at(kSaltAt.x, kSaltAt.y));
    flourBowl_ = addSprite(kFlourBowl, at(kFlourBowlAt.x, kFlourBowlAt.y));
    flourSpoon_ = addSprite(kFlourSpoon, at(kFlourSpoonAt.x, kFlourSpoonAt.y));
    spoonful_ = child(flourSpoon_, kSpoonful, kSpoonfulAt);
    spoonFront_ = child(flourSpoon_, kSpoonFront, kSpoonFrontAt);
    spatula_ = addSprite(kSpatula, at(kSpatulaAt.x, kSpatulaAt.y), 1);

    // Has to come after the spatula, the powder and the beef pieces exist, because their pointers
    // are handed over here.
    stirring_.setUp(spatula_, saltPowder_, beefPieces_);

    // Last for the same reason: the definitions take the sprite pointers as they are at this
    // moment.
    declareDraggables();
}

void SceneMenu8CrispyMushroomInsideStep2::openScene() {
    fillingScale = kFillingStartScale;
    // Everything the player will pick up from the table is parked, but just the beef and onion
    // slide in below. Flour, salt and pepper stay out at the right until step2Masuk.
    shift({beefContainer_, beefShadow_, onionBowl_, onionShadow_, flourBowl_, flourSpoon_, salt_, saltShadow_,
           pepper_, pepperShadow_},
          {kPark, 0.f});
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{beefContainer_, beefShadow_, onionBowl_, onionShadow_})
        n->runAction(slideBy(-kPark, kSlideSeconds));
    shift({spatula_}, {0.f, -kSpatulaParkedBelow});
}

void SceneMenu8CrispyMushroomInsideStep2::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({call([this] { bahanMasuk(); }), delay(kSubtitleDelay), call([this] { subtitle(); })}));
}

// --- sounds

void SceneMenu8CrispyMushroomInsideStep2::soundEffect() {
    if (soundChoice == kSoundMove) {
        GlobalVar::playEffect(kMoveSound);
    } else if (soundChoice == kSoundFlour) {
        GlobalVar::playEffect(kFlourSound);
    }
}
void SceneMenu8CrispyMushroomInsideStep2::playSound(int choice) {
    soundChoice = choice;
    soundEffect();
}
void SceneMenu8CrispyMushroomInsideStep2::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu8CrispyMushroomInsideStep2::subtitle() {
    GlobalVar::playEffect(kStep1Voice);
}

// --- touches

void SceneMenu8CrispyMushroomInsideStep2::declareDraggables() {
    // Builds a test that reads `phase` when a touch comes, not when the draggable is declared; a
    // plain comparison here would be fixed at the value of phase 1.
    const auto inPhase = [this](int n) { return [this, n] { return phase == n; }; };
    drags().add(panIngredient("beef", beefContainer_, beefShadow_, pan_, inPhase(1), [this] { dropBeef(); }));
    drags().add(panIngredient("onion", onionBowl_, onionShadow_, pan_, inPhase(1), [this] { dropOnion(); }));
    drags().add(panIngredient("salt", salt_, saltShadow_, pan_, inPhase(2), [this] { dropShaker(salt_); }));
    drags().add(
        panIngredient("pepper", pepper_, pepperShadow_, pan_, inPhase(2), [this] { dropShaker(pepper_); }));
    drag::DraggableDef flour =
        panIngredient("flour spoon", flourSpoon_, nullptr, pan_, inPhase(2), [this] { dropFlour(); });
    // The spoon is taken by its handle too.
    flour.hit = [this](eng::Vec2 p) {
        // `spoonFront_` is a child of the spoon, so its bounds are in the spoon's own space and
        // the touch point has to be converted before it is compared with them.
        return contains(flourSpoon_, p) || contains(spoonFront_, flourSpoon_->convertToNodeSpace(p));
    };
    drags().add(flour);
    drags().add(panSpatula(spatula_, pan_, false, inPhase(3), [this](eng::Vec2 p) { stir(p); }));
}

// --- sub-step 1

void SceneMenu8CrispyMushroomInsideStep2::dropBeef() {
    soundChoice = kSoundMove;
    pourBeef(
        beefContainer_, beefInContainer_, beefPieces_, filling_->getPosition() + kBeefAboveFilling, stirring_,
        [this] { bahanMasuk(); }, [this] { playSound(kSoundMove); });
    // Runs beside the pouring: the filling appears under the beef between 0.9 and 1.4 s after the
    // drop.
    filling_->runAction(
        seq({delay(kBeefFadeDelay), eng::ScaleTo::create(kBeefFadeSeconds, kFillingStartScale)}));
    countFirstIngredient(kStep2AfterBeef);
}

void SceneMenu8CrispyMushroomInsideStep2::dropOnion() {
    // The matching unfreeze() is in the callback given to pourOnion, so the scene stays frozen
    // until that helper calls it. Any change to the pouring must keep that call.
    freeze();
    soundChoice = kSoundMove;
    pourOnion(
        this, verticalOffset, onionBowl_, onionPieces_, pan_->getPosition(), drags().takenFrom(), stirring_,
        [this] { unfreeze(); }, [this] { playSound(kSoundMove); });
    countFirstIngredient(kStep2AfterOnion);
}

void SceneMenu8CrispyMushroomInsideStep2::countFirstIngredient(double step2After) {
    ++counter;
    // However many touches end meanwhile, sub-step 2 is started once.
    if (counter < 2 || step2Scheduled_) return;
    step2Scheduled_ = true;
    // If the beef comes first and the onion second, the wait is 3.5 s; the other way round it is
    // 2.6 s. `phase` stays 1 meanwhile.
    runAction(seq({delay(step2After), call([this] { step2Masuk(); })}));
}

void SceneMenu8CrispyMushroomInsideStep2::step2Masuk() {
    // The counter is shared by both sub-steps. Left at 2, it would reach 3 with the first of salt,
    // pepper and flour and bring the spatula too early.
    counter = 0;
    phase = 2;
    GlobalVar::playEffect(kStep2Voice);
    bahanMasuk();
    for (eng::Node* n : std::initializer_list<eng::Node*>{flourBowl_, flourSpoon_, salt_, saltShadow_,
                                                          pepper_, pepperShadow_})
        n->runAction(slideBy(-kPark, kSlideSeconds));
}

// --- sub-step 2

void SceneMenu8CrispyMushroomInsideStep2::dropShaker(eng::Sprite* shaker) {
    soundChoice = kSoundSilent;  // salt and pepper pour silently
    pourShaker(
        this, shaker, saltPowder_, pan_->getPosition(), drags().takenFrom(), kShakerAway,
        [this] { playSound(kSoundSilent); }, [] {});
    countSecondIngredient();
}

void SceneMenu8CrispyMushroomInsideStep2::dropFlour() {
    soundChoice = kSoundFlour;
    // Counted from the drop: over the filling at 0.5 s, tipped with the sound at 0.7, upright
    // again at 1.4, at kSpoonAway at 1.9 and out of the picture's way at 2.4. The two turns are
    // opposite and equal, so the spoon ends upright.
    flourSpoon_->runAction(seq({
        eng::MoveTo::create(0.5, filling_->getPosition() + kSpoonAboveFilling),
        eng::RotateBy::create(kTipSeconds, -kSpoonTilt),
        call([this] { playSound(kSoundFlour); }),
        delay(kSpoonWaits),
        eng::RotateBy::create(kTipSeconds, kSpoonTilt),
        call([this] { bahanMasuk(); }),
        eng::MoveTo::create(0.5, at(kSpoonAway.x, kSpoonAway.y)),
        slideBy(kFlourAway, 0.5),
    }));
    // The spoonful is a child of the spoon and takes part in its travel; this adds the drop and
    // the fade on top, timed to the spoon's pause.
    spoonful_->runAction(seq({
        delay(kSpoonfulFalls),
        eng::Spawn::create({eng::MoveBy::create(kSpoonfulFallSeconds, {0.f, -kSpoonfulFall}),
                            eng::FadeOut::create(kSpoonfulFallSeconds)}),
    }));
    flourBowl_->runAction(seq({delay(kFlourBowlLeaves), slideBy(kFlourAway, 0.5)}));
    auto* inPan = addToPan(this, stirring_, spoonful_, filling_->getPosition(), 1.f);
    // The flour is handed to the pan at once but hidden first, so that it is not seen there while
    // the spoonful is still on its way.
    inPan->runAction(seq({eng::Hide::create(), delay(kFlourInPanDelay), eng::Show::create()}));
    countSecondIngredient();
}

void SceneMenu8CrispyMushroomInsideStep2::countSecondIngredient() {
    if (++counter < 3) return;
    // From here the phase test turns away salt, pepper and flour, and accepts the spatula. The
    // spatula itself starts to rise 2.5 s later, just after the longest sequence in dropFlour has
    // run its 2.4 s.
    phase = 3;
    spatula_->runAction(seq({
        delay(kSpatulaWaits),
        call([this] { bahanMasuk(); }),
        eng::MoveBy::create(kSpatulaRises, {0.f, kSpatulaParkedBelow}),
    }));
}

// --- sub-step 3

void SceneMenu8CrispyMushroomInsideStep2::stir(eng::Vec2 p) {
    const PanStirring::Move move = stirring_.stir(p, verticalOffset);
    // A move outside the pan neither grows the filling nor can finish the stirring.
    if (move == PanStirring::Move::kOutside) return;
    // The filling grows as the rest is stirred into it.
    fillingScale += kFillingGrows;
    filling_->setScale(fillingScale);
    if (move == PanStirring::Move::kDone) finishStirring();
}

void SceneMenu8CrispyMushroomInsideStep2::finishStirring() {
    // The number of moves needed is decided by `stirring_`, so the scale reached by adding steps
    // need not be exactly 1; it is set here.
    filling_->setScale(1.f);
    // The spatula is let go before finish() takes it over, so that the finger and the closing
    // animation do not both move it. `nextScene` is likewise set first, because the callback given
    // to finish() starts the closing.
    drags().release();
    nextScene = kToNextStep;
    stirring_.finish(kSpatulaParkedBelow, kSlideSeconds, [this] { playClosing(); });
}
