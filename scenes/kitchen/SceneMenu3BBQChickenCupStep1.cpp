/*
 * Takes the player through four sub-steps: cutting the meat along guide lines, dropping it into
 * the bowl, grating cheese over it and pouring the sauce. The variable phase decides which
 * draggable takes touches, and flags such as meatInBowl_ and saucePoured_ stop a finished action
 * from being repeated. Each drop handler runs a timed sequence whose end starts the next sub-step,
 * so the order of the game lives in those call-backs. The variable counter is shared: it first
 * numbers the cuts, and step3Masuk sets it to zero to count falls of grated cheese. Several delays
 * are sums of other sequences' durations and must change along with them.
 */
#include "scenes/kitchen/SceneMenu3BBQChickenCupStep1.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu3BBQChickenCupStep1);

namespace {
const char* const kBackground = "gfx/BG.jpg";
const char* const kBoard = "gfx/SceneMenu3BBQChickenCupStep1/Telenan.png";
const char* const kWholeMeatShadow = "gfx/SceneMenu3BBQChickenCupStep1/DagingUtuhBayangan.png";
const char* const kWholeMeat = "gfx/SceneMenu3BBQChickenCupStep1/DagingUtuh.png";
const char* const kVerticalLine = "gfx/SceneMenu3BBQChickenCupStep1/GarisBantu1.png";
const char* const kHorizontalLine = "gfx/SceneMenu3BBQChickenCupStep1/GarisBantu2.png";
const char* const kBowlBack = "gfx/SceneMenu3BBQChickenCupStep1/MangkokBesarBelakang.png";
const char* const kBowlMeat = "gfx/SceneMenu3BBQChickenCupStep1/DagingMangkok.png";
const char* const kBowlFront = "gfx/SceneMenu3BBQChickenCupStep1/MangkokBesarDepan.png";
const char* const kKnifeResting = "gfx/SceneMenu3BBQChickenCupStep1/Pisau1.png";
const char* const kKnifeHeld = "gfx/SceneMenu3BBQChickenCupStep1/Pisau2.png";
const char* const kGratedCheese = "gfx/SceneMenu3BBQChickenCupStep2/KejuParut.png";
const char* const kGrater = "gfx/SceneMenu3BBQChickenCupStep2/ParutanKeju.png";
const char* const kCheesePlate = "gfx/SceneMenu3BBQChickenCupStep2/KejuPiring.png";
const char* const kCheese = "gfx/SceneMenu3BBQChickenCupStep2/Keju.png";
const char* const kContainerShadow = "gfx/SceneMenu3BBQChickenCupStep2/WadahBBQBayangan.png";
const char* const kContainerBack = "gfx/SceneMenu3BBQChickenCupStep2/WadahBBQBelakang.png";
const char* const kSauce = "gfx/SceneMenu3BBQChickenCupStep2/BBQ.png";
const char* const kContainerFront = "gfx/SceneMenu3BBQChickenCupStep2/WadahBBQDepan.png";
const char* const kSauceSheet = "gfx/SceneMenu3BBQChickenCupStep2/AnimBBQ.png";

const char* const kBellSound = "sfx/bell3";
const char* const kTitleVoice = "sfx/title_menu3";
const char* const kStep1Voice = "sfx/menu3_step1";
const char* const kStep2Voice = "sfx/menu3_step2";
const char* const kStep3Voice = "sfx/menu3_step3";
const char* const kCutSound = "sfx/potong_pisang";
const char* const kFallSound = "sfx/jatuh";
const char* const kEnterSound = "sfx/bahan_masuk";
const char* const kPourSound = "sfx/tuang_air";
const char* const kGrateSound = "sfx/selai";
const char* const kPerfectVoice = "sfx/feedback_perfect";

constexpr eng::Vec2 kBoardAt{379, 195};
constexpr eng::Vec2 kWholeMeatAt{397, 218};
// Guide lines in cutting order: five vertical ones from left to right, three horizontal ones from
// top to bottom.
constexpr int kVerticalLines = 5;
constexpr eng::Vec2 kGuideLineAt[SceneMenu3BBQChickenCupStep1::kGuideLines] = {
    {247, 213}, {318, 213}, {390, 213}, {462, 213}, {539, 213}, {396, 287}, {396, 217}, {396, 143}};
constexpr eng::Vec2 kBowlBackAt{933, 238};
constexpr eng::Vec2 kBowlMeatAt{899, 337};
constexpr eng::Vec2 kBowlMeatPieceAt[4] = {{874, 287}, {949, 287}, {989, 237}, {874, 237}};
constexpr eng::Vec2 kCheesePileAt[SceneMenu3BBQChickenCupStep1::kCheesePiles] = {
    {899, 237}, {874, 187}, {949, 187}};
constexpr float kCheesePileTurn[SceneMenu3BBQChickenCupStep1::kCheesePiles] = {90.f, 0.f, 45.f};
// Puts the piles where the bowl will stand after kBowlToGrater. Pile 0 goes from (899, 237) to
// (239, 195), which is also where the bowl's meat ends, from (899, 337) by (-660, -142). The
// listed points lie 100 lower than the meat's, so this shift goes down 100 less.
constexpr eng::Vec2 kCheesePileShift{-660, -42};
constexpr eng::Vec2 kGraterAt{279, 302};
constexpr eng::Vec2 kShredsAt{282, 232};
constexpr eng::Vec2 kSauceStreamAt{286, 200};
constexpr eng::Vec2 kBowlFrontAt{932, 195};
constexpr eng::Vec2 kCheesePlateAt{695, 117};
constexpr eng::Vec2 kCheeseAt{695, 149};
constexpr eng::Vec2 kContainerShadowAt{943, 192};
constexpr eng::Vec2 kContainerAt{926, 293};
constexpr eng::Vec2 kSauceAt{939, 268};
constexpr eng::Vec2 kContainerFrontAt{957, 253};
constexpr eng::Vec2 kKnifeHome{947, 199};

// Parking: off screen until the sub-step slides the object in.
constexpr eng::Vec2 kSlideRight{850, 0};
// Exactly undoes kSlideRight. Parking and entering are both relative moves, so the two must stay
// opposite for objects to stop at their listed points.
constexpr eng::Vec2 kSlideLeft{-850, 0};
constexpr float kGraterParkedUp = 640.f;
constexpr double kSlideSeconds = 1.0;

// Opening voices on the layer.
constexpr double kBellDelay = 0.3, kTitleDelay = 0.7, kSubtitleDelay = 2.2;

// Cutting.
constexpr double kKnifeWaits = 1.0;
constexpr double kKnifeToLine = 0.5, kChopStroke = 0.2, kKnifeHomeSeconds = 0.5;
constexpr int kChops = 3;
// Each chop ends 25 lower than it began, so three of them carry the knife 75 points down along a
// vertical line.
constexpr eng::Vec2 kChopUp{0, 10}, kChopDown{0, -35};
// Each stroke gains 75 points to the right. Starting 50 left of the line's centre, three strokes
// run from -50 to +175, for example from x 346 to 571 on a line at 396.
constexpr eng::Vec2 kSawBack{-25, 0}, kSawForth{100, 0};
constexpr float kSawFromLeft = 50.f;
constexpr float kSawTurn = -90.f;
// The time the knife needs to finish its strokes: 0.5 s to the line plus three times 0.4 s. Adding
// the 0.5 s way home gives the 2.2 s of kKnifeLeavesAfter.
constexpr double kGapShowsAfter = 1.7;
constexpr double kKnifeLeavesAfter = 2.2;

// Meat into the bowl.
constexpr float kMeatReturnAboveBoard = 100.f;
// Straight above kBowlMeatAt by 100 points, so the second half of the drop is a vertical fall.
constexpr eng::Vec2 kMeatAboveBowl{899, 437};
// kBeforeGrating covers the bowl's wait of 0.5 s and its slide of 1.0 s in nextStep, so the cheese
// sets off when the bowl has arrived.
constexpr double kMeatDropStage = 0.5, kBeforeNextStep = 0.5, kBeforeGrating = 1.5;
constexpr double kBowlWaits = 0.5;
constexpr eng::Vec2 kBowlToGrater{-660, -142};

// Grating.
constexpr double kGraterSlide = 0.5;
constexpr float kCheeseTurnOnGrater = 90.f;
constexpr float kCheeseBelowGrater = 100.f;
constexpr double kCheeseToGrater = 0.5;
constexpr float kCheeseReturnAbovePlate = 100.f;
constexpr float kGratingBandLow = 200.f, kGratingBandHigh = 300.f;  // strictly between
// Each counted move takes 0.005 off the cheese's scale; below 0.2 it is used up (the 161st move).
constexpr float kGrateStep = 0.005f;
constexpr int kGratingMovesToFinish = 161;
// The two moves cancel out, so each round of shreds starts from the same place.
constexpr eng::Vec2 kShredsFall{0, -100}, kShredsBack{0, 100};
constexpr double kShredsFallSeconds = 1.0, kShredsBackSeconds = 0.5;
constexpr double kPileShowsAfter = 1.0;
constexpr float kGraterLeaves = 649.f;

// Sauce.
constexpr int kStreamFrames = 4;
constexpr float kStreamFrameWidth = 120.f, kStreamFrameHeight = 330.f;
constexpr float kStreamFrameDelay = 0.2f;
constexpr eng::Vec2 kPourAboveBowl{150, 300};
constexpr double kContainerToBowl = 0.5, kTilt = 0.5, kPourSeconds = 1.0, kContainerReturns = 0.5;
// The sauce, the stream and the pouring sound all begin at this moment, 1.0 s after the drop.
constexpr double kPourStarts = kContainerToBowl + kTilt;
constexpr float kTiltDegrees = -30.f;
constexpr double kBeforeClosing = 1.0;
constexpr double kSauceFades = 1.0, kStreamShows = 1.0;

}  // namespace

