/*
 * Plays one round for each mushroom: it goes from the bowl to the board, is cut along the guide
 * lines with the knife, and leaves for the plate as a sliced piece. `phase` runs 1, 2, 3 and back
 * to 1, while `piecesDone` counts the rounds and picks the next piece and its place. The board's
 * mushroom, its shadow and the guide lines are the same sprites in each round, so the lines' tags,
 * the visibility and the stencil must be put back before the next one. State changes at the moment
 * of the drop, while the animations run on behind it.
 */
#include "scenes/kitchen/SceneMenu8CrispyMushroomInsideStep1.h"

#include <initializer_list>
#include <vector>

#include "app/GlobalVar.h"
#include "scenes/common/Numbered.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/kitchen/KitchenHelpers.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu8CrispyMushroomInsideStep1);

using namespace kitchen;

namespace {
#define PIC "gfx/SceneMenu8CrispyMushroomInsideStep1/"
const char* const kBackground = "gfx/BG.jpg";
const char* const kBoard = PIC "Telenan.png";
const char* const kBoardMushroomShadow = PIC "JamurTelenanBayangan.png";
const char* const kBoardMushroom = PIC "JamurTelenan.png";
const char* const kGuideLine = PIC "GarisBantu.png";
const char* const kPlate = PIC "PiringPotongan.png";
const char* const kBowlBack = PIC "MangkokBelakang.png";
const char* const kPiece = PIC "JamurPotongan.png";
const char* const kMushroomPattern = PIC "Jamur%d.png";
const char* const kBowlFront = PIC "MangkoDepan.png";
const char* const kKnifeShadow = PIC "Pisau1Bayangan.png";
const char* const kKnifeResting = PIC "Pisau1.png";
const char* const kKnifeHeld = PIC "Pisau2.png";
#undef PIC

const char* const kEnterSound = "sfx/bahan_masuk";
const char* const kBellSound = "sfx/bell3";
const char* const kTitleVoice = "sfx/title_menu8";
const char* const kStepVoice = "sfx/menu8_step1";
const char* const kCutSound = "sfx/potong_pisang";
const char* const kMoveSound = "sfx/pindah";

constexpr eng::Vec2 kBoardAt{535, 235};
constexpr eng::Vec2 kBoardMushroomShadowAt{534, 258};
constexpr eng::Vec2 kBoardMushroomAt{533, 268};
constexpr eng::Vec2 kGuideLineAt[SceneMenu8CrispyMushroomInsideStep1::kGuideLines] = {{515, 265}, {552, 266}};
constexpr eng::Vec2 kPlateAt{156, 232};
constexpr eng::Vec2 kBowlBackAt{952, 232};
constexpr eng::Vec2 kPieceAt[SceneMenu8CrispyMushroomInsideStep1::kMushrooms] = {
    {129, 306}, {129, 275}, {129, 244}, {129, 213}};
constexpr eng::Vec2 kMushroomAt[SceneMenu8CrispyMushroomInsideStep1::kMushrooms] = {
    {988, 285}, {871, 255}, {1040, 209}, {928, 177}};
constexpr eng::Vec2 kBowlFrontAt{953, 188};
constexpr eng::Vec2 kKnifeShadowAt{724, 41};
constexpr eng::Vec2 kKnifeHome{712, 49};

// Entrances.
constexpr float kPlateParked = -700.f, kBowlParked = 700.f, kBoardParked = 1000.f;
constexpr float kKnifeParkedBelow = 200.f;
constexpr double kKnifeRises = 0.5;
constexpr double kPlateWaits = 1.0, kBowlWaits = 0.5, kKnifeWaits = 1.0;

// Opening voices on the layer.
constexpr double kBellDelay = 0.3, kTitleDelay = 0.7, kSubtitleDelay = 2.2;

// A mushroom onto the board.
constexpr double kToBoardSeconds = 0.5;

// Cutting.
constexpr double kKnifeToLine = 0.5, kChopStroke = 0.2;
constexpr int kChops = 2;
// Each chop goes 10 up and 25 down, a net 15 down, so after two chops the knife stands 30 below
// where it reached the line.
constexpr eng::Vec2 kChopUp{0, 10}, kChopDown{0, -25};
// The knife needs 0.5 to reach the line and 2 x (0.2 + 0.2) = 0.8 to chop, so the gap opens at
// 1.3, with the end of the last stroke. kKnifeLeavesAfterLastCut is the same sum; a change to the
// strokes concerns both.
constexpr double kGapShowsAfter = 1.3;
constexpr double kKnifeHomeSeconds = 0.5;
constexpr float kKnifeTurnsHome = -90.f;
constexpr double kKnifeLeavesAfterLastCut = 1.3;
// Lines cut along for this mushroom are marked so; the next mushroom's cuts start afresh.
constexpr int kLinesReset = 99;

// A piece onto the plate.
constexpr double kToPlateSeconds = 0.5;
constexpr double kBeforeClosing = 0.5;

void shift(std::initializer_list<eng::Node*> nodes, eng::Vec2 by) {
    for (eng::Node* n : nodes) n->setPosition(n->getPosition() + by);
}
}  // namespace

