/*
 * Runs a four-stage tray-filling scene in which `phase` decides what can be dragged and each
 * finished stage starts the next. buildScene puts the sprites where they will be used, apart from
 * the two tools, and declares the drags; openScene then parks them to the side, and the stepNMasuk
 * methods slide them in. A drop starts timed sequences on several sprites at once: the carried
 * thing and the hidden sprite already waiting in the slot, which is shown rather than moved there.
 * Those sequences are not linked, so their delays have to add up to the same moments. Cups and
 * mushrooms finish through used marks, tongs and spoon through `portions`.
 */
#include "scenes/kitchen/SceneMenu7PastaCupStep3.h"

#include <initializer_list>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/CupStacks.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu7PastaCupStep3);

using namespace kitchen;

namespace {
#define PIC "gfx/SceneMenu7PastaCupStep3/"
const char* const kBackground = "gfx/BG.jpg";
const char* const kSlotPurpleBack = PIC "PaperCupLoyangUnguBelakang.png";
const char* const kSlotBlueBack = PIC "PaperCupLoyangBiruBelakang.png";
const char* const kSlotPurpleFront = PIC "PaperCupLoyangUnguDepan.png";
const char* const kSlotBlueFront = PIC "PaperCupLoyangBiruDepan.png";
const char* const kSlotPasta = PIC "PastaLoyang.png";
const char* const kMushroom = PIC "Jamur.png";
const char* const kSlotSauce = PIC "AdonanLoyang.png";
const char* const kPlateBack = PIC "PastaBelakang.png";
const char* const kPortion = PIC "Pasta.png";
const char* const kPlateFront = PIC "PastaDepan.png";
const char* const kTongsBack = PIC "PastaPencepitBelakang.png";
const char* const kTongsLoad = PIC "PastaPencepitIsi.png";
const char* const kTongsFront = PIC "PastaPencepitDepan.png";
const char* const kMushroomBase = PIC "JamurWadah.png";
const char* const kMushroomBack = PIC "JamurBelakang.png";
const char* const kMushroomFront = PIC "JamurDepan.png";
const char* const kSauceBack = PIC "AdonanBelakang.png";
const char* const kSauceInBowl = "gfx/SceneMenu7PastaCupStep2/Adonan1.png";
const char* const kSauceFront = PIC "AdonanDepan.png";
const char* const kSpoon = PIC "Sendok.png";
const char* const kSpoonful = PIC "SendokAdonan.png";
const char* const kStackFolder = PIC;  // the cup stacks' pictures
#undef PIC

// The voices of the cups, the pasta and the mushrooms; `voice` 1..3.
const char* const kVoices[] = {"sfx/menu1_step4", "sfx/menu7_step3", "sfx/menu7_step4"};
const char* const kFallSound = "sfx/jatuh";
const char* const kEnterSound = "sfx/bahan_masuk";

constexpr int kRecipe = 7;

using Slot = SceneMenu7PastaCupStep3::Slot;
// Back to front: the cup's rear wall, its three fillings, then the front wall that covers them.
// The member pointers tell addTray which field of Slot each sprite belongs in. The cup walls name
// a picture for each tray colour, while the fillings name a single one.
const std::array<kitchen::HoleLayer<Slot>, 5> kSlotLayers{{
    {&Slot::cupBack, kSlotPurpleBack, kSlotBlueBack},
    {&Slot::pasta, kSlotPasta, nullptr, {0, -20}},
    {&Slot::mushroom, kMushroom, nullptr, {0, -7}},
    {&Slot::sauce, kSlotSauce, nullptr, {0, -7}},
    {&Slot::cupFront, kSlotPurpleFront, kSlotBlueFront, {0, -36}},
}};
const kitchen::CupStacksDef kStacks{.folder = kStackFolder, .places = SceneMenu7PastaCupStep3::kStackPlaces};
constexpr eng::Vec2 kPlateBackAt{911, 228};
constexpr eng::Vec2 kPortionAt[SceneMenu7PastaCupStep3::kSlots] = {
    {947, 204}, {911, 203}, {967, 186}, {831, 185}};
constexpr eng::Vec2 kPlateFrontAt{912, 191};
// Where the tongs stand while their load and front are attached to them.
constexpr eng::Vec2 kTongsBuiltAt{530, 420};
constexpr eng::Vec2 kTongsLoadAt{447, 353};
constexpr eng::Vec2 kTongsFrontAt{578, 487};
constexpr eng::Vec2 kTongsBesidePlate{100, 150};
constexpr eng::Vec2 kMushroomBaseAt{899, 157};
constexpr eng::Vec2 kMushroomBackAt{897, 229};
constexpr eng::Vec2 kMushroomAt[SceneMenu7PastaCupStep3::kSlots] = {
    {947, 154}, {911, 203}, {967, 186}, {831, 185}};
constexpr eng::Vec2 kMushroomFrontAt{897, 181};
constexpr eng::Vec2 kSauceBackAt{909, 218};
constexpr eng::Vec2 kSauceInBowlAt{909, 200};
constexpr float kSauceInBowlScale = 0.85f;
constexpr eng::Vec2 kSauceFrontAt{909, 183};
// Where the spoon stands while its spoonful is attached to it.
constexpr eng::Vec2 kSpoonBuiltAt{920, 400};
constexpr eng::Vec2 kSpoonfulAt{870, 384};
constexpr eng::Vec2 kSpoonBesideSauce{50, 50};

// Distance between a sprite's working place and its parking place. The tray waits to the left, at
// 323 - 850 = -527, and the rest to the right, so the plate's back waits at 911 + 850 = 1761.
constexpr float kPark = 850.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kStep1After = 0.5, kSubtitleAfter = 0.5;

// Cups.
constexpr float kAboveSlot = 100.f;
constexpr float kCupTilt = 20.f;
constexpr eng::Vec2 kCupDrops{0, -75};
constexpr double kBetweenSteps = 1.0;

// Tongs.
constexpr eng::Vec2 kTongsOverSlot{100, 150};
constexpr float kTongsDip = 100.f;
constexpr double kToolMove = 0.5, kTongsPause = 0.2;
// Measured from the drop and tied to the tongs' own moves: 0.5 across, 0.5 down, 0.2 pause, 0.5 up
// and 0.5 home. The pasta changes hands at 1.1, inside the pause that lasts from 1.0 to 1.2, and
// 2.2 is when the tongs are back. Changing kToolMove or kTongsPause means working these out again.
constexpr double kPastaMovesAfter = 1.1, kPortionGoesAfter = 2.2, kPlateLeavesAfter = 2.2;

// Mushrooms.
constexpr eng::Vec2 kMushroomDrops{0, -75};
constexpr double kSlotMushroomShows = 1.0;

// Spoon.
constexpr eng::Vec2 kSpoonOverSlot{150, 100};
constexpr float kSpoonTilt = 5.f;
constexpr double kSpoonPause = 0.5;
constexpr double kSpoonfulSlidesAfter = 1.0, kSpoonfulBackAfter = 0.5;
constexpr eng::Vec2 kSpoonfulSlides{-50, -50};
constexpr double kSlotSauceShows = 1.5;
constexpr double kSauceLeavesAfter = 2.5, kBeforeOven = 3.5;

void shift(std::initializer_list<eng::Node*> nodes, float dx) {
    for (eng::Node* n : nodes) n->setPositionX(n->getPositionX() + dx);
}
}  // namespace