std::string SceneMenu3BBQChickenCupStep1::backgroundPicture() const {
    return kBackground;
}

void SceneMenu3BBQChickenCupStep1::buildScene() {
    soundsPlayedHere({kBellSound, kTitleVoice, kStep1Voice, kStep2Voice, kStep3Voice, kCutSound, kFallSound,
                      kEnterSound, kPourSound, kGrateSound, kPerfectVoice});
    // These are the two pictures that no sprite is made from while the scene is built: the knife
    // changes to one when taken, and step4Masuk cuts its frames from the other.
    picturesShownLater({kKnifeHeld, kSauceSheet});
    board_ = addSprite(kBoard, at(kBoardAt.x, kBoardAt.y));
    wholeMeatShadow_ = addSprite(kWholeMeatShadow, at(kWholeMeatAt.x, kWholeMeatAt.y));

    // The meat is drawn everywhere except under the stencil's sprites, one per cut made; the
    // whole rectangle of each counts.
    cutStencil_ = hold(eng::Node::create());
    meatClip_ = hold(eng::ClippingNode::create(cutStencil_));
    meatClip_->setInverted(true);
    addChild(meatClip_);
    wholeMeat_ = hold(eng::Sprite::create(kWholeMeat));
    wholeMeat_->setPosition(at(kWholeMeatAt.x, kWholeMeatAt.y));
    meatClip_->addChild(wholeMeat_);

    for (int i = 0; i < kGuideLines; ++i) {
        auto* line = addSprite(i < kVerticalLines ? kVerticalLine : kHorizontalLine,
                               at(kGuideLineAt[i].x, kGuideLineAt[i].y));
        line->setVisible(false);
        guideLines_[static_cast<std::size_t>(i)] = line;
    }

    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    bowlMeat_ = addSprite(kBowlMeat, at(kBowlMeatAt.x, kBowlMeatAt.y));
    // The pieces are placed in scene coordinates here and taken into the bowl meat's space when
    // the scene opens.
    for (std::size_t i = 0; i < bowlMeatPieces_.size(); ++i) {
        auto* piece = eng::Sprite::create(kBowlMeat);
        piece->setPosition(at(kBowlMeatPieceAt[i].x, kBowlMeatPieceAt[i].y));
        bowlMeat_->addChild(piece);
        bowlMeatPieces_[i] = piece;
    }

    for (std::size_t i = 0; i < cheesePiles_.size(); ++i) {
        // At z order 1 the piles are drawn over the bowl's parts, which are added at the default
        // order.
        auto* pile = addSprite(kGratedCheese, at(kCheesePileAt[i].x, kCheesePileAt[i].y), 1);
        pile->setRotation(kCheesePileTurn[i]);
        pile->setVisible(false);
        cheesePiles_[i] = pile;
    }
    grater_ = addSprite(kGrater, at(kGraterAt.x, kGraterAt.y), 1);
    shreds_ = addSprite(kGratedCheese, at(kShredsAt.x, kShredsAt.y), 1);
    shreds_->setVisible(false);
    // Has no picture until step4Masuk starts its animation. It already stands where the bowl will
    // be during the pour, so it is not parked with the other objects.
    sauceStream_ = hold(eng::Sprite::create());
    sauceStream_->setPosition(at(kSauceStreamAt.x, kSauceStreamAt.y));
    addChild(sauceStream_, 1);

    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));
    cheesePlate_ = addSprite(kCheesePlate, at(kCheesePlateAt.x, kCheesePlateAt.y));
    cheese_ = addSprite(kCheese, at(kCheeseAt.x, kCheeseAt.y));
    containerShadow_ = addSprite(kContainerShadow, at(kContainerShadowAt.x, kContainerShadowAt.y));
    container_ = addSprite(kContainerBack, at(kContainerAt.x, kContainerAt.y));
    sauce_ = hold(eng::Sprite::create(kSauce));
    sauce_->setPosition(at(kSauceAt.x, kSauceAt.y));
    // The sauce is positioned in scene points before it joins the container. It is kept as a
    // member because it fades by itself, while the container's front just moves along.
    CustomVar::addChildToParent(container_, sauce_);
    auto* containerFront = eng::Sprite::create(kContainerFront);
    containerFront->setPosition(at(kContainerFrontAt.x, kContainerFrontAt.y));
    CustomVar::addChildToParent(container_, containerFront);
    knife_ = addSprite(kKnifeResting, at(kKnifeHome.x, kKnifeHome.y));
    // Must follow the creation of the sprites, whose pointers the drag definitions copy.
    declareDraggables();
}

