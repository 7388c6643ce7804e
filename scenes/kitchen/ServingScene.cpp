/*
 * Runs the serving table from plating to the exit, driven by `phase` and by timed actions on the
 * scene. Sprites are built at their final places, parked off screen by fixed offsets, then slid
 * back by the same offsets. In phase 1 portions are dragged to the plate; the last one to land
 * freezes input, centres the dish and opens phase 2. There, touches on icons, panel and stickers
 * share one strip gesture that scrolls or hands out stickers. The next button then chains the
 * finish and the result panel on delays, and OK closes the scene.
 */
#include "scenes/kitchen/ServingScene.h"

#include <cmath>

#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "scenes/common/Numbered.h"
#include "scenes/kitchen/Confetti.h"

namespace {
const char* const kStripPanel = "gfx/SceneMenu1BaconEggMuffinStep5/PanelHiasan.png";
const char* const kStripDecoration = "gfx/SceneMenu1BaconEggMuffinStep5/HiasanPanel%d.png";
const char* const kSticker = "gfx/SceneMenu1BaconEggMuffinStep5/Hiasan%d.png";
const char* const kResultOverlay = "gfx/BGTransparan.png";
const char* const kRays = "gfx/SceneFinish/ResultsCahaya.png";
const char* const kResultPanel = "gfx/SceneFinish/Panel.png";
const char* const kPraiseText = "gfx/SceneFinish/ResultsText%d.png";
const char* const kNext1 = "gfx/Button/ButtonNext1.png";
const char* const kNext2 = "gfx/Button/ButtonNext2.png";
const char* const kOk1 = "gfx/Button/ButtonOk1.png";
const char* const kOk2 = "gfx/Button/ButtonOk2.png";

const char* const kSlideSound = "sfx/bahan_masuk";
const char* const kCentreSound = "sfx/bahan_masuk2";
const char* const kCentreVoice = "sfx/menu1_step9";
const char* const kStickerSound = "sfx/touch2";
const char* const kButtonSound = "sfx/touch";
const char* const kBlinkSound = "sfx/blink";
const char* const kApplauseSound = "sfx/applause";
const char* const kPraiseVoice = "sfx/result_%d";
const char* const kLandSound = "sfx/pindah";
const char* const kReadyVoice = "sfx/general_ready_to_serve";
const char* const kFinishVoice = "sfx/feedback_you_did_it";

constexpr int kDraggedZ = 4;
constexpr int kStickerZ = 4;

constexpr eng::Vec2 kStripPanelAt{568, 62};
constexpr eng::Rect kStripClip{40, 0, 1056, 156};  // y is the scene's vertical offset
constexpr eng::Vec2 kFirstDecorationAt{90, 60};
constexpr float kDecorationGap = 40.f;
// Limits for the centres of the first and last decoration: at rest the first is at 90 or further
// left and the last at 1060 or further right, so no empty stretch shows at either end.
constexpr float kStripLeftLimit = 90.f, kStripRightLimit = 1060.f;
constexpr float kStripParkDrop = 300.f;
constexpr double kStripSnapSeconds = 0.2;
constexpr int kStripSnapTag = 7;
// Compared strictly and per axis: a touch that ends 9 points away still counts as a tap, one 10
// points away does not.
constexpr float kTapTolerance = 10.f;

constexpr eng::Vec2 kStickerHome{568, 320};
constexpr eng::Vec2 kRaysAt{561, 216};
constexpr eng::Vec2 kResultPanelAt{568, 289};
constexpr eng::Vec2 kPraiseTextAt{568, 320};
constexpr eng::Vec2 kOkAt{568, 158};
constexpr float kNextY = 175.f;
constexpr float kNextPark = 200.f;
constexpr float kMenuButtonSlide = 200.f;

constexpr float kTrayPark = 850.f;
constexpr double kSlideSeconds = 1.0;
constexpr double kPlateDelay = 1.0;
constexpr double kSubtitleDelay = 1.0;
constexpr double kLandSeconds = 0.5;
constexpr double kShadowDelay = 0.5;
// Longer than both the landing move (0.5 s) and the tray's exit (1.0 s). The last portion's MoveTo
// has to be over before `moveCenter` adds its MoveBy to the same sprite, or the two would compete
// for its position.
constexpr double kToCentreDelay = 1.5;
constexpr double kCentreSeconds = 0.5;
constexpr double kStripSeconds = 0.5;
constexpr double kPulseSeconds = 0.5;
constexpr float kPulseScale = 0.95f;
constexpr double kNextSlideDelay = 1.0, kNextSlideSeconds = 0.5;
// Equals the next button's delay plus its slide (1.0 + 0.5), so input returns when the button has
// arrived.
constexpr double kUnfreezeDelay = 1.5;
constexpr double kNextToFinish = 0.5, kFinishToResult = 5.0;
constexpr double kReadyDelay = 3.0;
constexpr double kPopSeconds = 0.5, kPopDelay = 0.5;
constexpr float kRaysDegreesPerSecond = 45.f;
constexpr double kRaysTurnSeconds = 1.0;
// How long the praise voice talks before the closing line: praise 3, praise 4, the others.
constexpr double kPraise3VoiceSeconds = 1.5, kPraise4VoiceSeconds = 1.2, kPraiseVoiceSeconds = 1.0;

// `buildScene` announces the pictures of this shower and `showParticle` drops it; both take it
// from here, so the two can't drift apart.
constexpr ConfettiShower confettiAt(int zOrder) {
    return {75, 10, 2560, 2590.f, 35, zOrder};
}

// How long the praise voice talks before the closing line, by praise 1..5.
double praiseVoiceSeconds(int praise) {
    if (praise == 3) return kPraise3VoiceSeconds;
    if (praise == 4) return kPraise4VoiceSeconds;
    return kPraiseVoiceSeconds;
}

// Grows a node to full size with a slight overshoot. The caller must set the scale to 0 first,
// since the action only defines the end value. With a delay of 0.5 the node is at full size after
// 1.0 s.
eng::Action* popIn(double delay) {
    auto* pop = eng::EaseBackOut::create(eng::ScaleTo::create(kPopSeconds, 1.f));
    if (delay <= 0) return pop;
    return eng::Sequence::create({eng::DelayTime::create(delay), pop});
}
}  // namespace

