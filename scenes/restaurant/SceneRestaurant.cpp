/*
 * Runs the restaurant room: customers walk in one at a time, are tapped towards a random free
 * chair and order through a bubble, whose popup leads to a recipe scene or sends them away. init
 * builds all nodes, then playOpening and afterOpening call a first customer or rebuild the room
 * from CustomVar. Node tags hold the live state: chair state, ordered recipe and door customer.
 * playClosing copies chairs and orders back to CustomVar for the next opening. A seat matching the
 * kitchen selection plays a meal, during which eatingSeat keeps its chair occupied. Timed action
 * sequences chain the steps, so their delays matter.
 */
#include "scenes/restaurant/SceneRestaurant.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "scenes/common/Numbered.h"
#include "scenes/common/SceneRegistry.h"

namespace {

// --- pictures
constexpr const char* kBackground = "gfx/SceneRestaurant/BG.png";
constexpr const char* kCashierDesk = "gfx/SceneRestaurant/MejaKasir.png";
constexpr const char* kHostFrame = "gfx/SceneRestaurant/Corny/CharaBadanFull.png";
constexpr const char* kHostEyesSheet = "gfx/SceneRestaurant/AnimCharaCornyMata.png";
constexpr const char* kTick = "gfx/Ceklis.png";
constexpr const char* kDim = "gfx/BGTransparan.png";
constexpr const char* kOrderPanel = "gfx/DialogKonfirmasi/Panel1.png";
constexpr const char* kLeavePanel = "gfx/DialogKonfirmasi/Panel2.png";
constexpr const char* kPopupDish = "gfx/DialogKonfirmasi/Menu%d.png";
constexpr const char* kChair = "gfx/SceneRestaurant/Kursi.png";
constexpr const char* kTable = "gfx/SceneRestaurant/MejaPelanggan.png";
constexpr const char* kDecorBackRow = "gfx/SceneRestaurant/MejaPelangganHiasan2.png";
constexpr const char* kDecorFrontRow = "gfx/SceneRestaurant/MejaPelangganHiasan1.png";
constexpr const char* kBubble = "gfx/SceneRestaurant/BallText.png";
constexpr const char* kRecipeIcon = "gfx/SceneRestaurant/Menu%d.png";
// The icon and dish sprites need a picture when they are created; showOrder and startMeal load the
// real recipe's picture before either sprite is shown.
constexpr int kIconAtStart = 2;
constexpr int kDishAtStart = 5;
// Customer sheets and bodies, numbered kind + 1.
constexpr const char* kEatBody = "gfx/SceneRestaurant/Anim/AnimChara%dBadan.png";
constexpr const char* kWalkSheet = "gfx/SceneRestaurant/Anim/AnimChara%dJalan.png";
constexpr const char* kBlinkSheet = "gfx/SceneRestaurant/Anim/AnimChara%dKedip.png";
constexpr const char* kEatSheet = "gfx/SceneRestaurant/Anim/AnimChara%dMakan.png";
constexpr const char* kEatHandSheet = "gfx/SceneRestaurant/Anim/AnimChara%dTanganMakan.png";
constexpr const char* kEyesSheet = "gfx/SceneRestaurant/Anim/AnimChara%dMataKedip.png";
constexpr const char* kHomeNormal = "gfx/Button/ButtonHome1.png";
constexpr const char* kHomePressed = "gfx/Button/ButtonHome2.png";
constexpr const char* kCloseNormal = "gfx/Button/ButtonClose1.png";
constexpr const char* kClosePressed = "gfx/Button/ButtonClose2.png";
constexpr const char* kCookNormal = "gfx/Button/ButtonCook1.png";
constexpr const char* kCookPressed = "gfx/Button/ButtonCook2.png";
constexpr const char* kLeaveNormal = "gfx/Button/ButtonLeave1.png";
constexpr const char* kLeavePressed = "gfx/Button/ButtonLeave2.png";
constexpr const char* kYesNormal = "gfx/Button/ButtonCeklist1.png";
constexpr const char* kYesPressed = "gfx/Button/ButtonCeklist2.png";

// --- sounds
constexpr const char* kTouch = "sfx/touch";
constexpr const char* kBubbleTouch = "sfx/touch2";
constexpr const char* kBubbleShows = "sfx/touch3";
constexpr const char* kWelcome = "sfx/general_welcome";
constexpr const char* kHostVoice = "sfx/chara_menu3";
constexpr const char* kLetsGetStarted = "sfx/feedback_lets_get_started";
constexpr const char* kAreYouSure = "sfx/feedback_are_you_sure";
constexpr const char* kBoy1Likes = "sfx/charaboy1_suka%d";
constexpr const char* kBoy2Likes = "sfx/charaboy2_suka%d";
constexpr const char* kGirlLikes = "sfx/chara_suka%d";

// --- where things go
constexpr const char* kTitleMenu = "SceneMenu";
// Indexed by recipe - 1, because recipes count from 1: recipe 3 is entry 2,
// SceneMenu3BBQChickenCupStep1. Read it through recipeSceneName, which checks the range first.
constexpr const char* kRecipeScenes[] = {
    "SceneMenu1BaconEggMuffinStep1", "SceneMenu2CheesyPuffCupStep1",
    "SceneMenu3BBQChickenCupStep1",  "SceneMenu4BechamelEggMuffinStep1",
    "SceneMenu5FavoritEggCakeStep1", "SceneMenu6BakedCheesePotatoStep1",
    "SceneMenu7PastaCupStep1",       "SceneMenu8CrispyMushroomInsideStep1",
};
constexpr float kFadeSeconds = 0.5f;

// --- the room (design points; y offset by `verticalOffset`)
constexpr eng::Vec2 kCashierDeskAt{169, 151};
constexpr eng::Vec2 kHostBuiltAt{872, 241};
// Added to the desk's position in playOpening, so the host ends up at 119, 101 before the vertical
// offset. The built position above it serves only while the parts are being attached.
constexpr eng::Vec2 kHostFromDesk{-50, -50};
constexpr float kHostScale = 0.9f;
// Seat tables, indexed by seat number: 0 and 1 are the back row, 2 and 3 the front row. isBackRow,
// the z-order and the walking times rely on that order, so the entries cannot be reshuffled on
// their own.
constexpr eng::Vec2 kChairAt[] = {{425, 320}, {789, 320}, {599, 148}, {978, 148}};
constexpr eng::Vec2 kTableAt[] = {{425, 208}, {790, 208}, {600, 36}, {979, 36}};
constexpr eng::Vec2 kDecorAt[] = {{450, 250}, {810, 250}, {635, 120}, {1015, 120}};
// The "From" values are plain distances added to a point that has already gone through at().
// Passing them through at() as well would count the vertical offset twice.
constexpr eng::Vec2 kSeatedFromChair{0, 60};
constexpr eng::Vec2 kBubbleFromChair{-100, 0};
constexpr float kIconBelowBubbleCentre = 10.f;
constexpr float kDishBelowChair = 35.f;
constexpr float kSeatedScale = 0.9f;
// Layout points for a seat's eating figure before playOpening moves it to the chair. They show the
// parts relative to the body: the hand at 268, 125 lies 0, 40 from the body at 268, 85, which is
// kEatHandFromBody.
constexpr eng::Vec2 kEatBodyBuiltAt{268, 85};
constexpr eng::Vec2 kEatFaceBuiltAt{268, 225};
constexpr eng::Vec2 kEatEyesBuiltAt{268, 210};
constexpr eng::Vec2 kEatHandBuiltAt{268, 125};
constexpr eng::Vec2 kEatBodyFromChair{0, -10};
constexpr eng::Vec2 kEatHandFromBody{0, 40};
// Per kind while eating: face and eyes from `eatOffset` (in the body), the hand from the body.
constexpr eng::Vec2 kEatFaceByKind[] = {{0, 0}, {10, -15}, {0, 10}, {10, -5}};
constexpr eng::Vec2 kEatEyesByKind[] = {{0, -15}, {10, -20}, {0, -5}, {10, -10}};
constexpr eng::Vec2 kEatHandByKind[] = {{0, 45}, {0, 40}, {0, 53}, {0, 45}};
constexpr float kTickScale = 0.5f;

// --- the door customer
constexpr eng::Vec2 kDoorStart{-100, 380};
// The walk-in ends at 100, 380 (-100 + 200). restoreDoorCustomer adds the same step at once, so a
// restored customer stands exactly where a finished walk-in would have left them.
constexpr eng::Vec2 kDoorStep{200, 0};
constexpr float kDoorBuiltScale = 0.5f;
constexpr float kDoorScale = 0.9f;
constexpr double kWalkInDelay = 1.0;
constexpr double kWalkInSeconds = 1.0;
constexpr float kJumpHeight = 10.f;
constexpr int kWalkInJumps = 2;
constexpr eng::Vec2 kBackRowLanding{0, 75};
constexpr eng::Vec2 kFrontRowLanding{0, 100};
// Second leg of the walk to a front-row chair. seatDoorCustomer counts these 2 seconds into its
// landing time of b + 3, so a change here needs the same change there, or the bubble no longer
// follows the landing.
constexpr double kFrontRowSecondJump = 2.0;
constexpr int kFrontRowSecondJumps = 4;
// Must stay above zero. The bubble's sequence calls generateChara after this gap, and
// generateChara returns at once while the walker is still visible; without the gap the call could
// come before the walker hides and no new customer would appear.
constexpr double kBubbleAfterLanding = 0.5;
constexpr double kRefillAfterSendingAway = 2.0;

// --- the meal
constexpr double kVoiceAfter = 2.0;
constexpr double kMealAfterVoice = 3.0;
constexpr double kTickAfter = 4.0;
constexpr double kTickShown = 1.0;
constexpr double kHostBusy = 1.0;

// --- host idle motion
constexpr double kIdleHalf = 0.5;
constexpr float kHandSquashX = 0.95f;
constexpr eng::Vec2 kHeadBob{0, 2};

// --- popups: shown, hidden (after closing) and parked (off the top while opening)
constexpr double kPopupSlide = 1.0;
// Hidden is the shown point raised by 700 for the order popup (295 to 995) and by 800 for the
// leave popup (320 to 1120), so a closing popup slides straight up. The parked points differ
// slightly and are used once, before the first popup opens.
constexpr eng::Vec2 kOrderPanelShown{556, 295}, kOrderPanelHidden{556, 995}, kOrderPanelParked{568, 1027};
constexpr eng::Vec2 kDishShown{396, 294}, kDishHidden{396, 994}, kDishParked{388, 1038};
constexpr eng::Vec2 kCloseShown{891, 454}, kCloseHidden{891, 1154}, kCloseParked{940, 1197};
constexpr eng::Vec2 kCookShown{667, 175}, kCookHidden{667, 875}, kCookParked{664, 913};
constexpr eng::Vec2 kLeaveShown{805, 175}, kLeaveHidden{805, 875}, kLeaveParked{828, 915};
constexpr eng::Vec2 kLeavePanelShown{568, 320}, kLeavePanelHidden{568, 1120}, kLeavePanelParked{567, 1069};
constexpr eng::Vec2 kNoBuiltAt{451, 224}, kNoShown{500, 224}, kNoHidden{500, 1024}, kNoParked{487, 928};
constexpr eng::Vec2 kYesShown{637, 224}, kYesHidden{637, 1024}, kYesParked{651, 928};
constexpr eng::Vec2 kHomeAt{56, 585};

// --- animation frames: top-left corners in the sheet
struct Frames {
    // The delay is in seconds per frame, and the corners are in playing order. Repeating a corner
    // holds that picture longer, which is how pauses are made without a separate delay per frame.
    float width, height, delay;
    std::vector<eng::Vec2> corners;
};

// clang-format off
const Frames& walkFrames() {
    // Three rows of three cells, played as rows 0, 1, 2, 1 so that the loop returns to its start
    // without a jump: 12 frames of 0.2 s make 2.4 s.
    static const Frames f{233, 333, 0.2f,
        {{0, 0}, {233, 0}, {466, 0}, {0, 333}, {233, 333}, {466, 333},
         {0, 666}, {233, 666}, {466, 666}, {0, 333}, {233, 333}, {466, 333}}};
    return f;
}

const Frames& blinkFrames() {
    // Six repeats of the first cell hold it for 0.6 s, then eight frames of 0.1 s follow, giving a
    // loop of 1.4 s.
    static const Frames f{232, 335, 0.1f,
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
         {232, 0}, {0, 335}, {232, 335}, {232, 0}, {0, 335}, {232, 335}, {232, 335}, {232, 335}}};
    return f;
}

