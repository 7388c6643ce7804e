#pragma once
// The kitchen step scenes' skeleton: the menu button in the top left corner, the leave popup (a
// voice asks whether the player is sure; a tick leaves for the restaurant giving up the seat, a
// cross stays), `frozen`, the back key, and the hand-over after closing.
//
// A step scene implements `className()`, `backgroundPicture()`, `buildScene()` (create, place and
// add its own nodes; `verticalOffset` is known by then), `openScene()` (its own moves of
// `playOpening`) and `afterOpening()` (its first sub-step), its touch handlers, and names its next
// scene. The deviations of single scenes are the virtual points below.
//
// Freezing: use `freeze()` and `unfreeze()`, never assign `frozen` while the popup may be open:
// the popup remembers the freeze it found and restores it on No, and an unfreeze asked for while it
// is open takes effect when it closes.

#include "scenes/common/SceneBase.h"

class StepScene : public SceneBase {
public:
    // Popup positions (centre points).
    static constexpr eng::Vec2 kPanelShown{556, 291}, kPanelParked{567, 1069}, kPanelHidden{556, 1091};
    static constexpr eng::Vec2 kNoShown{490, 198}, kNoParked{487, 928}, kNoHidden{490, 998};
    static constexpr eng::Vec2 kYesShown{625, 198}, kYesParked{651, 928}, kYesHidden{625, 998};
    static constexpr eng::Vec2 kButtonMenuAt{57, 586};
    static constexpr float kPopupMoveSeconds = 1.f;
    static constexpr float kFadeSeconds = 0.5f;

    bool isPopupOpen() const { return popupOpen_; }

protected:
    StepScene() = default;

    // --- what each step scene supplies
    virtual std::string backgroundPicture() const = 0;
    // Creates, places and adds the scene's own nodes (after the background, before the popup).
    virtual void buildScene() = 0;
    // The scene's own part of `playOpening`, after the common part.
    virtual void openScene() {}
    // `afterOpening`: unfreezes and starts the first sub-step. Overrides call the base first.
    virtual void afterOpening() { unfreeze(); }
    // Where a step scene goes when it closes (its `nextScene`): back to the dining room (the
    // popup's yes, a served dish) or on to the recipe's next step.
    static constexpr int kToDiningRoom = 0;
    static constexpr int kToNextStep = 1;

    // The scene `kToNextStep` leads to (its class name); "" for none.
    virtual std::string nextSceneName() const { return {}; }

    // --- deviations
    // The eight first steps of a recipe switch to gameplay music when they open.
    virtual bool startsRecipe() const { return false; }
    // `kToNextStep` replaces the scene at once instead of through a fade.
    virtual bool switchesInstantly() const { return false; }
    // `ButtonYesCallback` plays its touch sound after `playClosing` instead of first.
    virtual bool yesSoundAfterClosing() const { return false; }
    // Serving scenes: `playClosing` requests the close advert, and `afterClosing` always goes to
    // the restaurant.
    virtual bool isServingScene() const { return false; }
    // Called first in `playClosing` (a scene stopping its own looping sound).
    virtual void beforeClosing() {}
    // Stacking of the skeleton's own nodes: the menu button's menu, the popup (dim, panel and its
    // buttons) and the bars. A scene with more layers of its own lifts them.
    virtual int menuZOrder() const { return 1; }
    virtual int popupZOrder() const { return 2; }
    virtual int barsZOrder() const { return 4; }

    // --- the skeleton's steps
    void init() final;
    void playOpening();
    // Freezes and hands over (once: a second call while closing does nothing).
    virtual void playClosing();
    void afterClosing();
    void unfreeze() override;

    void ButtonMenuCallback(eng::MenuItem* sender);
    void ButtonYesCallback(eng::MenuItem* sender);
    void ButtonNoCallback(eng::MenuItem* sender);
    void sceneNotifPopUp();
    void hideNOtifPopUp();

    bool declinesTouches() const override { return SceneBase::declinesTouches() || popupOpen_; }
    void onKeyPressed(eng::KeyCode key) override;

    // The skeleton's own nodes, held by the screen (see SceneBase, "Lifetime").
    eng::Sprite* dimLayer = nullptr;
    eng::Sprite* notifPanel = nullptr;
    eng::MenuItemImage* buttonMenu = nullptr;
    eng::MenuItemImage* buttonNo = nullptr;
    eng::MenuItemImage* buttonYes = nullptr;
    eng::Menu* menuMain = nullptr;
    eng::Menu* menuNotif = nullptr;

private:
    bool popupOpen_ = false;
    bool frozenBeforePopup_ = false;
};
