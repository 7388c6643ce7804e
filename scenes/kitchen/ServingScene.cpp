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

constexpr int kPlacedTag = 100;
constexpr int kDraggedZ = 4;
constexpr int kStickerZ = 4;

constexpr eng::Vec2 kStripPanelAt{568, 62};
constexpr eng::Rect kStripClip{40, 0, 1056, 156};  // y is the scene's vertical offset
constexpr eng::Vec2 kFirstDecorationAt{90, 60};
constexpr float kDecorationGap = 40.f;
constexpr float kStripLeftLimit = 90.f, kStripRightLimit = 1060.f;
constexpr float kStripParkDrop = 300.f;
constexpr double kStripSnapSeconds = 0.2;
constexpr int kStripSnapTag = 7;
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
constexpr double kToCentreDelay = 1.5;
constexpr double kCentreSeconds = 0.5;
constexpr double kStripSeconds = 0.5;
constexpr double kPulseSeconds = 0.5;
constexpr float kPulseScale = 0.95f;
constexpr double kNextSlideDelay = 1.0, kNextSlideSeconds = 0.5;
constexpr double kUnfreezeDelay = 1.5;
constexpr double kNextToFinish = 0.5, kFinishToResult = 5.0;
constexpr double kReadyDelay = 3.0;
constexpr double kPopSeconds = 0.5, kPopDelay = 0.5;
constexpr float kRaysDegreesPerSecond = 45.f;

constexpr ConfettiShower confettiAt(int zOrder) {
    return {75, 10, 2560, 2590.f, 35, zOrder};
}

// How long the praise voice talks before the closing line, by praise 1..5.
double praiseVoiceSeconds(int praise) {
    if (praise == 3) return 1.5;
    if (praise == 4) return 1.2;
    return 1.0;
}

eng::Action* popIn(double delay) {
    auto* pop = eng::EaseBackOut::create(eng::ScaleTo::create(kPopSeconds, 1.f));
    if (delay <= 0) return pop;
    return eng::Sequence::create({eng::DelayTime::create(delay), pop});
}
}  // namespace

bool ServingScene::isTouches(const eng::Sprite* sprite, eng::Vec2 point) {
    const int px = static_cast<int>(point.x), py = static_cast<int>(point.y);
    const int cx = static_cast<int>(sprite->getPositionX()), cy = static_cast<int>(sprite->getPositionY());
    const int hx = static_cast<int>(sprite->getContentSize().width) / 2;
    const int hy = static_cast<int>(sprite->getContentSize().height) / 2;
    return cx - hx < px && px < cx + hx && cy - hy < py && py < cy + hy;
}