// Two bites and three chews, the whole of it twice.
const Frames& eatFrames() {
    // 16 frames of 0.25 s last 4 s, so one half lasts 2 s. The hand loop below is also 2 s (4
    // frames of 0.5 s), which keeps the hand in step with the bites; change the two delays
    // together.
    static const Frames f{206, 206, 0.25f,
        {{0, 0}, {206, 0}, {0, 206}, {206, 206}, {0, 206}, {206, 206}, {0, 206}, {206, 206},
         {0, 0}, {206, 0}, {0, 206}, {206, 206}, {0, 206}, {206, 206}, {0, 206}, {206, 206}}};
    return f;
}

const Frames& eatHandFrames() {
    static const Frames f{112, 86, 0.5f, {{0, 86}, {112, 86}, {0, 0}, {112, 0}}};
    return f;
}

const Frames& eyesFrames() {
    static const Frames f{120, 78, 0.15f,
        {{0, 0}, {120, 0}, {0, 78}, {0, 0}, {120, 0}, {0, 78}, {120, 78}}};
    return f;
}

const Frames& hostEyesFrames() {
    // The first cell is held for three frames, 0.6 s, and the second shows for 0.2 s.
    static const Frames f{130, 90, 0.2f, {{0, 0}, {0, 0}, {0, 0}, {130, 0}}};
    return f;
}
// clang-format on