// Everything is cut to whole numbers before comparing, and the edges themselves miss. A picture 81
// wide at x 90 gives a half width of 40, so x from 51 to 129 hits while 50 and 130 do not.
bool ServingScene::isTouches(const eng::Sprite* sprite, eng::Vec2 point) {
    const int px = static_cast<int>(point.x), py = static_cast<int>(point.y);
    const int cx = static_cast<int>(sprite->getPositionX()), cy = static_cast<int>(sprite->getPositionY());
    const int hx = static_cast<int>(sprite->getContentSize().width) / 2;
    const int hy = static_cast<int>(sprite->getContentSize().height) / 2;
    return cx - hx < px && px < cx + hx && cy - hy < py && py < cy + hy;
}

// Order matters here: `buildDish` must fill `portions_` and `plate_` before the sticker targets
// and the portions' drag definitions are made from them, and the decorations must exist before
// `declareStrip` refers to them.
void ServingScene::buildScene() {
    soundsPlayedHere({kSlideSound, kCentreSound, kCentreVoice, kStickerSound, kButtonSound, kBlinkSound,
                      kApplauseSound, kLandSound, kReadyVoice, kFinishVoice, style_.subtitleSound.c_str()});
    soundsPlayedHere(kPraiseVoice, 1, 5);
    if (style_.bannerToTop) GlobalVar::jniChangeBannerToTop();
    buildDish();
    if (stickerTargets_.empty()) {
        for (const auto& portion : portions_) stickerTargets_.push_back(portion.onPlate);
    }

    stripPanel_ = addSprite(kStripPanel, at(kStripPanelAt.x, kStripPanelAt.y), style_.stripZ);
    // The decorations are children of this node, so they are visible only between x 40 and 1096
    // and disappear at the panel's ends while scrolling.
    stripClip_ =
        eng::ClippingRectangleNode::create(eng::Rect(kStripClip.minX(), static_cast<float>(verticalOffset),
                                                     kStripClip.size.width, kStripClip.size.height));
    // Kept at the origin so that decoration positions are also scene positions; `isTouches`
    // compares them directly with touch points.
    stripClip_->setPosition(0.f, 0.f);
    addChild(stripClip_, style_.stripZ);
    float x = kFirstDecorationAt.x;
    float previousHalfWidth = 0.f;
    for (int k = 0; k < kDecorations; ++k) {
        auto* decoration = eng::Sprite::create(numbered(kStripDecoration, k + 1));
        const float halfWidth = decoration->getContentSize().width * 0.5f;
        // Steps from centre to centre so that the edges stay 40 apart whatever the widths. With
        // widths 80 and 100 the second centre is 90 + 40 + 40 + 50 = 220: the first picture ends
        // at 130, the second begins at 170.
        if (k > 0) x += kDecorationGap + previousHalfWidth + halfWidth;
        previousHalfWidth = halfWidth;
        decoration->setPosition(at(x, kFirstDecorationAt.y));
        stripClip_->addChild(decoration);
        decorations_[static_cast<std::size_t>(k)] = decoration;
    }

    resultOverlay_ = addSprite(kResultOverlay, at(kCentreX, kCentreY), style_.resultZ);
    rays_ = addSprite(kRays, at(kRaysAt.x, kRaysAt.y), style_.resultZ);
    resultPanel_ = addSprite(kResultPanel, at(kResultPanelAt.x, kResultPanelAt.y), style_.resultZ);
    praiseText_ = addSprite(numbered(kPraiseText, 1), at(kPraiseTextAt.x, kPraiseTextAt.y), style_.resultZ);
    picturesShownLater(kPraiseText, 2, 5);  // the praise shown with the result: 1..5
    picturesShownLater(kConfettiPictures, 1, confettiAt(style_.confettiZ).pictures);
    if (!style_.finishBackground.empty()) picturesShownLater({style_.finishBackground});
    // Created now but hidden until `showPanelResult`, which also picks the praise picture that
    // replaces number 1.
    for (auto* node : {resultOverlay_, rays_, resultPanel_, praiseText_}) node->setVisible(false);

    buttonNext_ = makeButton(kNext1, kNext2, [this](eng::MenuItem* sender) { ButtonNextCallback(sender); });
    buttonNext_->setPosition(at(style_.nextButtonX, kNextY));
    buttonOk_ = makeButton(kOk1, kOk2, [this](eng::MenuItem* sender) { ButtonOkCallback(sender); });
    buttonOk_->setPosition(at(kOkAt.x, kOkAt.y));
    buttonOk_->setVisible(false);
    buttons_ = hold(eng::Menu::create({buttonNext_, buttonOk_}));
    buttons_->setPosition(0.f, 0.f);
    addChild(buttons_, style_.menuZ);

    declarePortions();
    declareStrip();
}

