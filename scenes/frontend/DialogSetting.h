#pragma once
// The settings screen, opened from the title menu: a panel with five links to the host shell
// (rate, more apps, mail, Facebook, Twitter) that slides in, and a close button back to the title
// menu. The links work while the panel slides in; the back key does nothing here.

#include <array>

#include "scenes/common/SceneBase.h"

class DialogSetting : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<DialogSetting>(); }
    const char* className() const override { return "DialogSetting"; }

protected:
    void init() override;

private:
    void createButtons();
    void playOpening();
    void afterOpening();
    void playClosing();
    void afterClosing();
    // Every node that slides: the panel and the six buttons.
    std::array<eng::Node*, 7> slidingNodes() const;
    // Runs `handler` only while the dialog is not frozen.
    std::function<void(eng::MenuItem*)> whenLive(void (DialogSetting::*handler)());

    void ButtonCloseCallback();
    void ButtonRateCallback();
    void ButtonMoreCallback();
    void ButtonMailCallback();
    void ButtonFacebookCallback();
    void ButtonTwitterCallback();

    eng::Sprite* panel_ = nullptr;
    eng::MenuItemImage* buttonClose = nullptr;
    eng::MenuItemImage* buttonRate = nullptr;
    eng::MenuItemImage* buttonMore = nullptr;
    eng::MenuItemImage* buttonMail = nullptr;
    eng::MenuItemImage* buttonFacebook = nullptr;
    eng::MenuItemImage* buttonTwitter = nullptr;
};
