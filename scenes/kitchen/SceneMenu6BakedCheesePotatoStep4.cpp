/*
 * Runs a four-phase cooking step in which the player sprays a tray, sets skins on it, fills them
 * and tops them with pinches. Sprites are built at their working positions, parked to the right
 * before the scene opens, and slid in when their phase begins. The number in `phase` decides which
 * draggables respond, and the drop handlers count successes in `placed_`, which the last three
 * phases share. The fourth success of a phase resets that count and clears the used props away. It
 * then starts the next phase or, after the pinches, closes the scene.
 */
#include "scenes/kitchen/SceneMenu6BakedCheesePotatoStep4.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu6BakedCheesePotatoStep4);

using namespace kitchen;

namespace {
#define PIC "gfx/SceneMenu6BakedCheesePotatoStep4/"
const char* const kBackground = "gfx/BG.jpg";
const char* const kTrayBack = PIC "LoyangBelakang.png";
const char* const kSprayFilm = PIC "SprayLoyang.png";
const char* const kSkinHolder = PIC "AlasKentang.png";
const char* const kBowlBack = PIC "MangkokAdonanBelakang.png";
const char* const kBowlMixture = PIC "MangkokAdonan.png";
const char* const kBowlFront = PIC "MangkokAdonanDepan.png";
const char* const kSpoon = PIC "Sendok.png";
const char* const kSpoonful = PIC "SendokIsi.png";
const char* const kSprayShadow = "gfx/SprayBayangan.png";
const char* const kSprayCan = "gfx/Spray.png";
const char* const kSprayParticle = "gfx/SceneMenu1BaconEggMuffinStep2/SprayLoyang.png";
const char* const kOreganoPlate = PIC "OreganoPiring.png";
const char* const kSkin = PIC "KentangBelakang.png";
const char* const kFilling = PIC "AdonanKentang.png";
const char* const kSkinFront = PIC "KentangDepan.png";
const char* const kPinch = PIC "Oregano.png";
const char* const kTrayFront = PIC "LoyangDepan.png";
#undef PIC

const char* const kEnterSound = "sfx/bahan_masuk";
const char* const kStep7Voice = "sfx/menu6_step7";
const char* const kStep8Voice = "sfx/menu6_step8";
const char* const kStep9Voice = "sfx/menu6_step9";
const char* const kStep10Voice = "sfx/menu6_step10";
const char* const kFallSound = "sfx/jatuh";
const char* const kPindahSound = "sfx/pindah";
const char* const kSprayLoop = "sfx/spread";

constexpr int kRecipe = 6;

constexpr eng::Vec2 kTrayBackAt{327, 227};
constexpr eng::Vec2 kSprayFilmAt{329, 247};
constexpr eng::Vec2 kSkinHolderAt{903, 207};
constexpr eng::Vec2 kBowlBackAt{932, 279};
constexpr eng::Vec2 kBowlMixtureAt{932, 260};
constexpr eng::Vec2 kBowlFrontAt{932, 220};
constexpr eng::Vec2 kSpoonHome{953, 400};
constexpr eng::Vec2 kSpoonfulAt{888, 368};
constexpr eng::Vec2 kSprayShadowAt{949, 125};
constexpr eng::Vec2 kSprayHome{950, 263};
constexpr eng::Vec2 kNozzleAt{65, 325};  // in the can's own coordinates
constexpr eng::Vec2 kOreganoPlateAt{908, 186};
constexpr eng::Vec2 kSkinAt[4] = {{817, 366}, {1029, 366}, {817, 191}, {1029, 191}};
constexpr int kSkinZ[4] = {0, 1, 2, 3};
constexpr int kFrontZ[4] = {1, 1, 2, 2};
// Skin k belongs to slot k, and its filling, front and pinch are placed from the same slot. Slot 0
// at (216, 300) gives the skin (216, 328), the filling (224, 346) and the pinch (224, 379), before
// any shift that `at()` makes.
constexpr eng::Vec2 kTraySlots[4] = {{216, 300}, {428, 300}, {216, 175}, {428, 175}};
constexpr eng::Vec2 kFillingFromSlot{8, 46};
constexpr float kFillingScale = 0.95f;
constexpr eng::Vec2 kPinchAt[4] = {{889, 188}, {900, 213}, {932, 188}, {906, 168}};
constexpr eng::Vec2 kTrayFrontAt{329, 100};
constexpr int kTrayFrontZ = 4, kHeldZ = 4;

constexpr float kSprayTilt = -15.f;
// The film is finished on the first level above this, so the 250th counted move ends the spraying.
// The level therefore stops at 250 and cannot wrap its 8-bit counter.
constexpr std::uint8_t kSprayed = 249;

// A prop is parked by adding one of these to its x and enters by sliding the same distance back,
// so both moves must use the same constant. The skin holder goes from 903 to 1753 and returns by
// -850; the bowl goes from 932 to 1632 and returns by -700.
constexpr float kFarParked = 850.f, kNearParked = 700.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleDelay = 1.0;
constexpr double kGlide = 0.5;
// The wait before the skins covers the can's one-second exit plus one more second. The wait before
// the filling equals the holder's exit, so the bowl starts in as the holder is gone.
constexpr double kBeforeSkins = 2.0, kBeforeFilling = 1.0;
constexpr eng::Vec2 kSkinAboveSlot{0, 28};
// A spoonful: over the skin, a short pause, then home.
constexpr eng::Vec2 kSpoonOverSkin{100, 75};
constexpr double kSpoonPause = 0.2;
constexpr double kSpoonfulEmpties = 0.5, kSpoonfulRefills = 0.7, kFillingShows = 0.5;
constexpr eng::Vec2 kPinchOverSlot{8, 79};

constexpr int kSlots = 4;
}  // namespace