eng::Animation* makeAnimation(const std::string& sheet, const Frames& frames) {
    std::vector<eng::SpriteFrame*> list;
    list.reserve(frames.corners.size());
    for (eng::Vec2 c : frames.corners) {
        // Each corner becomes a frame of its own, repeated corners included, so the list has as
        // many entries as the table and the playing time is that count times the delay.
        list.push_back(eng::SpriteFrame::create(sheet, eng::Rect(c.x, c.y, frames.width, frames.height)));
    }
    return eng::Animation::create(list, frames.delay);
}

// Also filters the -1 that CustomVar::idxPelangganBerdiri holds when nobody stands at the door, so
// a value that passes can index animations_ and the per-kind tables.
bool isKind(int k) {
    return k >= 0 && k < SceneRestaurant::kKinds;
}

bool isRecipe(int r) {
    return r >= 1 && r <= SceneRestaurant::kRecipes;
}

bool isBackRow(int seat) {
    return seat < 2;
}

}  // namespace

QUILLOWEN_REGISTER_SCENE(SceneRestaurant);

// Returns null outside the recipe range, so callers must test the result before building a string
// from it or looking the scene up.
const char* SceneRestaurant::recipeSceneName(int recipe) {
    return isRecipe(recipe) ? kRecipeScenes[recipe - 1] : nullptr;
}

// --- building

void SceneRestaurant::init() {
    soundsPlayedHere(
        {kTouch, kBubbleTouch, kBubbleShows, kWelcome, kHostVoice, kLetsGetStarted, kAreYouSure});
    // These ranges have to match the random draws in sfxSuka: 1 to 2 for the two boys' lines and 2
    // to 5 for the other one. Widening a draw there means widening it here too.
    soundsPlayedHere(kBoy1Likes, 1, 2);
    soundsPlayedHere(kBoy2Likes, 1, 2);
    soundsPlayedHere(kGirlLikes, 2, 5);
    beginCreation(kBackground);
    picturesShownLater(kRecipeIcon, 1, kRecipes);
    picturesShownLater(kPopupDish, 1, kRecipes);

    createAnimations();

    walkingChara = eng::Sprite::create();
    walkingChara->setPosition(at(kDoorStart.x, kDoorStart.y));
    walkingChara->setScale(kDoorBuiltScale);
    // Nobody stands at the door until a customer is called or restored.
    walkingChara->setVisible(false);
    addChild(walkingChara, 0);

    createHost();
    createSeats();
    // The popups come after every seat node of their z-order, so the front row never covers them.
    createPopups();
    createMenus();
    addBars(4);

    // Has to come last: it moves nodes made by all the create methods above, and it can start a
    // customer or a meal straight away, which needs animations_ and the seats.
    playOpening();
}

void SceneRestaurant::createAnimations() {
    for (int k = 0; k < kKinds; ++k) {
        // One set per kind, shared by the walker and all seats, since each runForever call wraps
        // the animation in a new Animate. Kinds count from 0 but the sheets from 1, hence k + 1.
        KindAnimations& a = animations_[k];
        a.walk = makeAnimation(numbered(kWalkSheet, k + 1), walkFrames());
        a.blink = makeAnimation(numbered(kBlinkSheet, k + 1), blinkFrames());
        a.eat = makeAnimation(numbered(kEatSheet, k + 1), eatFrames());
        a.eatHand = makeAnimation(numbered(kEatHandSheet, k + 1), eatHandFrames());
        a.eyes = makeAnimation(numbered(kEyesSheet, k + 1), eyesFrames());
    }
}

void SceneRestaurant::createHost() {
    cashierDesk = addSprite(kCashierDesk, at(kCashierDeskAt.x, kCashierDeskAt.y), 2);
    hostBody = addSprite(kHostFrame, at(kHostBuiltAt.x, kHostBuiltAt.y), 2);
    // The frame itself is not seen; its parts are, and its box is where the host can be touched.
    hostBody->setOpacity(0);

    auto attach = [this](eng::Sprite* part, eng::Vec2 from) {
        // The part's position is given in room points, not relative to the host, and is set before
        // the helper receives both nodes. The host must still be at its built position here;
        // playOpening moves and scales it later and the parts follow as its children.
        part->setPosition(at(from.x, from.y));
        CustomVar::addChildToParent(hostBody, part);
        return part;
    };
    attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/CharaBadan.png"), {880, 175});
    attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/CharaKaki.png"), {880, 75});
    hostHand_ = attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/CharaTangan.png"), {880, 175});
    hostHead_ = attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/CharaKepala.png"), {872, 335});
    eng::Animation* eyes = makeAnimation(kHostEyesSheet, hostEyesFrames());
    // Built from the first frame so that the sprite already has a picture and a size when it is
    // placed, before its loop starts.
    hostEyes_ = attach(eng::Sprite::createWithSpriteFrame(eyes->getFrames().front()), {880, 320});
    runForever(hostEyes_, eyes);
    hostAccessory_ =
        attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/AksesoriesKepala5A.png"), {863, 427});
    hostHair_ = attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/CharaRambut.png"), {864, 387});
    attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/Baju5Tangan.png"), {879, 205});
    attach(eng::Sprite::create("gfx/SceneRestaurant/Corny/Baju5Badan.png"), {880, 155});
}

