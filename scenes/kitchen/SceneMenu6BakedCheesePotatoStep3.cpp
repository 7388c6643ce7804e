/*
 * Fills a pan and stirs it: beef, salt, onion and two eggs are dropped in, in whatever order, and
 * then mixed with the spatula. Each drop handler counts its ingredient and starts its own
 * animation, after which addIngredient checks whether the pan is complete and, if so, opens phase
 * 2 and brings the spatula. What lands in the pan is handed to stirring_, which judges the
 * spatula's moves for stir(). Its answer makes the batter grow and in the end leads through
 * finishStirring to the closing.
 */
#include "scenes/kitchen/SceneMenu6BakedCheesePotatoStep3.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"
#include "scenes/kitchen/PanStirring.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu6BakedCheesePotatoStep3);

using namespace kitchen;

namespace {
#define PIC "gfx/SceneMenu6BakedCheesePotatoStep3/"
const char* const kBackground = "gfx/BG2.jpg";
const char* const kPanShadow = PIC "TeflonBayangan.png";
const char* const kPan = PIC "Teflon.png";
const char* const kBatter = PIC "Adonan1.png";
// Taken from the picture folder of a different recipe, so changes to that folder reach this scene
// as well.
const char* const kSaltPowder = "gfx/SceneMenu7PastaCupStep2/GaramBubuk.png";
const char* const kEggContents = "gfx/TelurPecahIsi.png";
const char* const kEgg = "gfx/TelurUtuh.png";
const char* const kShell1Back = "gfx/TelurPecah1Belakang.png";
const char* const kShell1Front = "gfx/TelurPecah1Depan.png";
const char* const kShell2Back = "gfx/TelurPecah2Belakang.png";
const char* const kShell2Front = "gfx/TelurPecah2Depan.png";
const char* const kEggShadow = "gfx/TelurUtuhBayangan.png";
const char* const kBeefContainer = PIC "BeefWadah2Belakang.png";
const char* const kBeefInContainer = PIC "Beef2.png";
const char* const kBeefContainerFront = PIC "BeefWadah2Depan.png";
const char* const kBeefPiece = PIC "Beef.png";
const char* const kSaltShadow = PIC "GaramBayangan.png";
const char* const kSalt = PIC "Garam.png";
const char* const kOnionShadow = PIC "BawangBayangan.png";
const char* const kOnionBowl = PIC "BawangBelakang.png";
const char* const kOnionPiece = PIC "Bawang.png";
const char* const kOnionBowlFront = PIC "BawangDepan.png";
const char* const kSpatula = PIC "Spatula.png";
#undef PIC

const char* const kEnterSound = "sfx/bahan_masuk";
const char* const kStep5Voice = "sfx/menu6_step5";
const char* const kStep6Voice = "sfx/menu6_step6";
const char* const kPindahSound = "sfx/pindah";
const char* const kShakeSound = "sfx/tuang_merica";
const char* const kCrackSound = "sfx/pecah_telur";
// Selectors for playSound(); soundEffect() maps each one to its file.
enum Sound { kSoundDrop = 1, kSoundShake = 2, kSoundCrack = 3 };

constexpr eng::Vec2 kPanShadowAt{252, 280};
constexpr eng::Vec2 kPanAt{252, 238};
constexpr eng::Vec2 kBatterAt{254, 287};
constexpr eng::Vec2 kEggContentsAt[2] = {{300, 413}, {200, 363}};
constexpr float kContentsStartScale = 0.5f;
// Taken off the contents' place to get the landing point: 413 - 125 = 288 for the first egg.
// dropEgg() and ubahTelur() add it back to put the whole egg and its shells above that point, so
// all of them have to use this constant.
constexpr float kLandingBelowContents = 125.f;
constexpr eng::Vec2 kEggHolderAt{230, 424};
constexpr eng::Vec2 kShell1At{200, 424};
constexpr eng::Vec2 kShell2At{280, 424};
constexpr eng::Vec2 kEggShadowAt[2] = {{893, 86}, {998, 45}};
constexpr eng::Vec2 kEggAt[2] = {{891, 122}, {998, 80}};
constexpr eng::Vec2 kBeefContainerAt{749, 337};
// Read by index up to beefPieces_.size(), so the table needs an entry for each piece. The onion
// table is tied to onionPieces_ in the same way.
constexpr eng::Vec2 kBeefInContainerAt{756, 329};
constexpr eng::Vec2 kBeefContainerFrontAt{756, 316};
constexpr eng::Vec2 kBeefPieceAt[11] = {{209, 270}, {247, 279}, {268, 248}, {231, 237},
                                        {193, 246}, {209, 216}, {263, 211}, {308, 231},
                                        {308, 269}, {283, 286}, {339, 245}};
constexpr eng::Vec2 kSaltShadowAt{744, 62};
constexpr eng::Vec2 kSaltAt{743, 116};
constexpr eng::Vec2 kOnionShadowAt{1010, 290};
constexpr eng::Vec2 kOnionBowlAt{1010, 344};
constexpr eng::Vec2 kOnionPieceAt[6] = {{1007, 358}, {956, 346}, {961, 311},
                                        {997, 314},  {997, 314}, {1047, 319}};
constexpr eng::Vec2 kOnionBowlFrontAt{1010, 311};
constexpr eng::Vec2 kSpatulaAt{416, 159};

constexpr float kParked = 850.f, kSpatulaParked = 640.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleDelay = 1.0;
constexpr double kToPan = 0.5;

// Pouring: the beef over the batter, which it swells; the salt shaker goes this far away.
constexpr eng::Vec2 kAboveBatter{0, 50};
constexpr float kShakerLeaves = 500.f;
constexpr double kBeefFallsAfter = 0.9, kBeefFades = 0.5;
constexpr float kBatterWithBeef = 0.5f;
// Cracking an egg.
constexpr float kShellTurn = 45.f, kShellSpread = 25.f;
constexpr double kShellFadeIn = 0.2, kShellOpens = 1.0, kShellFadeOut = 0.5;
constexpr double kContentsWait = 0.5, kContentsFall = 1.0;
constexpr float kContentsDrop = 100.f;
// Stirring.
constexpr int kIngredients = 4;
// Leaves time for the last drop to play out. An egg takes 0.5 s to glide over and another 1.5 s
// until its contents have fallen, so it is done 1 s before the spatula starts to rise.
constexpr double kSpatulaComesAfter = 3.0, kSpatulaRises = 0.7;
constexpr float kBatterGrows = 0.002f;

void shiftX(eng::Node* node, float dx) {
    node->setPositionX(node->getPositionX() + dx);
}
}  // namespace