// Parks what slides in later. The shifts are relative and use the same constants as the MoveBy
// actions that undo them, so a changed distance has to stay shared by both sides.
void ServingScene::openScene() {
    stripPanel_->setPositionY(stripPanel_->getPositionY() - kStripParkDrop);
    for (auto* decoration : decorations_) {
        decoration->setPositionY(decoration->getPositionY() - kStripParkDrop);
        // `decorationAt` skips invisible decorations, so a hidden one can't be tapped either.
        decoration->setVisible(false);
    }
    buttonNext_->setPositionX(buttonNext_->getPositionX() + kNextPark);
    // Without plating the dish stays where `buildDish` put it; only the strip and the next button
    // are parked.
    if (!style_.plating) return;
    for (auto* part : trayParts_) part->setPositionX(part->getPositionX() - kTrayPark);
    // Only the tray sprite is shifted. A twin on the plate side needs no parking, because `onTake`
    // gives it a position when it appears.
    for (const auto& portion : portions_)
        portion.onTray->setPositionX(portion.onTray->getPositionX() - kTrayPark);
    plate_->setPositionX(plate_->getPositionX() + kTrayPark);
}

void ServingScene::afterOpening() {
    StepScene::afterOpening();
    if (style_.plating) {
        phase = 1;
        GlobalVar::playEffect(kSlideSound);
        for (auto* part : trayParts_) part->runAction(eng::MoveBy::create(kSlideSeconds, {kTrayPark, 0.f}));
        for (const auto& portion : portions_) {
            portion.onTray->runAction(eng::MoveBy::create(kSlideSeconds, {kTrayPark, 0.f}));
        }
        // The plate waits for the tray to finish its slide and is in place 2 s after the opening.
        plate_->runAction(eng::Sequence::create({
            eng::DelayTime::create(kPlateDelay),
            eng::MoveBy::create(kSlideSeconds, {-kTrayPark, 0.f}),
        }));
    } else {
        // There is nothing to plate, so decorating starts at once, without the freeze that
        // `moveCenter` ends.
        phase = 2;
        bringStripAndNext();
    }
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kSubtitleDelay),
        eng::CallFunc::create([this] { subtitle(); }),
    }));
}

