/*
 * Carries a kitchen step from its opening to the next scene, with a menu popup that can interrupt
 * it. `init()` builds the screen's own content, then the popup, bars and menus, and `playOpening`
 * parks the popup before the step starts. Opening the popup stores the frozen state and freezes;
 * No puts that state back, while Yes sets the dining room as target and runs `playClosing`, which
 * ends in `afterClosing` choosing the scene.
 */
#include "scenes/common/StepScene.h"

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "engine/Director.h"

namespace {
constexpr const char* kDimPicture = "gfx/BGTransparan.png";
constexpr const char* kPanelPicture = "gfx/DialogKonfirmasi/Panel2.png";
constexpr const char* kMenuNormal = "gfx/Button/ButtonMenu1.png";
constexpr const char* kMenuPressed = "gfx/Button/ButtonMenu2.png";
constexpr const char* kNoNormal = "gfx/Button/ButtonClose1.png";
constexpr const char* kNoPressed = "gfx/Button/ButtonClose2.png";
constexpr const char* kYesNormal = "gfx/Button/ButtonCeklist1.png";
constexpr const char* kYesPressed = "gfx/Button/ButtonCeklist2.png";
constexpr const char* kTouchSound = "sfx/touch";
constexpr const char* kAreYouSureVoice = "sfx/feedback_are_you_sure";
constexpr const char* kRestaurant = "SceneRestaurant";
}  // namespace

void StepScene::init() {
    soundsPlayedHere({kTouchSound, kAreYouSureVoice});
    beginCreation(backgroundPicture());
    buildScene();

    dimLayer = eng::Sprite::create(kDimPicture);
    dimLayer->setPosition(at(568, 320));
    dimLayer->setVisible(false);
    notifPanel = eng::Sprite::create(kPanelPicture);
    notifPanel->setPosition(at(kPanelShown.x, kPanelShown.y));
    addChild(hold(dimLayer), popupZOrder());
    addChild(hold(notifPanel), popupZOrder());
    addBars(barsZOrder());

    buttonMenu = makeButton(kMenuNormal, kMenuPressed, [this](eng::MenuItem* s) { ButtonMenuCallback(s); });
    buttonMenu->setPosition(at(kButtonMenuAt.x, kButtonMenuAt.y));
    buttonNo = makeButton(kNoNormal, kNoPressed, [this](eng::MenuItem* s) { ButtonNoCallback(s); });
    buttonNo->setPosition(at(kNoShown.x, kNoShown.y));
    buttonYes = makeButton(kYesNormal, kYesPressed, [this](eng::MenuItem* s) { ButtonYesCallback(s); });
    buttonYes->setPosition(at(kYesShown.x, kYesShown.y));
    menuMain = hold(eng::Menu::create({hold(buttonMenu)}));
    menuMain->setPosition(0, 0);
    menuNotif = hold(eng::Menu::create({hold(buttonYes), hold(buttonNo)}));
    menuNotif->setPosition(0, 0);
    addChild(menuMain, menuZOrder());
    addChild(menuNotif, popupZOrder());

    playOpening();
}

void StepScene::playOpening() {
    // Creation left the scene unfrozen; from here touches are declined until something calls
    // `unfreeze`.
    freeze();
    if (startsRecipe()) {
        eng::audio()->stopBackgroundMusic(false);
        if (GlobalVar::getRandom(1, 2) == 1) {
            GlobalVar::playGameTheme1();
        } else {
            GlobalVar::playGameTheme2();
        }
    }
    notifPanel->setPosition(at(kPanelParked.x, kPanelParked.y));
    buttonNo->setPosition(at(kNoParked.x, kNoParked.y));
    buttonYes->setPosition(at(kYesParked.x, kYesParked.y));
    openScene();
    afterOpening();
}

void StepScene::unfreeze() {
    // While the popup is open the scene stays frozen; the wish is kept for when it closes.
    if (popupOpen_) {
        // Example: the popup opens on a frozen scene, storing true; an `unfreeze` arriving
        // meanwhile turns that to false, and No then leaves the scene free.
        frozenBeforePopup_ = false;
        return;
    }
    SceneBase::unfreeze();
}