std::string SceneMenu6BakedCheesePotatoStep4::backgroundPicture() const {
    return kBackground;
}

void SceneMenu6BakedCheesePotatoStep4::buildScene() {
    soundsPlayedHere({kEnterSound, kStep7Voice, kStep8Voice, kStep9Voice, kStep10Voice, kFallSound,
                      kPindahSound, kSprayLoop});
    for (std::size_t k = 0; k < traySlots_.size(); ++k) traySlots_[k] = at(kTraySlots[k].x, kTraySlots[k].y);
    trayBack_ = addSprite(kTrayBack, at(kTrayBackAt.x, kTrayBackAt.y));
    sprayFilm_ = addSprite(kSprayFilm, at(kSprayFilmAt.x, kSprayFilmAt.y));
    sprayFilm_->setOpacity(0);
    skinHolder_ = addSprite(kSkinHolder, at(kSkinHolderAt.x, kSkinHolderAt.y));
    bowl_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    // The mixture and the bowl's front become children of the bowl's back, so sliding `bowl_`
    // alone moves all three.
    for (auto [picture, p] : {std::pair{kBowlMixture, kBowlMixtureAt}, std::pair{kBowlFront, kBowlFrontAt}}) {
        auto* child = eng::Sprite::create(picture);
        child->setPosition(at(p.x, p.y));
        CustomVar::addChildToParent(bowl_, child);
    }
    spoon_ = addSprite(kSpoon, at(kSpoonHome.x, kSpoonHome.y));
    spoonful_ = hold(eng::Sprite::create(kSpoonful));
    spoonful_->setPosition(at(kSpoonfulAt.x, kSpoonfulAt.y));
    CustomVar::addChildToParent(spoon_, spoonful_);
    sprayShadow_ = addSprite(kSprayShadow, at(kSprayShadowAt.x, kSprayShadowAt.y));
    sprayShadow_->setVisible(false);
    sprayCan_ = addSprite(kSprayCan, at(kSprayHome.x, kSprayHome.y));
    sprayParticles_ = kitchen::addSprayMist(sprayCan_, kSprayParticle, kNozzleAt);
    oreganoPlate_ = addSprite(kOreganoPlate, at(kOreganoPlateAt.x, kOreganoPlateAt.y));
    for (std::size_t k = 0; k < skins_.size(); ++k) {
        skins_[k] = addSprite(kSkin, at(kSkinAt[k].x, kSkinAt[k].y), kSkinZ[k]);
        // Fillings and fronts stand at their tray slots from the start and stay hidden. They take
        // no part in the parking and are simply shown when their moment comes.
        fillings_[k] = addSprite(kFilling, traySlots_[k] + kFillingFromSlot, kFrontZ[k]);
        fillings_[k]->setScale(kFillingScale);
        fillings_[k]->setVisible(false);
        fronts_[k] = addSprite(kSkinFront, traySlots_[k], kFrontZ[k]);
        fronts_[k]->setVisible(false);
        pinches_[k] = addSprite(kPinch, at(kPinchAt[k].x, kPinchAt[k].y));
    }
    addSprite(kTrayFront, at(kTrayFrontAt.x, kTrayFrontAt.y), kTrayFrontZ);
    // This comes last because the definitions copy the sprite pointers as they are made. Any
    // sprite used there must already exist.
    declareDraggables();
}

