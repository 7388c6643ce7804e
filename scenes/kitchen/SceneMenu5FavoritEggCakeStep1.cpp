/*
 * Plays one cooking scene in three sub-steps kept in `phase`: four ingredients go into a bowl,
 * then four more, then a mixer stirs everything into batter. buildScene() makes the sprites and
 * declareDraggables() ties each drag to a drop method, which runs the timed animation and raises
 * `counter`. At each letting go the check methods compare `counter` with 4 and move the scene on.
 * What lands in the bowl is collected in `stirredPieces`, which mix() fades and shrinks while the
 * batter grows, until finishMixing() closes the scene. The timelines of separate sprites are
 * matched only through their delays.
 */
#include "scenes/kitchen/SceneMenu5FavoritEggCakeStep1.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu5FavoritEggCakeStep1);

using namespace kitchen;

namespace {
// Joined to the file name as adjacent string literals, so it works only directly in front of a
// literal. It is undefined again right after the table.
#define PIC "gfx/SceneMenu5FavoritEggCakeStep1/"
const char* const kBackground = "gfx/BG.jpg";
const char* const kBowlBack = PIC "MangkokBesarBelakang.png";
const char* const kBowlFront = PIC "MangkokBesarDepan.png";
const char* const kBatter1 = PIC "Adonan1.png";
const char* const kBatter2 = PIC "Adonan2.png";
const char* const kMilkStreamSheet = PIC "AnimSusu.png";
const char* const kEggContents = "gfx/TelurPecahIsi.png";
const char* const kBeefPiece = PIC "Beef.png";
const char* const kMixer = PIC "Mixer.png";
const char* const kHandMixer = PIC "HandMix.png";
const char* const kBakingPowderShadow = PIC "BakingPowderBayangan.png";
const char* const kBakingPowder = PIC "BakingPowder.png";
const char* const kMilkShadow = PIC "SusuBayangan.png";
const char* const kMilkFront = PIC "SusuDepan.png";
const char* const kMilkBack = PIC "SusuBelakang.png";
const char* const kEgg = "gfx/TelurUtuh.png";
const char* const kEggShadow = "gfx/TelurUtuhBayangan.png";
const char* const kShell1Back = "gfx/TelurPecah1Belakang.png";
const char* const kShell1Front = "gfx/TelurPecah1Depan.png";
const char* const kShell2Back = "gfx/TelurPecah2Belakang.png";
const char* const kShell2Front = "gfx/TelurPecah2Depan.png";
const char* const kFlour = PIC "Tepung.png";
const char* const kFlourSpoon = PIC "TepungSendokBelakang.png";
const char* const kFlourInSpoon = PIC "TepungSendok.png";
const char* const kFlourSpoonFront = PIC "TepungSendokDepan.png";
const char* const kOnionShadow = PIC "BawangBayangan.png";
const char* const kOnionBowl = PIC "BawangMangkokBelakang.png";
const char* const kOnion = PIC "Bawang.png";
const char* const kOnionBowlFront = PIC "BawangMangkokDepan.png";
const char* const kBeefShadow = PIC "BeefBayangan.png";
const char* const kBeefPlate = PIC "BeefBelakang.png";
const char* const kBeefOnPlate = PIC "Beef2.png";
const char* const kBeefPlateFront = PIC "BeefDepan.png";
const char* const kSalt = PIC "Garam.png";
const char* const kCheesePlate = PIC "KejuPiring.png";
const char* const kCheese = PIC "Keju.png";
#undef PIC

const char* const kBell3Sound = "sfx/bell3";
const char* const kTitleMenu5Sound = "sfx/title_menu5";
const char* const kMenu5Step1Sound = "sfx/menu5_step1";
const char* const kBahanMasukSound = "sfx/bahan_masuk";
const char* const kGulaSound = "sfx/gula";
const char* const kTuangAirSound = "sfx/tuang_air";
const char* const kPecahTelurSound = "sfx/pecah_telur";
const char* const kTuangMericaSound = "sfx/tuang_merica";
const char* const kPindahSound = "sfx/pindah";
const char* const kMargarinSound = "sfx/margarin";
// Played by step2Masuk() when sub-step 2 begins; kMenu5Step2Sound is the one played when mixing
// begins. Go by the place of use, not by the number in the name.
const char* const kMenu5Step3Sound = "sfx/menu5_step3";
const char* const kMenu5Step2Sound = "sfx/menu5_step2";
const char* const kKocokTelurSound = "sfx/kocok_telur";
const char* const kFeedbackGoodJobSound = "sfx/feedback_good_job";

constexpr eng::Vec2 kBowlBackAt{271, 95};
constexpr eng::Vec2 kBowlFrontAt{271, 49};
constexpr eng::Vec2 kBatterAt{270, 68};
constexpr eng::Vec2 kMilkStreamAt{280, 220};
constexpr eng::Vec2 kEggContentsAt[2] = {{300, 288}, {200, 238}};
constexpr float kEggTargetDrop = 125.f;  // the cracking points lie this far below the contents
// One place per entry of `beefPieces_`, which indexes this table, so that array must not grow past
// 11 without new places here.
constexpr eng::Vec2 kBeefPieceAt[11] = {{209, 270}, {247, 279}, {268, 248}, {231, 237},
                                        {193, 246}, {209, 216}, {263, 211}, {308, 231},
                                        {308, 269}, {283, 286}, {339, 245}};
// Taken off the y of each place above when the pieces are built: the first piece, listed at y 270,
// really lies at 145.
constexpr float kBeefPieceDrop = 125.f;
constexpr eng::Vec2 kMixerAt{340, 193};
constexpr eng::Vec2 kBakingPowderShadowAt{855, 238};
constexpr eng::Vec2 kBakingPowderAt{864, 336};
constexpr eng::Vec2 kMilkShadowAt{669, 182};
constexpr eng::Vec2 kMilkAt{674, 327};
constexpr eng::Vec2 kMilkBackAt{674, 483};
// The two shell places below are laid out against this one, 30 to its left and 50 to its right.
// ubahTelur() later moves the whole egg to the cracking point.
constexpr eng::Vec2 kCrackingEggAt{230, 424};
constexpr eng::Vec2 kShell1At{200, 424};
constexpr eng::Vec2 kShell2At{280, 424};
constexpr eng::Vec2 kEggShadowAt[2] = {{656, 73}, {736, 40}};
constexpr eng::Vec2 kEggAt[2] = {{656, 114}, {735, 81}};
constexpr eng::Vec2 kFlourAt{942, 157};
constexpr eng::Vec2 kFlourSpoonAt{990, 281};
constexpr eng::Vec2 kFlourInSpoonAt{991, 283};
constexpr eng::Vec2 kFlourSpoonFrontAt{1044, 293};
constexpr eng::Vec2 kOnionShadowAt{1010, 290};
constexpr eng::Vec2 kOnionBowlAt{1010, 344};
// Indexed by `onionPieces_`, so that array may hold at most six pieces.
constexpr eng::Vec2 kOnionAt[6] = {{1007, 358}, {956, 346}, {961, 311}, {997, 314}, {997, 314}, {1047, 319}};
constexpr eng::Vec2 kOnionBowlFrontAt{1010, 311};
constexpr eng::Vec2 kBeefShadowAt{779, 255};
constexpr eng::Vec2 kBeefPlateAt{779, 328};
constexpr eng::Vec2 kBeefOnPlateAt{778, 324};
constexpr eng::Vec2 kBeefPlateFrontAt{780, 314};
constexpr eng::Vec2 kSaltAt{1009, 135};
constexpr eng::Vec2 kCheesePlateAt{669, 109};
constexpr eng::Vec2 kCheeseAt{670, 138};

// openScene() adds this distance and the sub-step entrances take the same distance off again,
// which brings each object exactly to its design place. Change the value only here, never in one
// of the two places.
constexpr float kPark = 850.f;
constexpr float kMixerPark = 640.f;
constexpr double kSlideSeconds = 1.0;

// Milk stream: four frames of 120 x 330 side by side.
constexpr int kMilkFrames = 4;
constexpr float kMilkFrameWidth = 120.f, kMilkFrameHeight = 330.f;
constexpr float kMilkFrameDelay = 0.2f;

// Opening voices.
constexpr double kBellDelay = 0.3, kTitleDelay = 0.7, kSubtitleDelay = 2.0;

// Flour spoon.
constexpr float kSpoonAboveBatter = 200.f;
// Applied once negative and once positive, so the spoon leaves the bowl upright again.
constexpr float kSpoonTilt = 5.f;
constexpr eng::Vec2 kSpoonAway{863, 284};
constexpr float kOffStage = 500.f;
// The flour starts falling at 0.7 s, when the spoon has made its 0.5 s move and its 0.2 s tilt.
constexpr double kFlourFallDelay = 0.7, kFlourFallSeconds = 0.5;
constexpr float kFlourFall = 150.f;
// The spoon's own steps before it slides off take 0.5 + 0.2 + 0.5 + 0.2 + 0.5 = 1.9 s, so bag and
// spoon leave the stage together.
constexpr double kFlourBagDelay = 1.9;
// Equals 0.7 + 0.5, the moment the falling flour has faded out, so the flour in the bowl takes
// over without a gap.
constexpr double kFlourInBowlDelay = 1.2;

// Milk.
constexpr eng::Vec2 kMilkPourAt{450, 325};
constexpr float kMilkTilt = 75.f;
constexpr double kPourSeconds = 2.0;
// The carton needs 0.5 s to move and 0.5 s to tilt; the stream must not show before that.
constexpr double kMilkStreamDelay = 1.0;

// Eggs and their cracking.
constexpr double kEggToRimSeconds = 0.5;
constexpr float kShellTurn = 45.f, kShellSpread = 25.f;
constexpr double kShellFadeIn = 0.2, kShellOpen = 1.0, kShellFadeOut = 0.5;
constexpr double kContentsDelay = 0.5, kContentsFall = 1.0;
constexpr float kContentsDrop = 175.f;
constexpr float kContentsStartScale = 0.5f;

// Baking powder and salt.
constexpr eng::Vec2 kShakeAboveBowl{50, 200};
constexpr float kShakerTilt = 135.f;
constexpr double kTiltSeconds = 0.2;
constexpr double kShakeSeconds = 0.7;
constexpr float kShakeHeight = 20.f;
constexpr int kShakes = 2;
constexpr float kSmokeLeftOfBowl = 50.f;

// Beef.
constexpr float kBeefAboveBatter = 150.f;
constexpr float kBeefPlateAway = 1136.f;
// The beef on the plate fades from 0.9 to 1.4 s, inside the time the plate is being shaken (0.7 to
// 1.4 s).
constexpr double kBeefFadeDelay = 0.9, kBeefFadeSeconds = 0.5;
// Piece i shows at 0.85 + 0.05 * i seconds, so the eleventh comes at 1.35 s, just before the
// plate's own beef has faded out.
constexpr double kBeefPieceDelay = 0.85, kBeefPieceStep = 0.05;

// Cheese.
constexpr float kCheesePlateAway = 700.f;
constexpr eng::Vec2 kGrateAt{266, 375};
constexpr eng::Vec2 kGrateAlt1{200, 375}, kGrateAlt2{300, 375};
constexpr float kGratedScale = 0.25f;
constexpr float kGrateShake = 50.f;
constexpr double kGrateShakeSeconds = 0.25;
constexpr float kGratedFall = 250.f;
constexpr int kCheesePieces = 10;
constexpr int kCheeseSpread = 15;
constexpr double kCheeseDelay = 0.5, kCheeseFallStep = 0.25;
constexpr float kCheeseFallStepY = 10.f, kCheeseFall = 350.f;

// Onion.
constexpr double kOnionTiltSeconds = 0.5, kOnionPour = 2.0;
// Piece i starts at 1.0 + 0.2 * i, the first one as the bowl finishes its move and tilt of 0.5 s
// each. The sixth is out at 2.0 + 0.4 = 2.4 s, before the bowl turns back at 3.0 s.
constexpr double kOnionPieceDelay = 1.0, kOnionPieceStep = 0.2, kOnionPieceSlide = 0.4;
constexpr eng::Vec2 kOnionSlideTo{0, 200};  // in the onion bowl's own space
// Each piece shows in the big bowl 0.2 s after its twin has slid out and hidden: the first hides
// at 1.4 s and its copy shows at 1.6 s.
constexpr double kOnionInBowlDelay = 1.6;
constexpr int kOnionMinX = 150, kOnionMaxX = 350, kOnionMinY = 75, kOnionMaxY = 175;
constexpr float kOnionInBowlScale = 0.75f;

// Mixing.
constexpr float kMixerX = 268.f;
constexpr float kMixBandMinY = 175.f, kMixBandMaxY = 225.f, kMixerAboveTouch = 75.f;
constexpr float kMixBandMinX = 200.f, kMixBandMaxX = 300.f;
constexpr float kMixTiltPer100 = 40.f;
// Added to the batter's scale and taken from each piece's scale at every move of the mixing
// finger, so it sets the pace of both.
constexpr float kMixGrow = 0.002f;
constexpr std::uint8_t kMixedOpacity = 9;

// Long enough for the slowest thing seen in the bowl: if the milk goes in last, its stream runs
// until 1.0 + 2.0 = 3.0 s, and step2Masuk() then switches the stream off.
constexpr double kFirstToSecondDelay = 3.0;
// As long as kSlideSeconds, so the new ingredients have arrived by the time touches are let
// through.
constexpr double kSecondUnfreezeDelay = 1.0;
constexpr double kClosingDelay = 1.0;

// Values for `soundChoice`, told apart in soundEffect(); a number without a case there plays
// nothing.
constexpr int kSoundFlour = 1, kSoundPour = 2, kSoundEgg = 3, kSoundShake = 4, kSoundDrop = 5,
              kSoundGrate = 6;

}  // namespace

