/*
 * Runs the cutting board scene in three phases, driven by what the player drops. buildScene places
 * the sprites and declares the drags, openScene moves the bowl and the tools aside, and
 * afterOpening starts the sounds. Both potatoes on the board make afterPotato bring the knife, the
 * second cut sends in the spoon, and the fourth scrape closes the scene. `phase` decides which
 * item can be taken, while the used mark on potatoes and lines records what is already done. The
 * animations run side by side on separate sprites, so their delays have to agree.
 */
#include "scenes/kitchen/SceneMenu6BakedCheesePotatoStep2.h"

#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

// Step 1 names this class as a string in its nextSceneName(), so a rename has to be made there
// too; the compiler would not notice a mismatch.
QUILLOWEN_REGISTER_SCENE(SceneMenu6BakedCheesePotatoStep2);

using namespace kitchen;

namespace {
// A macro, because it is joined to each file name as adjacent string literals at compile time,
// which a constant could not do.
#define PIC "gfx/SceneMenu6BakedCheesePotatoStep2/"
const char* const kBackground = "gfx/BG.jpg";
const char* const kBoard = PIC "Telenan.png";
const char* const kBowlBack = PIC "MangkokKentangBelakang.png";
const char* const kPotato = PIC "Kentang1.png";
const char* const kBowlFront = PIC "MangkokKentangDepan.png";
const char* const kCuttingLine = PIC "GarisBantu1.png";
const char* const kKnifeShadow = PIC "Pisau1Bayangan.png";
const char* const kSpoonShadow = PIC "Sendok1Bayangan.png";
const char* const kKnife = PIC "Pisau1.png";
const char* const kKnifeHeld = PIC "Pisau2.png";
const char* const kSpoon = PIC "Sendok1.png";
const char* const kSpoonFilling = PIC "SendokIsi.png";
const char* const kHalf = PIC "KentangPotong1.png";
const char* const kHalfEmptied = PIC "KentangPotong2.png";
const char* const kScrapingLine = PIC "GarisBantu2.png";
#undef PIC

const char* const kEnterSound = "sfx/bahan_masuk";
const char* const kStep3Voice = "sfx/menu6_step3";
const char* const kStep4Voice = "sfx/menu6_step4";
const char* const kCutSound = "sfx/potong_pisang";
const char* const kPindahSound = "sfx/pindah";
const char* const kScrapeSound = "sfx/pop";

constexpr eng::Vec2 kBoardAt{338, 213};
constexpr eng::Vec2 kBowlBackAt{955, 294};
constexpr eng::Vec2 kPotatoAt[2] = {{909, 326}, {999, 313}};
constexpr eng::Vec2 kBowlFrontAt{955, 257};
constexpr eng::Vec2 kCuttingLineAt[2] = {{221, 264}, {464, 264}};
// Where the potatoes come to rest, one under each cutting line. The indexes run in step: potato k
// lies at spot k and is cut by line k.
constexpr eng::Vec2 kCuttingSpots[2] = {{221, 264}, {463, 264}};
constexpr eng::Vec2 kKnifeShadowAt{670, 181};
constexpr eng::Vec2 kSpoonShadowAt{760, 160};
constexpr eng::Vec2 kKnifeHome{664, 193};
// The spoon is built here and sent to kSpoonHome in openScene(). kSpoonFillingAt is measured
// against this place, so the two have to change together.
constexpr eng::Vec2 kSpoonBuiltAt{164, 329};
constexpr eng::Vec2 kSpoonHome{755, 173};
constexpr eng::Vec2 kSpoonFillingAt{171, 216};
constexpr float kSpoonFillingTurn = -25.f;
// Numbered left to right, upper row first, so halves k and k + 2 come from potato k: 0 and 2 both
// stand at x 222. kScrapingLineAt follows the same numbering, which lets scrape() use one index
// for the line and its half.
constexpr eng::Vec2 kHalfAt[4] = {{222, 329}, {464, 329}, {222, 194}, {464, 194}};
constexpr eng::Vec2 kScrapingLineAt[4] = {{230, 381}, {472, 380}, {220, 237}, {472, 243}};

constexpr float kToolsParked = 850.f, kBowlParked = 700.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kSubtitleDelay = 1.0;
constexpr double kKnifeComesAfter = 1.0;
constexpr double kGlideSeconds = 0.5;

// A cut: the knife turns flat onto the line, slides along it and goes home upright again.
constexpr float kKnifeUpright = 90.f;
constexpr float kCutSlide = 125.f;
constexpr double kCutStroke = 0.5;
// Equals the three strokes of a cut, 3 × 0.5 s, so it has to follow any change to kCutStroke.
constexpr double kHalvesShow = 1.5;
constexpr double kSpoonComesAfter = 2.5;

// A scrape: the spoon dips into the half and lifts out with a spoonful.
constexpr eng::Vec2 kSpoonOverLine{100, 125};
// Dip and lift add up to (-100, 0): a spoon that starts at the mark plus (100, 125) ends the
// stroke at the mark plus (0, 125).
constexpr eng::Vec2 kScrapeDip{-50, -50}, kScrapeLift{-50, 50};
constexpr float kScrapeTurn = 30.f;
constexpr double kScrapeStroke = 0.25;
constexpr double kFillingGrowsAfter = 0.5, kFillingGrows = 0.5;
// The spoonful grows with the number of scrapes: 0.4 + 0.15 × n gives 0.55, 0.70, 0.85 and the
// full 1.0 at the fourth. With more scraping lines it would grow past its full size.
constexpr float kFillingBase = 0.4f, kFillingStep = 0.15f;
constexpr float kSpoonLeaves = -700.f;
}  // namespace