std::string SceneMenu6BakedCheesePotatoStep3::backgroundPicture() const {
    return kBackground;
}

void SceneMenu6BakedCheesePotatoStep3::buildScene() {
    soundsPlayedHere({kEnterSound, kStep5Voice, kStep6Voice, kPindahSound, kShakeSound, kCrackSound});
    addSprite(kPanShadow, at(kPanShadowAt.x, kPanShadowAt.y));
    pan_ = addSprite(kPan, at(kPanAt.x, kPanAt.y));
    batter_ = addSprite(kBatter, at(kBatterAt.x, kBatterAt.y));
    // At scale 0 there is nothing to see of the batter until dropBeef() swells it.
    batter_->setScale(0.f);
    saltPowder_ = addSprite(kSaltPowder, at(kBatterAt.x, kBatterAt.y));
    saltPowder_->setVisible(false);
    for (std::size_t e = 0; e < 2; ++e) {
        eggContents_[e] = addSprite(kEggContents, at(kEggContentsAt[e].x, kEggContentsAt[e].y));
        eggContents_[e]->setScale(kContentsStartScale);
        eggContents_[e]->setVisible(false);
        landingPoints_[e] = at(kEggContentsAt[e].x, kEggContentsAt[e].y - kLandingBelowContents);
    }
    // The holder's own picture stays at opacity 0. It serves to carry the four shell pictures, so
    // that moving or showing this one sprite does the same to all of them.
    eggHolder_ = addSprite(kEgg, at(kEggHolderAt.x, kEggHolderAt.y));
    eggHolder_->setOpacity(0);
    // The child's position is given in the same at() coordinates as its parent's. Children
    // therefore have to be attached while the parent stands at its built place, before openScene()
    // shifts it.
    auto attach = [this](eng::Sprite* parent, const char* picture, eng::Vec2 p) {
        auto* child = eng::Sprite::create(picture);
        child->setPosition(at(p.x, p.y));
        CustomVar::addChildToParent(parent, child);
        return child;
    };
    // Each half of the shell is a back and a front picture at one spot, kept as a pair so that
    // ubahTelur() can move both alike.
    shell1_ = {attach(eggHolder_, kShell1Back, kShell1At), attach(eggHolder_, kShell1Front, kShell1At)};
    shell2_ = {attach(eggHolder_, kShell2Back, kShell2At), attach(eggHolder_, kShell2Front, kShell2At)};
    for (std::size_t e = 0; e < 2; ++e) {
        eggShadows_[e] = addSprite(kEggShadow, at(kEggShadowAt[e].x, kEggShadowAt[e].y));
        eggs_[e] = addSprite(kEgg, at(kEggAt[e].x, kEggAt[e].y));
    }
    beefContainer_ = addSprite(kBeefContainer, at(kBeefContainerAt.x, kBeefContainerAt.y));
    // The beef goes in between the back and the front of its container, and the onion pieces below
    // are set between the two parts of their bowl in the same way.
    beefInContainer_ = attach(beefContainer_, kBeefInContainer, kBeefInContainerAt);
    attach(beefContainer_, kBeefContainerFront, kBeefContainerFrontAt);
    for (std::size_t i = 0; i < beefPieces_.size(); ++i) {
        beefPieces_[i] = addSprite(kBeefPiece, at(kBeefPieceAt[i].x, kBeefPieceAt[i].y));
        beefPieces_[i]->setVisible(false);
    }
    saltShadow_ = addSprite(kSaltShadow, at(kSaltShadowAt.x, kSaltShadowAt.y));
    salt_ = addSprite(kSalt, at(kSaltAt.x, kSaltAt.y));
    onionShadow_ = addSprite(kOnionShadow, at(kOnionShadowAt.x, kOnionShadowAt.y));
    onionBowl_ = addSprite(kOnionBowl, at(kOnionBowlAt.x, kOnionBowlAt.y));
    for (std::size_t i = 0; i < onionPieces_.size(); ++i)
        onionPieces_[i] = attach(onionBowl_, kOnionPiece, kOnionPieceAt[i]);
    attach(onionBowl_, kOnionBowlFront, kOnionBowlFrontAt);
    spatula_ = addSprite(kSpatula, at(kSpatulaAt.x, kSpatulaAt.y), 1);
    // Comes after the sprites are built, since it is given the spatula, the salt powder and the
    // beef pieces. Onion and egg contents join later, when they are dropped.
    stirring_.setUp(spatula_, saltPowder_, beefPieces_);
    declareDraggables();
}