void SceneMenu3BBQChickenCupStep1::openScene() {
    for (auto* piece : bowlMeatPieces_) CustomVar::setPositionChildWithParent(bowlMeat_, piece);
    for (auto* pile : cheesePiles_) pile->setPosition(pile->getPosition() + kCheesePileShift);
    // The bowl's meat is hidden in place instead of being parked: taking the whole meat puts it
    // under the finger. Its pieces are children and hide with it.
    bowlMeat_->setVisible(false);

    for (eng::Node* n : std::initializer_list<eng::Node*>{board_, wholeMeatShadow_, wholeMeat_}) {
        n->setPosition(n->getPosition() + kSlideLeft);
    }
    for (eng::Node* n : std::initializer_list<eng::Node*>{bowlBack_, bowlFront_, cheesePlate_, cheese_,
                                                          containerShadow_, container_, knife_}) {
        n->setPosition(n->getPosition() + kSlideRight);
    }
    grater_->setPositionY(grater_->getPositionY() + kGraterParkedUp);
}

void SceneMenu3BBQChickenCupStep1::afterOpening() {
    StepScene::afterOpening();
    step1Masuk();
    // The delays add up: the bell rings at 0.3 s, the title follows at 1.0 s and the first
    // instruction at 3.2 s, while the board and knife are already sliding in.
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kBellDelay),
        eng::CallFunc::create([this] { lonceng(); }),
        eng::DelayTime::create(kTitleDelay),
        eng::CallFunc::create([this] { title(); }),
        eng::DelayTime::create(kSubtitleDelay),
        eng::CallFunc::create([this] { subtitle(); }),
    }));
}