void SceneRestaurant::createSeats() {
    for (int s = 0; s < kSeats; ++s) {
        Seat& seat = seats_[s];
        // Everything of a back-row seat is drawn below everything of a front-row seat. The walker
        // uses 0 to pass behind both and 1 to come in front of the back row.
        const int z = isBackRow(s) ? 1 : 2;
        const eng::Vec2 p = at(kChairAt[s].x, kChairAt[s].y);
        chairPos[s] = p;

        seat.chair = eng::Sprite::create(kChair);
        seat.chair->setPosition(p);
        setChairState(s, Chair::Untouched);

        seat.seatedChara = eng::Sprite::create();
        seat.seatedChara->setPosition(p + kSeatedFromChair);
        seat.seatedChara->setScale(kSeatedScale);
        seat.seatedChara->setVisible(false);

        // Kind 1's picture is a placeholder; startMeal loads the body of the kind that is really
        // eating. Face and eyes are children of the body, so hiding or moving the body takes them
        // along.
        seat.eatBody = eng::Sprite::create(numbered(kEatBody, 1));
        seat.eatBody->setPosition(at(kEatBodyBuiltAt.x, kEatBodyBuiltAt.y));
        seat.eatBody->setVisible(false);
        seat.eatFace = eng::Sprite::create();
        seat.eatFace->setPosition(at(kEatFaceBuiltAt.x, kEatFaceBuiltAt.y));
        seat.eatBody->addChild(seat.eatFace, 1);
        seat.eatEyes = eng::Sprite::create();
        seat.eatEyes->setPosition(at(kEatEyesBuiltAt.x, kEatEyesBuiltAt.y));
        seat.eatBody->addChild(seat.eatEyes, 1);

        seat.table = eng::Sprite::create(kTable);
        seat.table->setPosition(at(kTableAt[s].x, kTableAt[s].y));

        seat.orderBubble = eng::Sprite::create(kBubble);
        seat.orderBubble->setPosition(p + kBubbleFromChair);
        seat.orderBubble->setVisible(false);
        seat.orderIcon = eng::Sprite::create(numbered(kRecipeIcon, kIconAtStart));
        const eng::Size bubble = seat.orderBubble->getContentSize();
        // Measured inside the bubble, because the icon is its child: half the width, and 10 below
        // half the height. Showing or hiding the bubble therefore covers the icon as well.
        seat.orderIcon->setPosition(bubble.width * 0.5f, bubble.height * 0.5f - kIconBelowBubbleCentre);
        seat.orderBubble->addChild(seat.orderIcon);

        seat.servedDish = eng::Sprite::create(numbered(kRecipeIcon, kDishAtStart));
        seat.servedDish->setPosition(p.x, p.y - kDishBelowChair);
        seat.servedDish->setVisible(false);

        // A child of the room and not of the body, so that it can be drawn over the table and the
        // dish. The price is that it has to be positioned and hidden separately from the body.
        seat.eatHand = eng::Sprite::create();
        seat.eatHand->setPosition(at(kEatHandBuiltAt.x, kEatHandBuiltAt.y));

        seat.decor = eng::Sprite::create(isBackRow(s) ? kDecorBackRow : kDecorFrontRow);
        seat.decor->setPosition(at(kDecorAt[s].x, kDecorAt[s].y));

        // Nodes with equal z are drawn in the order they are added, so this list is the layering
        // from back to front: the table covers the customer's lower part, and the hand comes over
        // the dish.
        for (eng::Node* n :
             {static_cast<eng::Node*>(seat.chair), static_cast<eng::Node*>(seat.seatedChara),
              static_cast<eng::Node*>(seat.eatBody), static_cast<eng::Node*>(seat.table),
              static_cast<eng::Node*>(seat.orderBubble), static_cast<eng::Node*>(seat.servedDish),
              static_cast<eng::Node*>(seat.eatHand), static_cast<eng::Node*>(seat.decor)}) {
            addChild(n, z);
        }
    }
}

void SceneRestaurant::createPopups() {
    tickMark = addSprite(kTick, chairPos[0], 2);
    tickMark->setScale(kTickScale);
    tickMark->setVisible(false);

    activityDim = addSprite(kDim, at(kCentreX, kCentreY), 2);
    activityDim->setVisible(false);
    // Popup parts are created at their shown positions, but playOpening parks them above the room
    // within the same init, so they do not flash up at the start.
    activityPanel = addSprite(kOrderPanel, at(kOrderPanelShown.x, kOrderPanelShown.y), 2);
    activityDish = eng::Sprite::create();
    activityDish->setPosition(at(kDishShown.x, kDishShown.y));
    addChild(activityDish, 2);
}

void SceneRestaurant::createMenus() {
    auto button = [this](const char* normal, const char* pressed, eng::Vec2 p,
                         void (SceneRestaurant::*handler)(eng::MenuItem*)) {
        // Binds a member function to the button's callback, so each button can name its handler
        // directly. The captured pointer makes the button usable only as long as this scene
        // exists.
        auto* item = makeButton(normal, pressed, [this, handler](eng::MenuItem* s) { (this->*handler)(s); });
        item->setPosition(at(p.x, p.y));
        return item;
    };
    buttonHome = button(kHomeNormal, kHomePressed, kHomeAt, &SceneRestaurant::ButtonHomeCallback);
    buttonClose = button(kCloseNormal, kClosePressed, kCloseShown, &SceneRestaurant::ButtonCloseCallback);
    buttonCook = button(kCookNormal, kCookPressed, kCookShown, &SceneRestaurant::ButtonCookCallback);
    buttonLeave = button(kLeaveNormal, kLeavePressed, kLeaveShown, &SceneRestaurant::ButtonLeaveCallback);
    menuRestaurant = eng::Menu::create({buttonHome, buttonClose, buttonCook, buttonLeave});
    // With the menu at the origin, its items' positions are plain room points and can share at()
    // and the popup tables with the sprites.
    menuRestaurant->setPosition(0, 0);
    addChild(menuRestaurant, 2);

    // The leave question opens on top of the order popup, so its dimming, panel and buttons all
    // sit at z 3, above the order popup's z 2. The dimming is added first and stays behind the
    // panel.
    dimLayer = addSprite(kDim, at(kCentreX, kCentreY), 3);
    dimLayer->setVisible(false);
    notifPanel = addSprite(kLeavePanel, at(kLeavePanelShown.x, kLeavePanelShown.y), 3);
    buttonYes = button(kYesNormal, kYesPressed, kYesShown, &SceneRestaurant::ButtonYesCallback);
    buttonNo = button(kCloseNormal, kClosePressed, kNoBuiltAt, &SceneRestaurant::ButtonNoCallback);
    menuNotif = eng::Menu::create({buttonYes, buttonNo});
    menuNotif->setPosition(0, 0);
    addChild(menuNotif, 3);
}

// --- opening

