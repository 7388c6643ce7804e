/*
 * Drives the title screen by timed actions, a repeating icon schedule and taps. `init` builds the
 * nodes, and `playOpening` pops in the buttons, parks the exit panel and starts `playAnimTitle`,
 * whose chain runs through `Partikel`, `sTitleSub` and `playFinishTitle`. `titleFinished` is false
 * during that chain and keeps a tap from starting it twice. For the exit panel, the back key
 * freezes the screen and sets `panelOpen_`, and `hidePanelExit` undoes both. Play and setting
 * choose `nextScene` before `playClosing`, and `afterClosing` brings the screen back to life if
 * the hand-over does not happen.
 */
#include "scenes/frontend/SceneMenu.h"

#include <string>

#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "scenes/common/Numbered.h"
#include "scenes/common/SceneRegistry.h"

QUILLOWEN_REGISTER_SCENE(SceneMenu);

namespace {

constexpr const char* kBackgroundPicture = "gfx/SceneMenu/BG.jpg";
constexpr const char* kLightPicture = "gfx/SceneMenu/Cahaya.png";
constexpr const char* kCharaPicture = "gfx/SceneMenu/Chara.png";
constexpr const char* kTitlePicture = "gfx/SceneMenu/Title.png";
constexpr const char* kFirstIconPicture = "gfx/SceneMenu/Icon3.png";
constexpr const char* kIconPicturePrefix = "gfx/SceneMenu/Icon";
constexpr const char* kIconPictures = "gfx/SceneMenu/Icon%d.png";  // the three taken in turn
constexpr const char* kDimPicture = "gfx/BGTransparan.png";
constexpr const char* kExitPanelPicture = "gfx/DialogExit/Panel.png";

constexpr const char* kPlayPictures[] = {"gfx/Button/ButtonPlay1.png", "gfx/Button/ButtonPlay2.png"};
constexpr const char* kMoreAppsPictures[] = {"gfx/Button/ButtonMoreAppsOn.png",
                                             "gfx/Button/ButtonMoreAppsOff.png"};
constexpr const char* kSettingPictures[] = {"gfx/Button/ButtonSettingOn.png",
                                            "gfx/Button/ButtonSettingOff.png"};
constexpr const char* kMusicOnPictures[] = {"gfx/Button/ButtonMusicOn.png", "gfx/Button/ButtonMusicOff.png"};
constexpr const char* kMusicOffPictures[] = {"gfx/Button/ButtonMusic3.png", "gfx/Button/ButtonMusicOn.png"};
constexpr const char* kCloseExitPictures[] = {"gfx/Button/ButtonClose1.png", "gfx/Button/ButtonClose2.png"};
constexpr const char* kExitAppPictures[] = {"gfx/Button/ButtonExitApp1.png", "gfx/Button/ButtonExitApp2.png"};
constexpr const char* kReviewPictures[] = {"gfx/Button/ButtonReview1.png", "gfx/Button/ButtonReview2.png"};

constexpr eng::Vec2 kLightAt{618, 143};
constexpr eng::Vec2 kCharaAt{171, 206};
constexpr eng::Vec2 kTitleAt{622, 369};
constexpr eng::Vec2 kIconAt{1059, 77};
constexpr eng::Vec2 kDimAt{568, 320};
constexpr eng::Vec2 kExitPanelAt{568, 320};
constexpr eng::Vec2 kPlayAt{618, 143};
constexpr eng::Vec2 kMoreAppsAt{1059, 77};
constexpr eng::Vec2 kSettingAt{42, 589};
constexpr eng::Vec2 kMusicAt{124, 589};
constexpr eng::Vec2 kCloseExitAt{905, 489};
constexpr eng::Vec2 kExitAppAt{114, 585};
constexpr eng::Vec2 kReviewAt{572, 170};
// The exit panel waits this far above its shown place; opening and closing move it by this much.
constexpr eng::Vec2 kExitPanelParking{0, 640};

constexpr int kMainMenuZ = 1;
constexpr int kDimZ = 2;
constexpr int kExitZ = 2;
constexpr int kBarsZ = 3;

constexpr const char* kTouchSound = "sfx/touch";
constexpr const char* kTitleSound = "sfx/title";
constexpr const char* kTitleSubSounds = "sfx/title_sub%d";  // 1..3
constexpr const char* kCharaSounds = "sfx/chara_menu%d";    // 1..2
constexpr const char* kPanelSound = "sfx/moveDown";
constexpr const char* kThemeSound = "sfx/theme";

constexpr float kIconSeconds = 1.f;
constexpr double kSettingPopDelay = 0.6;
constexpr double kMusicPopDelay = 1.0;
constexpr double kPlayPopDelay = 1.6;
constexpr double kButtonPopSeconds = 1.0;
constexpr double kTitleSubDelay = 3.0;
// How long each spoken title line lasts (lines 1 to 3).
constexpr double kTitleSubSeconds[] = {3.8, 3.4, 3.7};
constexpr double kJumpSeconds = 0.5;
constexpr float kJumpHeight = 30.f;
constexpr double kCharaRestSeconds = 1.5;
constexpr double kTitlePulseSeconds = 1.0;
constexpr double kPlayRestSeconds = 2.0;
constexpr double kPlayJumpSeconds = 1.0;
constexpr float kPlayJumpHeight = 20.f;
constexpr double kLightTurnSeconds = 4.0;
constexpr double kPanelMoveSeconds = 0.5;
constexpr float kFadeSeconds = 0.5f;

constexpr const char* kIconScheduleKey = "gantiIcon";
constexpr int kRestaurant = 0;
constexpr int kSettings = 1;

// The scale stays as it is during the delay, so callers set it to 0 first; it then grows to 1 with
// a slight overshoot. The play button, for example, is invisible for 1.6 s and has its full size
// at 2.6 s.
eng::Action* popIn(double delay) {
    return eng::Sequence::create({eng::DelayTime::create(delay),
                                  eng::EaseBackOut::create(eng::ScaleTo::create(kButtonPopSeconds, 1.f))});
}

}  // namespace