std::string SceneMenu6BakedCheesePotatoStep2::backgroundPicture() const {
    return kBackground;
}

void SceneMenu6BakedCheesePotatoStep2::buildScene() {
    soundsPlayedHere({kEnterSound, kStep3Voice, kStep4Voice, kCutSound, kPindahSound, kScrapeSound});
    // No sprite is built from these two pictures; they come in later through initWithFile(), when
    // the knife is taken and when a half is scraped.
    picturesShownLater({kKnifeHeld, kHalfEmptied});
    // The resting places are kept apart from the sprites, because openScene() shifts the potatoes
    // and dragging moves them. potatoHomes_ is what a missed potato returns to.
    for (std::size_t i = 0; i < 2; ++i) {
        cuttingSpots_[i] = at(kCuttingSpots[i].x, kCuttingSpots[i].y);
        potatoHomes_[i] = at(kPotatoAt[i].x, kPotatoAt[i].y);
    }
    board_ = addSprite(kBoard, at(kBoardAt.x, kBoardAt.y));
    // The potatoes are added between the back and the front of the bowl, so that they look as if
    // they lie inside it.
    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    for (std::size_t i = 0; i < 2; ++i) potatoes_[i] = addSprite(kPotato, potatoHomes_[i]);
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));
    for (std::size_t i = 0; i < 2; ++i) {
        cuttingLines_[i] = addSprite(kCuttingLine, at(kCuttingLineAt[i].x, kCuttingLineAt[i].y));
        cuttingLines_[i]->setVisible(false);
    }
    knifeShadow_ = addSprite(kKnifeShadow, at(kKnifeShadowAt.x, kKnifeShadowAt.y));
    spoonShadow_ = addSprite(kSpoonShadow, at(kSpoonShadowAt.x, kSpoonShadowAt.y));
    knife_ = addSprite(kKnife, at(kKnifeHome.x, kKnifeHome.y));
    spoon_ = addSprite(kSpoon, at(kSpoonBuiltAt.x, kSpoonBuiltAt.y));
    spoonFilling_ = hold(eng::Sprite::create(kSpoonFilling));
    spoonFilling_->setPosition(at(kSpoonFillingAt.x, kSpoonFillingAt.y));
    spoonFilling_->setRotation(kSpoonFillingTurn);
    spoonFilling_->setAnchorPoint({0.5f, 0.f});
    CustomVar::addChildToParent(spoon_, spoonFilling_);
    for (std::size_t k = 0; k < 4; ++k) {
        halves_[k] = addSprite(kHalf, at(kHalfAt[k].x, kHalfAt[k].y));
        halves_[k]->setVisible(false);
        scrapingLines_[k] = addSprite(kScrapingLine, at(kScrapingLineAt[k].x, kScrapingLineAt[k].y));
        scrapingLines_[k]->setVisible(false);
    }
    declareDraggables();
}