void SceneMenu6BakedCheesePotatoStep4::openScene() {
    // Shifts only x, so the later slide restores the exact position set in `buildScene`.
    auto park = [](eng::Node* n, float dx) { n->setPositionX(n->getPositionX() + dx); };
    park(skinHolder_, kFarParked);
    park(oreganoPlate_, kFarParked);
    for (std::size_t k = 0; k < skins_.size(); ++k) {
        park(skins_[k], kFarParked);
        park(pinches_[k], kFarParked);
    }
    for (eng::Node* n : std::initializer_list<eng::Node*>{sprayCan_, sprayShadow_, spoon_, bowl_})
        park(n, kNearParked);
    // Only the can and its shadow enter now. The other parked props wait for the `step2Masuk`,
    // `step3Masuk` or `step4Masuk` call that brings them in.
    sprayCan_->runAction(slideBy(-kNearParked, kSlideSeconds));
    sprayShadow_->runAction(slideBy(-kNearParked, kSlideSeconds));
}

void SceneMenu6BakedCheesePotatoStep4::afterOpening() {
    StepScene::afterOpening();
    phase = 1;
    runAction(seq({call([this] { bahanMasuk(); }), delay(kSubtitleDelay), call([this] { subtitle(); })}));
}

// A looped sound does not end by itself, so it is stopped here even if the scene is left in
// mid-spray. The recipe number is recorded only when `dropPinch` has chosen the next step, not on
// another way out.
void SceneMenu6BakedCheesePotatoStep4::beforeClosing() {
    stopSpraying();
    if (nextScene == kToNextStep) CustomVar::callerScene = kRecipe;
}

void SceneMenu6BakedCheesePotatoStep4::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu6BakedCheesePotatoStep4::subtitle() {
    GlobalVar::playEffect(kStep7Voice);
}
void SceneMenu6BakedCheesePotatoStep4::sJatuh() {
    GlobalVar::playEffect(kFallSound);
}
void SceneMenu6BakedCheesePotatoStep4::sPindah() {
    GlobalVar::playEffect(kPindahSound);
}

void SceneMenu6BakedCheesePotatoStep4::step2Masuk() {
    phase = 2;
    bahanMasuk();
    GlobalVar::playEffect(kStep8Voice);
    skinHolder_->runAction(slideBy(-kFarParked, kSlideSeconds));
    for (eng::Sprite* skin : skins_) skin->runAction(slideBy(-kFarParked, kSlideSeconds));
}

void SceneMenu6BakedCheesePotatoStep4::step3Masuk() {
    phase = 3;
    bahanMasuk();
    GlobalVar::playEffect(kStep9Voice);
    bowl_->runAction(slideBy(-kNearParked, kSlideSeconds));
    spoon_->runAction(slideBy(-kNearParked, kSlideSeconds));
    // The last skin needs 0.5 s to glide into place and this runs 1 s after its drop, so the
    // fronts appear over skins that have already settled.
    for (eng::Sprite* front : fronts_) front->setVisible(true);
}

void SceneMenu6BakedCheesePotatoStep4::step4Masuk() {
    phase = 4;
    bahanMasuk();
    GlobalVar::playEffect(kStep10Voice);
    oreganoPlate_->runAction(slideBy(-kFarParked, kSlideSeconds));
    for (eng::Sprite* pinch : pinches_) pinch->runAction(slideBy(-kFarParked, kSlideSeconds));
}

// --- what the player drags