void SceneMenu::init() {
    // The title's voice first: it plays as the screen opens.
    soundsPlayedHere({kTitleSound, kTouchSound, kPanelSound});
    soundsPlayedHere(kTitleSubSounds, 1, 3);
    soundsPlayedHere(kCharaSounds, 1, 2);
    beginCreation(kBackgroundPicture);
    GlobalVar::jniHideBannerAds();
    nextScene = kRestaurant;
    iconIndex = 0;
    titleFinished = true;
    particleState = 1;

    light_ = addSprite(kLightPicture, at(kLightAt.x, kLightAt.y));
    chara_ = addSprite(kCharaPicture, at(kCharaAt.x, kCharaAt.y));
    title_ = addSprite(kTitlePicture, at(kTitleAt.x, kTitleAt.y));
    icon_ = addSprite(kFirstIconPicture, at(kIconAt.x, kIconAt.y));
    picturesShownLater(kIconPictures, 1, 3);
    // The dim, the panel and the exit menu share z 2 and stack in the order they are added, so the
    // dim has to come first, then the panel, and the menu from `createButtons` last.
    dim_ = addSprite(kDimPicture, at(kDimAt.x, kDimAt.y), kDimZ);
    dim_->setVisible(false);
    exitPanel = addSprite(kExitPanelPicture, at(kExitPanelAt.x, kExitPanelAt.y), kExitZ);
    addBars(kBarsZ);
    createButtons();

    playOpening();
}

