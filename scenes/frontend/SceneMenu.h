#pragma once
// The title screen: a waving character, the animated title with a spoken line, a turning light
// behind the play button and an icon that changes every second. Play leads to the restaurant,
// setting to the settings dialog; more apps and the music toggle act in place. The back key opens
// an exit panel (exit, rate, close) that only its close button closes.

#include <array>

#include "scenes/common/SceneBase.h"

class SceneMenu : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu>(); }
    const char* className() const override { return "SceneMenu"; }

protected:
    void init() override;
    bool touchBegan(eng::Touch* touch) override;
    void onKeyPressed(eng::KeyCode key) override;

private:
    void createButtons();
    void playOpening();
    void afterOpening();
    void playClosing();
    void afterClosing();
    void gantiIcon();
    void playAnimTitle();
    void Partikel();
    void sTitleSub();
    void playFinishTitle();
    void charaJump();
    void showPanelExit();
    void hidePanelExit();
    std::array<eng::Node*, 4> exitPanelNodes() const;
    // The exit panel's four nodes, each moved by `delta` in 0.5 s, eased.
    void moveExitPanel(eng::Vec2 delta);

    void ButtonPlayCallback(eng::MenuItem* sender);
    void ButtonSettingCallback(eng::MenuItem* sender);
    void ButtonMoreAppsCallback(eng::MenuItem* sender);
    void ButtonMusicCallback(eng::MenuItem* sender);
    void ButtonCloseExitCallback(eng::MenuItem* sender);
    void ButtonExitAppCallback(eng::MenuItem* sender);
    void ButtonReviewCallback(eng::MenuItem* sender);

    int iconIndex = 0;
    bool titleFinished = true;
    int particleState = 1;
    bool panelOpen_ = false;

    eng::Sprite* light_ = nullptr;
    eng::Sprite* chara_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Sprite* icon_ = nullptr;
    eng::Sprite* dim_ = nullptr;
    eng::Sprite* exitPanel = nullptr;
    eng::MenuItemImage* buttonPlay = nullptr;
    eng::MenuItemImage* buttonMoreApps = nullptr;
    eng::MenuItemImage* buttonSetting = nullptr;
    eng::MenuItemToggle* buttonMusic = nullptr;
    eng::MenuItemImage* buttonCloseExit = nullptr;
    eng::MenuItemImage* buttonExitApp = nullptr;
    eng::MenuItemImage* buttonReview = nullptr;
};