// --- sounds

void SceneMenu3BBQChickenCupStep1::lonceng() {
    GlobalVar::playEffect(kBellSound);
}
void SceneMenu3BBQChickenCupStep1::title() {
    GlobalVar::playEffect(kTitleVoice);
}
void SceneMenu3BBQChickenCupStep1::subtitle() {
    GlobalVar::playEffect(kStep1Voice);
}
void SceneMenu3BBQChickenCupStep1::subtitle2() {
    GlobalVar::playEffect(kStep2Voice);
}
void SceneMenu3BBQChickenCupStep1::sPotong() {
    GlobalVar::playEffect(kCutSound);
}
void SceneMenu3BBQChickenCupStep1::sJatuh() {
    GlobalVar::playEffect(kFallSound);
}
void SceneMenu3BBQChickenCupStep1::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu3BBQChickenCupStep1::sTuang() {
    // An id of -1 means that no pour is heard. The check keeps a second call from overwriting the
    // id of a running sound, which could then no longer be stopped.
    if (pourSoundId == -1) pourSoundId = static_cast<int>(GlobalVar::playEffect(kPourSound));
}
void SceneMenu3BBQChickenCupStep1::stopTuang() {
    if (pourSoundId != -1) {
        eng::audio()->stopEffect(static_cast<unsigned>(pourSoundId));
        pourSoundId = -1;
    }
}