void SceneRestaurant::playOpening() {
    freeze();
    GlobalVar::playMainTheme();

    for (int s = 0; s < kSeats; ++s) {
        Seat& seat = seats_[s];
        // Face and eyes are fitted to the body while it is still at its built position, the one
        // their own points were laid out for. The body moves to its chair afterwards and carries
        // them along.
        CustomVar::setPositionChildWithParent(seat.eatBody, seat.eatFace);
        CustomVar::setPositionChildWithParent(seat.eatBody, seat.eatEyes);
        seat.eatBody->setPosition(chairPos[s] + kEatBodyFromChair);
        seat.eatHand->setPosition(seat.eatBody->getPosition() + kEatHandFromBody);
    }

    activityPanel->setPosition(at(kOrderPanelParked.x, kOrderPanelParked.y));
    activityDish->setPosition(at(kDishParked.x, kDishParked.y));
    buttonClose->setPosition(at(kCloseParked.x, kCloseParked.y));
    buttonCook->setPosition(at(kCookParked.x, kCookParked.y));
    buttonLeave->setPosition(at(kLeaveParked.x, kLeaveParked.y));
    notifPanel->setPosition(at(kLeavePanelParked.x, kLeavePanelParked.y));
    buttonNo->setPosition(at(kNoParked.x, kNoParked.y));
    buttonYes->setPosition(at(kYesParked.x, kYesParked.y));

    // Read after the fitting above, so it is a position inside the body. Every seat's eating
    // figure is built from the same numbers, so seat 0's value serves for all; startMeal adds the
    // per-kind shift to it.
    eatOffset = seats_[0].eatFace->getPosition();

    hostBody->setPosition(cashierDesk->getPosition() + kHostFromDesk);
    hostBody->setScale(kHostScale);

    auto forever = [](eng::Node* node, eng::Action* there, eng::Action* back) {
        node->runAction(eng::RepeatForever::create(eng::Sequence::create({there, back})));
    };
    // Narrows the hand to 95 percent in half a second and widens it back in the next, ending at
    // exactly 1 so that the loop does not drift.
    forever(hostHand_, eng::ScaleTo::create(kIdleHalf, kHandSquashX, 1.f),
            eng::ScaleTo::create(kIdleHalf, 1.f, 1.f));
    for (eng::Node* part : {static_cast<eng::Node*>(hostHead_), static_cast<eng::Node*>(hostHair_),
                            static_cast<eng::Node*>(hostAccessory_), static_cast<eng::Node*>(hostEyes_)}) {
        // Relative moves, because the four parts sit at different heights. Up 2 and down 2 cancel
        // out, and the equal timing makes head, hair, accessory and eyes bob as one.
        forever(part, eng::MoveBy::create(kIdleHalf, kHeadBob),
                eng::MoveBy::create(kIdleHalf, kHeadBob * -1.f));
    }

    afterOpening();
}

void SceneRestaurant::afterOpening() {
    unfreeze();
    // The first visit has nothing to restore and just calls a customer. Later visits find the flag
    // set and rebuild the room from what the previous visit stored.
    if (!CustomVar::sudahMasukSceneRequest) {
        CustomVar::sudahMasukSceneRequest = true;
        generateChara();
        return;
    }

    bool anyOccupied = false;
    for (int s = 0; s < kSeats; ++s) {
        if (!CustomVar::kursiPelanggan[s]) continue;
        const int k = CustomVar::idxPelangganDuduk[s];
        const int r = CustomVar::idxPesananPelanggan[s];
        // A seat recorded without a customer kind or an order has nobody to show.
        if (!isKind(k) || !isRecipe(r)) continue;
        anyOccupied = true;
        setChairState(s, Chair::Taken);
        // Seat and recipe must both match the selection made in ButtonCookCallback. Such a
        // customer gets the meal; any other recorded one just sits waiting with the bubble open
        // again.
        if (s == CustomVar::idxSelectedPelanggan && r == CustomVar::idxSelectedPesanan) {
            startMeal(s, k, r);
        } else {
            restoreSeat(s, k, r);
        }
    }
    // The selection belongs to the trip to the kitchen that has just ended (served or given up):
    // a later opening must not take a customer who happens to sit there with the same order for served.
    CustomVar::idxSelectedPelanggan = -1;
    CustomVar::idxSelectedPesanan = -1;

    // A customer recorded at the door takes precedence over calling a new one, even if the
    // previous visit ended in the middle of the walk-in.
    if (isKind(CustomVar::idxPelangganBerdiri)) {
        restoreDoorCustomer(CustomVar::idxPelangganBerdiri);
        return;
    }
    walkingChara->setVisible(false);
    // With at least one seat restored, no customer is called here; the next call then comes from a
    // later event such as the end of a meal.
    if (!anyOccupied) generateChara();
}

void SceneRestaurant::restoreSeat(int seat, int kind, int recipe) {
    Seat& st = seats_[seat];
    st.seatedChara->setVisible(true);
    runForever(st.seatedChara, animations_[kind].blink);
    st.orderBubble->setVisible(true);
    showOrder(seat, recipe);
}

void SceneRestaurant::startMeal(int seat, int kind, int recipe) {
    Seat& st = seats_[seat];
    // Swaps the picture of the existing node, so its children and its place at the chair are kept.
    st.eatBody->initWithFile(numbered(kEatBody, kind + 1));
    st.eatBody->setVisible(true);
    runForever(st.eatHand, animations_[kind].eatHand);
    runForever(st.eatEyes, animations_[kind].eyes);
    runForever(st.eatFace, animations_[kind].eat);
    st.eatFace->setPosition(eatOffset + kEatFaceByKind[kind]);
    st.eatEyes->setPosition(eatOffset + kEatEyesByKind[kind]);
    // The hand is not a child of the body, so its place is worked out from the body's position.
    // For kind 2 it is 53 above the body, replacing the general 40 set in playOpening.
    st.eatHand->setPosition(st.eatBody->getPosition() + kEatHandByKind[kind]);

    // From here until afterEat, isChairTaken reports this chair as occupied although its tag says
    // Freed. Both sfxSuka and afterEat find the seat through this field, so there can be one meal
    // at a time.
    eatingSeat = seat;
    st.orderBubble->setVisible(false);
    st.servedDish->initWithFile(numbered(kRecipeIcon, recipe));
    st.servedDish->setVisible(true);

    // Recorded as free at once; `isChairTaken` keeps the table for the meal until `afterEat`.
    CustomVar::kursiPelanggan[seat] = false;
    setChairState(seat, Chair::Freed);

    tickMark->stopAllActions();
    // One tick sprite serves all seats; stopping its actions and moving it here ties it to the
    // seat now eating.
    tickMark->setPosition(chairPos[seat]);
    tickMark->runAction(eng::Sequence::create({eng::DelayTime::create(kTickAfter), eng::Show::create(),
                                               eng::DelayTime::create(kTickShown), eng::Hide::create()}));
    // Runs on the scene and not on a seat node, so the stopAllActions calls on seat parts cannot
    // cancel the end of the meal.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kVoiceAfter), eng::CallFunc::create([this] { sfxSuka(); }),
         eng::DelayTime::create(kMealAfterVoice), eng::CallFunc::create([this] { afterEat(); })}));
}