void SceneMenu::createButtons() {
    buttonPlay =
        makeButton(kPlayPictures[0], kPlayPictures[1], [this](eng::MenuItem* s) { ButtonPlayCallback(s); });
    buttonPlay->setPosition(at(kPlayAt.x, kPlayAt.y));
    buttonMoreApps = makeButton(kMoreAppsPictures[0], kMoreAppsPictures[1],
                                [this](eng::MenuItem* s) { ButtonMoreAppsCallback(s); });
    buttonMoreApps->setPosition(at(kMoreAppsAt.x, kMoreAppsAt.y));
    buttonSetting = makeButton(kSettingPictures[0], kSettingPictures[1],
                               [this](eng::MenuItem* s) { ButtonSettingCallback(s); });
    buttonSetting->setPosition(at(kSettingAt.x, kSettingAt.y));
    // Index 0 is the music-on pair and index 1 the music-off pair; `ButtonMusicCallback` relies on
    // this order. The toggle is not built by `makeButton`, so its callback is passed through
    // `guarded` here.
    buttonMusic =
        eng::MenuItemToggle::create({eng::MenuItemImage::create(kMusicOnPictures[0], kMusicOnPictures[1]),
                                     eng::MenuItemImage::create(kMusicOffPictures[0], kMusicOffPictures[1])},
                                    guarded([this](eng::MenuItem* s) { ButtonMusicCallback(s); }));
    buttonMusic->setPosition(at(kMusicAt.x, kMusicAt.y));
    buttonMusic->setSelectedIndex(GlobalVar::isMusicEnabled() ? 0 : 1);
    addChild(eng::Menu::create({buttonPlay, buttonMoreApps, buttonSetting, buttonMusic}), kMainMenuZ);

    buttonCloseExit = makeButton(kCloseExitPictures[0], kCloseExitPictures[1],
                                 [this](eng::MenuItem* s) { ButtonCloseExitCallback(s); });
    buttonCloseExit->setPosition(at(kCloseExitAt.x, kCloseExitAt.y));
    buttonExitApp = makeButton(kExitAppPictures[0], kExitAppPictures[1],
                               [this](eng::MenuItem* s) { ButtonExitAppCallback(s); });
    buttonExitApp->setPosition(at(kExitAppAt.x, kExitAppAt.y));
    buttonReview = makeButton(kReviewPictures[0], kReviewPictures[1],
                              [this](eng::MenuItem* s) { ButtonReviewCallback(s); });
    buttonReview->setPosition(at(kReviewAt.x, kReviewAt.y));
    addChild(eng::Menu::create({buttonCloseExit, buttonExitApp, buttonReview}), kExitZ);
}

void SceneMenu::playOpening() {
    freeze();
    GlobalVar::jniShowInterstitialAds();
    schedule([this](float) { gantiIcon(); }, kIconSeconds, kIconScheduleKey);

    buttonSetting->setScale(0.f);
    buttonSetting->runAction(popIn(kSettingPopDelay));
    buttonMusic->setScale(0.f);
    buttonMusic->runAction(popIn(kMusicPopDelay));
    buttonPlay->setScale(0.f);
    buttonPlay->runAction(popIn(kPlayPopDelay));

    // Parked above the screen at once; the panel's own moves are relative to this place.
    dim_->setVisible(false);
    // Needs the nodes at their shown places, as set in `init` and `createButtons`. The panel goes
    // from y 320 to 960 and its close button from 489 to 1129. Parking them twice would leave them
    // 640 too high when the panel opens.
    for (eng::Node* node : exitPanelNodes()) node->setPosition(node->getPosition() + kExitPanelParking);

    playAnimTitle();
    afterOpening();
}

void SceneMenu::afterOpening() {
    unfreeze();
}

void SceneMenu::gantiIcon() {
    // Cycles through 1, 2, 3: an index of 0 gives 0 % 3 + 1 = 1, and 3 gives 1 again. The screen
    // starts with picture 3, so the first change, to picture 1, already fits the cycle.
    iconIndex = iconIndex % 3 + 1;
    icon_->initWithFile(kIconPicturePrefix + std::to_string(iconIndex) + ".png");
}