std::string SceneMenu5FavoritEggCakeStep1::backgroundPicture() const {
    return kBackground;
}

void SceneMenu5FavoritEggCakeStep1::buildScene() {
    // Lists each sound constant defined above, the looped one included. A sound added to the scene
    // belongs in this list too.
    soundsPlayedHere({kBell3Sound, kTitleMenu5Sound, kMenu5Step1Sound, kBahanMasukSound, kGulaSound,
                      kTuangAirSound, kPecahTelurSound, kTuangMericaSound, kPindahSound, kMargarinSound,
                      kMenu5Step3Sound, kMenu5Step2Sound, kKocokTelurSound, kFeedbackGoodJobSound});
    // No sprite is built with this picture; takeMixer() swaps it into `mixer_` in the middle of
    // play.
    picturesShownLater({kHandMixer});
    // The order of creation is the drawing order: what is added between the bowl's back and its
    // front appears to lie inside the bowl. batter2_ comes before batter1_, so that fading
    // batter1_ during mixing uncovers it.
    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    batter2_ = addSprite(kBatter2, at(kBatterAt.x, kBatterAt.y));
    batter2_->setVisible(false);
    batter1_ = addSprite(kBatter1, at(kBatterAt.x, kBatterAt.y));
    batter1_->setScale(0.5f);
    // Hidden until the mixer is first taken, but its position is already used as the aim of the
    // flour spoon and the beef plate.
    batter1_->setVisible(false);

    std::vector<eng::SpriteFrame*> frames;
    for (int k = 0; k < kMilkFrames; ++k) {
        // Frame k is cut at x = 120 * k, so the four frames start at 0, 120, 240 and 360.
        frames.push_back(eng::SpriteFrame::create(
            kMilkStreamSheet,
            eng::Rect(kMilkFrameWidth * static_cast<float>(k), 0.f, kMilkFrameWidth, kMilkFrameHeight)));
    }
    auto* milkAnimation = eng::Animation::create(frames, kMilkFrameDelay);
    milkStream_ = hold(eng::Sprite::createWithSpriteFrame(frames[0]));
    milkStream_->setPosition(at(kMilkStreamAt.x, kMilkStreamAt.y));
    milkStream_->setVisible(false);
    addChild(milkStream_);
    // The loop runs from the start while the stream is hidden, so dropMilk() only has to show it.
    // step2Masuk() ends it, since a RepeatForever never finishes by itself.
    milkStream_->runAction(eng::RepeatForever::create(eng::Animate::create(milkAnimation)));

    for (int e = 0; e < 2; ++e) {
        eggContents_[e] = addSprite(kEggContents, at(kEggContentsAt[e].x, kEggContentsAt[e].y));
        eggContents_[e]->setScale(kContentsStartScale);
        eggContents_[e]->setVisible(false);
        // Code that wants the contents' own starting point adds kEggTargetDrop back: for the first
        // egg the target is y 163, and 163 + 125 gives 288 again.
        eggTargets[e] = at(kEggContentsAt[e].x, kEggContentsAt[e].y - kEggTargetDrop);
    }
    for (std::size_t i = 0; i < beefPieces_.size(); ++i) {
        beefPieces_[i] = addSprite(kBeefPiece, at(kBeefPieceAt[i].x, kBeefPieceAt[i].y - kBeefPieceDrop));
        beefPieces_[i]->setVisible(false);
    }
    mixer_ = addSprite(kMixer, at(kMixerAt.x, kMixerAt.y));
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));

    bakingPowderShadow_ =
        addSprite(kBakingPowderShadow, at(kBakingPowderShadowAt.x, kBakingPowderShadowAt.y));
    bakingPowder_ = addSprite(kBakingPowder, at(kBakingPowderAt.x, kBakingPowderAt.y));
    milkShadow_ = addSprite(kMilkShadow, at(kMilkShadowAt.x, kMilkShadowAt.y));
    milk_ = addSprite(kMilkFront, at(kMilkAt.x, kMilkAt.y));
    auto* milkBack = addSprite(kMilkBack, at(kMilkBackAt.x, kMilkBackAt.y));
    // Created at its scene place first and then handed to the carton, so moving or tilting `milk_`
    // carries both halves.
    CustomVar::addChildToParent(milk_, milkBack);

    crackingEgg_ = addSprite(kEgg, at(kCrackingEggAt.x, kCrackingEggAt.y));
    // The whole egg keeps opacity 0 throughout and serves as the carrier of the shell halves,
    // which ubahTelur() fades in one by one.
    crackingEgg_->setOpacity(0);
    const std::array<const char*, 2> shells1 = {kShell1Back, kShell1Front};
    const std::array<const char*, 2> shells2 = {kShell2Back, kShell2Front};
    for (std::size_t k = 0; k < 2; ++k) {
        shellHalves1_[k] = addSprite(shells1[k], at(kShell1At.x, kShell1At.y));
        shellHalves1_[k]->setOpacity(0);
        CustomVar::addChildToParent(crackingEgg_, shellHalves1_[k]);
        shellHalves2_[k] = addSprite(shells2[k], at(kShell2At.x, kShell2At.y));
        shellHalves2_[k]->setOpacity(0);
        CustomVar::addChildToParent(crackingEgg_, shellHalves2_[k]);
    }
    for (int e = 0; e < 2; ++e) {
        eggShadows_[e] = addSprite(kEggShadow, at(kEggShadowAt[e].x, kEggShadowAt[e].y));
        eggs_[e] = addSprite(kEgg, at(kEggAt[e].x, kEggAt[e].y));
    }

    flour_ = addSprite(kFlour, at(kFlourAt.x, kFlourAt.y));
    flourSpoon_ = addSprite(kFlourSpoon, at(kFlourSpoonAt.x, kFlourSpoonAt.y));
    flourInSpoon_ = addSprite(kFlourInSpoon, at(kFlourInSpoonAt.x, kFlourInSpoonAt.y));
    CustomVar::addChildToParent(flourSpoon_, flourInSpoon_);
    flourSpoonFront_ = addSprite(kFlourSpoonFront, at(kFlourSpoonFrontAt.x, kFlourSpoonFrontAt.y));
    CustomVar::addChildToParent(flourSpoon_, flourSpoonFront_);

    onionShadow_ = addSprite(kOnionShadow, at(kOnionShadowAt.x, kOnionShadowAt.y));
    onionBowl_ = addSprite(kOnionBowl, at(kOnionBowlAt.x, kOnionBowlAt.y));
    for (std::size_t i = 0; i < onionPieces_.size(); ++i) {
        onionPieces_[i] = addSprite(kOnion, at(kOnionAt[i].x, kOnionAt[i].y));
        CustomVar::addChildToParent(onionBowl_, onionPieces_[i]);
    }
    CustomVar::addChildToParent(onionBowl_,
                                addSprite(kOnionBowlFront, at(kOnionBowlFrontAt.x, kOnionBowlFrontAt.y)));

    beefShadow_ = addSprite(kBeefShadow, at(kBeefShadowAt.x, kBeefShadowAt.y));
    beefPlate_ = addSprite(kBeefPlate, at(kBeefPlateAt.x, kBeefPlateAt.y));
    beefOnPlate_ = addSprite(kBeefOnPlate, at(kBeefOnPlateAt.x, kBeefOnPlateAt.y));
    CustomVar::addChildToParent(beefPlate_, beefOnPlate_);
    CustomVar::addChildToParent(beefPlate_,
                                addSprite(kBeefPlateFront, at(kBeefPlateFrontAt.x, kBeefPlateFrontAt.y)));

    salt_ = addSprite(kSalt, at(kSaltAt.x, kSaltAt.y));
    cheesePlate_ = addSprite(kCheesePlate, at(kCheesePlateAt.x, kCheesePlateAt.y));
    cheese_ = addSprite(kCheese, at(kCheeseAt.x, kCheeseAt.y));

    declareDraggables();
}