void ServingScene::buildScene() {
    if (style_.bannerToTop) GlobalVar::jniChangeBannerToTop();
    buildDish();
    if (stickerTargets_.empty()) {
        for (const auto& portion : portions_) stickerTargets_.push_back(portion.onPlate);
    }

    stripPanel_ = addSprite(kStripPanel, at(kStripPanelAt.x, kStripPanelAt.y), style_.stripZ);
    stripClip_ =
        eng::ClippingRectangleNode::create(eng::Rect(kStripClip.minX(), static_cast<float>(verticalOffset),
                                                     kStripClip.size.width, kStripClip.size.height));
    stripClip_->setPosition(0.f, 0.f);
    addChild(stripClip_, style_.stripZ);
    float x = kFirstDecorationAt.x;
    float previousHalfWidth = 0.f;
    for (int k = 0; k < kDecorations; ++k) {
        auto* decoration = eng::Sprite::create(numbered(kStripDecoration, k + 1));
        const float halfWidth = decoration->getContentSize().width * 0.5f;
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
    for (auto* node : {resultOverlay_, rays_, resultPanel_, praiseText_}) node->setVisible(false);

    buttonNext_ = makeButton(kNext1, kNext2, [this](eng::MenuItem* sender) { ButtonNextCallback(sender); });
    buttonNext_->setPosition(at(style_.nextButtonX, kNextY));
    buttonOk_ = makeButton(kOk1, kOk2, [this](eng::MenuItem* sender) { ButtonOkCallback(sender); });
    buttonOk_->setPosition(at(kOkAt.x, kOkAt.y));
    buttonOk_->setVisible(false);
    buttons_ = eng::Menu::create({buttonNext_, buttonOk_});
    buttons_->setPosition(0.f, 0.f);
    addChild(buttons_, style_.menuZ);
}

void ServingScene::openScene() {
    stripPanel_->setPositionY(stripPanel_->getPositionY() - kStripParkDrop);
    for (auto* decoration : decorations_) {
        decoration->setPositionY(decoration->getPositionY() - kStripParkDrop);
        decoration->setVisible(false);
    }
    buttonNext_->setPositionX(buttonNext_->getPositionX() + kNextPark);
    if (!style_.plating) return;
    for (auto* part : trayParts_) part->setPositionX(part->getPositionX() - kTrayPark);
    for (const auto& portion : portions_)
        portion.onTray->setPositionX(portion.onTray->getPositionX() - kTrayPark);
    plate_->setPositionX(plate_->getPositionX() + kTrayPark);
}

void ServingScene::afterOpening() {
    StepScene::afterOpening();
    if (style_.plating) {
        phase = 1;
        GlobalVar::playEffect("sfx/bahan_masuk");
        for (auto* part : trayParts_) part->runAction(eng::MoveBy::create(kSlideSeconds, {kTrayPark, 0.f}));
        for (const auto& portion : portions_) {
            portion.onTray->runAction(eng::MoveBy::create(kSlideSeconds, {kTrayPark, 0.f}));
        }
        plate_->runAction(eng::Sequence::create({
            eng::DelayTime::create(kPlateDelay),
            eng::MoveBy::create(kSlideSeconds, {-kTrayPark, 0.f}),
        }));
    } else {
        phase = 2;
        bringStripAndNext();
    }
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kSubtitleDelay),
        eng::CallFunc::create([this] { subtitle(); }),
    }));
}

bool ServingScene::touchBegan(eng::Touch* touch) {
    if (phase == 1) {
        plateBegan(touch);
    } else {
        decorateBegan(touch);
    }
    return true;
}

void ServingScene::plateBegan(eng::Touch* touch) {
    const eng::Vec2 point = touch->getLocation();
    // Where portions overlap, the one drawn last under the finger is taken, and only that one
    // leaves the tray.
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(portions_.size()); ++i) {
        const eng::Sprite* onTray = portions_[static_cast<std::size_t>(i)].onTray;
        if (onTray->getTag() != kPlacedTag && onTray->getNumberOfRunningActions() == 0 &&
            onTray->getBoundingBox().containsPoint(point)) {
            chosen = i;
        }
    }
    if (chosen == -1) return;
    selectedItem_ = chosen;
    dragTouch_ = touch->getId();
    const Portion& portion = portions_[static_cast<std::size_t>(chosen)];
    if (portion.twinned()) {
        portion.onTray->setVisible(false);
        portion.onPlate->setVisible(true);
        portion.onPlate->setPosition(point);
    }
    portion.onPlate->setLocalZOrder(kDraggedZ);
}

void ServingScene::touchMoved(eng::Touch* touch) {
    const eng::Vec2 point = touch->getLocation();
    if (touch->getId() == dragTouch_ && selectedItem_ != -1) {
        const auto index = static_cast<std::size_t>(selectedItem_);
        if (phase == 1) {
            portions_[index].onPlate->setPosition(point);
        } else {
            placedStickers_[index]->setPosition(point);
        }
    }
    if (touch->getId() == stripTouch_ && stripMode_ == 0) {
        const float dx = point.x - touchLast_.x;
        for (auto* decoration : decorations_) decoration->setPositionX(decoration->getPositionX() + dx);
        touchLast_ = point;
    }
}

void ServingScene::touchEnded(eng::Touch* touch) {
    if (phase == 1) {
        if (touch->getId() == dragTouch_) plateEnded();
    } else {
        decorateEnded(touch);
    }
}