std::string SceneMenu7PastaCupStep3::backgroundPicture() const {
    return kBackground;
}

void SceneMenu7PastaCupStep3::buildScene() {
    soundsPlayedHere({kFallSound, kEnterSound});
    soundsPlayedHere(kVoices);
    const kitchen::PutSprite put = [this](const std::string& picture, eng::Vec2 p) {
        return addSprite(picture, p);
    };
    // addTray fills slots_ through kSlotLayers. slotAt_ keeps the hole positions that cups, tongs
    // and spoon aim for, while the mushrooms aim for the slot's own mushroom sprite.
    tray_ = kitchen::addTray(put, verticalOffset, kTray, slots_, kSlotLayers);
    slotAt_ = tray_.holeAt;
    kitchen::addCupStacks(put, verticalOffset, kStacks, cups_, stacks_);

    plateBack_ = addSprite(kPlateBack, at(kPlateBackAt.x, kPlateBackAt.y));
    for (std::size_t k = 0; k < platePortions_.size(); ++k)
        platePortions_[k] = addSprite(kPortion, at(kPortionAt[k].x, kPortionAt[k].y));
    plateFront_ = addSprite(kPlateFront, at(kPlateFrontAt.x, kPlateFrontAt.y));
    tongs_ = addSprite(kTongsBack, at(kTongsBuiltAt.x, kTongsBuiltAt.y));
    tongsLoad_ = hold(eng::Sprite::create(kTongsLoad));
    tongsLoad_->setPosition(at(kTongsLoadAt.x, kTongsLoadAt.y));
    CustomVar::addChildToParent(tongs_, tongsLoad_);
    tongsFront_ = hold(eng::Sprite::create(kTongsFront));
    tongsFront_->setPosition(at(kTongsFrontAt.x, kTongsFrontAt.y));
    CustomVar::addChildToParent(tongs_, tongsFront_);

    mushroomBase_ = addSprite(kMushroomBase, at(kMushroomBaseAt.x, kMushroomBaseAt.y));
    mushroomBack_ = addSprite(kMushroomBack, at(kMushroomBackAt.x, kMushroomBackAt.y));
    for (std::size_t k = 0; k < mushrooms_.size(); ++k)
        mushrooms_[k] = addSprite(kMushroom, at(kMushroomAt[k].x, kMushroomAt[k].y));
    mushroomFront_ = addSprite(kMushroomFront, at(kMushroomFrontAt.x, kMushroomFrontAt.y));

    sauceBack_ = addSprite(kSauceBack, at(kSauceBackAt.x, kSauceBackAt.y));
    sauceInBowl_ = addSprite(kSauceInBowl, at(kSauceInBowlAt.x, kSauceInBowlAt.y));
    sauceInBowl_->setScale(kSauceInBowlScale);
    sauceFront_ = addSprite(kSauceFront, at(kSauceFrontAt.x, kSauceFrontAt.y));
    spoon_ = addSprite(kSpoon, at(kSpoonBuiltAt.x, kSpoonBuiltAt.y));
    // The spoonful rides on the spoon.
    spoonful_ = hold(eng::Sprite::create(kSpoonful));
    spoonful_->setPosition(at(kSpoonfulAt.x, kSpoonfulAt.y));
    CustomVar::addChildToParent(spoon_, spoonful_);
    declareDraggables();
}