void SceneMenu5FavoritEggCakeStep1::openScene() {
    // Stays hidden until ubahTelur() places it at a cracking point.
    crackingEgg_->setVisible(false);
    for (eng::Node* node : std::initializer_list<eng::Node*>{
             bakingPowderShadow_, bakingPowder_, milkShadow_, milk_, eggShadows_[0], eggShadows_[1], eggs_[0],
             eggs_[1], flour_, flourSpoon_, onionShadow_, onionBowl_, beefShadow_, beefPlate_, salt_,
             cheesePlate_, cheese_}) {
        // Only parents are listed. The flour in the spoon, the onion pieces and the beef on its
        // plate move with them and would be shifted twice if they were named here.
        node->setPositionX(node->getPositionX() + kPark);
    }
    // The mixer waits above the stage, at 193 + 640 = 833, until checkSecondIngredients() brings
    // it down by the same distance.
    mixer_->setPositionY(mixer_->getPositionY() + kMixerPark);
}

void SceneMenu5FavoritEggCakeStep1::afterOpening() {
    StepScene::afterOpening();
    step1Masuk();
    // The delays add up: the bell rings at 0.3 s, the title follows at 1.0 s and the instruction
    // at 3.0 s, while the first ingredients are already sliding in.
    runAction(seq({
        eng::DelayTime::create(kBellDelay),
        call([this] { lonceng(); }),
        eng::DelayTime::create(kTitleDelay),
        call([this] { title(); }),
        eng::DelayTime::create(kSubtitleDelay),
        call([this] { subtitle(); }),
    }));
}