void SceneMenu6BakedCheesePotatoStep2::openScene() {
    // Has to come before the shift below: this sets an absolute place, and run afterwards it would
    // undo the 850 that parks the spoon.
    spoon_->setPosition(at(kSpoonHome.x, kSpoonHome.y));
    // An empty spoon: the filling stays at nothing until the first scrape grows it.
    spoonFilling_->setScale(0.f);
    for (eng::Node* n : {static_cast<eng::Node*>(spoon_), static_cast<eng::Node*>(spoonShadow_),
                         static_cast<eng::Node*>(knife_), static_cast<eng::Node*>(knifeShadow_)})
        n->setPositionX(n->getPositionX() + kToolsParked);
    // The bowl and its potatoes slide in at once, back by the same 700 they were moved. The tools
    // stay parked until afterPotato() fetches the knife and cut() the spoon.
    for (eng::Node* n : {static_cast<eng::Node*>(bowlBack_), static_cast<eng::Node*>(bowlFront_),
                         static_cast<eng::Node*>(potatoes_[0]), static_cast<eng::Node*>(potatoes_[1])}) {
        n->setPositionX(n->getPositionX() + kBowlParked);
        n->runAction(slideBy(-kBowlParked, kSlideSeconds));
    }
    for (eng::Sprite* line : cuttingLines_) line->setVisible(false);
}

void SceneMenu6BakedCheesePotatoStep2::afterOpening() {
    StepScene::afterOpening();
    phase = 1;
    runAction(seq({call([this] { bahanMasuk(); }), delay(kSubtitleDelay), call([this] { subtitle(); })}));
}

void SceneMenu6BakedCheesePotatoStep2::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu6BakedCheesePotatoStep2::subtitle() {
    GlobalVar::playEffect(kStep3Voice);
}
void SceneMenu6BakedCheesePotatoStep2::subtitle2() {
    GlobalVar::playEffect(kStep4Voice);
}
void SceneMenu6BakedCheesePotatoStep2::sPotong() {
    GlobalVar::playEffect(kCutSound);
}
void SceneMenu6BakedCheesePotatoStep2::sPindah() {
    GlobalVar::playEffect(kPindahSound);
}
void SceneMenu6BakedCheesePotatoStep2::sKerok() {
    GlobalVar::playEffect(kScrapeSound);
}

// Undoes what taking the knife did: angle 0, the resting picture and a visible shadow. It runs
// when the knife has arrived home, after a miss and after a cut alike, so any further way of
// sending it home should end here too.
void SceneMenu6BakedCheesePotatoStep2::resetPisau() {
    sPindah();
    knife_->setRotation(0.f);
    knife_->initWithFile(kKnife);
    knifeShadow_->setVisible(true);
}

void SceneMenu6BakedCheesePotatoStep2::ubahKentangPotong(int half) {
    // Halves are numbered 0 to 3; another number is ignored instead of being used as an index.
    if (half < 0 || half >= static_cast<int>(halves_.size())) return;
    halves_[static_cast<std::size_t>(half)]->initWithFile(kHalfEmptied);
}

// --- touches