void SceneMenu7PastaCupStep3::openScene() {
    // The spoon and the tongs are not listed because they are placed below relative to the sauce
    // and the plate, after those have moved, and so end up parked too. The tongs get x = 911 + 850
    // + 100 = 1861 and arrive at 1011 when step2Masuk slides them in.
    shift({sauceBack_, sauceInBowl_, sauceFront_, mushroomBase_, mushroomBack_, mushroomFront_, plateBack_,
           plateFront_, stacks_[0].back, stacks_[1].back, stacks_[0].shadow, stacks_[1].shadow},
          kPark);
    for (std::size_t k = 0; k < cups_.size(); ++k) shift({cups_[k], mushrooms_[k], platePortions_[k]}, kPark);
    spoon_->setPosition(sauceInBowl_->getPosition() + kSpoonBesideSauce);
    tongs_->setPosition(plateBack_->getPosition() + kTongsBesidePlate);
    shift({tray_.back, tray_.frontUpper, tray_.frontLower}, -kPark);
    slideAll(tray_.nodes(), kPark);
}

void SceneMenu7PastaCupStep3::afterOpening() {
    StepScene::afterOpening();
    voice = 1;
    // The first entrance sound is played at once, the cups follow at 0.5 seconds and the voice at
    // 1.0. Until step1Masuk runs, phase is still 0 and no drag accepts a touch.
    runAction(seq({
        call([this] { bahanMasuk(); }),
        delay(kStep1After),
        call([this] { step1Masuk(); }),
        delay(kSubtitleAfter),
        call([this] { subtitle(); }),
    }));
}