// --- sounds

void SceneMenu5FavoritEggCakeStep1::lonceng() {
    GlobalVar::playEffect(kBell3Sound);
}

void SceneMenu5FavoritEggCakeStep1::title() {
    GlobalVar::playEffect(kTitleMenu5Sound);
}

void SceneMenu5FavoritEggCakeStep1::subtitle() {
    GlobalVar::playEffect(kMenu5Step1Sound);
}

void SceneMenu5FavoritEggCakeStep1::bahanMasuk() {
    GlobalVar::playEffect(kBahanMasukSound);
}

// Plays whatever `soundChoice` holds at this moment. Timed callbacks go through playSound(), which
// sets the choice afresh, because another drop may have changed it since the animation was
// started.
void SceneMenu5FavoritEggCakeStep1::soundEffect() {
    switch (soundChoice) {
        case kSoundFlour:
            GlobalVar::playEffect(kGulaSound);
            break;
        case kSoundPour:
            // The only one-shot sound whose id is kept, because stopTuang() has to cut it off when
            // the carton turns back.
            pourSoundId = GlobalVar::playEffect(kTuangAirSound);
            break;
        case kSoundEgg:
            GlobalVar::playEffect(kPecahTelurSound);
            break;
        case kSoundShake:
            GlobalVar::playEffect(kTuangMericaSound);
            break;
        case kSoundDrop:
            GlobalVar::playEffect(kPindahSound);
            break;
        case kSoundGrate:
            GlobalVar::playEffect(kMargarinSound);
            break;
        default:
            break;
    }
}

void SceneMenu5FavoritEggCakeStep1::playSound(int choice) {
    soundChoice = choice;
    soundEffect();
}

