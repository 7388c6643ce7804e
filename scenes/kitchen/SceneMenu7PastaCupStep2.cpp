#include "scenes/kitchen/SceneMenu7PastaCupStep2.h"

#include <algorithm>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu7PastaCupStep2);

using namespace kitchen;

namespace {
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
const char* const kSoundFiles[] = {nullptr, "sfx/pindah", "sfx/saos"};

// Sauce.
constexpr eng::Vec2 kSauceOverDrizzle{-50, 100};
constexpr eng::Vec2 kSauceSqueezes{200, 0};
constexpr float kSauceTurn = 180.f;
constexpr float kSauceAway = 1000.f;
constexpr double kSauceToPan = 0.5, kSauceSqueezeSeconds = 1.0, kSauceTurnSeconds = 0.5;
constexpr double kDrizzleShows = 1.5;

// Beef and the shakers' pouring.
constexpr eng::Vec2 kBeefOverDrizzle{0, 50};
constexpr float kPourTilt = 135.f;
constexpr double kTiltSeconds = 0.2, kShakeSeconds = 0.7;
constexpr float kShakeHeight = 20.f;
constexpr int kShakes = 2;
constexpr float kBeefContainerAway = 1136.f;
constexpr double kBeefFadesAfter = 0.9, kBeefFadeSeconds = 0.5;
constexpr double kBeefPieceDelay = 0.85, kBeefPieceStep = 0.05;

// Salt.
constexpr eng::Vec2 kShakeOverPan{50, 150};
constexpr double kSaltPowderShows = 0.9;
constexpr eng::Vec2 kSmokeFromPan{-50, 0};
constexpr float kLeaveRight = 500.f;

// Onion.
constexpr double kOnionTiltSeconds = 0.5, kOnionPours = 2.0;
constexpr double kOnionPieceDelay = 1.0, kOnionPieceStep = 0.2, kOnionPieceSlide = 0.4;
constexpr eng::Vec2 kOnionSlideTo{0, 200};  // in the onion bowl's own space
constexpr double kOnionInPanDelay = 1.6;
constexpr int kOnionMinX = 150, kOnionMaxX = 350, kOnionMinY = 200, kOnionMaxY = 300;
constexpr float kOnionInPanScale = 0.75f;

// Stirring.
constexpr double kSpatulaComesAfter = 3.0, kSpatulaRises = 0.7, kSpatulaLeaves = 1.0;
constexpr float kStirLeft = 100.f, kStirRight = 450.f, kStirBottom = 160.f, kStirTop = 375.f;
constexpr eng::Vec2 kSpatulaFromFinger{100, -100};
constexpr std::uint8_t kStirred = 49;
constexpr float kShrinkPerMove = 0.002f;
}  // namespace

std::string SceneMenu7PastaCupStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu7PastaCupStep2::buildScene() {
    panShadow_ = addSprite(kPanShadow, at(kPanShadowAt.x, kPanShadowAt.y));
    pan_ = addSprite(kPan, at(kPanAt.x, kPanAt.y));
    sauceDrizzle_ = addSprite(kSauceDrizzle, at(kSauceDrizzleAt.x, kSauceDrizzleAt.y));
    sauceDrizzle_->setVisible(false);
    saltPowder_ = addSprite(kSaltPowder, at(kSaltPowderAt.x, kSaltPowderAt.y));
    saltPowder_->setVisible(false);
    spatula_ = addSprite(kSpatula, at(kSpatulaAt.x, kSpatulaAt.y));

    onionShadow_ = addSprite(kOnionShadow, at(kOnionShadowAt.x, kOnionShadowAt.y));
    onionBowl_ = addSprite(kOnionBowl, at(kOnionBowlAt.x, kOnionBowlAt.y));
    for (std::size_t i = 0; i < onionPieces_.size(); ++i) {
        onionPieces_[i] = eng::Sprite::create(kOnion);
        onionPieces_[i]->setPosition(at(kOnionAt[i].x, kOnionAt[i].y));
        CustomVar::addChildToParent(onionBowl_, onionPieces_[i]);
    }
    auto* onionBowlFront = eng::Sprite::create(kOnionBowlFront);
    onionBowlFront->setPosition(at(kOnionBowlFrontAt.x, kOnionBowlFrontAt.y));
    CustomVar::addChildToParent(onionBowl_, onionBowlFront);

    beefContainer_ = addSprite(kBeefContainer, at(kBeefContainerAt.x, kBeefContainerAt.y));
    beefInContainer_ = eng::Sprite::create(kBeefInContainer);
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

    // Tried in this order when a touch begins.
    ingredients_ = {{
        {beefContainer_, nullptr, [this] { dropBeef(); }},
        {sauce_, sauceShadow_, [this] { dropSauce(); }},
        {salt_, saltShadow_, [this] { dropSalt(); }},
        {onionBowl_, onionShadow_, [this] { dropOnion(); }},
    }};
}