void SceneMenu7PastaCupStep3::beforeClosing() {
    if (nextScene == kToNextStep) CustomVar::callerScene = kRecipe;
}

// --- sounds

void SceneMenu7PastaCupStep3::subtitle() {
    // voice counts from 1 while the array counts from 0; the initial 0 and values outside 1 to 3
    // play nothing.
    if (voice >= 1 && voice <= 3) GlobalVar::playEffect(kVoices[voice - 1]);
}
void SceneMenu7PastaCupStep3::soundEffect() {
    GlobalVar::playEffect(kFallSound);
}
void SceneMenu7PastaCupStep3::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}

// --- sub-steps

void SceneMenu7PastaCupStep3::step1Masuk() {
    phase = 1;
    bahanMasuk();
    slideAll(cupsAndStacks(cups_, stacks_), -kPark);
}

void SceneMenu7PastaCupStep3::step2Masuk() {
    phase = 2;
    bahanMasuk();
    voice = 2;
    subtitle();
    std::vector<eng::Node*> comers{plateBack_, plateFront_, tongs_};
    comers.insert(comers.end(), platePortions_.begin(), platePortions_.end());
    slideAll(comers, -kPark);
}

void SceneMenu7PastaCupStep3::step3Masuk() {
    portions = 0;
    phase = 3;
    voice = 3;
    subtitle();
    bahanMasuk();
    std::vector<eng::Node*> comers{mushroomBack_, mushroomFront_, mushroomBase_};
    comers.insert(comers.end(), mushrooms_.begin(), mushrooms_.end());
    slideAll(comers, -kPark);
}

void SceneMenu7PastaCupStep3::step4Masuk() {
    phase = 4;
    portions = 0;
    bahanMasuk();
    slideAll({sauceBack_, sauceFront_, sauceInBowl_, spoon_}, -kPark);
}

// --- what can be dragged

void SceneMenu7PastaCupStep3::declareDraggables() {
    declareCups(drags(), {.cups = cups_,
                          .stacks = stacks_,
                          .tray = tray_.back,
                          .takesTouches = [this] { return phase == 1; },
                          .onDrop = [this](int k) { dropCup(k); },
                          .afterRelease = [this] { afterCup(); }});
    // The tongs and the spoon fill the slots in order, wherever on the tray they are let go, until
    // every slot has its portion.
    drag::DraggableDef tongs;
    tongs.name = "tongs";
    tongs.node = tongs_;
    // The tongs are used four times, so having been used must not rule them out; the count in
    // portions sets the limit instead.
    tongs.pick.whileUnused = false;
    // The tongs are taken by their back or by their front, which stands out of it.
    tongs.hit = [this](eng::Vec2 p) {
        // tongsFront_ is a child of the tongs, so its bounds are in their space and the touch has
        // to be converted before the second test.
        return contains(tongs_, p) || contains(tongsFront_, tongs_->convertToNodeSpace(p));
    };
    tongs.takesTouches = [this] { return phase == 2 && portions < kSlots; };
    // The target repeats the count test because dropTongs indexes slotAt_ with the old value of
    // portions; a drop accepted at 4 would read past the last slot.
    tongs.targets = {drag::onto(
        tray_.back, [this] { dropTongs(); }, [this] { return portions < kSlots; })};
    drags().add(tongs);
    // Each mushroom goes to the slot with its own index.
    for (std::size_t k = 0; k < mushrooms_.size(); ++k) {
        drag::DraggableDef mushroom;
        mushroom.name = "mushroom " + std::to_string(k + 1);
        mushroom.node = mushrooms_[k];
        mushroom.takesTouches = [this] { return phase == 3; };
        mushroom.lowers = true;
        mushroom.usedOnDrop = true;
        mushroom.targets = {drag::onto(tray_.back, [this, k] { dropMushroom(static_cast<int>(k)); })};
        mushroom.onMiss = [this] { missMushroom(); };
        mushroom.afterRelease = [this] { afterMushroom(); };
        drags().add(mushroom);
    }
    drag::DraggableDef spoon;
    spoon.name = "sauce spoon";
    spoon.node = spoon_;
    spoon.pick.whileUnused = false;
    spoon.takesTouches = [this] { return phase == 4 && portions < kSlots; };
    spoon.targets = {drag::onto(
        tray_.back, [this] { dropSpoon(); }, [this] { return portions < kSlots; })};
    drags().add(spoon);
}