void SceneMenu5FavoritEggCakeStep1::stopTuang() {
    // Zero means that no pouring sound is known, so a second call does nothing and cannot stop
    // another effect by a stale id.
    if (pourSoundId != 0) {
        eng::audio()->stopEffect(pourSoundId);
        pourSoundId = 0;
    }
}

void SceneMenu5FavoritEggCakeStep1::stopMixingSound() {
    // Resetting the id to 0 also allows mix() to start the loop again at the next move.
    if (loopSoundId != 0) {
        eng::audio()->stopEffect(loopSoundId);
        loopSoundId = 0;
    }
}

// Puts the front wall of the bowl over whatever was last added or brought forward. It has to
// follow each such change, otherwise the new ingredient is drawn in front of the bowl instead of
// inside it.
void SceneMenu5FavoritEggCakeStep1::setOrderMangkok() {
    bringToFront(bowlFront_);
}

// --- sub-steps

void SceneMenu5FavoritEggCakeStep1::step1Masuk() {
    phase = 1;
    bahanMasuk();
    // Relies on openScene() having parked these objects kPark to the right; without that the slide
    // would carry them off to the left.
    for (eng::Node* node :
         std::initializer_list<eng::Node*>{eggs_[0], eggs_[1], eggShadows_[0], eggShadows_[1], bakingPowder_,
                                           bakingPowderShadow_, flour_, flourSpoon_, milkShadow_, milk_}) {
        node->runAction(eng::MoveBy::create(kSlideSeconds, {-kPark, 0.f}));
    }
}

// Starts the second set of ingredients. It runs while the scene is frozen by
// checkFirstIngredients(), and `counter` starts again from 0 because both sub-steps wait for four.
void SceneMenu5FavoritEggCakeStep1::step2Masuk() {
    phase = 2;
    counter = 0;
    bahanMasuk();
    GlobalVar::playEffect(kMenu5Step3Sound);
    milkStream_->stopAllActions();
    milkStream_->setVisible(false);
    for (eng::Node* node : std::initializer_list<eng::Node*>{cheese_, cheesePlate_, salt_, beefShadow_,
                                                             beefPlate_, onionBowl_, onionShadow_}) {
        node->runAction(eng::MoveBy::create(kSlideSeconds, {-kPark, 0.f}));
    }
    runAction(seq({eng::DelayTime::create(kSecondUnfreezeDelay), call([this] { unfreeze(); })}));
}

// --- what the player drags

void SceneMenu5FavoritEggCakeStep1::declareDraggables() {
    // Into the bowl or back at once; `shadowReturns` false where a missed object's shadow stays
    // hidden (the beef's). Every letting go may finish a sub-step.
    auto ingredient = [this](std::string name, eng::Sprite* node, eng::Sprite* shadow, int step,
                             std::function<void()> drop) {
        drag::DraggableDef def;
        def.name = std::move(name);
        def.node = node;
        def.shadow = shadow;
        // Ingredients of the other sub-step are refused even if they are on the stage.
        def.takesTouches = [this, step] { return phase == step; };
        def.targets = {drag::onto(bowlBack_, std::move(drop))};
        // Runs after misses too, so the checks may be called many times with the same `counter`.
        // Moving on to sub-step 2 is delayed and needs its own flag; moving on to mixing changes
        // `phase` at once, which ends the checks.
        def.afterRelease = [this] {
            if (phase == 1) checkFirstIngredients();
            if (phase == 2) checkSecondIngredients();
        };
        return def;
    };
    drags().add(ingredient("milk", milk_, milkShadow_, 1, [this] { dropMilk(); }));
    drags().add(ingredient("baking powder", bakingPowder_, bakingPowderShadow_, 1,
                           [this] { dropShaker(bakingPowder_); }));
    // The spoon is taken by its bowl or by its handle.
    drag::DraggableDef spoon =
        ingredient("flour spoon", flourSpoon_, nullptr, 1, [this] { dropFlourSpoon(); });
    // The front part is a child of the spoon, so the touch point has to be converted into the
    // spoon's space before it is tested against it.
    spoon.hit = [this](eng::Vec2 p) {
        return contains(flourSpoon_, p) || contains(flourSpoonFront_, flourSpoon_->convertToNodeSpace(p));
    };
    drags().add(spoon);
    for (int e = 0; e < 2; ++e) {
        const std::size_t i = static_cast<std::size_t>(e);
        drags().add(ingredient("egg " + std::to_string(e + 1), eggs_[i], eggShadows_[i], 1,
                               [this, e] { dropEgg(e); }));
    }
    drag::DraggableDef beef = ingredient("beef", beefPlate_, beefShadow_, 2, [this] { dropBeef(); });
    beef.shadowReturns = false;
    drags().add(beef);
    drags().add(ingredient("salt", salt_, nullptr, 2, [this] { dropShaker(salt_); }));
    drags().add(ingredient("onion", onionBowl_, onionShadow_, 2, [this] { dropOnion(); }));
    drags().add(ingredient("cheese", cheese_, nullptr, 2, [this] { dropCheese(); }));

    // The mixer stays taken when the finger lifts, whichever finger touches next mixes with it,
    // until the batter is mixed; each lifting stops its sound, and a touch on it takes it anew.
    drag::DraggableDef mixer;
    mixer.name = "mixer";
    mixer.node = mixer_;
    mixer.lifts = false;
    mixer.takesTouches = [this] { return phase == 3; };
    mixer.onTake = [this](eng::Vec2) { takeMixer(); };
    mixer.onMove = [this](eng::Vec2 p) { mix(p); };
    // Letting go only silences the mixer. Progress lives in `stirOpacity` and `mixScale`, so the
    // next touch goes on from where this one stopped.
    mixer.onLetGo = [this](eng::Vec2) { stopMixingSound(); };
    mixer.staysTaken = true;
    mixer.retakes = true;
    mixer.motion = drag::Motion::Circle;
    mixer.zone = bowlBack_;
    drags().add(mixer);
}

// Adds a copy of an ingredient's picture to the scene and enters it in `stirredPieces`, so that
// mixing fades it with the rest. The parameter `at` hides the helper of that name: the caller must
// pass a finished scene position, either one already converted or that of another sprite.
eng::Sprite* SceneMenu5FavoritEggCakeStep1::addPiece(eng::Sprite* like, eng::Vec2 at, float scale) {
    auto* piece = eng::Sprite::createWithTexture(like->getTexture());
    piece->setPosition(at);
    piece->setScale(scale);
    addChild(piece);
    stirredPieces.emplace_back(piece);
    return piece;
}