std::string SceneMenu8CrispyMushroomInsideStep1::backgroundPicture() const {
    return kBackground;
}

void SceneMenu8CrispyMushroomInsideStep1::buildScene() {
    soundsPlayedHere({kEnterSound, kBellSound, kTitleVoice, kStepVoice, kCutSound, kMoveSound});
    picturesShownLater({kKnifeHeld});
    board_ = addSprite(kBoard, at(kBoardAt.x, kBoardAt.y));
    boardMushroomShadow_ =
        addSprite(kBoardMushroomShadow, at(kBoardMushroomShadowAt.x, kBoardMushroomShadowAt.y));
    boardMushroomShadow_->setVisible(false);

    // The mushroom on the board is drawn everywhere except under the stencil's sprites, one per
    // finished cut.
    cutStencil_ = hold(eng::Node::create());
    cutClip_ = hold(eng::ClippingNode::create(cutStencil_));
    cutClip_->setInverted(true);
    // The clipping node is not moved from its default place, so positions inside it and in the
    // stencil match positions on the layer. cutAlong relies on this when it copies a guide line's
    // position, and putOnBoard when it sends a mushroom to boardMushroom_'s.
    addChild(cutClip_);
    boardMushroom_ = hold(eng::Sprite::create(kBoardMushroom));
    boardMushroom_->setPosition(at(kBoardMushroomAt.x, kBoardMushroomAt.y));
    boardMushroom_->setVisible(false);
    cutClip_->addChild(boardMushroom_);

    for (int i = 0; i < kGuideLines; ++i) {
        auto* line = addSprite(kGuideLine, at(kGuideLineAt[i].x, kGuideLineAt[i].y));
        line->setVisible(false);
        guideLines_[static_cast<std::size_t>(i)] = line;
    }

    plate_ = addSprite(kPlate, at(kPlateAt.x, kPlateAt.y));
    bowlBack_ = addSprite(kBowlBack, at(kBowlBackAt.x, kBowlBackAt.y));
    for (int i = 0; i < kMushrooms; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        pieceTargets[k] = at(kPieceAt[i].x, kPieceAt[i].y);
        pieces_[k] = addSprite(kPiece, pieceTargets[k]);
        pieces_[k]->setVisible(false);
        mushrooms_[k] = addSprite(numbered(kMushroomPattern, i + 1), at(kMushroomAt[i].x, kMushroomAt[i].y));
    }
    bowlFront_ = addSprite(kBowlFront, at(kBowlFrontAt.x, kBowlFrontAt.y));
    knifeShadow_ = addSprite(kKnifeShadow, at(kKnifeShadowAt.x, kKnifeShadowAt.y));
    knife_ = addSprite(kKnifeResting, at(kKnifeHome.x, kKnifeHome.y));
    declareDraggables();
}

void SceneMenu8CrispyMushroomInsideStep1::openScene() {
    // Each sprite is set aside and then slid by the negated distance, which brings it back to
    // where buildScene put it. The board's mushroom, the guide lines and the pieces are left in
    // place because they are hidden.
    shift({plate_}, {kPlateParked, 0.f});
    plate_->runAction(seq({delay(kPlateWaits), slideBy(-kPlateParked)}));
    std::vector<eng::Node*> bowl(mushrooms_.begin(), mushrooms_.end());
    bowl.push_back(bowlBack_);
    bowl.push_back(bowlFront_);
    for (eng::Node* n : bowl) {
        shift({n}, {kBowlParked, 0.f});
        n->runAction(seq({delay(kBowlWaits), slideBy(-kBowlParked)}));
    }
    shift({board_}, {kBoardParked, 0.f});
    board_->runAction(slideBy(-kBoardParked));
    for (eng::Node* n : std::initializer_list<eng::Node*>{knife_, knifeShadow_}) {
        shift({n}, {0.f, -kKnifeParkedBelow});
        n->runAction(seq({delay(kKnifeWaits), eng::MoveBy::create(kKnifeRises, {0.f, kKnifeParkedBelow})}));
    }
}