// --- helpers of the sub-steps

void SceneMenu3BBQChickenCupStep1::resetPisau() {
    // Called at the end of every cut. The horizontal cuts turn the knife, and the next one turns
    // it by a relative angle, so it has to start from exactly 0.
    knife_->setRotation(0.f);
    knife_->initWithFile(kKnifeResting);
}

void SceneMenu3BBQChickenCupStep1::setOrders() {
    // The meat drops behind the bowl's front rim.
    bowlMeat_->setLocalZOrder(0);
    // The front was level with the meat at order 0 until now; one step higher, it covers the lower
    // part of the falling meat.
    bowlFront_->setLocalZOrder(1);
}

void SceneMenu3BBQChickenCupStep1::step1Masuk() {
    phase = 1;
    bahanMasuk();
    for (eng::Node* n : std::initializer_list<eng::Node*>{board_, wholeMeat_, wholeMeatShadow_}) {
        n->runAction(eng::MoveBy::create(kSlideSeconds, kSlideRight));
    }
    // The wait equals the board's slide, so the knife enters once the board and meat lie still,
    // and arrives after 2 s.
    knife_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kKnifeWaits),
        eng::MoveBy::create(kSlideSeconds, kSlideLeft),
    }));
}

// Reached when the knife has left after the last cut. Only the bowl's back and front come in,
// since its meat was never parked.
void SceneMenu3BBQChickenCupStep1::step2Masuk() {
    phase = 2;
    bahanMasuk();
    subtitle2();
    bowlBack_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
    bowlFront_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
}

void SceneMenu3BBQChickenCupStep1::nextStep() {
    bahanMasuk();
    board_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
    // The bowl is three separate sprites at this point, so each needs the same wait and move to
    // stay together. The pieces follow as children of the bowl's meat.
    for (eng::Node* n : std::initializer_list<eng::Node*>{bowlBack_, bowlFront_, bowlMeat_}) {
        n->runAction(eng::Sequence::create({
            eng::DelayTime::create(kBowlWaits),
            eng::MoveBy::create(kSlideSeconds, kBowlToGrater),
        }));
    }
}

void SceneMenu3BBQChickenCupStep1::step3Masuk() {
    phase = 3;
    bahanMasuk();
    // The cuts left counter at 8. Without the reset the first fall of shreds would make it 9,
    // above the number of piles, and no cheese would show in the bowl. The knife does not come
    // back to life, since it also asks for phase 1.
    counter = 0;
    GlobalVar::playEffect(kStep3Voice);
    cheese_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
    cheesePlate_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
    grater_->runAction(eng::MoveBy::create(kGraterSlide, {0.f, -kGraterParkedUp}));
    grater_->setLocalZOrder(1);
}

void SceneMenu3BBQChickenCupStep1::step4Masuk() {
    phase = 4;
    container_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
    containerShadow_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < kStreamFrames; ++i) {
        // The frames lie side by side in the sheet: frame 2, for example, begins at x 240. Four
        // frames of 0.2 s make a loop of 0.8 s.
        frames.push_back(
            eng::SpriteFrame::create(kSauceSheet, eng::Rect(kStreamFrameWidth * static_cast<float>(i), 0.f,
                                                            kStreamFrameWidth, kStreamFrameHeight)));
    }
    sauceStream_->runAction(
        eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, kStreamFrameDelay))));
    // The loop runs unseen from here on; dropContainer merely shows and hides the sprite, so the
    // stream is already moving when it appears.
    sauceStream_->setVisible(false);
    sauceStream_->setLocalZOrder(1);
}

void SceneMenu3BBQChickenCupStep1::moveCLosing() {
    bahanMasuk();
    for (eng::Node* n : std::initializer_list<eng::Node*>{bowlBack_, bowlFront_, bowlMeat_}) {
        n->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
    }
    // The piles are not children of the bowl, so they have to be sent off with it, by the same
    // move and at the same time.
    for (auto* pile : cheesePiles_) pile->runAction(eng::MoveBy::create(kSlideSeconds, kSlideLeft));
}

// --- what the player drags

