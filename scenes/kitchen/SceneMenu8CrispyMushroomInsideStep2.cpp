#include "scenes/kitchen/SceneMenu8CrispyMushroomInsideStep2.h"

#include <algorithm>
#include <initializer_list>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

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

constexpr float kPark = 850.f;
constexpr float kSpatulaParkedBelow = 640.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleDelay = 1.0;
constexpr float kFillingStartScale = 0.5f;

// Beef.
constexpr eng::Vec2 kBeefAboveFilling{0, 50};
constexpr float kTipOver = 135.f;
constexpr double kTipSeconds = 0.2, kShakeSeconds = 0.7;
constexpr float kShakeHeight = 20.f;
constexpr int kShakes = 2;
constexpr float kBeefContainerAway = 1136.f;
constexpr double kBeefFadeDelay = 0.9, kBeefFadeSeconds = 0.5;
constexpr double kBeefPieceDelay = 0.85, kBeefPieceStep = 0.05;
constexpr double kStep2AfterBeef = 2.6;

// Onion.
constexpr eng::Vec2 kPourAbovePan{50, 150};
constexpr double kOnionTipSeconds = 0.5, kOnionPours = 2.0, kOnionReturns = 0.5;
constexpr float kOnionBowlAway = 500.f;
constexpr double kOnionPieceDelay = 1.0, kOnionPieceStep = 0.2, kOnionPieceSlide = 0.4;
constexpr eng::Vec2 kOnionSlideTo{0, 200};  // in the onion bowl's own space
constexpr double kOnionInPanDelay = 1.6;
constexpr int kOnionMinX = 150, kOnionMaxX = 350, kOnionMinY = 200, kOnionMaxY = 300;
constexpr float kOnionInPanScale = 0.75f;
constexpr double kStep2AfterOnion = 3.5;

// Salt and pepper.
constexpr double kShakerReturns = 0.5;
constexpr float kShakerAway = 700.f;
constexpr double kPowderShows = 0.9;
constexpr float kSmokeLeftOfPan = 50.f;

// Flour.
constexpr eng::Vec2 kSpoonAboveFilling{0, 150};
constexpr float kSpoonTilt = 5.f;
constexpr double kSpoonWaits = 0.5;
constexpr eng::Vec2 kSpoonAway{863, 284};
constexpr float kFlourAway = 500.f;
constexpr double kSpoonfulFalls = 0.7, kSpoonfulFallSeconds = 0.5;
constexpr float kSpoonfulFall = 225.f;
constexpr double kFlourBowlLeaves = 1.9;
constexpr double kFlourInPanDelay = 1.2;

// Stirring.
constexpr double kSpatulaWaits = 2.5, kSpatulaRises = 0.7;
constexpr float kStirMinX = 100.f, kStirMaxX = 450.f, kStirMinY = 160.f, kStirMaxY = 375.f;
constexpr eng::Vec2 kSpatulaFromTouch{100, -100};
constexpr float kStirShrink = 0.002f;
constexpr std::uint8_t kStirredLevel = 49;

constexpr int kSoundMove = 1, kSoundFlour = 2, kSoundSilent = 3;

void shift(std::initializer_list<eng::Node*> nodes, eng::Vec2 by) {
    for (eng::Node* n : nodes) n->setPosition(n->getPosition() + by);
}
void stirred(eng::Sprite* sprite, std::uint8_t level) {
    sprite->setOpacity(level);
    sprite->setScale(std::max(0.f, sprite->getScale() - kStirShrink));
}
}  // namespace

std::string SceneMenu8CrispyMushroomInsideStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu8CrispyMushroomInsideStep2::buildScene() {
    auto child = [this](eng::Sprite* parent, const char* picture, eng::Vec2 where) {
        auto* sprite = eng::Sprite::create(picture);
        sprite->setPosition(at(where.x, where.y));
        CustomVar::addChildToParent(parent, sprite);
        return sprite;
    };
    addSprite(kPanShadow, at(kPanShadowAt.x, kPanShadowAt.y));
    pan_ = addSprite(kPan, at(kPanAt.x, kPanAt.y));
    filling_ = addSprite(kFilling, at(kFillingAt.x, kFillingAt.y));
    filling_->setScale(0.f);
    saltPowder_ = addSprite(kSaltPowder, at(kFillingAt.x, kFillingAt.y));
    saltPowder_->setVisible(false);

    beefShadow_ = addSprite(kBeefShadow, at(kBeefShadowAt.x, kBeefShadowAt.y));
    beefContainer_ = addSprite(kBeefContainer, at(kBeefContainerAt.x, kBeefContainerAt.y));
    beefInContainer_ = child(beefContainer_, kBeefInContainer, kBeefInContainerAt);
    child(beefContainer_, kBeefContainerFront, kBeefContainerFrontAt);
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

    draggables_[kHeldBeef] = {beefContainer_, beefShadow_};
    draggables_[kHeldOnion] = {onionBowl_, onionShadow_};
    draggables_[kHeldSalt] = {salt_, saltShadow_};
    draggables_[kHeldPepper] = {pepper_, pepperShadow_};
    draggables_[kHeldFlour] = {flourSpoon_, nullptr};
    draggables_[kHeldSpatula] = {spatula_, nullptr};
}