void ServingScene::declarePortions() {
    // Where portions overlap, the one drawn last under the finger is taken, and only that one
    // leaves the tray: the last is tried first.
    for (std::size_t i = portions_.size(); i-- > 0;) {
        const Portion& portion = portions_[i];
        drag::DraggableDef def;
        def.name = numbered("portion %d", static_cast<int>(i) + 1);
        // The definition belongs to the tray sprite, but the sprite that follows the finger is
        // `onPlate`, so the callbacks below do the moving and the drawing order themselves.
        def.node = portion.onTray;
        def.lifts = false;
        def.takesTouches = [this] { return phase == 1; };
        def.onTake = [this, i](eng::Vec2 point) {
            const Portion& taken = portions_[i];
            // A twin takes over under the finger while the tray sprite hides. A portion without a
            // twin is already the dragged sprite, so it only needs raising.
            if (taken.twinned()) {
                taken.onTray->setVisible(false);
                taken.onPlate->setVisible(true);
                taken.onPlate->setPosition(point);
            }
            taken.onPlate->setLocalZOrder(kDraggedZ);
        };
        def.onMove = [this, i](eng::Vec2 point) { portions_[i].onPlate->setPosition(point); };
        drag::DropTarget plate = drag::onto(plate_, [this, i] { landPortion(i); });
        // Tests `onPlate` rather than the definition's own node: a twinned tray sprite never
        // leaves the tray, so testing it would not tell where the finger has brought the portion.
        plate.hits = [this, i](const eng::Node*) { return drag::overlaps(portions_[i].onPlate, plate_); };
        def.targets = {plate};
        // Nothing is moved back automatically; `portionMissed` restores the portion, in a
        // different way for twins.
        def.miss = drag::Miss::stay();
        def.onMiss = [this, i] { portionMissed(i); };
        drags().add(def);
    }
}

// Undoes `onTake`. For a twin, swapping visibility is enough because the tray sprite never moved.
// A single sprite jumps back to its slot and gets its index as z order again, which restores the
// overlap among the portions.
void ServingScene::portionMissed(std::size_t index) {
    const Portion& portion = portions_[index];
    if (portion.twinned()) {
        portion.onPlate->setVisible(false);
        portion.onTray->setVisible(true);
    } else {
        portion.onPlate->setPosition(portion.traySlot);
        portion.onPlate->setLocalZOrder(static_cast<int>(index));
    }
}