void SceneMenu3BBQChickenCupStep1::declareDraggables() {
    // The knife cuts along the guide line that shows; let go elsewhere, it lies back at once.
    drag::DraggableDef knife = kitchen::knifeTool(knife_, nullptr);
    // The limit on counter also protects onTake, which uses it as an index: after the last cut it
    // equals kGuideLines, one past the end.
    knife.takesTouches = [this] { return phase == 1 && counter < kGuideLines; };
    knife.onTake = [this](eng::Vec2) {
        knife_->initWithFile(kKnifeHeld);
        guideLines_[static_cast<std::size_t>(counter)]->setVisible(true);
    };
    for (int i = 0; i < kGuideLines; ++i) {
        // All the lines are targets from the start, but only the one numbered counter accepts the
        // knife, which enforces the cutting order.
        knife.targets.push_back(drag::onto(
            guideLines_[static_cast<std::size_t>(i)], [this] { cut(); }, [this, i] { return counter == i; }));
    }
    knife.home = [this] { return at(kKnifeHome.x, kKnifeHome.y); };
    // Changes the picture back and nothing more; the guide line stays visible for the next try.
    knife.onMiss = [this] { knife_->initWithFile(kKnifeResting); };
    drags().add(knife);

    // A touch on the whole meat takes it, whatever it is doing, as the bowl's meat: that is what
    // the finger carries, and what stays above the board on a miss.
    drag::DraggableDef meat;
    meat.name = "meat";
    meat.node = wholeMeat_;
    meat.shadow = wholeMeatShadow_;
    meat.shadowReturns = false;
    // Both checks are off because the sprite being touched is not the one that moves: the bowl's
    // meat is what the finger carries and what the sequences act on.
    meat.pick = {.whileIdle = false, .whileUnused = false};
    meat.takesTouches = [this] { return phase == 2 && !meatInBowl_; };
    meat.lifted = bowlMeat_;
    meat.onTake = [this](eng::Vec2 p) {
        wholeMeat_->setVisible(false);
        bowlMeat_->setVisible(true);
        bowlMeat_->setPosition(p);
    };
    meat.onMove = [this](eng::Vec2 p) { bowlMeat_->setPosition(p); };
    drag::DropTarget bowl = drag::onto(bowlBack_, [this] { dropMeat(); });
    // Tests the bowl's meat and ignores the node passed in, since the whole meat stays hidden on
    // the board during the drag.
    bowl.hits = [this](const eng::Node*) { return kitchen::overlaps(bowlMeat_, bowlBack_); };
    meat.targets = {bowl};
    meat.miss = drag::Miss::stay();
    meat.onMiss = [this] {
        bowlMeat_->setPosition(board_->getPosition() + eng::Vec2(0.f, kMeatReturnAboveBoard));
    };
    drags().add(meat);

    // The cheese goes onto the grater, then is rubbed up and down it until it is used up.
    drag::DraggableDef cheese;
    cheese.name = "cheese";
    cheese.node = cheese_;
    cheese.takesTouches = [this] { return phase == 3 && !cheeseGrated_; };
    cheese.targets = {drag::onto(grater_, [this] { dropCheese(); })};
    // Worked out when it is needed, from where the plate is at that moment, because the plate
    // slides in and later leaves.
    cheese.home = [this] { return cheesePlate_->getPosition() + eng::Vec2(0.f, kCheeseReturnAbovePlate); };
    drags().add(cheese);
    drag::DraggableDef grating;
    grating.name = "cheese on the grater";
    grating.node = cheese_;
    grating.pick.whileUnused = false;
    // Both cheese definitions use the same sprite. The used tag set by dropCheese hands it from
    // the first to this one.
    grating.takesTouches = [this] { return phase == 3 && !cheeseGrated_ && kitchen::isUsed(cheese_); };
    grating.onMove = [this](eng::Vec2 p) {
        // Only movement inside the band counts as grating; outside it the cheese neither moves nor
        // shrinks.
        if (p.y > oy(kGratingBandLow) && p.y < oy(kGratingBandHigh)) grate(p.y);
    };
    grating.miss = drag::Miss::stay();
    grating.motion = drag::Motion::Sweep;
    grating.zone = grater_;
    drags().add(grating);

    // The sauce container pours over the bowl; let go beside it, it stays where it is.
    drag::DraggableDef container;
    container.name = "sauce";
    container.node = container_;
    container.shadow = containerShadow_;
    container.shadowReturns = false;
    // The container may be let go beside the bowl and taken again as often as the player likes;
    // saucePoured_ ends that.
    container.pick.whileUnused = false;
    container.takesTouches = [this] { return phase == 4 && !saucePoured_; };
    container.targets = {drag::onto(bowlBack_, [this] { dropContainer(); })};
    container.miss = drag::Miss::stay();
    drags().add(container);
}