void SceneMenu::playAnimTitle() {
    titleFinished = false;
    GlobalVar::playEffect(kTitleSound);
    runAction(eng::Sequence::create({
        eng::CallFunc::create([this] { Partikel(); }),
        eng::DelayTime::create(kTitleSubDelay),
        eng::CallFunc::create([this] { sTitleSub(); }),
    }));
}

void SceneMenu::Partikel() {
    // Lets the rest run once per screen, as only `init` sets the state to 1. A replayed title
    // comes through here too, and without this test each replay would put another set of endless
    // actions on the title, the play button and the light.
    if (particleState != 1) return;
    particleState = 2;
    charaJump();
    title_->runAction(eng::JumpBy::create(kJumpSeconds, {0, 0}, kJumpHeight, 1));
    // The hop changes the position and the pulse the scale, so both can run on the title together.
    // One pulse takes 4 s: down to 0.95, back to 1, up to 1.05 and back.
    title_->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(kTitlePulseSeconds, 0.95f),
        eng::ScaleTo::create(kTitlePulseSeconds, 1.f),
        eng::ScaleTo::create(kTitlePulseSeconds, 1.05f),
        eng::ScaleTo::create(kTitlePulseSeconds, 1.f),
    })));
    // One round lasts 5 s, with jumps from 2 to 3 s, from 7 to 8 s and so on. The first jump
    // overlaps the pop-in, which is possible because that one only touches the scale.
    buttonPlay->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::DelayTime::create(kPlayRestSeconds),
        eng::JumpBy::create(kPlayJumpSeconds, {0, 0}, kPlayJumpHeight, 1),
        eng::DelayTime::create(kPlayRestSeconds),
    })));
    light_->runAction(eng::RepeatForever::create(eng::RotateBy::create(kLightTurnSeconds, 360.f)));
}

void SceneMenu::sTitleSub() {
    const int line = GlobalVar::getRandom(1, 3);
    GlobalVar::playEffect(numbered(kTitleSubSounds, line));
    GlobalVar::playMainTheme();
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kTitleSubSeconds[line - 1]),
        eng::CallFunc::create([this] { playFinishTitle(); }),
    }));
}

void SceneMenu::playFinishTitle() {
    titleFinished = true;
}

void SceneMenu::charaJump() {
    // The rest counts as a running action, so `touchBegan` ignores the character for 0.5 + 1.5 = 2
    // s after a jump starts. This keeps tapped jumps and their voices from piling up.
    chara_->runAction(eng::Sequence::create({
        eng::JumpBy::create(kJumpSeconds, {0, 0}, kJumpHeight, 1),
        eng::DelayTime::create(kCharaRestSeconds),
    }));
}

bool SceneMenu::touchBegan(eng::Touch* touch) {
    // The sprites' bounding boxes are in this layer's coordinates, so the touch is converted
    // before comparing.
    const eng::Vec2 point = convertToNodeSpace(touch->getLocation());
    // The title is tested before the character and would win where they overlap. While its chain
    // is still running, a tap on it falls through to the character test.
    if (title_->getBoundingBox().containsPoint(point) && titleFinished) {
        playAnimTitle();
        return true;
    }
    if (chara_->getNumberOfRunningActions() > 0) return true;
    if (chara_->getBoundingBox().containsPoint(point)) {
        GlobalVar::playEffect(numbered(kCharaSounds, GlobalVar::getRandom(1, 2)));
        charaJump();
    }
    return true;
}

void SceneMenu::onKeyPressed(eng::KeyCode key) {
    // With the panel open the back key does nothing, so the freeze set below stays until
    // `hidePanelExit`.
    if (key != eng::KeyCode::Back || panelOpen_) return;
    freeze();
    showPanelExit();
}

void SceneMenu::showPanelExit() {
    if (panelOpen_) return;
    panelOpen_ = true;
    GlobalVar::playEffect(kPanelSound);
    // The play button is not disabled; its callback returns on `frozen` instead. The panel's own
    // callbacks do not test `frozen`, since they have to work while the screen is frozen.
    buttonMusic->setEnabled(false);
    buttonSetting->setEnabled(false);
    buttonMoreApps->setEnabled(false);
    dim_->setVisible(true);
    moveExitPanel(kExitPanelParking * -1.f);
}