void SceneMenu7PastaCupStep2::openScene() {
    for (eng::Node* n :
         {beefContainer_, onionBowl_, onionShadow_, sauce_, sauceShadow_, salt_, saltShadow_}) {
        n->setPositionX(n->getPositionX() + kPark);
        n->runAction(slideBy(-kPark, kSlideSeconds));
    }
    for (eng::Node* n : {pan_, panShadow_}) {
        n->setPositionX(n->getPositionX() - kPark);
        n->runAction(slideBy(kPark, kSlideSeconds));
    }
    spatula_->setPositionY(spatula_->getPositionY() - kSpatulaPark);
}

void SceneMenu7PastaCupStep2::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({call([this] { bahanMasuk(); }), delay(kSubtitleAfter), call([this] { subtitle(); })}));
}

// --- sounds

void SceneMenu7PastaCupStep2::soundEffect() {
    if (soundChoice == kSoundMove || soundChoice == kSoundSauce)
        GlobalVar::playEffect(kSoundFiles[soundChoice]);
}

// The selector is set right before the sound plays, so a later drop cannot change an earlier
// drop's sound.
eng::Action* SceneMenu7PastaCupStep2::soundLater(int choice) {
    return call([this, choice] {
        soundChoice = choice;
        soundEffect();
    });
}

void SceneMenu7PastaCupStep2::resetSaus() {
    sauce_->initWithFile(kSqueezedSauce);
}
void SceneMenu7PastaCupStep2::bahanMasuk() {
    GlobalVar::playEffect("sfx/bahan_masuk");
}
void SceneMenu7PastaCupStep2::subtitle() {
    GlobalVar::playEffect("sfx/menu7_step2");
}

// --- touches

bool SceneMenu7PastaCupStep2::isHolding() const {
    return held_ != -1 || spatulaDragging_;
}

bool SceneMenu7PastaCupStep2::touchBegan(eng::Touch* touch) {
    const eng::Vec2 p = touch->location;
    if (phase == 1) {
        for (std::size_t k = 0; k < ingredients_.size(); ++k) {
            Ingredient& in = ingredients_[k];
            if (isUsed(in.item) || !isIdle(in.item) || !contains(in.item, p)) continue;
            in.dragging = true;
            held_ = static_cast<int>(k);
            dragStart = in.item->getPosition();
            in.item->setLocalZOrder(1);
            if (in.shadow) in.shadow->setVisible(false);
            break;
        }
    } else if (phase == 2 && !spatulaDragging_ && !isUsed(spatula_) && isIdle(spatula_) &&
               contains(spatula_, p)) {
        spatulaDragging_ = true;
        dragStart = spatula_->getPosition();
        spatula_->setLocalZOrder(1);
    }
    // Every touch is accepted, even one that takes nothing.
    return true;
}

void SceneMenu7PastaCupStep2::touchMoved(eng::Touch* touch) {
    if (held_ != -1) {
        ingredients_[static_cast<std::size_t>(held_)].item->setPosition(touch->location);
    } else if (spatulaDragging_) {
        stir(touch->location);
    }
}

void SceneMenu7PastaCupStep2::touchEnded(eng::Touch* touch) {
    (void)touch;
    // Once taken, the spatula stays taken until the stirring is done.
    if (held_ == -1) return;
    Ingredient& in = ingredients_[static_cast<std::size_t>(held_)];
    held_ = -1;
    in.dragging = false;
    if (!overlaps(in.item, pan_)) {
        in.item->setPosition(dragStart);
        if (in.shadow) in.shadow->setVisible(true);
        return;
    }
    in.item->setTag(kUsedTag);
    ingredientsAdded = std::min(ingredientsAdded + 1, kIngredients);
    in.drop();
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
    beefContainer_->runAction(seq({
        eng::MoveTo::create(kSauceToPan, sauceDrizzle_->getPosition() + kBeefOverDrizzle),
        eng::RotateBy::create(kTiltSeconds, -kPourTilt),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTiltSeconds, kPourTilt),
        call([this] { bahanMasuk(); }),
        slideBy(kBeefContainerAway, kSlideSeconds),
    }));
    beefInContainer_->runAction(seq({delay(kBeefFadesAfter), eng::FadeOut::create(kBeefFadeSeconds)}));
    for (std::size_t i = 0; i < beefPieces_.size(); ++i) {
        eng::Sprite* piece = beefPieces_[i];
        bringToFront(piece);
        piece->runAction(seq({
            delay(kBeefPieceDelay + kBeefPieceStep * static_cast<double>(i)),
            soundLater(kSoundMove),
            eng::Show::create(),
        }));
        panContents.emplace_back(piece);
    }
}