void ServingScene::plateEnded() {
    const int chosen = selectedItem_;
    selectedItem_ = -1;
    dragTouch_ = -1;
    if (chosen == -1) return;
    const Portion& portion = portions_[static_cast<std::size_t>(chosen)];
    if (!portion.onPlate->getBoundingBox().intersectsRect(plate_->getBoundingBox())) {
        if (portion.twinned()) {
            portion.onPlate->setVisible(false);
            portion.onTray->setVisible(true);
        } else {
            portion.onPlate->setPosition(portion.traySlot);
            portion.onPlate->setLocalZOrder(chosen);
        }
        return;
    }
    // Each portion has its own place on the plate, wherever on the plate it was dropped.
    portion.onTray->setTag(kPlacedTag);
    portion.onPlate->setLocalZOrder(chosen);
    portion.onPlate->runAction(eng::MoveTo::create(kLandSeconds, portion.landing));
    portion.shadow->runAction(eng::Sequence::create({
        eng::DelayTime::create(kShadowDelay),
        eng::CallFunc::create([this] { soundEffect(); }),
        eng::Show::create(),
    }));

    if (platingDone_) return;
    for (const auto& each : portions_) {
        if (each.onTray->getTag() != kPlacedTag) return;
    }
    // Everything is on the plate: the tray leaves once, and the dish moves to the middle.
    platingDone_ = true;
    GlobalVar::playEffect("sfx/bahan_masuk");
    for (auto* part : trayParts_) part->runAction(eng::MoveBy::create(kSlideSeconds, {-kTrayPark, 0.f}));
    for (const auto& each : portions_) {
        if (each.twinned()) each.onTray->runAction(eng::MoveBy::create(kSlideSeconds, {-kTrayPark, 0.f}));
    }
    freeze();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kToCentreDelay),
        eng::CallFunc::create([this] { moveCenter(); }),
    }));
}

void ServingScene::moveCenter() {
    phase = 2;
    GlobalVar::playEffect("sfx/bahan_masuk2");
    GlobalVar::playEffect("sfx/menu1_step9");
    const eng::Vec2 shift{style_.centreShift, 0.f};
    plate_->runAction(eng::MoveBy::create(kCentreSeconds, shift));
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

void ServingScene::bringStripAndNext() {
    stripPanel_->runAction(eng::MoveBy::create(kStripSeconds, {0.f, kStripParkDrop}));
    for (auto* decoration : decorations_) {
        decoration->setVisible(true);
        decoration->runAction(eng::MoveBy::create(kStripSeconds, {0.f, kStripParkDrop}));
    }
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

void ServingScene::decorateBegan(eng::Touch* touch) {
    const eng::Vec2 point = touch->getLocation();
    touchStart_ = point;
    touchLast_ = point;
    touchedDecoration_ = -1;
    if (stripPanel_->getBoundingBox().containsPoint(point)) {
        stripMode_ = 0;
        stripTouch_ = touch->getId();
        touchedDecoration_ = decorationAt(point);
    }
    // Where stickers overlap, the one placed earliest is taken.
    for (std::size_t i = 0; i < placedStickers_.size(); ++i) {
        eng::Sprite* sticker = placedStickers_[i].get();
        if (sticker->getBoundingBox().containsPoint(point)) {
            selectedItem_ = static_cast<int>(i);
            dragTouch_ = touch->getId();
            sticker->setLocalZOrder(style_.stickerLiftZ);
            sticker->setLocalZOrder(style_.stickerRestZ);
            break;
        }
    }
}

void ServingScene::decorateEnded(eng::Touch* touch) {
    const eng::Vec2 point = touch->getLocation();
    if (touch->getId() == stripTouch_) {
        stripTouch_ = -1;
        const bool still = std::fabs(point.x - touchStart_.x) < kTapTolerance &&
                           std::fabs(point.y - touchStart_.y) < kTapTolerance;
        if (still && stripMode_ == 0) {
            // A tap takes the decoration only when it began and ended on that same one.
            const int decoration = decorationAt(point);
            if (decoration != -1 && decoration == touchedDecoration_) {
                GlobalVar::playEffect("sfx/touch2");
                stripMode_ = -1;
                placeSticker(decoration);
            }
        }
        stripMode_ = -1;
        touchedDecoration_ = -1;
        snapStrip();
    }
    if (touch->getId() == dragTouch_ && selectedItem_ != -1) {
        eng::Sprite* sticker = placedStickers_[static_cast<std::size_t>(selectedItem_)].get();
        selectedItem_ = -1;
        dragTouch_ = -1;
        for (const auto* target : stickerTargets_) {
            if (sticker->getBoundingBox().intersectsRect(target->getBoundingBox())) return;
        }
        sticker->setPosition(at(kStickerHome.x, kStickerHome.y));
    }
}

void ServingScene::placeSticker(int decoration) {
    auto* sticker = eng::Sprite::create(numbered(kSticker, decoration + 1));
    sticker->setPosition(at(kStickerHome.x, kStickerHome.y));
    sticker->setScale(0.f);
    sticker->runAction(popIn(0));
    placedStickers_.emplace_back(sticker);
    addChild(sticker, kStickerZ);
}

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
        snap->setTag(kStripSnapTag);
        decoration->runAction(snap);
    }
}