void ServingScene::landPortion(std::size_t index) {
    const Portion& portion = portions_[index];
    // Each portion has its own place on the plate, wherever on the plate it was dropped.
    portion.onTray->setTag(drag::kUsedTag);
    portion.onPlate->setLocalZOrder(static_cast<int>(index));
    portion.onPlate->runAction(eng::MoveTo::create(kLandSeconds, portion.landing));
    // The delay equals the landing time, so the sound and the shadow come just as the portion
    // reaches its place.
    portion.shadow->runAction(eng::Sequence::create({
        eng::DelayTime::create(kShadowDelay),
        eng::CallFunc::create([this] { soundEffect(); }),
        eng::Show::create(),
    }));

    if (platingDone_) return;
    // The portion just dropped was tagged above, so it counts here. With four portions the first
    // three landings return from this loop and the fourth gets past it.
    for (const auto& each : portions_) {
        if (!drag::isUsed(each.onTray)) return;
    }
    // Everything is on the plate: the tray leaves once, and the dish moves to the middle.
    platingDone_ = true;
    GlobalVar::playEffect(kSlideSound);
    for (auto* part : trayParts_) part->runAction(eng::MoveBy::create(kSlideSeconds, {-kTrayPark, 0.f}));
    for (const auto& each : portions_) {
        // Without a twin, `onTray` is the plated portion itself and must stay when the tray
        // leaves.
        if (each.twinned()) each.onTray->runAction(eng::MoveBy::create(kSlideSeconds, {-kTrayPark, 0.f}));
    }
    // Input stays blocked until `moveCenter` lifts it: 1.5 s until that call plus 1.5 s inside it,
    // 3 s in total. The next button's callback checks the same flag.
    freeze();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kToCentreDelay),
        eng::CallFunc::create([this] { moveCenter(); }),
    }));
}

void ServingScene::declareStrip() {
    // A touch on the panel that no sticker lies over is the strip's: on an icon (a tap there gives
    // its sticker) or between icons (a drag there only scrolls).
    auto stripDef = [this](std::string name, eng::Node* node, std::function<bool(eng::Vec2)> on) {
        // Icons and strip share these callbacks, so scrolling works the same wherever on the panel
        // the finger starts. They differ only in their hit test and in the declared motion.
        drag::DraggableDef def;
        def.name = std::move(name);
        def.node = node;
        def.pick = {false, false, false};
        def.hit = [this, on = std::move(on)](eng::Vec2 point) {
            return stripPanel_->getBoundingBox().containsPoint(point) && stickerAt(point) == -1 && on(point);
        };
        def.lifts = false;
        def.takesTouches = [this] { return phase == 2; };
        def.onTake = [this](eng::Vec2 point) { stripBegan(point); };
        def.onMove = [this](eng::Vec2 point) { stripMoved(point); };
        def.onLetGo = [this](eng::Vec2 point) { stripEnded(point); };
        def.miss = drag::Miss::stay();
        return def;
    };
    for (int k = 0; k < kDecorations; ++k) {
        drag::DraggableDef icon =
            stripDef(numbered("strip icon %d", k + 1), decorations_[static_cast<std::size_t>(k)],
                     [this, k](eng::Vec2 point) { return decorationAt(point) == k; });
        icon.motion = drag::Motion::Tap;
        drags().add(icon);
    }
    // Accepts any free point of the panel, so it is added after the icons; added before them it
    // would take their touches.
    drag::DraggableDef strip = stripDef("sticker strip", stripPanel_, [](eng::Vec2) { return true; });
    strip.motion = drag::Motion::Sweep;
    strip.zone = stripPanel_;
    drags().add(strip);
}