// --- cups

void SceneMenu7PastaCupStep3::dropCup(int k) {
    const std::size_t kk = static_cast<std::size_t>(k);
    // Each cup goes to its own slot, wherever on the tray it is let go.
    cups_[kk]->runAction(cupIntoSlot(slotAt_[kk], kAboveSlot, kCupDrops,
                                     kitchen::isPurpleHole(k) ? -kCupTilt : kCupTilt,
                                     {call([this] { soundEffect(); }), eng::Hide::create()}));
    showSlotCup(slots_[kk].cupBack, slots_[kk].cupFront);
}

void SceneMenu7PastaCupStep3::afterCup() {
    // allUsed stays true once the four cups are placed, so a later release would schedule
    // step2Masuk again without the flag.
    if (cupsDone_ || !allUsed(cups_)) return;
    cupsDone_ = true;
    runAction(seq({delay(kBetweenSteps), call([this] { step2Masuk(); })}));
}

// --- pasta

void SceneMenu7PastaCupStep3::dropTongs() {
    // The portions fill the slots in order, wherever on the tray the tongs are let go.
    const std::size_t n = static_cast<std::size_t>(portions++);
    // n is the count before this drop, 0 to 3, and picks the slot, the plate portion and the pasta
    // sprite. The tongs stop 150 above the slot's point, dip 100, rise 100 and return to where the
    // drag began.
    tongs_->runAction(seq({
        eng::MoveTo::create(kToolMove, slotAt_[n] + kTongsOverSlot),
        eng::MoveBy::create(kToolMove, {0.f, -kTongsDip}),
        delay(kTongsPause),
        call([this] { soundEffect(); }),
        eng::MoveBy::create(kToolMove, {0.f, kTongsDip}),
        eng::MoveTo::create(kToolMove, drags().takenFrom()),
    }));
    // Hidden at 1.1 as the slot's pasta appears, shown again at 2.2 as the plate loses a portion,
    // which makes the tongs look refilled from it.
    tongsLoad_->runAction(seq({
        delay(kPastaMovesAfter),
        eng::Hide::create(),
        delay(kPastaMovesAfter),
        eng::Show::create(),
    }));
    slots_[n].pasta->runAction(seq({delay(kPastaMovesAfter), eng::Show::create()}));
    platePortions_[n]->runAction(seq({delay(kPortionGoesAfter), eng::Hide::create()}));
    // Only the fourth drop goes on: portions is then 4, so the tongs take no more touches while
    // phase is still 2.
    if (portions < kSlots) return;

    std::vector<eng::Node*> leavers{plateBack_};
    leavers.insert(leavers.end(), platePortions_.begin(), platePortions_.end());
    for (eng::Node* node : leavers)
        node->runAction(seq({delay(kPlateLeavesAfter), slideBy(kPark, kSlideSeconds)}));
    // Runs beside the return sequence started above on the same sprite. That one ends at 2.2 and
    // this one starts moving at 2.2, so the two do not pull at the same time; the slide ends at
    // 3.2 and brings in the mushrooms.
    tongs_->runAction(seq({
        delay(kPlateLeavesAfter),
        slideBy(kPark, kSlideSeconds),
        call([this] { step3Masuk(); }),
    }));
    plateFront_->runAction(seq({
        delay(kPlateLeavesAfter),
        call([this] { bahanMasuk(); }),
        slideBy(kPark, kSlideSeconds),
    }));
}