// An item for the pan has to be in this list together with its shadow, or it would already stand
// there while the rest slides in. Pieces inside a container travel with it and need no entry. The
// spatula goes down by 640 and waits there until addIngredient() raises it by the same amount.
void SceneMenu6BakedCheesePotatoStep3::openScene() {
    eggHolder_->setVisible(false);
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{beefContainer_, onionBowl_, onionShadow_, eggs_[0], eggs_[1],
                                           eggShadows_[0], eggShadows_[1], salt_, saltShadow_}) {
        shiftX(n, kParked);
        n->runAction(slideBy(-kParked, kSlideSeconds));
    }
    spatula_->setPositionY(spatula_->getPositionY() - kSpatulaParked);
}

void SceneMenu6BakedCheesePotatoStep3::afterOpening() {
    StepScene::afterOpening();
    phase = 1;
    runAction(seq({call([this] { bahanMasuk(); }), delay(kSubtitleDelay), call([this] { subtitle(); })}));
}

void SceneMenu6BakedCheesePotatoStep3::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu6BakedCheesePotatoStep3::subtitle() {
    GlobalVar::playEffect(kStep5Voice);
}
void SceneMenu6BakedCheesePotatoStep3::sSpatula() {
    GlobalVar::playEffect(kStep6Voice);
}

// soundEffect() takes no argument and reads soundSelector_, so the selector has to be stored
// before the call. Going through this method keeps the two together.
void SceneMenu6BakedCheesePotatoStep3::playSound(int choice) {
    soundSelector_ = choice;
    soundEffect();
}