void ServingScene::declareSticker(std::size_t index) {
    // Stickers are only ever appended to `placedStickers_`, so both the index and the pointer
    // captured below stay valid as more are placed.
    eng::Sprite* sticker = placedStickers_[index].get();
    drag::DraggableDef def;
    def.name = numbered("sticker %d", static_cast<int>(index) + 1);
    def.node = sticker;
    def.pick = {false, false, false};
    // Where stickers overlap, the one placed earliest is taken.
    def.hit = [this, index](eng::Vec2 point) { return stickerAt(point) == static_cast<int>(index); };
    def.lifts = false;
    def.takesTouches = [this] { return phase == 2; };
    def.onTake = [this, sticker](eng::Vec2 point) {
        // A sticker may lie over the panel, so its touch also feeds the strip gesture. When the
        // touch starts off the panel, `stripBegan` leaves the strip untouched and the later calls
        // do nothing.
        stripBegan(point);
        sticker->setLocalZOrder(style_.stickerLiftZ);
        // The rest value is the one that remains. With the defaults a touched sticker ends at 3,
        // below newly placed ones, which start at 4.
        sticker->setLocalZOrder(style_.stickerRestZ);
    };
    def.onMove = [this, sticker](eng::Vec2 point) {
        sticker->setPosition(point);
        stripMoved(point);
    };
    def.onLetGo = [this](eng::Vec2 point) { stripEnded(point); };
    // On the dish it stays where it was let go; elsewhere it goes back to the centre.
    for (eng::Node* target : stickerTargets_) def.targets.push_back(drag::onto(target, {}));
    def.miss = drag::Miss::returnHome();
    def.home = [this] { return at(kStickerHome.x, kStickerHome.y); };
    drags().add(def);
}

// The phase changes while input is still frozen, so decorating becomes possible only with the
// unfreeze at the end.
void ServingScene::moveCenter() {
    phase = 2;
    GlobalVar::playEffect(kCentreSound);
    GlobalVar::playEffect(kCentreVoice);
    const eng::Vec2 shift{style_.centreShift, 0.f};
    plate_->runAction(eng::MoveBy::create(kCentreSeconds, shift));
    // Plate, portions and shadows are separate sprites, so each gets the same shift over the same
    // time and the dish moves as one.
    for (const auto& portion : portions_) {
        portion.onPlate->runAction(eng::MoveBy::create(kCentreSeconds, shift));
        portion.shadow->runAction(eng::MoveBy::create(kCentreSeconds, shift));
    }
    bringStripAndNext();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kUnfreezeDelay),
        eng::CallFunc::create([this] { unfreeze(); }),
    }));
}

// Reverses the parking done in `openScene`. The moves are relative, so this must run once per
// scene: a second call would push the strip 300 points too high.
void ServingScene::bringStripAndNext() {
    stripPanel_->runAction(eng::MoveBy::create(kStripSeconds, {0.f, kStripParkDrop}));
    for (auto* decoration : decorations_) {
        decoration->setVisible(true);
        decoration->runAction(eng::MoveBy::create(kStripSeconds, {0.f, kStripParkDrop}));
    }
    // Pulse and slide are separate actions on one button, one changing scale and the other
    // position, so they can overlap. The pulse repeats until `ButtonNextCallback` stops it.
    buttonNext_->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(kPulseSeconds, kPulseScale),
        eng::ScaleTo::create(kPulseSeconds, 1.f),
    })));
    buttonNext_->runAction(eng::Sequence::create({
        eng::DelayTime::create(kNextSlideDelay),
        eng::MoveBy::create(kNextSlideSeconds, {-kNextPark, 0.f}),
    }));
}

int ServingScene::decorationAt(eng::Vec2 point) const {
    for (int k = 0; k < kDecorations; ++k) {
        const eng::Sprite* decoration = decorations_[static_cast<std::size_t>(k)];
        if (decoration->isVisible() && isTouches(decoration, point)) return k;
    }
    return -1;
}

int ServingScene::stickerAt(eng::Vec2 point) const {
    for (std::size_t i = 0; i < placedStickers_.size(); ++i) {
        if (placedStickers_[i]->getBoundingBox().containsPoint(point)) return static_cast<int>(i);
    }
    return -1;
}