void SceneMenu8CrispyMushroomInsideStep2::openScene() {
    fillingScale = kFillingStartScale;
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

bool SceneMenu8CrispyMushroomInsideStep2::isHolding() const {
    return std::any_of(dragging_.begin(), dragging_.end(), [](bool d) { return d; });
}

bool SceneMenu8CrispyMushroomInsideStep2::take(Held held, eng::Vec2 p) {
    const Draggable& d = draggables_[held];
    if (!isIdle(d.object) || isUsed(d.object)) return false;
    bool hit = contains(d.object, p);
    // The spoon is taken by its handle too.
    if (held == kHeldFlour && !hit) hit = contains(spoonFront_, flourSpoon_->convertToNodeSpace(p));
    if (!hit) return false;
    dragging_[held] = true;
    dragStart = d.object->getPosition();
    if (held == kHeldSpatula) return true;
    d.object->setLocalZOrder(1);
    if (d.shadow) d.shadow->setVisible(false);
    return true;
}

bool SceneMenu8CrispyMushroomInsideStep2::touchBegan(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    if (phase == 1) {
        take(kHeldBeef, p) || take(kHeldOnion, p);
    } else if (phase == 2) {
        take(kHeldSalt, p) || take(kHeldPepper, p) || take(kHeldFlour, p);
    } else if (phase == 3 && !dragging_[kHeldSpatula]) {
        take(kHeldSpatula, p);
    }
    // Every touch is accepted, even one that hits nothing.
    return true;
}

void SceneMenu8CrispyMushroomInsideStep2::touchMoved(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    if (dragging_[kHeldSpatula]) {
        stir(p);
        return;
    }
    for (std::size_t k = 0; k < kHeldCount; ++k)
        if (dragging_[k]) draggables_[k].object->setPosition(p);
}

void SceneMenu8CrispyMushroomInsideStep2::touchEnded(eng::Touch* touch) {
    (void)touch;
    // The spatula stays in hand when the finger lifts.
    for (std::size_t k = 0; k < kHeldSpatula; ++k) {
        if (!dragging_[k]) continue;
        dragging_[k] = false;
        const Draggable& d = draggables_[k];
        if (!overlaps(d.object, pan_)) {
            d.object->setPosition(dragStart);
            if (d.shadow) d.shadow->setVisible(true);
            continue;
        }
        d.object->setTag(kUsedTag);
        switch (k) {
            case kHeldBeef:
                dropBeef();
                break;
            case kHeldOnion:
                dropOnion();
                break;
            case kHeldSalt:
            case kHeldPepper:
                dropShaker(d.object);
                break;
            case kHeldFlour:
                dropFlour();
                break;
            default:
                break;
        }
    }
}

eng::Sprite* SceneMenu8CrispyMushroomInsideStep2::addToPan(eng::Sprite* like, eng::Vec2 where, float scale) {
    auto* sprite = eng::Sprite::createWithTexture(like->getTexture());
    sprite->setPosition(where);
    sprite->setScale(scale);
    addChild(sprite);
    bringToFront(sprite);
    panContents.emplace_back(sprite);
    return sprite;
}

// --- sub-step 1

void SceneMenu8CrispyMushroomInsideStep2::dropBeef() {
    soundChoice = kSoundMove;
    beefContainer_->runAction(seq({
        eng::MoveTo::create(0.5, filling_->getPosition() + kBeefAboveFilling),
        eng::RotateBy::create(kTipSeconds, -kTipOver),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTipSeconds, kTipOver),
        call([this] { bahanMasuk(); }),
        slideBy(kBeefContainerAway, kSlideSeconds),
    }));
    beefInContainer_->runAction(seq({delay(kBeefFadeDelay), eng::FadeOut::create(kBeefFadeSeconds)}));
    filling_->runAction(
        seq({delay(kBeefFadeDelay), eng::ScaleTo::create(kBeefFadeSeconds, kFillingStartScale)}));
    for (std::size_t i = 0; i < beefPieces_.size(); ++i) {
        eng::Sprite* piece = beefPieces_[i];
        bringToFront(piece);
        piece->runAction(seq({
            delay(kBeefPieceDelay + kBeefPieceStep * static_cast<double>(i)),
            call([this] { playSound(kSoundMove); }),
            eng::Show::create(),
        }));
        panContents.emplace_back(piece);
    }
    countFirstIngredient(kStep2AfterBeef);
}