void SceneRestaurant::restoreDoorCustomer(int kind) {
    walkingChara->stopAllActions();
    runForever(walkingChara, animations_[kind].blink);
    walkingChara->setVisible(true);
    // Needed although nobody walks in: seatDoorCustomer and CharaDudukShow read the kind from
    // here.
    standingKind = kind;
    walkingChara->setScale(kDoorScale);
    walkingChara->setPosition(at(kDoorStart.x, kDoorStart.y) + kDoorStep);
    setDoorCustomer(DoorCustomer::Waiting);
}

// --- customers

bool SceneRestaurant::isChairTaken(int seat) const {
    // The tag alone is not enough, because a seat with a meal is already tagged Freed. Use this to
    // find room for someone, and chairState to decide what is saved on leaving.
    return chairState(seat) == Chair::Taken || seat == eatingSeat;
}

SceneRestaurant::Chair SceneRestaurant::chairState(int seat) const {
    return static_cast<Chair>(seats_[seat].chair->getTag());
}

void SceneRestaurant::setChairState(int seat, Chair state) {
    seats_[seat].chair->setTag(static_cast<int>(state));
}

bool SceneRestaurant::isDoorCustomerWaiting() const {
    // Only CharaSetTag and restoreDoorCustomer set Waiting, so a customer who is still walking in
    // does not react to touches.
    return walkingChara->getTag() == static_cast<int>(DoorCustomer::Waiting);
}

void SceneRestaurant::setDoorCustomer(DoorCustomer state) {
    walkingChara->setTag(static_cast<int>(state));
}

// The recipe number is kept as the icon's tag by showOrder. The popup, the cook button and
// playClosing all read it from here, so the picture and the stored order cannot differ.
int SceneRestaurant::orderedRecipe(int seat) const {
    return seats_[seat].orderIcon->getTag();
}

void SceneRestaurant::showOrder(int seat, int recipe) {
    seats_[seat].orderIcon->initWithFile(numbered(kRecipeIcon, recipe));
    seats_[seat].orderIcon->setTag(recipe);
}

// seatDoorCustomer draws random chairs until it hits a free one; this check beforehand is what
// guarantees that the drawing ends.
bool SceneRestaurant::anyChairFree() const {
    for (int s = 0; s < kSeats; ++s) {
        if (!isChairTaken(s)) return true;
    }
    return false;
}

// A kind counts as present only if its chair is occupied, since idxPelangganDuduk keeps the old
// kind after a customer has gone. Without this check generateChara would loop forever once every
// kind is seated.
bool SceneRestaurant::anyKindFree() const {
    for (int k = 0; k < kKinds; ++k) {
        bool seated = false;
        for (int s = 0; s < kSeats; ++s)
            seated = seated || (isChairTaken(s) && CustomVar::idxPelangganDuduk[s] == k);
        if (!seated) return true;
    }
    return false;
}

void SceneRestaurant::generateChara() {
    // Someone is walking in or waiting already: calling again would pull them back to the door.
    if (walkingChara->isVisible()) return;
    walkingChara->setPosition(at(kDoorStart.x, kDoorStart.y));
    walkingChara->setScale(kDoorScale);
    // With no chair or no kind free the walker stays hidden and nothing is scheduled; a later call
    // has to try again.
    if (!anyChairFree() || !anyKindFree()) return;

    int k = 0;
    bool seated = true;
    // Draws until the kind is not seated anywhere, so the same character never appears twice in
    // the room. Example: with kinds 0 and 2 seated, a drawn 2 is rejected and a 3 accepted.
    while (seated) {
        k = GlobalVar::getRandom(0, 3);
        seated = false;
        for (int s = 0; s < kSeats; ++s)
            seated = seated || (isChairTaken(s) && CustomVar::idxPelangganDuduk[s] == k);
    }

    walkingChara->stopAllActions();
    runForever(walkingChara, animations_[k].blink);
    walkingChara->setVisible(true);
    standingKind = k;
    // Recorded before the walk-in starts, so leaving during it still brings this customer back to
    // the door next time.
    CustomVar::idxPelangganBerdiri = k;
    // Undoes the z of 1 that setOrderChara leaves behind after a walk to the front row; otherwise
    // the next customer would start out in front of the back row.
    walkingChara->setLocalZOrder(0);
    walkingChara->runAction(
        eng::Sequence::create({eng::DelayTime::create(kWalkInDelay),
                               eng::JumpBy::create(kWalkInSeconds, kDoorStep, kJumpHeight, kWalkInJumps),
                               eng::CallFunc::create([this] { CharaSetTag(); })}));
}

void SceneRestaurant::CharaSetTag() {
    GlobalVar::playEffect(kWelcome);
    // Ends the blink loop from generateChara, since two running loops would both keep setting the
    // sprite's frame. This is the last step of the walk-in sequence, so nothing else is cut off.
    walkingChara->stopAllActions();
    runForever(walkingChara, animations_[standingKind].walk);
    setDoorCustomer(DoorCustomer::Waiting);
}