// --- mushrooms

void SceneMenu7PastaCupStep3::dropMushroom(int index) {
    // The mushroom hovers 100 above the slot's own one and sinks 75, so it vanishes at 1.0
    // seconds, 25 above the place where the other appears.
    const std::size_t k = static_cast<std::size_t>(index);
    // Each mushroom goes to the slot with its own index.
    mushrooms_[k]->runAction(seq({
        eng::MoveTo::create(kToolMove, slots_[k].mushroom->getPosition() + eng::Vec2(0.f, kAboveSlot)),
        eng::MoveBy::create(kToolMove, kMushroomDrops),
        eng::Hide::create(),
        call([this] { soundEffect(); }),
    }));
    slots_[k].mushroom->runAction(seq({delay(kSlotMushroomShows), eng::Show::create()}));
}

void SceneMenu7PastaCupStep3::missMushroom() {
    bringToFront(mushroomFront_);
}

void SceneMenu7PastaCupStep3::afterMushroom() {
    if (mushroomsDone_ || !allUsed(mushrooms_)) return;
    mushroomsDone_ = true;
    bahanMasuk();
    // The mushrooms themselves need no slide: by now all are used and each hides at the end of its
    // own sequence. The last one is still in flight when the bowl starts to leave, and step4Masuk
    // waits 1.0 seconds, until it has hidden.
    slideAll({mushroomBack_, mushroomFront_, mushroomBase_}, kPark);
    runAction(seq({delay(kBetweenSteps), call([this] { step4Masuk(); })}));
}

// --- sauce

void SceneMenu7PastaCupStep3::dropSpoon() {
    // The spoonfuls fill the slots in order, wherever on the tray the spoon is let go.
    const std::size_t n = static_cast<std::size_t>(portions++);
    // The tilt is relative, so the -5 must be followed by an equal +5 or the spoon would lean
    // further with each portion.
    spoon_->runAction(seq({
        eng::MoveTo::create(kToolMove, slotAt_[n] + kSpoonOverSlot),
        eng::RotateBy::create(kToolMove, -kSpoonTilt),
        delay(kSpoonPause),
        eng::RotateBy::create(kToolMove, kSpoonTilt),
        eng::MoveTo::create(kToolMove, drags().takenFrom()),
    }));
    // Starts at 1.0, when the spoon has moved and tilted. The spoonful slides off by (-50, -50),
    // hides at 1.5 as the slot's sauce appears, then goes back by (50, 50) while unseen, so that
    // it shows up in its place again at 2.5 with the spoon home.
    spoonful_->runAction(seq({
        delay(kSpoonfulSlidesAfter),
        eng::MoveBy::create(kToolMove, kSpoonfulSlides),
        eng::Hide::create(),
        call([this] { soundEffect(); }),
        eng::MoveBy::create(kToolMove, eng::Vec2(0.f, 0.f) - kSpoonfulSlides),
        delay(kSpoonfulBackAfter),
        eng::Show::create(),
    }));
    slots_[n].sauce->runAction(seq({delay(kSlotSauceShows), eng::Show::create()}));
    if (portions < kSlots) return;

    // portions stays at 4 from here on, so the spoon takes no more touches before the close.
    // nextScene has to be set before playClosing runs, since beforeClosing tests it.
    nextScene = kToNextStep;
    sauceBack_->runAction(seq({
        delay(kSauceLeavesAfter),
        call([this] { bahanMasuk(); }),
        slideBy(kPark, kSlideSeconds),
    }));
    for (eng::Node* node : {sauceFront_, sauceInBowl_, spoon_})
        node->runAction(seq({delay(kSauceLeavesAfter), slideBy(kPark, kSlideSeconds)}));
    runAction(seq({delay(kBeforeOven), call([this] { playClosing(); })}));
}