// --- sub-step 1 drops

void SceneMenu5FavoritEggCakeStep1::dropFlourSpoon() {
    soundChoice = kSoundFlour;
    ++counter;
    const eng::Vec2 batter = batter1_->getPosition();
    // Three sprites run side by side here: the spoon with its tilt, the flour falling out of it,
    // and the bag. A fourth, the heap in the bowl, is a new piece. Changing one duration means
    // adjusting the delays of the others.
    flourSpoon_->runAction(seq({
        eng::MoveTo::create(0.5, {batter.x, batter.y + kSpoonAboveBatter}),
        eng::RotateBy::create(0.2, -kSpoonTilt),
        call([this] { playSound(kSoundFlour); }),
        eng::DelayTime::create(0.5),
        eng::RotateBy::create(0.2, kSpoonTilt),
        eng::MoveTo::create(0.5, at(kSpoonAway.x, kSpoonAway.y)),
        eng::MoveBy::create(0.5, {kOffStage, 0.f}),
    }));
    flourInSpoon_->runAction(seq({
        eng::DelayTime::create(kFlourFallDelay),
        eng::Spawn::create({eng::MoveBy::create(kFlourFallSeconds, {0.f, -kFlourFall}),
                            eng::FadeOut::create(kFlourFallSeconds)}),
    }));
    flour_->runAction(
        seq({eng::DelayTime::create(kFlourBagDelay), eng::MoveBy::create(0.5, {kOffStage, 0.f})}));
    auto* inBowl = addPiece(flourInSpoon_, batter, 1.f);
    inBowl->runAction(seq({
        eng::Hide::create(),
        eng::DelayTime::create(kFlourInBowlDelay),
        eng::Show::create(),
        call([this] { setOrderMangkok(); }),
    }));
}

// The carton moves and tilts for 1 s, pours for 2 s, turns back on its way to the place it was
// taken from, and slides off by kPark. That place is read now, since another drag may have begun
// by the time the carton returns.
void SceneMenu5FavoritEggCakeStep1::dropMilk() {
    soundChoice = kSoundPour;
    ++counter;
    milk_->setTag(kUsedTag);
    milk_->setLocalZOrder(0);
    const eng::Vec2 home = drags().takenFrom();
    milk_->runAction(seq({
        eng::MoveTo::create(0.5, at(kMilkPourAt.x, kMilkPourAt.y)),
        eng::RotateBy::create(0.5, -kMilkTilt),
        call([this] { playSound(kSoundPour); }),
        eng::DelayTime::create(kPourSeconds),
        call([this] { stopTuang(); }),
        eng::Spawn::create({eng::RotateBy::create(0.5, kMilkTilt), eng::MoveTo::create(0.5, home)}),
        call([this] { bahanMasuk(); }),
        eng::MoveBy::create(kSlideSeconds, {kPark, 0.f}),
    }));
    bringToFront(milkStream_);
    // The front wall is raised again at the moment the stream shows, so the lower end of the
    // stream vanishes behind it. Scaling to 0 ends the stream while its frame loop goes on
    // running.
    milkStream_->runAction(seq({
        eng::DelayTime::create(kMilkStreamDelay),
        eng::Show::create(),
        call([this] { setOrderMangkok(); }),
        eng::DelayTime::create(kPourSeconds),
        eng::ScaleTo::create(0.0, 0.f),
    }));
}

// Sends the egg to the rim and counts it. Touches stay frozen until the contents have landed,
// because both eggs share one set of shell halves. If the second egg is dropped first, it still
// gets n = 0 and the contents of the first place; `counter` rises only with the second crack.
void SceneMenu5FavoritEggCakeStep1::dropEgg(int egg) {
    eng::Sprite* shell = eggs_[static_cast<std::size_t>(egg)];
    freeze();
    playSound(kSoundEgg);
    // Capped at 2 so that n stays within the two cracking points.
    eggsCracked = std::min(eggsCracked + 1, 2);
    // Whichever egg comes first is cracked at the first point; both eggs are one ingredient.
    const int n = eggsCracked - 1;
    if (eggsCracked == 2) ++counter;
    shell->setTag(kUsedTag);
    shell->runAction(seq({
        eng::MoveTo::create(kEggToRimSeconds,
                            eggTargets[static_cast<std::size_t>(n)] + eng::Vec2(0.f, kEggTargetDrop)),
        eng::Hide::create(),
        call([this, n] { ubahTelur(n); }),
        call([this] { setOrderMangkok(); }),
    }));
}

// Replaces the whole egg, hidden a moment before at this same point, by shell halves that open and
// fade while the contents fall into the bowl.
void SceneMenu5FavoritEggCakeStep1::ubahTelur(int n) {
    const std::size_t e = static_cast<std::size_t>(n);
    crackingEgg_->setPosition(eggTargets[e] + eng::Vec2(0.f, kEggTargetDrop));
    crackingEgg_->setVisible(true);
    crackingEgg_->setLocalZOrder(1);
    // The last two steps take no time and undo the turn and the shift, so the same halves can
    // serve the second egg. They finish 0.2 + 1.0 + 0.5 = 1.7 s after the crack; the next crack
    // comes at 2.0 s at the earliest, 1.5 s of freeze plus 0.5 s of travel.
    auto open = [](float turn, float spread) {
        return seq({
            eng::FadeIn::create(kShellFadeIn),
            eng::Show::create(),
            eng::Spawn::create(
                {eng::RotateTo::create(kShellOpen, turn), eng::MoveBy::create(kShellOpen, {spread, 0.f})}),
            eng::FadeOut::create(kShellFadeOut),
            eng::RotateTo::create(0.0, 0.f),
            eng::MoveBy::create(0.0, {-spread, 0.f}),
        });
    };
    // Each half is a back and a front picture that get the same movement, so they stay together.
    // The two halves turn and drift in opposite directions.
    for (eng::Sprite* half : shellHalves1_) half->runAction(open(kShellTurn, -kShellSpread));
    for (eng::Sprite* half : shellHalves2_) half->runAction(open(-kShellTurn, kShellSpread));

    eng::Sprite* contents = eggContents_[e];
    contents->setVisible(true);
    contents->setScale(kContentsStartScale);
    bringToFront(contents);
    // The contents grow from half to full size as they fall by 175, for the first egg from y 288
    // to 113. Touches are let through only after that.
    contents->runAction(seq({
        eng::DelayTime::create(kContentsDelay),
        eng::Spawn::create({eng::MoveBy::create(kContentsFall, {0.f, -kContentsDrop}),
                            eng::ScaleTo::create(kContentsFall, 1.f)}),
        call([this] { unfreeze(); }),
    }));
    stirredPieces.emplace_back(contents);
}