void SceneMenu7PastaCupStep2::dropSalt() {
    const eng::Vec2 home = dragStart;
    salt_->runAction(seq({
        eng::MoveTo::create(kSauceToPan, pan_->getPosition() + kShakeOverPan),
        eng::RotateBy::create(kTiltSeconds, -kPourTilt),
        soundLater(kSoundSalt),  // the salt pours silently
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTiltSeconds, kPourTilt),
        call([this] { bahanMasuk(); }),
        eng::MoveTo::create(kSauceToPan, home),
        eng::MoveBy::create(kSauceToPan, {kLeaveRight, 0.f}),
    }));
    saltPowder_->runAction(seq({delay(kSaltPowderShows), eng::Show::create()}));
    puffSmoke(this, pan_->getPosition() + kSmokeFromPan);
}

void SceneMenu7PastaCupStep2::dropOnion() {
    freeze();
    const eng::Vec2 home = dragStart;
    onionBowl_->runAction(seq({
        eng::MoveTo::create(kSauceToPan, pan_->getPosition() + kShakeOverPan),
        eng::RotateBy::create(kOnionTiltSeconds, -kPourTilt),
        delay(kOnionPours),
        eng::RotateBy::create(kOnionTiltSeconds, kPourTilt),
        call([this] { unfreeze(); }),
        call([this] { bahanMasuk(); }),
        eng::MoveTo::create(kSauceToPan, home),
        eng::MoveBy::create(kSauceToPan, {kLeaveRight, 0.f}),
    }));
    for (std::size_t i = 0; i < onionPieces_.size(); ++i) {
        const double step = kOnionPieceStep * static_cast<double>(i);
        onionPieces_[i]->runAction(seq({
            delay(kOnionPieceDelay + step),
            eng::MoveTo::create(kOnionPieceSlide, kOnionSlideTo),
            eng::Hide::create(),
        }));
        auto* inPan = eng::Sprite::create(kOnion);
        const int x = GlobalVar::getRandom(kOnionMinX, kOnionMaxX);
        const int y = GlobalVar::getRandom(kOnionMinY, kOnionMaxY);
        inPan->setPosition(at(x, y));
        inPan->setScale(kOnionInPanScale);
        addChild(inPan);
        bringToFront(inPan);
        inPan->runAction(seq({
            eng::Hide::create(),
            delay(kOnionInPanDelay + step),
            soundLater(kSoundMove),
            eng::Show::create(),
        }));
        panContents.emplace_back(inPan);
    }
}

// --- stirring

void SceneMenu7PastaCupStep2::stir(eng::Vec2 p) {
    const float y0 = oy(kStirBottom), y1 = oy(kStirTop);
    if (!(p.x > kStirLeft && p.x < kStirRight && p.y > y0 && p.y < y1)) return;
    spatula_->setPosition(p + kSpatulaFromFinger);
    if (stirLevel > kStirred) --stirLevel;
    auto fade = [this](eng::Sprite* s) {
        s->setOpacity(stirLevel);
        s->setScale(std::max(0.f, s->getScale() - kShrinkPerMove));
    };
    saltPowder_->setOpacity(stirLevel);
    for (eng::Sprite* piece : beefPieces_) fade(piece);
    for (const auto& s : panContents) fade(s.get());
    if (stirLevel == kStirred) finishStirring();
}

void SceneMenu7PastaCupStep2::finishStirring() {
    spatula_->setTag(kUsedTag);
    saltPowder_->setVisible(false);
    for (eng::Sprite* piece : beefPieces_) piece->setVisible(false);
    for (const auto& s : panContents) s->setVisible(false);
    spatulaDragging_ = false;
    nextScene = 1;
    spatula_->runAction(seq({
        eng::MoveBy::create(kSpatulaLeaves, {0.f, -kSpatulaPark}),
        call([this] { playClosing(); }),
    }));
}