void SceneMenu6BakedCheesePotatoStep4::declareDraggables() {
    // The returned test holds `this` and the number by value, so it stays valid after this
    // function ends, and it reads `phase` afresh at each call.
    const auto inPhase = [this](int n) { return [this, n] { return phase == n; }; };
    // Everything taken is held above the tray's front edge.
    const auto held = [&inPhase](std::string name, eng::Sprite* node, int phase) {
        drag::DraggableDef def;
        def.name = std::move(name);
        def.node = node;
        def.liftZ = kHeldZ;
        def.takesTouches = inPhase(phase);
        return def;
    };

    // The can sprays while its nozzle is over the tray; lifting the finger stops the spray.
    drag::DraggableDef can =
        sprayCan(sprayCan_, sprayShadow_, trayBack_, kSprayTilt, kHeldZ, at(kSprayHome.x, kSprayHome.y));
    can.takesTouches = inPhase(1);
    can.onMove = [this](eng::Vec2 p) { spray(p); };
    can.onLetGo = [this](eng::Vec2) { stopSpraying(); };
    drags().add(can);

    // Each skin has its own slot, wherever on the tray it is let go; a missed one goes back to its
    // place in the holder.
    for (std::size_t k = 0; k < skins_.size(); ++k) {
        drag::DraggableDef skin = held("skin " + std::to_string(k + 1), skins_[k], 2);
        skin.usedOnDrop = true;
        skin.targets = {drag::onto(trayBack_, [this, k] { dropSkin(k); })};
        // Being held raised the skin to `kHeldZ`, so a miss must also restore its own depth in the
        // holder.
        skin.onMiss = [this, k] { skins_[k]->setLocalZOrder(kSkinZ[k]); };
        drags().add(skin);
    }

    // The spoon fills a skin not filled yet and comes home; a miss glides home.
    drag::DraggableDef spoon = held("spoon", spoon_, 3);
    // The one spoon serves all four skins, so it must stay available after a drop. What gets used
    // up is the filling, which `dropSpoon` marks.
    spoon.pick.whileUnused = false;
    spoon.targets = skinTargets(fillings_, [this](std::size_t k) { dropSpoon(k); });
    spoon.miss = drag::Miss::returnHome(kGlide);
    spoon.home = [this] { return at(kSpoonHome.x, kSpoonHome.y); };
    drags().add(spoon);

    // A pinch tops a skin not topped yet; a miss glides back to the plate.
    for (std::size_t n = 0; n < pinches_.size(); ++n) {
        drag::DraggableDef pinch = held("oregano " + std::to_string(n + 1), pinches_[n], 4);
        pinch.usedOnDrop = true;
        // The fronts carry the used mark here because the fillings were all marked in phase 3 and
        // would refuse every pinch.
        pinch.targets = skinTargets(fronts_, [this, n](std::size_t k) { dropPinch(n, k); });
        pinch.miss = drag::Miss::returnHome(kGlide);
        // The plate's position is read when asked for, not when declared, because the plate is
        // moved by parking and sliding after this point.
        pinch.home = [this] { return oreganoPlate_->getPosition(); };
        drags().add(pinch);
    }
}

std::vector<drag::DropTarget> SceneMenu6BakedCheesePotatoStep4::skinTargets(
    const std::array<eng::Sprite*, 4>& part, std::function<void(std::size_t)> onDrop) const {
    std::vector<drag::DropTarget> targets;
    // The test runs before the decrement, so the body sees 3, 2, 1, 0 and the unsigned index is
    // never used after passing zero.
    for (std::size_t k = skins_.size(); k-- > 0;) {
        // The sprite pointer is copied into the test, so the target does not depend on the `part`
        // reference once this returns.
        eng::Sprite* done = part[k];
        targets.push_back(drag::onto(
            skins_[k], [onDrop, k] { onDrop(k); }, [done] { return !isUsed(done); }));
    }
    return targets;
}

// --- phase 1, spraying

void SceneMenu6BakedCheesePotatoStep4::stopSpraying() {
    // Emission is cut before the early return, so the mist stops even when no loop is recorded.
    // Calling this twice is harmless, as the id is cleared after the first stop.
    sprayParticles_->setEmissionRate(0);
    if (loopSoundId == 0) return;
    eng::audio()->stopEffect(loopSoundId);
    loopSoundId = 0;
}