void SceneMenu8CrispyMushroomInsideStep1::afterOpening() {
    StepScene::afterOpening();
    runAction(seq({
        call([this] { bahanMasuk(); }),
        delay(kBellDelay),
        call([this] { lonceng(); }),
        delay(kTitleDelay),
        call([this] {
            bahanMasuk();
            title();
        }),
        delay(kSubtitleDelay),
        call([this] { subtitle(); }),
    }));
}

// --- sounds

void SceneMenu8CrispyMushroomInsideStep1::bahanMasuk() {
    GlobalVar::playEffect(kEnterSound);
}
void SceneMenu8CrispyMushroomInsideStep1::lonceng() {
    GlobalVar::playEffect(kBellSound);
}
void SceneMenu8CrispyMushroomInsideStep1::title() {
    GlobalVar::playEffect(kTitleVoice);
}
void SceneMenu8CrispyMushroomInsideStep1::subtitle() {
    GlobalVar::playEffect(kStepVoice);
}
void SceneMenu8CrispyMushroomInsideStep1::sPotong() {
    GlobalVar::playEffect(kCutSound);
}
void SceneMenu8CrispyMushroomInsideStep1::sPindah() {
    GlobalVar::playEffect(kMoveSound);
}

void SceneMenu8CrispyMushroomInsideStep1::resetPisau() {
    sPindah();
    // sendKnifeHome turns the knife by a relative angle; the absolute 0 here settles it whatever
    // the angle was before. initWithFile changes the picture on the same sprite, so the drag
    // definition keeps its node.
    knife_->setRotation(0.f);
    knife_->initWithFile(kKnifeResting);
    knifeShadow_->setVisible(true);
}

// --- touches

void SceneMenu8CrispyMushroomInsideStep1::declareDraggables() {
    // A mushroom out of the bowl onto the board; missed, back behind the bowl's front rim.
    for (std::size_t k = 0; k < mushrooms_.size(); ++k) {
        drag::DraggableDef mushroom;
        mushroom.name = "mushroom " + std::to_string(k + 1);
        mushroom.node = mushrooms_[k];
        // No line here marks a bowl mushroom as used. Once on the board it is hidden, and being
        // shown is the rule that keeps it from being taken again in a later round.
        mushroom.pick.whileUnused = false;
        mushroom.pick.whileShown = true;
        mushroom.takesTouches = [this] { return phase == 1; };
        mushroom.targets = {drag::onto(board_, [this, k] { putOnBoard(mushrooms_[k]); })};
        mushroom.onMiss = [this, k] {
            mushrooms_[k]->setLocalZOrder(0);
            bringToFront(bowlFront_);
        };
        drags().add(mushroom);
    }
    // The knife along the first shown guide line it is over; missed, it goes home.
    drag::DraggableDef knife = kitchen::knifeTool(knife_, knifeShadow_);
    // putOnBoard sets phase 2 at once, but the board's mushroom appears 0.5 seconds later; the
    // visibility test keeps the knife waiting until there is something to cut.
    knife.takesTouches = [this] { return phase == 2 && boardMushroom_->isVisible(); };
    knife.onTake = [this](eng::Vec2) {
        knife_->initWithFile(kKnifeHeld);
        for (eng::Sprite* line : guideLines_)
            if (!isUsed(line)) line->setVisible(true);
    };
    for (int i = 0; i < kGuideLines; ++i) {
        eng::Sprite* line = guideLines_[static_cast<std::size_t>(i)];
        knife.targets.push_back(drag::onto(
            // Every line not cut yet is shown while the knife is held, so this is the shown rule
            // in a form tools can read before taking the knife.
            line, [this, i] { cutAlong(i); }, [line] { return !isUsed(line); }));
    }
    knife.miss = drag::Miss::stay();
    knife.onMiss = [this] { sendKnifeHome(0.0); };
    knife.afterRelease = [this] { afterCut(); };
    drags().add(knife);
    // The cut mushroom gives one piece per touch, taken where the finger is; missed, it goes back
    // to where the finger took it.
    for (int k = 0; k < kMushrooms; ++k) {
        eng::Sprite* piece = pieces_[static_cast<std::size_t>(k)];
        drag::DraggableDef carried;
        carried.name = "piece " + std::to_string(k + 1);
        carried.node = piece;
        // The piece is still hidden when the finger comes down, so the ordinary rules on the
        // node's own state are off and takesTouches decides.
        carried.pick = {false, false, false};
        carried.lifts = false;
        carried.hit = [this](eng::Vec2 p) { return contains(boardMushroom_, p); };
        carried.grip = boardMushroom_;
        // The pieces share the board's mushroom as their touch area; comparing piecesDone with k
        // leaves just one of them able to answer.
        carried.takesTouches = [this, k] { return phase == 3 && piecesDone == k && isUsed(boardMushroom_); };
        // Swaps the cut mushroom for the piece under the finger. Clearing the stencil here removes
        // the gaps, or the next mushroom would appear on the board already cut.
        carried.onTake = [this, piece](eng::Vec2 p) {
            cutStencil_->removeAllChildren();
            boardMushroom_->setVisible(false);
            boardMushroomShadow_->setVisible(false);
            piece->setVisible(true);
            piece->setPosition(p);
            pieceTakenAt_ = p;
        };
        carried.targets = {drag::onto(plate_, [this, piece] { putOnPlate(piece); })};
        carried.home = [this] { return pieceTakenAt_; };
        drags().add(carried);
    }
}