void SceneRestaurant::seatDoorCustomer() {
    // With every chair taken (the meal holds one) the customer waits on.
    if (!anyChairFree()) return;
    // Set before the walk begins, so a second touch on the same customer is ignored and cannot
    // pick another chair. Clearing the door record next to it keeps the customer from being
    // restored both at the door and in a seat.
    setDoorCustomer(DoorCustomer::GoingToSeat);
    CustomVar::idxPelangganBerdiri = -1;

    int b = 0;
    do {
        b = GlobalVar::getRandom(0, 3);
    } while (isChairTaken(b));
    targetSeat = b;
    const eng::Vec2 p = chairPos[b];

    double landing = 0.0;
    if (isBackRow(b)) {
        // Farther chairs take longer: seat 0 takes 1.5 s with 3 jumps, seat 1 takes 3 s with 5
        // jumps.
        landing = (b + 1) * 1.5;
        const int jumps = static_cast<int>((b + 1.5) * 2);
        walkingChara->runAction(eng::Sequence::create(
            {eng::JumpTo::create(landing, p + kBackRowLanding, kJumpHeight, jumps), eng::Hide::create(),
             eng::CallFunc::create([this] { CharaDudukShow(); })}));
    } else {
        // The sum of both legs below, (b + 1) + 2. Seat 2 walks 3 s and then 2 s, landing at 5 s;
        // seat 3 walks 4 s and then 2 s, landing at 6 s.
        landing = b + 3;
        // First along the door's height to a point in line with the chair, then down to it. The z
        // changes between the two legs, before the walker reaches the front-row furniture.
        const eng::Vec2 inFront{p.x, walkingChara->getPositionY()};
        walkingChara->runAction(eng::Sequence::create(
            {eng::JumpTo::create(b + 1, inFront, kJumpHeight, (b + 1) * 2),
             eng::CallFunc::create([this] { setOrderChara(); }),
             eng::JumpTo::create(kFrontRowSecondJump, p + kFrontRowLanding, kJumpHeight,
                                 kFrontRowSecondJumps),
             eng::Hide::create(), eng::CallFunc::create([this] { CharaDudukShow(); })}));
    }

    int d = 0;
    // Redraws while the recipe equals the previous order, so two customers in a row do not ask for
    // the same dish. An older order may still repeat.
    do {
        d = GlobalVar::getRandom(1, 8);
    } while (d == lastRecipe);
    Seat& seat = seats_[b];
    showOrder(b, d);
    // Runs beside the walk, not after it, so its delay has to include the whole landing time: for
    // seat 3 the bubble opens at 6 + 0.5 = 6.5 s. Its last step calls the next customer to the
    // door.
    seat.orderBubble->runAction(
        eng::Sequence::create({eng::DelayTime::create(landing + kBubbleAfterLanding), eng::Show::create(),
                               eng::CallFunc::create([this] { sBallText(); }),
                               eng::CallFunc::create([this] { generateChara(); })}));

    // Kind and chair are booked when the walk starts, not on arrival. That keeps the chair and the
    // kind from being given out again, and if the scene is left mid-walk the customer is restored
    // as seated.
    CustomVar::idxPelangganDuduk[b] = standingKind;
    setChairState(b, Chair::Taken);
    lastRecipe = d;
}

void SceneRestaurant::setOrderChara() {
    // Through z 2 to z 1: the newest of the back row's z, so the front-row furniture covers the jump.
    walkingChara->setLocalZOrder(2);
    walkingChara->setLocalZOrder(1);
}

void SceneRestaurant::CharaDudukShow() {
    // targetSeat and standingKind still belong to this customer here: the walker was visible until
    // the Hide just before, and generateChara changes nothing while it is visible.
    eng::Sprite* chara = seats_[targetSeat].seatedChara;
    chara->setVisible(true);
    chara->stopAllActions();
    runForever(chara, animations_[standingKind].blink);
    CustomVar::idxPelangganDuduk[targetSeat] = standingKind;
}

void SceneRestaurant::sBallText() {
    GlobalVar::playEffect(kBubbleShows);
}

void SceneRestaurant::sfxSuka() {
    if (eatingSeat < 0) return;
    const int a = GlobalVar::getRandom(1, 2);
    // The kind is still in idxPelangganDuduk although the seat has already been recorded as free;
    // startMeal leaves this entry alone.
    const int k = CustomVar::idxPelangganDuduk[eatingSeat];
    if (k == 0) {
        GlobalVar::playEffect(numbered(kBoy1Likes, a));
    } else if (k == 2) {
        GlobalVar::playEffect(numbered(kBoy2Likes, a));
    } else {
        GlobalVar::playEffect(numbered(kGirlLikes, GlobalVar::getRandom(2, 5)));
    }
}

void SceneRestaurant::afterEat() {
    // Without a meal there is no seat to clear, and -1 must not reach the arrays below.
    if (eatingSeat < 0) return;
    const int s = eatingSeat;
    Seat& seat = seats_[s];
    CustomVar::kursiPelanggan[s] = false;
    setChairState(s, Chair::Freed);
    seat.seatedChara->setVisible(false);
    seat.servedDish->setVisible(false);
    seat.eatBody->setVisible(false);
    seat.eatHand->stopAllActions();
    seat.eatHand->setVisible(false);
    seat.eatEyes->stopAllActions();
    seat.eatFace->stopAllActions();
    // Frees the chair for isChairTaken, and with it the kind that sat there. This has to happen
    // before generateChara, which would otherwise still count both as occupied.
    eatingSeat = -1;
    if (!CustomVar::kursiPelanggan[0] && !CustomVar::kursiPelanggan[1] && !walkingChara->isVisible()) {
        generateChara();
    }
}

// --- touches and keys

bool SceneRestaurant::touchBegan(eng::Touch* touch) {
    // Bounding boxes are in the coordinates of the parent, which for the host, the walker and the
    // bubbles is this scene, so the touch is converted to the same space first.
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());

    // The one-second delay action acts as a lock: while it runs, further touches do not restart
    // the voice. The idle motion runs on the host's parts and does not count as an action of the
    // body itself.
    if (hostBody->getBoundingBox().containsPoint(p) && hostBody->getNumberOfRunningActions() == 0) {
        GlobalVar::playEffect(kHostVoice);
        hostBody->runAction(eng::DelayTime::create(kHostBusy));
    }

    if (walkingChara->getBoundingBox().containsPoint(p) && isDoorCustomerWaiting() &&
        walkingChara->isVisible()) {
        seatDoorCustomer();
    }

    // Where bubbles overlap, the one drawn on top (front row, then the later seat) opens.
    for (int i = kSeats - 1; i >= 0; --i) {
        eng::Sprite* bubble = seats_[i].orderBubble;
        if (bubble->isVisible() && bubble->getBoundingBox().containsPoint(p)) {
            GlobalVar::playEffect(kBubbleTouch);
            selectedSeat = i;
            sceneAktivitasPopUp();
            break;
        }
    }
    return true;
}

void SceneRestaurant::onKeyPressed(eng::KeyCode key) {
    // Goes through the button's handler, so the Back key obeys the same checks as the home button.
    if (key == eng::KeyCode::Back) ButtonHomeCallback(buttonHome);
}

// --- popups

void SceneRestaurant::slide(eng::Node* node, eng::Vec2 to) {
    slidePopupPart(node, to, kPopupSlide);
}

void SceneRestaurant::sceneAktivitasPopUp() {
    // The room stays frozen through both popups; hideAktifPOpUp releases it, while the leave
    // question neither freezes nor unfreezes.
    freeze();
    popup_ = Popup::Order;
    eng::audio()->stopAllEffects();
    GlobalVar::playEffect(kLetsGetStarted);
    // Loaded before the slide starts, because the same sprite may still show the dish from the
    // last popup opened.
    activityDish->initWithFile(numbered(kPopupDish, orderedRecipe(selectedSeat)));
    activityDim->setVisible(true);
    slide(activityPanel, kOrderPanelShown);
    slide(activityDish, kDishShown);
    slide(buttonClose, kCloseShown);
    slide(buttonCook, kCookShown);
    slide(buttonLeave, kLeaveShown);
}