void SceneMenu5FavoritEggCakeStep1::puffSmoke() {
    const eng::Vec2 bowl = bowlBack_->getPosition();
    // The namespace has to be written out: inside the class the plain name finds this method, not
    // the helper in `kitchen`.
    kitchen::puffSmoke(this, {bowl.x - kSmokeLeftOfBowl, bowl.y});
}

// Shared by the baking powder in sub-step 1 and the salt in sub-step 2. The shaker turns over
// above the bowl at 0.7 s, hops twice on the spot, turns back and leaves by way of the place it
// was taken from.
void SceneMenu5FavoritEggCakeStep1::dropShaker(eng::Sprite* shaker) {
    soundChoice = kSoundShake;
    ++counter;
    const eng::Vec2 bowl = bowlBack_->getPosition();
    shaker->runAction(seq({
        eng::MoveTo::create(0.5, bowl + kShakeAboveBowl),
        eng::RotateBy::create(kTiltSeconds, -kShakerTilt),
        call([this] { playSound(kSoundShake); }),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTiltSeconds, kShakerTilt),
        call([this] { setOrderMangkok(); }),
        eng::MoveTo::create(0.5, drags().takenFrom()),
        eng::MoveBy::create(0.5, {kOffStage, 0.f}),
    }));
    puffSmoke();
}

void SceneMenu5FavoritEggCakeStep1::checkFirstIngredients() {
    // However many touches end meanwhile, the move on to sub-step 2 is started once.
    if (counter < 4 || firstIngredientsDone_) return;
    firstIngredientsDone_ = true;
    freeze();
    runAction(seq({eng::DelayTime::create(kFirstToSecondDelay), call([this] { step2Masuk(); })}));
}

// --- sub-step 2 drops

void SceneMenu5FavoritEggCakeStep1::dropBeef() {
    soundChoice = kSoundDrop;
    ++counter;
    const eng::Vec2 batter = batter1_->getPosition();
    // The plate is tilted from 0.7 s and shaken until 1.4 s; the fading beef and the appearing
    // pieces below are timed to fall within that shake. Going off by 1136 from above the batter at
    // x 270 takes it to 1406.
    beefPlate_->runAction(seq({
        eng::MoveTo::create(0.5, {batter.x, batter.y + kBeefAboveBatter}),
        eng::RotateBy::create(kTiltSeconds, -kShakerTilt),
        eng::JumpBy::create(kShakeSeconds, {0.f, 0.f}, kShakeHeight, kShakes),
        eng::RotateBy::create(kTiltSeconds, kShakerTilt),
        call([this] { bahanMasuk(); }),
        eng::MoveBy::create(kSlideSeconds, {kBeefPlateAway, 0.f}),
    }));
    beefOnPlate_->runAction(
        seq({eng::DelayTime::create(kBeefFadeDelay), eng::FadeOut::create(kBeefFadeSeconds)}));
    batter1_->runAction(
        seq({eng::DelayTime::create(kBeefFadeDelay), eng::ScaleTo::create(kBeefFadeSeconds, 0.5f)}));
    for (std::size_t i = 0; i < beefPieces_.size(); ++i) {
        eng::Sprite* piece = beefPieces_[i];
        // Raised while still hidden, so the piece shows above what is already in the bowl; the
        // front wall is then put back over it as each piece appears.
        bringToFront(piece);
        piece->runAction(seq({
            eng::DelayTime::create(kBeefPieceDelay + kBeefPieceStep * static_cast<double>(i)),
            call([this] { playSound(kSoundDrop); }),
            eng::Show::create(),
            call([this] { setOrderMangkok(); }),
        }));
        stirredPieces.emplace_back(piece);
    }
}

void SceneMenu5FavoritEggCakeStep1::dropCheese() {
    cheese_->setTag(kUsedTag);
    soundChoice = kSoundGrate;
    ++counter;
    bahanMasuk();
    cheesePlate_->runAction(eng::MoveBy::create(kSlideSeconds, {kCheesePlateAway, 0.f}));
    // Shrinking takes 4 * 0.25 = 1 s, exactly as long as the two shakes of 0.5 s each, so the
    // cheese is down to a quarter of its size when it drops behind the wall of the bowl.
    cheese_->runAction(seq({
        eng::MoveTo::create(0.5, at(kGrateAt.x, kGrateAt.y)),
        call([this] { playSound(kSoundGrate); }),
        eng::Spawn::create({
            eng::ScaleTo::create(4 * kGrateShakeSeconds, kGratedScale),
            eng::Repeat::create(seq({eng::MoveBy::create(kGrateShakeSeconds, {-kGrateShake, 0.f}),
                                     eng::MoveBy::create(kGrateShakeSeconds, {kGrateShake, 0.f})}),
                                2),
        }),
        eng::MoveBy::create(0.5, {0.f, -kGratedFall}),
        eng::Hide::create(),
    }));
    for (int i = 0; i < kCheesePieces; ++i) {
        // The crumbs start from three points in turn, so they do not all fall from one spot.
        const eng::Vec2 from = i % 3 == 0 ? kGrateAt : (i % 3 == 1 ? kGrateAlt1 : kGrateAlt2);
        const int r = GlobalVar::getRandom(-kCheeseSpread, kCheeseSpread);
        auto* piece = addPiece(cheese_, at(from.x, from.y), kGratedScale);
        const float fi = static_cast<float>(i);
        piece->runAction(seq({
            eng::Hide::create(),
            eng::DelayTime::create(kCheeseDelay),
            eng::Show::create(),
            eng::MoveBy::create(kCheeseFallStep * i,
                                {fi * static_cast<float>(r), kCheeseFallStepY * fi - kCheeseFall}),
            call([this] { setOrderMangkok(); }),
        }));
    }
}