void SceneMenu8CrispyMushroomInsideStep1::putOnBoard(eng::Sprite* mushroom) {
    // The mushroom slides for 0.5 seconds and hides just as the board's own sprite and shadow
    // show, so one replaces the other in place. phase changes without waiting, which stops a
    // second mushroom from being taken during the slide.
    mushroom->runAction(seq({
        eng::MoveTo::create(kToBoardSeconds, boardMushroom_->getPosition()),
        eng::Hide::create(),
        call([this] { sPindah(); }),
    }));
    for (eng::Node* n : std::initializer_list<eng::Node*>{boardMushroom_, boardMushroomShadow_})
        n->runAction(seq({delay(kToBoardSeconds), eng::Show::create()}));
    phase = 2;
}

void SceneMenu8CrispyMushroomInsideStep1::afterCut() {
    if (!allUsed(guideLines_)) return;
    for (eng::Sprite* line : guideLines_) line->setTag(kLinesReset);
    boardMushroom_->setTag(kUsedTag);
    sendKnifeHome(kKnifeLeavesAfterLastCut);
    // Set while the knife is still chopping. The freeze from cutAlong ends at 1.3 seconds, and the
    // piece can be taken from then on, while the knife is on its way home until 1.8.
    phase = 3;
}

void SceneMenu8CrispyMushroomInsideStep1::putOnPlate(eng::Sprite* piece) {
    const eng::Vec2 target = pieceTargets[static_cast<std::size_t>(piecesDone)];
    ++piecesDone;
    piece->setTag(kUsedTag);
    piece->runAction(seq({eng::MoveTo::create(kToPlateSeconds, target), call([this] { sPindah(); })}));
    if (piecesDone < kMushrooms) {
        phase = 1;
        return;
    }
    // After the last piece phase stays 3 and piecesDone equals kMushrooms, which no piece's k
    // matches, so nothing more can be taken while the closing waits 0.5 seconds for the piece to
    // land.
    nextScene = kToNextStep;
    runAction(seq({delay(kBeforeClosing), call([this] { playClosing(); })}));
}

void SceneMenu8CrispyMushroomInsideStep1::cutAlong(int i) {
    eng::Sprite* line = guideLines_[static_cast<std::size_t>(i)];
    // Holds touches until the chops are over; without it the knife could be taken again in the
    // middle of its sequence.
    freeze();
    knife_->runAction(seq({
        eng::MoveTo::create(kKnifeToLine, line->getPosition()),
        eng::Repeat::create(
            seq({eng::MoveBy::create(kChopStroke, kChopUp), eng::MoveBy::create(kChopStroke, kChopDown)}),
            kChops),
        call([this] {
            sPotong();
            unfreeze();
        }),
    }));
    line->setVisible(false);
    // Tagged at once rather than at the end of the animation, since afterCut checks the tags right
    // after this drop.
    line->setTag(kUsedTag);
    // The gap opens once the knife has gone through.
    auto* gap = eng::Sprite::create(kGuideLine);
    gap->setPosition(line->getPosition());
    // A visible sprite in the stencil cuts its shape out of the mushroom, so the gap hides first
    // and shows at 1.3.
    cutStencil_->addChild(gap);
    gap->runAction(seq({eng::Hide::create(), delay(kGapShowsAfter), eng::Show::create()}));
}

void SceneMenu8CrispyMushroomInsideStep1::sendKnifeHome(double after) {
    // With 0 the knife leaves right away, as after a miss. After the last cut it waits 1.3, turns
    // and moves together for 0.5, and resetPisau runs at 1.8.
    knife_->runAction(seq({
        delay(after),
        eng::Spawn::create({
            eng::RotateBy::create(kKnifeHomeSeconds, kKnifeTurnsHome),
            eng::MoveTo::create(kKnifeHomeSeconds, at(kKnifeHome.x, kKnifeHome.y)),
        }),
        call([this] { resetPisau(); }),
    }));
}