void StepScene::onKeyPressed(eng::KeyCode key) {
    // Goes straight to the callback, past the disabled menu button, so Back can arrive while the
    // popup is already open.
    if (key == eng::KeyCode::Back) ButtonMenuCallback(buttonMenu);
}

void StepScene::ButtonMenuCallback(eng::MenuItem*) {
    GlobalVar::playEffect(kTouchSound);
    // A second back key while the popup is open must not make the scene forget how it was.
    if (!popupOpen_) frozenBeforePopup_ = frozen;
    freeze();
    sceneNotifPopUp();
}

void StepScene::sceneNotifPopUp() {
    // Must precede the voice, which would otherwise be silenced with the rest.
    eng::audio()->stopAllEffects();
    GlobalVar::playEffect(kAreYouSureVoice);
    buttonMenu->setEnabled(false);
    dimLayer->setVisible(true);
    popupOpen_ = true;
    auto slide = [this](eng::Node* node, eng::Vec2 to) { slidePopupPart(node, to, kPopupMoveSeconds); };
    slide(notifPanel, kPanelShown);
    slide(buttonNo, kNoShown);
    slide(buttonYes, kYesShown);
}

void StepScene::hideNOtifPopUp() {
    buttonMenu->setEnabled(true);
    dimLayer->setVisible(false);
    popupOpen_ = false;
    auto slide = [this](eng::Node* node, eng::Vec2 to) { slidePopupPart(node, to, kPopupMoveSeconds); };
    slide(notifPanel, kPanelHidden);
    slide(buttonNo, kNoHidden);
    slide(buttonYes, kYesHidden);
}

void StepScene::ButtonNoCallback(eng::MenuItem*) {
    // The buttons stay enabled while sliding out, so a tap after the popup has closed is dropped
    // here.
    if (!popupOpen_) return;
    GlobalVar::playEffect(kTouchSound);
    hideNOtifPopUp();
    // The scene goes on exactly where it was: frozen again only if it was frozen before.
    frozen = frozenBeforePopup_;
}

void StepScene::ButtonYesCallback(eng::MenuItem*) {
    if (!popupOpen_) return;
    if (!yesSoundAfterClosing()) GlobalVar::playEffect(kTouchSound);
    hideNOtifPopUp();
    frozen = true;
    // Set before `playClosing`, because `afterClosing` reads it to pick the target.
    nextScene = kToDiningRoom;
    // A step scene started on its own has no served seat.
    const int seat = CustomVar::idxSelectedPelanggan;
    // Only indices 0 to 3 name a seat: 2 clears the third entry, while -1 or 4 leaves the array
    // alone.
    if (seat >= 0 && seat < 4) CustomVar::kursiPelanggan[seat] = false;
    playClosing();
    // Played here it is not cut off, since the effects were already stopped inside `playClosing`.
    if (yesSoundAfterClosing()) GlobalVar::playEffect(kTouchSound);
}

void StepScene::playClosing() {
    // Only the first request gets through, so a second one cannot hand over twice.
    if (!beginClosing()) return;
    beforeClosing();
    freeze();
    if (isServingScene()) GlobalVar::jniShowCloseAdsMust();
    afterClosing();
}

void StepScene::afterClosing() {
    stopLayerAndEffects();
    // Textures go before the hand-over builds the next scene; cleared afterwards, the cache would
    // lose the pictures that scene had just loaded.
    eng::Director::getInstance()->getTextureCache()->removeAllTextures();
    // A serving scene goes to the dining room whatever `nextScene` says.
    const int target = isServingScene() ? kToDiningRoom : nextScene;
    if (target == kToDiningRoom) {
        eng::audio()->stopBackgroundMusic(false);
        GlobalVar::playMainTheme();
        handOverTo(kRestaurant, kFadeSeconds);
    } else if (target == kToNextStep) {
        handOverTo(nextSceneName(), switchesInstantly() ? 0.f : kFadeSeconds);
    }
}