void SceneMenu6BakedCheesePotatoStep3::soundEffect() {
    switch (soundSelector_) {
        case kSoundDrop:
            GlobalVar::playEffect(kPindahSound);
            break;
        case kSoundShake:
            GlobalVar::playEffect(kShakeSound);
            break;
        case kSoundCrack:
            GlobalVar::playEffect(kCrackSound);
            break;
        // A selector outside the enum plays nothing.
        default:
            break;
    }
}

// --- touches

void SceneMenu6BakedCheesePotatoStep3::declareDraggables() {
    // Builds a test that reads `phase` when it is called and not when it is built, so drags
    // declared once here follow the later phases.
    const auto inPhase = [this](int n) { return [this, n] { return phase == n; }; };
    // Into the pan: the item has done its part and is not taken again.
    const auto into = [this](std::function<void()> drop) {
        return [this, drop = std::move(drop)] {
            // The drop has to come first, because it raises the count that addIngredient() then
            // checks. The other way round, the fourth ingredient would be checked at a count of 3
            // and the spatula would never come.
            drop();
            addIngredient();
        };
    };
    drags().add(
        panIngredient("beef", beefContainer_, nullptr, pan_, inPhase(1), into([this] { dropBeef(); })));
    drags().add(panIngredient("salt", salt_, saltShadow_, pan_, inPhase(1), into([this] { dropSalt(); })));
    drags().add(
        panIngredient("onion", onionBowl_, onionShadow_, pan_, inPhase(1), into([this] { dropOnion(); })));
    // The index e tells which egg sprite was dragged; where it is cracked is decided in dropEgg().
    for (int e = 0; e < 2; ++e) {
        const std::size_t i = static_cast<std::size_t>(e);
        drags().add(panIngredient("egg " + std::to_string(e + 1), eggs_[i], eggShadows_[i], pan_, inPhase(1),
                                  into([this, e] { dropEgg(e); })));
    }
    // Once taken, the spatula stays taken until the stirring is done: later touches go on stirring.
    drags().add(panSpatula(spatula_, pan_, true, inPhase(2), [this](eng::Vec2 p) { stir(p); }));
}

// Adds nothing itself: the drop handlers have already raised the count, and this checks whether
// all four are in. Phase 2 starts at once, which stops the phase 1 items from being taken,
// although the spatula is still out of sight for 3 s and then rises for 0.7 s.
void SceneMenu6BakedCheesePotatoStep3::addIngredient() {
    if (ingredientsAdded_ < kIngredients) return;
    phase = 2;
    spatula_->runAction(seq({
        delay(kSpatulaComesAfter),
        eng::MoveBy::create(kSpatulaRises, {0.f, kSpatulaParked}),
        call([this] { sSpatula(); }),
    }));
}

void SceneMenu6BakedCheesePotatoStep3::dropBeef() {
    ++ingredientsAdded_;
    pourBeef(
        beefContainer_, beefInContainer_, beefPieces_, batter_->getPosition() + kAboveBatter, stirring_,
        [this] { bahanMasuk(); }, [this] { playSound(kSoundDrop); });
    // Waits 0.9 s for the beef to fall and then swells from 0 to 0.5 within 0.5 s. Even when the
    // beef comes last, this ends after 1.4 s, well before the spatula arrives.
    batter_->runAction(seq({delay(kBeefFallsAfter), eng::ScaleTo::create(kBeefFades, kBatterWithBeef)}));
}

// Unlike the onion and the eggs, the salt does not freeze the scene, so no callback has to
// unfreeze it and the last one is empty.
void SceneMenu6BakedCheesePotatoStep3::dropSalt() {
    ++ingredientsAdded_;
    pourShaker(
        this, salt_, saltPowder_, pan_->getPosition(), drags().takenFrom(), kShakerLeaves,
        [this] { playSound(kSoundShake); }, [] {});
}

void SceneMenu6BakedCheesePotatoStep3::dropOnion() {
    // Paired with the unfreeze() handed to pourOnion(); the scene stays frozen until that callback
    // runs.
    freeze();
    ++ingredientsAdded_;
    pourOnion(
        this, verticalOffset, onionBowl_, onionPieces_, pan_->getPosition(), drags().takenFrom(), stirring_,
        [this] { unfreeze(); }, [this] { playSound(kSoundDrop); });
}