void SceneMenu::hidePanelExit() {
    if (!panelOpen_) return;
    panelOpen_ = false;
    unfreeze();
    buttonMusic->setEnabled(true);
    buttonSetting->setEnabled(true);
    buttonMoreApps->setEnabled(true);
    dim_->setVisible(false);
    // `panelOpen_` makes showing and hiding alternate, so the moves of -640 and +640 cancel out
    // and the nodes return to their parking place.
    moveExitPanel(kExitPanelParking);
}

std::array<eng::Node*, 4> SceneMenu::exitPanelNodes() const {
    return {exitPanel, buttonCloseExit, buttonExitApp, buttonReview};
}

void SceneMenu::moveExitPanel(eng::Vec2 delta) {
    for (eng::Node* node : exitPanelNodes()) {
        node->runAction(eng::EaseBackOut::create(eng::MoveBy::create(kPanelMoveSeconds, delta)));
    }
}

void SceneMenu::ButtonPlayCallback(eng::MenuItem*) {
    if (frozen) return;
    // Has to be set before `playClosing`, which reads it through `afterClosing` in the same call.
    // The touch sound comes after, since that call stops the effects.
    nextScene = kRestaurant;
    playClosing();
    GlobalVar::playEffect(kTouchSound);
}

void SceneMenu::ButtonSettingCallback(eng::MenuItem*) {
    if (frozen) return;
    nextScene = kSettings;
    playClosing();
    GlobalVar::playEffect(kTouchSound);
}

void SceneMenu::ButtonMoreAppsCallback(eng::MenuItem*) {
    if (frozen) return;
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniShowMore();
}

void SceneMenu::ButtonMusicCallback(eng::MenuItem*) {
    const bool musicOn = GlobalVar::isMusicEnabled();
    if (frozen) {
        // The toggle has switched already; keep it showing the setting that stays.
        buttonMusic->setSelectedIndex(musicOn ? 0 : 1);
        return;
    }
    GlobalVar::playEffect(kTouchSound);
    eng::AudioEngine* audio = eng::audio();
    // The index is the new state, already switched by the tap. Turning music on starts the looping
    // theme only if no music plays, so a running track is not restarted.
    if (buttonMusic->getSelectedIndex() == 0) {
        GlobalVar::setMusicEnabled(true);
        if (!audio->isBackgroundMusicPlaying()) GlobalVar::playBackgroundMusic(kThemeSound, true);
    } else {
        GlobalVar::setMusicEnabled(false);
        if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();
    }
}

void SceneMenu::ButtonCloseExitCallback(eng::MenuItem*) {
    GlobalVar::playEffect(kTouchSound);
    hidePanelExit();
}

void SceneMenu::ButtonExitAppCallback(eng::MenuItem*) {
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniExitApp();
}

void SceneMenu::ButtonReviewCallback(eng::MenuItem*) {
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniShowRate();
}

void SceneMenu::playClosing() {
    if (!beginClosing()) return;
    freeze();
    afterClosing();
}

void SceneMenu::afterClosing() {
    stopLayerAndEffects();
    GlobalVar::jniShowBannerAds();
    unschedule(kIconScheduleKey);
    // Has to stay before the hand-over: emptying the cache afterwards could throw out textures the
    // next screen has already loaded.
    eng::Director::getInstance()->getTextureCache()->removeAllTextures();
    // Any value other than `kSettings` leads to the restaurant.
    handOverTo(nextScene == kSettings ? "DialogSetting" : "SceneRestaurant", kFadeSeconds);
    if (isClosing()) return;

    // The next screen is not there and the title stays in play: the icon goes on changing, and
    // since stopping the layer's actions cut the spoken line's end short, the title may be tapped.
    schedule([this](float) { gantiIcon(); }, kIconSeconds, kIconScheduleKey);
    titleFinished = true;
}