// Resets the start point and the touched icon first, so nothing is left over from an earlier
// gesture. Off the panel `stripTouched_` is not set, which makes `stripMoved` and `stripEnded`
// return early.
void ServingScene::stripBegan(eng::Vec2 point) {
    touchStart_ = point;
    touchLast_ = point;
    touchedDecoration_ = -1;
    if (!stripPanel_->getBoundingBox().containsPoint(point)) return;
    stripTouched_ = true;
    touchedDecoration_ = decorationAt(point);
}

// Scrolls by the step since the previous call: from x 500 to 480 every decoration moves 20 to the
// left. No limit applies during the drag; `snapStrip` corrects any excess on release.
void ServingScene::stripMoved(eng::Vec2 point) {
    if (!stripTouched_) return;
    const float dx = point.x - touchLast_.x;
    for (auto* decoration : decorations_) decoration->setPositionX(decoration->getPositionX() + dx);
    touchLast_ = point;
}

void ServingScene::stripEnded(eng::Vec2 point) {
    if (!stripTouched_) return;
    stripTouched_ = false;
    // Measured from where the touch began, not from the last step, so a drag that returns to its
    // starting point also counts as still.
    const bool still = std::fabs(point.x - touchStart_.x) < kTapTolerance &&
                       std::fabs(point.y - touchStart_.y) < kTapTolerance;
    if (still) {
        // A tap takes the decoration only when it began and ended on that same one.
        const int decoration = decorationAt(point);
        if (decoration != -1 && decoration == touchedDecoration_) {
            GlobalVar::playEffect(kStickerSound);
            placeSticker(decoration);
        }
    }
    touchedDecoration_ = -1;
    // Runs after taps as well as drags; it does nothing when the strip is within its limits.
    snapStrip();
}

// The sticker has to be in `placedStickers_` before `declareSticker` runs, because that looks it
// up by index. Each one starts at the same centre point, so several taps in a row pile up there.
void ServingScene::placeSticker(int decoration) {
    auto* sticker = eng::Sprite::create(numbered(kSticker, decoration + 1));
    sticker->setPosition(at(kStickerHome.x, kStickerHome.y));
    sticker->setScale(0.f);
    sticker->runAction(popIn(0));
    placedStickers_.emplace_back(sticker);
    addChild(sticker, kStickerZ);
    declareSticker(placedStickers_.size() - 1);
}

// Works from the end decorations alone, and all of them get the same shift so the spacing is kept.
// First at 150 gives 90 - 150 = -60; last at 1000 gives 1060 - 1000 = +60.
void ServingScene::snapStrip() {
    const float first = decorations_.front()->getPositionX();
    const float last = decorations_.back()->getPositionX();
    float shift = 0.f;
    if (first > kStripLeftLimit) {
        shift = kStripLeftLimit - first;
    } else if (last < kStripRightLimit) {
        shift = kStripRightLimit - last;
    } else {
        return;
    }
    // A snap still under way gives way to this one, which starts from where the strip is now.
    for (auto* decoration : decorations_) {
        decoration->stopActionByTag(kStripSnapTag);
        auto* snap = eng::MoveBy::create(kStripSnapSeconds, {shift, 0.f});
        // The tag lets the next snap stop just this action and leave the untagged slide in or out
        // alone.
        snap->setTag(kStripSnapTag);
        decoration->runAction(snap);
    }
}

void ServingScene::ButtonNextCallback(eng::MenuItem* sender) {
    (void)sender;
    if (frozen) return;
    GlobalVar::playEffect(kButtonSound);
    // Disabled at once, so a second tap can't start another slide and another finish sequence.
    buttonNext_->setEnabled(false);
    buttonNext_->stopAllActions();
    // The pulse may have been stopped halfway, for instance at 0.97, so the scale is put back to
    // full.
    buttonNext_->setScale(1.f);
    buttonMenu->runAction(eng::MoveBy::create(kStripSeconds, {-kMenuButtonSlide, 0.f}));
    buttonNext_->runAction(eng::MoveBy::create(kStripSeconds, {kNextPark, 0.f}));
    stripPanel_->runAction(eng::MoveBy::create(kStripSeconds, {0.f, -kStripParkDrop}));
    for (auto* decoration : decorations_) {
        decoration->runAction(eng::MoveBy::create(kStripSeconds, {0.f, -kStripParkDrop}));
    }
    // `finish` comes 0.5 s after the tap, when the slides above are done, and the result panel 5 s
    // after that.
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kNextToFinish),
        eng::CallFunc::create([this] { finish(); }),
        eng::DelayTime::create(kFinishToResult),
        eng::CallFunc::create([this] { showPanelResult(); }),
    }));
}