void SceneMenu8CrispyMushroomInsideStep2::dropOnion() {
    freeze();
    soundChoice = kSoundMove;
    onionBowl_->runAction(seq({
        eng::MoveTo::create(0.5, pan_->getPosition() + kPourAbovePan),
        eng::RotateBy::create(kOnionTipSeconds, -kTipOver),
        delay(kOnionPours),
        eng::RotateBy::create(kOnionTipSeconds, kTipOver),
        call([this] { unfreeze(); }),
        eng::MoveTo::create(kOnionReturns, dragStart),
        slideBy(kOnionBowlAway, 0.5),
    }));
    for (std::size_t i = 0; i < onionPieces_.size(); ++i) {
        const double step = kOnionPieceStep * static_cast<double>(i);
        onionPieces_[i]->runAction(seq({
            delay(kOnionPieceDelay + step),
            eng::MoveTo::create(kOnionPieceSlide, kOnionSlideTo),
            eng::Hide::create(),
        }));
        const int x = GlobalVar::getRandom(kOnionMinX, kOnionMaxX);
        const int y = GlobalVar::getRandom(kOnionMinY, kOnionMaxY);
        auto* copy = addToPan(onionPieces_[i], at(x, y), kOnionInPanScale);
        copy->runAction(seq({
            eng::Hide::create(),
            delay(kOnionInPanDelay + step),
            call([this] { playSound(kSoundMove); }),
            eng::Show::create(),
        }));
    }
    countFirstIngredient(kStep2AfterOnion);
}

void SceneMenu8CrispyMushroomInsideStep2::countFirstIngredient(double step2After) {
    ++counter;
    // However many touches end meanwhile, sub-step 2 is started once.
    if (counter < 2 || step2Scheduled_) return;
    step2Scheduled_ = true;
    runAction(seq({delay(step2After), call([this] { step2Masuk(); })}));
}

void SceneMenu8CrispyMushroomInsideStep2::step2Masuk() {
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
    shaker->runAction(seq({
        eng::MoveTo::create(0.5, pan_->getPosition() + kPourAbovePan),
        eng::RotateBy::create(kTipSeconds, -kTipOver),
        call([this] { playSound(kSoundSilent); }),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTipSeconds, kTipOver),
        eng::MoveTo::create(kShakerReturns, dragStart),
        slideBy(kShakerAway, 0.5),
    }));
    saltPowder_->runAction(seq({delay(kPowderShows), eng::Show::create()}));
    const eng::Vec2 pan = pan_->getPosition();
    puffSmoke(this, {pan.x - kSmokeLeftOfPan, pan.y});
    countSecondIngredient();
}

void SceneMenu8CrispyMushroomInsideStep2::dropFlour() {
    soundChoice = kSoundFlour;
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
    spoonful_->runAction(seq({
        delay(kSpoonfulFalls),
        eng::Spawn::create({eng::MoveBy::create(kSpoonfulFallSeconds, {0.f, -kSpoonfulFall}),
                            eng::FadeOut::create(kSpoonfulFallSeconds)}),
    }));
    flourBowl_->runAction(seq({delay(kFlourBowlLeaves), slideBy(kFlourAway, 0.5)}));
    auto* inPan = addToPan(spoonful_, filling_->getPosition(), 1.f);
    inPan->runAction(seq({eng::Hide::create(), delay(kFlourInPanDelay), eng::Show::create()}));
    countSecondIngredient();
}

void SceneMenu8CrispyMushroomInsideStep2::countSecondIngredient() {
    if (++counter < 3) return;
    phase = 3;
    spatula_->runAction(seq({
        delay(kSpatulaWaits),
        call([this] { bahanMasuk(); }),
        eng::MoveBy::create(kSpatulaRises, {0.f, kSpatulaParkedBelow}),
    }));
}

// --- sub-step 3

void SceneMenu8CrispyMushroomInsideStep2::stir(eng::Vec2 p) {
    const float y = p.y - static_cast<float>(verticalOffset);
    if (!(p.x > kStirMinX && p.x < kStirMaxX && y > kStirMinY && y < kStirMaxY)) return;
    spatula_->setPosition(p + kSpatulaFromTouch);
    --stirLevel;
    saltPowder_->setOpacity(stirLevel);
    // A beef piece is in both lists and so fades and shrinks twice over.
    for (eng::Sprite* piece : beefPieces_) stirred(piece, stirLevel);
    for (auto& sprite : panContents) stirred(sprite.get(), stirLevel);
    fillingScale += kStirShrink;
    filling_->setScale(fillingScale);
    if (stirLevel <= kStirredLevel) finishStirring();
}

void SceneMenu8CrispyMushroomInsideStep2::finishStirring() {
    filling_->setScale(1.f);
    spatula_->setTag(kUsedTag);
    saltPowder_->setVisible(false);
    for (eng::Sprite* piece : beefPieces_) piece->setVisible(false);
    for (auto& sprite : panContents) sprite->setVisible(false);
    dragging_[kHeldSpatula] = false;
    nextScene = 1;
    spatula_->runAction(seq({
        eng::MoveBy::create(kSlideSeconds, {0.f, -kSpatulaParkedBelow}),
        call([this] { playClosing(); }),
    }));
}