void SceneMenu6BakedCheesePotatoStep3::dropEgg(int egg) {
    freeze();
    // Whichever egg comes first is cracked at the first landing point.
    const int n = std::min(eggsAdded_, 1);
    // n is 0 for the first egg and 1 for the second, whichever sprite was dragged, and the min()
    // keeps it a valid index for landingPoints_. The counter therefore goes 1, 2 and stops there.
    eggsAdded_ = n + 1;
    playSound(kSoundCrack);
    // Both eggs together are one ingredient.
    if (eggsAdded_ == 2) ++ingredientsAdded_;
    eggs_[static_cast<std::size_t>(egg)]->runAction(seq({
        eng::MoveTo::create(
            kToPan, landingPoints_[static_cast<std::size_t>(n)] + eng::Vec2(0.f, kLandingBelowContents)),
        eng::Hide::create(),
        call([this, n] { ubahTelur(n); }),
    }));
}

// `egg` is the landing point number from dropEgg(), not the dragged sprite: if the second egg is
// dropped first, this still gets 0. Both cracks use the same holder and shells, which are moved to
// the landing point in question.
void SceneMenu6BakedCheesePotatoStep3::ubahTelur(int egg) {
    const std::size_t e = static_cast<std::size_t>(std::clamp(egg, 0, 1));
    eggHolder_->setPosition(landingPoints_[e] + eng::Vec2(0.f, kLandingBelowContents));
    eggHolder_->setVisible(true);
    bringToFront(eggHolder_);
    // Makes a new sequence for each of the four shell pictures. The final zero-length step takes
    // back the turn and the sideways move once the shell has faded out; without it the second egg
    // would open from shells already 25 apart from their place.
    auto open = [](float turn, float spread) {
        return seq({
            eng::FadeIn::create(kShellFadeIn),
            eng::Show::create(),
            eng::Spawn::create(
                {eng::RotateTo::create(kShellOpens, turn), eng::MoveBy::create(kShellOpens, {spread, 0.f})}),
            eng::FadeOut::create(kShellFadeOut),
            eng::Spawn::create({eng::RotateTo::create(0.0, 0.f), eng::MoveBy::create(0.0, {-spread, 0.f})}),
        });
    };
    for (eng::Sprite* half : shell1_) half->runAction(open(kShellTurn, -kShellSpread));
    for (eng::Sprite* half : shell2_) half->runAction(open(-kShellTurn, kShellSpread));

    eng::Sprite* contents = eggContents_[e];
    contents->setVisible(true);
    contents->setScale(kContentsStartScale);
    bringToFront(contents);
    // The contents wait 0.5 s, fall for 1 s and then unfreeze the scene, at 1.5 s. The shells need
    // 0.2 + 1.0 + 0.5 = 1.7 s, but another egg has to glide for 0.5 s before it is cracked, so the
    // holder is free again by then.
    contents->runAction(seq({
        delay(kContentsWait),
        eng::Spawn::create({eng::MoveBy::create(kContentsFall, {0.f, -kContentsDrop}),
                            eng::ScaleTo::create(kContentsFall, 1.f)}),
        call([this] { unfreeze(); }),
    }));
    // Handed over while still falling; the spatula is not there until long after the fall has
    // ended.
    stirring_.add(contents);
}

// --- stirring

void SceneMenu6BakedCheesePotatoStep3::stir(eng::Vec2 p) {
    const PanStirring::Move move = stirring_.stir(p, verticalOffset);
    if (move == PanStirring::Move::kOutside) return;
    // The batter grows as the rest is stirred into it.
    batterScale_ += kBatterGrows;
    batter_->setScale(batterScale_);
    if (move == PanStirring::Move::kDone) finishStirring();
}

// The growth depends on how many moves were made, so the scale is set to exactly 1 here. The
// spatula stays taken throughout the stirring and has to be released before stirring_ moves it
// out. nextScene is set before playClosing(), which is handed over as a callback.
void SceneMenu6BakedCheesePotatoStep3::finishStirring() {
    batter_->setScale(1.f);
    drags().release();
    nextScene = kToNextStep;
    stirring_.finish(kSpatulaParked, kSlideSeconds, [this] { playClosing(); });
}