void SceneMenu6BakedCheesePotatoStep2::declareDraggables() {
    for (std::size_t k = 0; k < potatoes_.size(); ++k) {
        drag::DraggableDef potato;
        potato.name = "potato " + std::to_string(k + 1);
        potato.node = potatoes_[k];
        potato.lowers = true;
        potato.takesTouches = [this] { return phase == 1; };
        // This is the mark that allUsed(potatoes_) looks for in afterPotato(); without it the
        // knife would never come.
        potato.usedOnDrop = true;
        potato.targets = {drag::onto(board_, [this, k] {
            potatoes_[k]->runAction(
                seq({eng::MoveTo::create(kGlideSeconds, cuttingSpots_[k]), call([this] { sPindah(); })}));
        })};
        potato.home = [this, k] { return potatoHomes_[k]; };
        // A potato on its way back would otherwise be drawn over the front wall of the bowl.
        potato.onMiss = [this] { bringToFront(bowlFront_); };
        potato.afterRelease = [this] { afterPotato(); };
        drags().add(potato);
    }
    // The knife cuts along the first line it is over that is not cut yet; it shows the lines while
    // held, and glides home on a miss.
    drag::DraggableDef knife = kitchen::knifeTool(knife_, knifeShadow_);
    knife.lowers = true;
    knife.takesTouches = [this] { return phase == 2; };
    knife.onTake = [this](eng::Vec2) {
        knife_->initWithFile(kKnifeHeld);
        knife_->setRotation(kKnifeUpright);
        for (eng::Sprite* line : cuttingLines_) {
            if (isUsed(line)) continue;
            // Lines and knife are raised because the halves were added after them and would cover
            // them once the first potato is cut.
            line->setLocalZOrder(1);
            line->setVisible(true);
        }
        knife_->setLocalZOrder(1);
    };
    for (std::size_t i = 0; i < cuttingLines_.size(); ++i) {
        eng::Sprite* line = cuttingLines_[i];
        knife.targets.push_back(drag::onto(
            line,
            [this, line, i] {
                line->setVisible(false);
                // Tagged before cut() is called, since allUsed() is worked out for that very call.
                // With the tag set later, the second cut would not count as the last and the spoon
                // would not come in.
                line->setTag(kUsedTag);
                cut(static_cast<int>(i), allUsed(cuttingLines_));
            },
            [line] { return !isUsed(line); }));
    }
    // The knife is left where it was let go, so that sendKnifeHome() can run the glide and change
    // the picture at its end. The spoon is set up the same way.
    knife.miss = drag::Miss::stay();
    knife.onMiss = [this] { sendKnifeHome(); };
    drags().add(knife);
    // The spoon scrapes along the last line it is over that is not scraped yet.
    drag::DraggableDef spoon;
    spoon.name = "spoon";
    spoon.node = spoon_;
    spoon.shadow = spoonShadow_;
    // sendSpoonHome() shows the shadow again itself, once the spoon has glided back. After a
    // scrape the spoon stays over the board, where its shadow on the table would be out of place.
    spoon.shadowReturns = false;
    spoon.pick.whileUnused = false;
    spoon.takesTouches = [this] { return phase == 3; };
    spoon.onTake = [this](eng::Vec2) {
        spoon_->setRotation(0.f);
        for (eng::Sprite* line : scrapingLines_)
            if (!isUsed(line)) line->setVisible(true);
    };
    // The order of the list decides between lines that overlap under the spoon, hence the count
    // down from 3 to 0.
    for (int i = static_cast<int>(scrapingLines_.size()) - 1; i >= 0; --i) {
        eng::Sprite* line = scrapingLines_[static_cast<std::size_t>(i)];
        spoon.targets.push_back(drag::onto(
            line, [this, i] { scrape(i); }, [line] { return !isUsed(line); }));
    }
    spoon.miss = drag::Miss::stay();
    spoon.onMiss = [this] { sendSpoonHome(); };
    drags().add(spoon);
}

void SceneMenu6BakedCheesePotatoStep2::afterPotato() {
    // The second potato on the board brings the knife, once.
    if (phase != 1 || !allUsed(potatoes_)) return;
    // Set at once and not when the knife arrives: the test above then lets this part run a single
    // time, and the potatoes take no more touches.
    phase = 2;
    freeze();
    bahanMasuk();
    bowlBack_->runAction(slideBy(kBowlParked, kSlideSeconds));
    bowlFront_->runAction(slideBy(kBowlParked, kSlideSeconds));
    // The knife waits 1 s and slides for 1 s, so the scene unfreezes 2 s after the second potato.
    // That call is the last step here; if the sequence were stopped early, the scene would stay
    // frozen.
    knife_->runAction(seq({
        delay(kKnifeComesAfter),
        call([this] { bahanMasuk(); }),
        slideBy(-kToolsParked, kSlideSeconds),
        call([this] { unfreeze(); }),
    }));
    knifeShadow_->runAction(seq({delay(kKnifeComesAfter), slideBy(-kToolsParked, kSlideSeconds)}));
}

// The knife keeps its held picture and upright turn during the 0.5 s glide; resetPisau() changes
// both on arrival.
void SceneMenu6BakedCheesePotatoStep2::sendKnifeHome() {
    knife_->runAction(seq({eng::MoveTo::create(kGlideSeconds, at(kKnifeHome.x, kKnifeHome.y)),
                           call([this] { resetPisau(); })}));
    knifeShadow_->runAction(seq({delay(kGlideSeconds), eng::Show::create()}));
}