void ServingScene::ButtonNextCallback(eng::MenuItem* sender) {
    (void)sender;
    if (frozen) return;
    GlobalVar::playEffect("sfx/touch");
    buttonNext_->setEnabled(false);
    buttonNext_->stopAllActions();
    buttonNext_->setScale(1.f);
    buttonMenu->runAction(eng::MoveBy::create(kStripSeconds, {-kMenuButtonSlide, 0.f}));
    buttonNext_->runAction(eng::MoveBy::create(kStripSeconds, {kNextPark, 0.f}));
    stripPanel_->runAction(eng::MoveBy::create(kStripSeconds, {0.f, -kStripParkDrop}));
    for (auto* decoration : decorations_) {
        decoration->runAction(eng::MoveBy::create(kStripSeconds, {0.f, -kStripParkDrop}));
    }
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kNextToFinish),
        eng::CallFunc::create([this] { finish(); }),
        eng::DelayTime::create(kFinishToResult),
        eng::CallFunc::create([this] { showPanelResult(); }),
    }));
}

void ServingScene::finish() {
    freeze();
    finished_ = true;
    background->initWithFile(style_.finishBackground);
    showParticle();
}

void ServingScene::showParticle() {
    GlobalVar::playEffect("sfx/blink");
    GlobalVar::playEffect("sfx/applause");
    eng::audio()->stopBackgroundMusic();
    GlobalVar::playGameTheme3();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kReadyDelay),
        eng::CallFunc::create([this] { sReady(); }),
    }));
    dropConfetti(this, confettiAt(style_.confettiZ), verticalOffset);
}

void ServingScene::showPanelResult() {
    for (eng::Node* node :
         std::initializer_list<eng::Node*>{resultOverlay_, rays_, resultPanel_, praiseText_, buttonOk_}) {
        node->setVisible(true);
    }
    resultPanel_->setScale(0.f);
    resultPanel_->runAction(popIn(0));
    const int praise = GlobalVar::getRandom(1, 5);
    praiseText_->initWithFile(numbered(kPraiseText, praise));
    praiseText_->setScale(0.f);
    praiseText_->runAction(popIn(0));
    rays_->setScale(0.f);
    rays_->runAction(popIn(kPopDelay));
    rays_->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0, kRaysDegreesPerSecond)));
    buttonOk_->setScale(0.f);
    buttonOk_->runAction(popIn(kPopDelay));
    GlobalVar::playEffect("sfx/blink");
    GlobalVar::playEffect(numbered("sfx/result_%d", praise));
    runAction(eng::Sequence::create({
        eng::DelayTime::create(praiseVoiceSeconds(praise)),
        eng::CallFunc::create([this] { sFinish(); }),
    }));
}

void ServingScene::ButtonOkCallback(eng::MenuItem* sender) {
    (void)sender;
    nextScene = 0;
    playClosing();
    GlobalVar::playEffect("sfx/touch");
}

void ServingScene::subtitle() {
    if (!style_.subtitleSound.empty()) GlobalVar::playEffect(style_.subtitleSound);
}

void ServingScene::soundEffect() {
    GlobalVar::playEffect("sfx/pindah");
}
void ServingScene::sReady() {
    GlobalVar::playEffect("sfx/general_ready_to_serve");
}
void ServingScene::sFinish() {
    GlobalVar::playEffect("sfx/feedback_you_did_it");
}