// The freeze is not lifted again, and `finished_` makes `declinesTouches` true on its own, so
// stickers and strip stay as they are from here on.
void ServingScene::finish() {
    freeze();
    finished_ = true;
    background->initWithFile(style_.finishBackground);
    showParticle();
}

void ServingScene::showParticle() {
    GlobalVar::playEffect(kBlinkSound);
    GlobalVar::playEffect(kApplauseSound);
    eng::audio()->stopBackgroundMusic();
    GlobalVar::playGameTheme3();
    // The voice comes 3 s into the finish, 2 s before the result panel opens.
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kReadyDelay),
        eng::CallFunc::create([this] { sReady(); }),
    }));
    dropConfetti(this, confettiAt(style_.confettiZ), verticalOffset);
}

void ServingScene::showPanelResult() {
    // Shown and scaled to 0 within the same call, so the growing parts don't appear at full size
    // first. The overlay isn't scaled and is there immediately.
    for (eng::Node* node :
         std::initializer_list<eng::Node*>{resultOverlay_, rays_, resultPanel_, praiseText_, buttonOk_}) {
        node->setVisible(true);
    }
    resultPanel_->setScale(0.f);
    resultPanel_->runAction(popIn(0));
    // One number picks the picture, the voice and the wait before the closing line, so the three
    // always match.
    const int praise = GlobalVar::getRandom(1, 5);
    praiseText_->initWithFile(numbered(kPraiseText, praise));
    praiseText_->setScale(0.f);
    praiseText_->runAction(popIn(0));
    rays_->setScale(0.f);
    rays_->runAction(popIn(kPopDelay));
    // Turning starts at once, while the rays are still at scale 0 and waiting for their pop. At 45
    // degrees per second a full turn takes 8 s.
    rays_->runAction(
        eng::RepeatForever::create(eng::RotateBy::create(kRaysTurnSeconds, kRaysDegreesPerSecond)));
    buttonOk_->setScale(0.f);
    buttonOk_->runAction(popIn(kPopDelay));
    GlobalVar::playEffect(kBlinkSound);
    GlobalVar::playEffect(numbered(kPraiseVoice, praise));
    // The wait depends on the voice: 1.5 s for praise 3, 1.2 s for praise 4 and 1.0 s for the
    // others.
    runAction(eng::Sequence::create({
        eng::DelayTime::create(praiseVoiceSeconds(praise)),
        eng::CallFunc::create([this] { sFinish(); }),
    }));
}

// Doesn't test `frozen` as the next button does: the scene is still frozen from `finish`, and such
// a test would block the way out. The destination is set before the closing starts.
void ServingScene::ButtonOkCallback(eng::MenuItem* sender) {
    (void)sender;
    nextScene = kToDiningRoom;
    playClosing();
    GlobalVar::playEffect(kButtonSound);
}

void ServingScene::subtitle() {
    if (!style_.subtitleSound.empty()) GlobalVar::playEffect(style_.subtitleSound);
}

// Called from the delayed sequence in `landPortion`, so it sounds on arrival rather than on
// release.
void ServingScene::soundEffect() {
    GlobalVar::playEffect(kLandSound);
}
void ServingScene::sReady() {
    GlobalVar::playEffect(kReadyVoice);
}
void ServingScene::sFinish() {
    GlobalVar::playEffect(kFinishVoice);
}