// Knife, shadow, potato and halves each run a sequence of their own, held together by nothing but
// their times. The strokes end at 0.5, 1.0 and 1.5 s; at 1.5 s the halves appear, the whole potato
// goes and the shadow returns. After the last cut the knife slides out from 1.5 to 2.5 s, and at
// 2.5 s the spoon sets off.
void SceneMenu6BakedCheesePotatoStep2::cut(int line, bool last) {
    const std::size_t k = static_cast<std::size_t>(line);
    const eng::Vec2 home = at(kKnifeHome.x, kKnifeHome.y);
    // The turns are relative: -90 lays the knife flat only because taking it set the angle to
    // exactly 90, and +90 raises it again for the way home.
    std::vector<eng::Action*> knifeSteps{
        eng::Spawn::create({eng::MoveTo::create(kCutStroke, cuttingLines_[k]->getPosition()),
                            eng::RotateBy::create(kCutStroke, -kKnifeUpright)}),
        eng::MoveBy::create(kCutStroke, {kCutSlide, 0.f}),
        call([this] { sPotong(); }),
        eng::Spawn::create(
            {eng::MoveTo::create(kCutStroke, home), eng::RotateBy::create(kCutStroke, kKnifeUpright)}),
        call([this] { resetPisau(); }),
    };
    std::vector<eng::Action*> shadowSteps{delay(kHalvesShow), eng::Show::create()};
    if (last) {
        // The knife's work is done: it leaves as soon as it is home again.
        phase = 3;
        knifeSteps.push_back(call([this] { bahanMasuk(); }));
        knifeSteps.push_back(slideBy(kToolsParked, kSlideSeconds));
        shadowSteps.push_back(slideBy(kToolsParked, kSlideSeconds));
        spoon_->runAction(seq(
            {delay(kSpoonComesAfter), call([this] { subtitle2(); }), slideBy(-kToolsParked, kSlideSeconds)}));
        spoonShadow_->runAction(seq({delay(kSpoonComesAfter), slideBy(-kToolsParked, kSlideSeconds)}));
    }
    knife_->runAction(eng::Sequence::create(knifeSteps));
    knifeShadow_->runAction(eng::Sequence::create(shadowSteps));
    for (eng::Sprite* half : {halves_[k], halves_[k + 2]})
        half->runAction(seq({delay(kHalvesShow), eng::Show::create()}));
    potatoes_[k]->runAction(seq({delay(kHalvesShow), eng::Hide::create()}));
}

void SceneMenu6BakedCheesePotatoStep2::sendSpoonHome() {
    spoon_->runAction(eng::MoveTo::create(kGlideSeconds, at(kSpoonHome.x, kSpoonHome.y)));
    spoonShadow_->runAction(seq({delay(kGlideSeconds), eng::Show::create()}));
}

// One stroke lasts 1 s: 0.5 to reach the half, 0.25 to dip and 0.25 to lift. The filling grows
// from 0.5 to 1.0 s, during dip and lift. Afterwards the spoon stays above the half, still turned
// by 30 degrees, until the next take sets it straight.
void SceneMenu6BakedCheesePotatoStep2::scrape(int line) {
    eng::Sprite* mark = scrapingLines_[static_cast<std::size_t>(line)];
    mark->setVisible(false);
    mark->setTag(kUsedTag);
    ++scrapeCount_;
    std::vector<eng::Action*> spoonSteps{
        eng::MoveTo::create(kGlideSeconds, mark->getPosition() + kSpoonOverLine),
        eng::Spawn::create({eng::MoveBy::create(kScrapeStroke, kScrapeDip),
                            eng::RotateTo::create(kScrapeStroke, kScrapeTurn)}),
        call([this] { sKerok(); }),
        // The half scraped by this stroke, whatever is scraped next.
        call([this, line] { ubahKentangPotong(line); }),
        eng::MoveBy::create(kScrapeStroke, kScrapeLift),
    };
    // Each line is tagged when scraped, so the count reaches 4 a single time. nextScene is set
    // now, ahead of playClosing(), which follows 2 s after the drop: 1 s of stroke and 1 s of
    // sliding out.
    if (scrapeCount_ == static_cast<int>(scrapingLines_.size())) {
        nextScene = kToNextStep;
        // The last stroke takes the second the spoon waits before it leaves.
        spoonSteps.push_back(call([this] { bahanMasuk(); }));
        spoonSteps.push_back(slideBy(kSpoonLeaves, kSlideSeconds));
        spoonSteps.push_back(call([this] { playClosing(); }));
    }
    spoon_->runAction(eng::Sequence::create(spoonSteps));
    const float fill = kFillingBase + kFillingStep * static_cast<float>(scrapeCount_);
    spoonFilling_->runAction(seq({delay(kFillingGrowsAfter), eng::ScaleTo::create(kFillingGrows, fill)}));
}