void SceneMenu3BBQChickenCupStep1::cut() {
    eng::Sprite* line = guideLines_[static_cast<std::size_t>(counter)];
    // Counted at the drop, after the line was fetched. From here counter is the number of cuts
    // made, so 1 to 5 are the vertical ones.
    ++counter;
    const eng::Vec2 lineAt = line->getPosition();
    const eng::Vec2 home = at(kKnifeHome.x, kKnifeHome.y);
    if (counter <= kVerticalLines) {
        knife_->runAction(eng::Sequence::create({
            eng::MoveTo::create(kKnifeToLine, lineAt),
            eng::Repeat::create(eng::Sequence::create({
                                    eng::MoveBy::create(kChopStroke, kChopUp),
                                    eng::MoveBy::create(kChopStroke, kChopDown),
                                }),
                                kChops),
            eng::CallFunc::create([this] { sPotong(); }),
            eng::MoveTo::create(kKnifeHomeSeconds, home),
            eng::CallFunc::create([this] { resetPisau(); }),
        }));
    } else {
        // The knife turns on its way to the left part of the line, and turns back to 0 on its way
        // home. Both branches last 2.2 s, which the delays below rely on.
        knife_->runAction(eng::Sequence::create({
            eng::Spawn::create({
                eng::RotateBy::create(kKnifeToLine, kSawTurn),
                eng::MoveTo::create(kKnifeToLine, lineAt - eng::Vec2(kSawFromLeft, 0.f)),
            }),
            eng::Repeat::create(eng::Sequence::create({
                                    eng::MoveBy::create(kChopStroke, kSawBack),
                                    eng::MoveBy::create(kChopStroke, kSawForth),
                                }),
                                kChops),
            eng::CallFunc::create([this] { sPotong(); }),
            eng::Spawn::create({
                eng::RotateTo::create(kKnifeHomeSeconds, 0.f),
                eng::MoveTo::create(kKnifeHomeSeconds, home),
            }),
            eng::CallFunc::create([this] { resetPisau(); }),
        }));
    }
    line->setVisible(false);
    line->setTag(kitchen::kUsedTag);
    // The gap in the meat shows once the knife has gone through.
    auto* gap = eng::Sprite::createWithTexture(line->getTexture());
    gap->setPosition(lineAt);
    cutStencil_->addChild(gap);
    // Hidden at first, since a stencil sprite takes effect as soon as it is visible. It appears
    // after 1.7 s, when the strokes end and the cutting sound plays.
    gap->runAction(eng::Sequence::create({
        eng::Hide::create(),
        eng::DelayTime::create(kGapShowsAfter),
        eng::Show::create(),
    }));

    if (counter == kGuideLines) {
        GlobalVar::playEffect(kPerfectVoice);
        // A second sequence on the same knife. Its wait lasts as long as the cut, so the knife
        // slides off from its home position; step2Masuk follows 3.2 s after the drop.
        knife_->runAction(eng::Sequence::create({
            eng::DelayTime::create(kKnifeLeavesAfter),
            eng::CallFunc::create([this] { bahanMasuk(); }),
            eng::MoveBy::create(kSlideSeconds, kSlideRight),
            eng::CallFunc::create([this] { step2Masuk(); }),
        }));
    }
}

void SceneMenu3BBQChickenCupStep1::dropMeat() {
    meatInBowl_ = true;
    nextScene = kToNextStep;
    // The order change sits between the two moves: the meat travels in front of the bowl and then
    // falls behind its rim. It lands after 1.0 s, nextStep follows at 1.5 and step3Masuk at 3.0.
    bowlMeat_->runAction(eng::Sequence::create({
        eng::MoveTo::create(kMeatDropStage, at(kMeatAboveBowl.x, kMeatAboveBowl.y)),
        eng::CallFunc::create([this] { setOrders(); }),
        eng::MoveTo::create(kMeatDropStage, at(kBowlMeatAt.x, kBowlMeatAt.y)),
        eng::CallFunc::create([this] { sJatuh(); }),
        eng::DelayTime::create(kBeforeNextStep),
        eng::CallFunc::create([this] { nextStep(); }),
        eng::DelayTime::create(kBeforeGrating),
        eng::CallFunc::create([this] { step3Masuk(); }),
    }));
}