void SceneMenu6BakedCheesePotatoStep4::spray(eng::Vec2 p) {
    if (isPopupOpen()) {
        // The popup has silenced every effect, the spray's loop included: it starts anew later.
        loopSoundId = 0;
        sprayParticles_->setEmissionRate(0);
        return;
    }
    sprayCan_->setPosition(p);
    // Away from the tray the can still follows the finger, but the level stands still.
    if (!kitchen::nozzleOver(sprayCan_, p, trayBack_)) return;
    if (loopSoundId == 0) loopSoundId = GlobalVar::playEffectLoop(kSprayLoop);
    kitchen::sprayMist(sprayParticles_);
    // The level grows by one per move over the tray, not by time, and serves directly as the
    // film's opacity. It is kept when the finger lifts, so several touches add up.
    ++sprayLevel_;
    sprayFilm_->setOpacity(sprayLevel_);
    if (sprayLevel_ <= kSprayed) return;

    sprayFilm_->setOpacity(255);
    stopSpraying();
    // Greased: the rest of this touch sprays no more.
    drags().release();
    // `phase` stays 1 for two more seconds, so the phase test alone would still let the departing
    // can be taken.
    sprayCan_->setTag(kUsedTag);
    sprayCan_->runAction(slideBy(-kFarParked, kSlideSeconds));
    runAction(seq({delay(kBeforeSkins), call([this] { step2Masuk(); })}));
}

// --- phases 2 to 4

void SceneMenu6BakedCheesePotatoStep4::dropSkin(std::size_t k) {
    eng::Sprite* skin = skins_[k];
    ++placed_;
    // One below the depth of this slot's filling and front, so that both are drawn over the skin's
    // back: 0 for slots 0 and 1, and 1 for slots 2 and 3.
    skin->setLocalZOrder(kFrontZ[k] - 1);
    // Each skin has its own slot, wherever on the tray it is let go.
    skin->runAction(
        seq({eng::MoveTo::create(kGlide, traySlots_[k] + kSkinAboveSlot), call([this] { sPindah(); })}));
    if (placed_ < kSlots) return;
    // Phase 3 counts its spoonfuls in the same variable, so it must start from zero.
    placed_ = 0;
    bahanMasuk();
    skinHolder_->runAction(slideBy(kFarParked, kSlideSeconds));
    runAction(seq({delay(kBeforeFilling), call([this] { step3Masuk(); })}));
}

void SceneMenu6BakedCheesePotatoStep4::dropSpoon(std::size_t i) {
    const eng::Vec2 home = at(kSpoonHome.x, kSpoonHome.y);
    ++placed_;
    std::vector<eng::Action*> steps{
        eng::MoveTo::create(kGlide, skins_[i]->getPosition() + kSpoonOverSkin),
        delay(kSpoonPause),
        call([this] { sJatuh(); }),
        eng::MoveTo::create(kGlide, home),
    };
    if (placed_ == kSlots) {
        // The last spoonful: spoon and bowl leave once the spoon is home.
        placed_ = 0;
        steps.push_back(call([this] { bahanMasuk(); }));
        steps.push_back(slideBy(kNearParked, kSlideSeconds));
        // Runs as the last step of the spoon's sequence, 2.2 s after the drop: 1.2 s for the trip
        // and 1 s for the exit. Phase 4 thus cannot begin while the spoon is still moving.
        steps.push_back(call([this] { step4Masuk(); }));
        // The bowl waits out the same trip, 2 * 0.5 + 0.2 = 1.2 s, so it leaves together with the
        // spoon.
        bowl_->runAction(seq({delay(2 * kGlide + kSpoonPause), slideBy(kNearParked, kSlideSeconds)}));
    }
    spoon_->runAction(eng::Sequence::create(steps));
    spoonful_->runAction(
        seq({delay(kSpoonfulEmpties), eng::Hide::create(), delay(kSpoonfulRefills), eng::Show::create()}));
    // Marked at once, although the filling shows only after 0.5 s, so another drop cannot choose
    // this skin in between.
    fillings_[i]->setTag(kUsedTag);
    fillings_[i]->runAction(seq({delay(kFillingShows), eng::Show::create()}));
}

void SceneMenu6BakedCheesePotatoStep4::dropPinch(std::size_t n, std::size_t k) {
    ++placed_;
    fronts_[k]->setTag(kUsedTag);
    pinches_[n]->runAction(
        seq({eng::MoveTo::create(kGlide, traySlots_[k] + kPinchOverSlot), call([this] { sPindah(); })}));
    if (placed_ < kSlots) return;
    // Set before `playClosing` runs, because `beforeClosing` reads it to decide whether to record
    // the recipe.
    nextScene = kToNextStep;
    placed_ = 0;
    bahanMasuk();
    // The scene closes only after the plate's one-second exit, which leaves the last pinch its 0.5
    // s to land.
    oreganoPlate_->runAction(seq({slideBy(kNearParked, kSlideSeconds), call([this] { playClosing(); })}));
}
