#pragma once
// The oven, shared by every recipe that bakes (all but recipe 5). The player shuts the door with a
// tap, types the baking time shown on the card into the keypad and watches the dish bake; then the
// scene hands the dish to the serving table. The dish pictures follow `CustomVar::callerScene` as
// it is when the oven is created; the serving scene follows its value when baking starts.

#include <array>
#include <string>

#include "engine/ProgressTimer.h"
#include "scenes/common/StepScene.h"

class SceneMenu1BaconEggMuffinStep4 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu1BaconEggMuffinStep4>(); }
    const char* className() const override { return "SceneMenu1BaconEggMuffinStep4"; }

    SceneMenu1BaconEggMuffinStep4();

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return servingScene_; }

private:
    void shutDoor();
    void getSoal();
    void cekAngka();
    void step2Masuk();
    void step3Masuk();
    void startOvenTimer();
    void stopOvenTimer();
    void showParticle();
    void sBel();
    void subtitle();

    void Button0Callback(eng::MenuItem*) { typeDigit(0); }
    void Button1Callback(eng::MenuItem*) { typeDigit(1); }
    void Button2Callback(eng::MenuItem*) { typeDigit(2); }
    void Button3Callback(eng::MenuItem*) { typeDigit(3); }
    void Button4Callback(eng::MenuItem*) { typeDigit(4); }
    void Button5Callback(eng::MenuItem*) { typeDigit(5); }
    void Button6Callback(eng::MenuItem*) { typeDigit(6); }
    void Button7Callback(eng::MenuItem*) { typeDigit(7); }
    void Button8Callback(eng::MenuItem*) { typeDigit(8); }
    void Button9Callback(eng::MenuItem*) { typeDigit(9); }
    void typeDigit(int digit);

    const int recipe_;  // `CustomVar::callerScene` when the oven was created
    int phase = 1;      // 1 door, 2 keypad, 3 baking
    int question_ = -1;
    int answerFirst_ = -1, answerSecond_ = -1;
    int typedFirst_ = -1, typedSecond_ = -1;
    bool firstDigitDone_ = false, bothDigitsDone_ = false;
    unsigned ovenSoundId_ = 0;  // the looping timer sound; 0 when none plays
    std::string servingScene_ = "SceneMenu1BaconEggMuffinStep5";

    eng::Sprite* bakedDish_ = nullptr;
    eng::Sprite* rawTray_ = nullptr;
    eng::Sprite* smoke_ = nullptr;
    eng::Sprite* doorOpen_ = nullptr;  // swung out: the first picture
    eng::Sprite* doorShut_ = nullptr;
    eng::Sprite* hintHand_ = nullptr;
    eng::Sprite* timerScale_ = nullptr;
    eng::Sprite* timerKnob_ = nullptr;
    eng::Sprite* timeCard_ = nullptr;
    eng::Sprite* panelBackground_ = nullptr;
    eng::Sprite* panel_ = nullptr;
    eng::Sprite* unlitDisplay_ = nullptr;
    std::array<eng::ProgressTimer*, 4> litDisplays_{};
    std::array<eng::MenuItemImage*, 10> keys_{};
    eng::RefPtr<eng::Animation> smokeAnimation_;
};