void SceneMenu3BBQChickenCupStep1::grate(float y) {
    // Only the height follows the finger, so the cheese keeps to the middle of the grater.
    cheese_->setPositionY(y);
    ++gratingMoves_;
    grateScale = std::max(0.f, 1.f - kGrateStep * static_cast<float>(gratingMoves_));
    cheese_->setScale(grateScale);
    // A new round of shreds starts when the last one has finished, 1.5 s later at the earliest,
    // while the cheese shrinks with every counted move. The number of piles thus depends on time,
    // not on the cheese's size.
    if (kitchen::isIdle(shreds_)) {
        GlobalVar::playEffect(kGrateSound);
        shreds_->runAction(eng::Sequence::create({
            eng::Show::create(),
            eng::MoveBy::create(kShredsFallSeconds, kShredsFall),
            eng::Hide::create(),
            eng::MoveBy::create(kShredsBackSeconds, kShredsBack),
        }));
        ++counter;
        // The first three rounds each reveal one pile, delayed by 1.0 s so that it appears as the
        // shreds finish falling. Later rounds just play the sound and the fall.
        if (counter <= kCheesePiles) {
            cheesePiles_[static_cast<std::size_t>(counter - 1)]->runAction(eng::Sequence::create({
                eng::DelayTime::create(kPileShowsAfter),
                eng::Show::create(),
            }));
        }
    }
    if (gratingMoves_ >= kGratingMovesToFinish) {
        // Used up: the grater leaves and the sauce comes, once.
        drags().release();
        // With the drag released and this flag set, no further move reaches grate, so the sequence
        // below is started once and step4Masuk runs once.
        cheeseGrated_ = true;
        cheese_->setVisible(false);
        grater_->runAction(eng::Sequence::create({
            eng::MoveBy::create(kGraterSlide, {0.f, kGraterLeaves}),
            eng::CallFunc::create([this] { step4Masuk(); }),
        }));
    }
}

void SceneMenu3BBQChickenCupStep1::dropCheese() {
    cheese_->setTag(kitchen::kUsedTag);  // on the grater
    // From the grater's height of 302 this gives 202, just inside the grating band of 200 to 300,
    // so rubbing upwards counts from the start.
    const eng::Vec2 onGrater = grater_->getPosition() - eng::Vec2(0.f, kCheeseBelowGrater);
    cheese_->runAction(eng::Spawn::create({
        eng::RotateBy::create(kCheeseToGrater, kCheeseTurnOnGrater),
        eng::MoveTo::create(kCheeseToGrater, onGrater),
    }));
    bahanMasuk();
    cheesePlate_->runAction(eng::MoveBy::create(kSlideSeconds, kSlideRight));
}

void SceneMenu3BBQChickenCupStep1::dropContainer() {
    saucePoured_ = true;
    nextScene = kToNextStep;
    // The sound stops at 2.0 s and the container is upright at 2.5. It is back where it was taken
    // from at 3.0 and off screen at 4.0, when the bowl leaves; the scene closes at 5.0.
    container_->runAction(eng::Sequence::create({
        eng::MoveTo::create(kContainerToBowl, bowlBack_->getPosition() + kPourAboveBowl),
        eng::RotateBy::create(kTilt, kTiltDegrees),
        eng::CallFunc::create([this] { sTuang(); }),
        eng::DelayTime::create(kPourSeconds),
        eng::CallFunc::create([this] { stopTuang(); }),
        eng::RotateBy::create(kTilt, -kTiltDegrees),
        eng::MoveTo::create(kContainerReturns, drags().takenFrom()),
        eng::MoveBy::create(kSlideSeconds, kSlideRight),
        eng::CallFunc::create([this] { moveCLosing(); }),
        eng::DelayTime::create(kBeforeClosing),
        eng::CallFunc::create([this] { playClosing(); }),
    }));
    // Fades during the second in which the stream runs, from 1.0 to 2.0 s, so the container goes
    // back empty.
    sauce_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kPourStarts),
        eng::FadeOut::create(kSauceFades),
        eng::Hide::create(),
    }));
    sauceStream_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kPourStarts),
        eng::Show::create(),
        eng::DelayTime::create(kStreamShows),
        eng::Hide::create(),
    }));
}