// Frozen for the whole pour, 0.5 + 0.5 + 2.0 + 0.5 = 3.5 s. If the onion is the fourth ingredient,
// the mixer already slides in during that time.
void SceneMenu5FavoritEggCakeStep1::dropOnion() {
    ++counter;
    freeze();
    soundChoice = kSoundDrop;
    const eng::Vec2 bowl = bowlBack_->getPosition();
    onionBowl_->runAction(seq({
        eng::MoveTo::create(0.5, bowl + kShakeAboveBowl),
        eng::RotateBy::create(kOnionTiltSeconds, -kShakerTilt),
        eng::DelayTime::create(kOnionPour),
        eng::RotateBy::create(kOnionTiltSeconds, kShakerTilt),
        call([this] { unfreeze(); }),
        eng::MoveTo::create(0.5, drags().takenFrom()),
        eng::MoveBy::create(0.5, {kOffStage, 0.f}),
    }));
    for (std::size_t i = 0; i < onionPieces_.size(); ++i) {
        const double step = kOnionPieceStep * static_cast<double>(i);
        // The pieces are children of the small bowl, so they slide in its space and follow its
        // tilt. The copies made below belong to the scene and stay behind when the small bowl
        // leaves.
        onionPieces_[i]->runAction(seq({
            eng::DelayTime::create(kOnionPieceDelay + step),
            eng::MoveTo::create(kOnionPieceSlide, kOnionSlideTo),
            eng::Hide::create(),
        }));
        const int x = GlobalVar::getRandom(kOnionMinX, kOnionMaxX);
        const int y = GlobalVar::getRandom(kOnionMinY, kOnionMaxY);
        auto* piece = addPiece(onionPieces_[i], at(x, y), kOnionInBowlScale);
        piece->runAction(seq({
            eng::Hide::create(),
            eng::DelayTime::create(kOnionInBowlDelay + step),
            call([this] { playSound(kSoundDrop); }),
            eng::Show::create(),
            call([this] { setOrderMangkok(); }),
        }));
    }
}

// Setting `phase` to 3 at once keeps this from running twice and opens the mixer for touches. The
// mixer is raised first and the bowl's front after it, so its lower end stands inside the bowl.
void SceneMenu5FavoritEggCakeStep1::checkSecondIngredients() {
    if (counter < 4) return;
    phase = 3;
    bringToFront(mixer_);
    setOrderMangkok();
    GlobalVar::playEffect(kMenu5Step2Sound);
    mixer_->runAction(eng::MoveBy::create(kSlideSeconds, {0.f, -kMixerPark}));
}

// --- sub-step 3, mixing

void SceneMenu5FavoritEggCakeStep1::takeMixer() {
    // Runs at each new take, so the picture and the x position are set again every time.
    mixer_->initWithFile(kHandMixer);
    mixer_->setPositionX(kMixerX);
    // Only the first take starts both batters from size 0. Later takes must leave them alone, or
    // the batter would vanish until the next move.
    if (!batterShown_) {
        batterShown_ = true;
        batter1_->setTag(kUsedTag);
        for (eng::Sprite* batter : {batter1_, batter2_}) {
            batter->setVisible(true);
            batter->setScale(0.f);
        }
    }
}

// One step of mixing per finger move. Moves outside the two bands still count as stirring; they
// just leave the mixer where it is on that axis.
void SceneMenu5FavoritEggCakeStep1::mix(eng::Vec2 p) {
    if (loopSoundId == 0) loopSoundId = GlobalVar::playEffectLoop(kKocokTelurSound);
    // The band is given in design points, so the vertical offset is taken off the touch before
    // comparing. The mixer itself is placed from the unconverted p.y.
    const float y = p.y - static_cast<float>(verticalOffset);
    if (y > kMixBandMinY && y < kMixBandMaxY) mixer_->setPositionY(p.y + kMixerAboveTouch);
    if (p.x > kMixBandMinX && p.x < kMixBandMaxX) {
        mixer_->setPositionX(p.x);
        // Both branches come to (268 - x) * 0.4 degrees: at x 290 the tilt is -8.8, at x 218 it is
        // 20, and it passes through 0 at kMixerX without a jump.
        const float tilt = p.x > kMixerX ? (p.x - kMixerX) / 100.f * -kMixTiltPer100
                                         : (kMixerX - p.x) / 100.f * kMixTiltPer100;
        mixer_->setRotation(tilt);
    }
    --stirOpacity;
    for (auto& piece : stirredPieces) {
        piece->setOpacity(stirOpacity);
        // Small pieces reach 0 well before the large ones and are held there, as a negative scale
        // would show them mirrored. A cheese crumb of 0.25 is gone after 125 moves.
        piece->setScale(std::max(0.f, piece->getScale() - kMixGrow));
    }
    mixScale += kMixGrow;
    batter1_->setScale(mixScale);
    batter2_->setScale(mixScale);
    // batter1_ fades at the same pace as the pieces and uncovers batter2_, which keeps its opacity
    // and grows equally with it.
    batter1_->setOpacity(stirOpacity);
    // Checked after the decrement, so mixing ends on the move that brings the opacity from 10 to
    // 9, before it can count down past 0.
    if (stirOpacity <= kMixedOpacity) finishMixing();
}

// Ends the mixing, leaves batter2_ as the finished batter and sends the mixer back up in its first
// picture. The scene closes 1 s later, just as the mixer has left.
void SceneMenu5FavoritEggCakeStep1::finishMixing() {
    stopMixingSound();
    // Mixed: the rest of this touch mixes no more.
    drags().release();
    mixer_->setTag(kUsedTag);
    // The pieces are still faintly visible at an opacity of 9, so they and batter1_ are hidden
    // outright.
    for (auto& piece : stirredPieces) piece->setVisible(false);
    batter1_->setVisible(false);
    GlobalVar::playEffect(kFeedbackGoodJobSound);
    mixer_->initWithFile(kMixer);
    mixer_->setPosition(at(kMixerAt.x, kMixerAt.y));
    mixer_->runAction(eng::MoveBy::create(kSlideSeconds, {0.f, kMixerPark}));
    nextScene = kToNextStep;
    runAction(seq({eng::DelayTime::create(kClosingDelay), call([this] { playClosing(); })}));
}