void SceneRestaurant::hideAktifPOpUp() {
    unfreeze();
    popup_ = Popup::None;
    activityDim->setVisible(false);
    slide(activityPanel, kOrderPanelHidden);
    slide(activityDish, kDishHidden);
    slide(buttonClose, kCloseHidden);
    slide(buttonCook, kCookHidden);
    slide(buttonLeave, kLeaveHidden);
}

void SceneRestaurant::sceneNotifPopUp() {
    // Switching the state makes the order popup's buttons underneath inactive, as their handlers
    // demand Popup::Order.
    popup_ = Popup::Leave;
    eng::audio()->stopAllEffects();
    GlobalVar::playEffect(kAreYouSure);
    dimLayer->setVisible(true);
    slide(notifPanel, kLeavePanelShown);
    slide(buttonNo, kNoShown);
    slide(buttonYes, kYesShown);
}

void SceneRestaurant::hideNOtifPopUp() {
    // Goes back to the order popup, which is still open below, and not to an empty room.
    popup_ = Popup::Order;
    dimLayer->setVisible(false);
    slide(notifPanel, kLeavePanelHidden);
    slide(buttonNo, kNoHidden);
    slide(buttonYes, kYesHidden);
}

// --- buttons

void SceneRestaurant::ButtonCloseCallback(eng::MenuItem*) {
    // The buttons remain touchable while they slide away or lie under the leave question; the
    // state check, not their position, decides whether a press counts.
    if (popup_ != Popup::Order) return;
    GlobalVar::playEffect(kTouch);
    hideAktifPOpUp();
}

void SceneRestaurant::ButtonCookCallback(eng::MenuItem*) {
    if (popup_ != Popup::Order) return;
    const int r = orderedRecipe(selectedSeat);
    const char* recipeScene = recipeSceneName(r);
    if (!recipeScene) return;
    // A recipe not in the game yet leaves the restaurant as it is, popup open.
    if (!sceneExists(recipeScene)) {
        eng::reportWarning(std::string("scene ") + recipeScene + " is not built yet; the order stays open");
        return;
    }
    // Stored before playClosing, which hands over to the next scene in the same call. The next
    // opening compares seat and recipe with these values to find the customer to serve.
    CustomVar::idxSelectedPelanggan = selectedSeat;
    CustomVar::RequestMenu = r;
    CustomVar::idxSelectedPesanan = r;
    leaving_ = Leaving::ToKitchen;
    leavingRecipe_ = r;
    playClosing();
    // Played after playClosing, since that call passes through stopLayerAndEffects.
    GlobalVar::playEffect(kTouch);
}

void SceneRestaurant::ButtonLeaveCallback(eng::MenuItem*) {
    if (popup_ != Popup::Order) return;
    GlobalVar::playEffect(kTouch);
    sceneNotifPopUp();
}

void SceneRestaurant::ButtonNoCallback(eng::MenuItem*) {
    GlobalVar::playEffect(kTouch);
    if (popup_ != Popup::Leave) return;
    hideNOtifPopUp();
}

void SceneRestaurant::ButtonYesCallback(eng::MenuItem*) {
    GlobalVar::playEffect(kTouch);
    if (popup_ != Popup::Leave) return;
    // The order matters: hiding the question sets the state to Order, and hiding the order popup
    // then sets it to None and unfreezes the room. The other way round, the state would remain
    // Order with no popup on screen.
    hideNOtifPopUp();
    hideAktifPOpUp();
    Seat& seat = seats_[selectedSeat];
    seat.seatedChara->setVisible(false);
    seat.orderBubble->setVisible(false);
    setChairState(selectedSeat, Chair::Freed);
    // Gone for good: a meal that ends later must not count this customer as still seated.
    CustomVar::kursiPelanggan[selectedSeat] = false;

    bool allFree = true;
    for (int s = 0; s < kSeats; ++s) allFree = allFree && !isChairTaken(s);
    // Another customer is called from here only if the room is empty and nobody is at the door. A
    // chair with a meal counts as occupied, so sending someone away during a meal calls nobody.
    if (allFree && !walkingChara->isVisible()) {
        runAction(eng::Sequence::create({eng::DelayTime::create(kRefillAfterSendingAway),
                                         eng::CallFunc::create([this] { generateChara(); })}));
    }
}

void SceneRestaurant::ButtonHomeCallback(eng::MenuItem*) {
    // freeze is called when the order popup opens and when closing begins, so neither the home
    // button nor the Back key can leave the room at those times.
    if (frozen) return;
    // The title menu not in the game yet: stay, and keep the room running.
    if (!sceneExists(kTitleMenu)) {
        eng::reportWarning(std::string("scene ") + kTitleMenu +
                           " is not built yet; staying in the restaurant");
        return;
    }
    leaving_ = Leaving::ToTitleMenu;
    playClosing();
    GlobalVar::playEffect(kTouch);
}

// --- closing

void SceneRestaurant::playClosing() {
    // If beginClosing refuses, nothing is saved and no scene is handed over, so a repeated press
    // cannot close twice.
    if (!beginClosing()) return;
    freeze();
    for (int s = 0; s < kSeats; ++s) {
        // Uses the tag and not isChairTaken on purpose of the result: a customer in the middle of
        // a meal is saved as gone, while one still walking to a chair is saved as seated.
        const bool taken = chairState(s) == Chair::Taken;
        CustomVar::kursiPelanggan[s] = taken;
        // -1 fails isRecipe, so a free seat cannot be restored with an old order. The kind needs
        // no saving here, because idxPelangganDuduk was already written when the customer was
        // seated.
        CustomVar::idxPesananPelanggan[s] = taken ? orderedRecipe(s) : -1;
    }
    afterClosing();
}

void SceneRestaurant::afterClosing() {
    stopLayerAndEffects();
    eng::Director::getInstance()->getTextureCache()->removeAllTextures();
    // leaving_ and leavingRecipe_ are read here, so a button handler has to set them before it
    // calls playClosing.
    const char* next = leaving_ == Leaving::ToTitleMenu ? kTitleMenu : recipeSceneName(leavingRecipe_);
    handOverTo(next ? next : "", kFadeSeconds);
}

void SceneRestaurant::runForever(eng::Sprite* sprite, eng::Animation* animation) {
    // Adds a loop without stopping an earlier one. Callers whose sprite may already be animated,
    // such as the walker, must call stopAllActions first.
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}
