/*
 * Runs the settings panel from its entry slide to the fade back to the title. `init` places
 * everything at its final position and ends in `playOpening`, which lifts the nodes, slides them
 * home and unfreezes in the same call. Taps reach the handlers through `whenLive`. The close
 * button alone goes on through `playClosing` and `afterClosing`; the link handlers play a sound
 * and call the host without leaving the screen. Both slides work on `slidingNodes`, which needs
 * `createButtons` to have run.
 */
#include "scenes/frontend/DialogSetting.h"

#include "app/GlobalVar.h"
#include "scenes/common/SceneRegistry.h"

QUILLOWEN_REGISTER_SCENE(DialogSetting);

namespace {

constexpr const char* kBackgroundPicture = "gfx/DialogSetting/BG.jpg";
constexpr const char* kPanelPicture = "gfx/DialogSetting/Panel.png";
constexpr const char* kClosePictures[] = {"gfx/Button/ButtonClose1.png", "gfx/Button/ButtonClose2.png"};
constexpr const char* kRatePictures[] = {"gfx/Button/ButtonRate1.png", "gfx/Button/ButtonRate2.png"};
constexpr const char* kMorePictures[] = {"gfx/Button/ButtonMore1.png", "gfx/Button/ButtonMore2.png"};
constexpr const char* kMailPictures[] = {"gfx/Button/ButtonMail1.png", "gfx/Button/ButtonMail2.png"};
constexpr const char* kFacebookPictures[] = {"gfx/Button/ButtonFacebook1.png",
                                             "gfx/Button/ButtonFacebook2.png"};
constexpr const char* kTwitterPictures[] = {"gfx/Button/ButtonTwet1.png", "gfx/Button/ButtonTwet2.png"};
constexpr const char* kTouchSound = "sfx/touch";

constexpr eng::Vec2 kPanelAt{573, 312};
constexpr eng::Vec2 kCloseAt{952, 536};
constexpr eng::Vec2 kRateAt{243, 447};
constexpr eng::Vec2 kMoreAt{243, 374};
constexpr eng::Vec2 kMailAt{243, 300};
constexpr eng::Vec2 kFacebookAt{243, 227};
constexpr eng::Vec2 kTwitterAt{243, 154};
constexpr int kMenuZ = 1;
constexpr int kBarsZ = 2;

// The panel and its buttons come down from this far above, and leave by as much below.
constexpr eng::Vec2 kSlide{0, -500};
constexpr double kSlideSeconds = 1.0;
constexpr float kFadeSeconds = 0.5f;
constexpr int kTitleMenu = 0;

// Moves a node by `kSlide`, overshooting a little before it settles on the exact spot. Callers
// make one action per node, as a running action keeps its own target and progress.
eng::Action* slide() {
    return eng::EaseBackOut::create(eng::MoveBy::create(kSlideSeconds, kSlide));
}

}  // namespace

void DialogSetting::init() {
    soundsPlayedHere({kTouchSound});
    beginCreation(kBackgroundPicture);
    GlobalVar::jniHideBannerAds();
    nextScene = kTitleMenu;
    panel_ = addSprite(kPanelPicture, at(kPanelAt.x, kPanelAt.y));
    addBars(kBarsZ);
    createButtons();

    playOpening();
}

// Wraps a handler so that `frozen` is read at the moment of the tap, not when the button is made.
// Once `playClosing` has frozen the screen, the buttons are therefore dead while they slide away.
std::function<void(eng::MenuItem*)> DialogSetting::whenLive(void (DialogSetting::*handler)()) {
    return [this, handler](eng::MenuItem*) {
        if (!frozen) (this->*handler)();
    };
}

void DialogSetting::createButtons() {
    struct Entry {
        // Address of the member to fill, so the loop can store each new button in its own field.
        eng::MenuItemImage** button;
        const char* const* pictures;
        eng::Vec2 position;
        void (DialogSetting::*handler)();
    };
    const Entry entries[] = {
        {&buttonClose, kClosePictures, kCloseAt, &DialogSetting::ButtonCloseCallback},
        {&buttonRate, kRatePictures, kRateAt, &DialogSetting::ButtonRateCallback},
        {&buttonMore, kMorePictures, kMoreAt, &DialogSetting::ButtonMoreCallback},
        {&buttonMail, kMailPictures, kMailAt, &DialogSetting::ButtonMailCallback},
        {&buttonFacebook, kFacebookPictures, kFacebookAt, &DialogSetting::ButtonFacebookCallback},
        {&buttonTwitter, kTwitterPictures, kTwitterAt, &DialogSetting::ButtonTwitterCallback},
    };
    auto* menu = eng::Menu::create();
    for (const Entry& entry : entries) {
        *entry.button = makeButton(entry.pictures[0], entry.pictures[1], whenLive(entry.handler));
        (*entry.button)->setPosition(at(entry.position.x, entry.position.y));
        menu->addItem(*entry.button);
    }
    addChild(menu, kMenuZ);
}

std::array<eng::Node*, 7> DialogSetting::slidingNodes() const {
    return {panel_, buttonClose, buttonRate, buttonMore, buttonMail, buttonFacebook, buttonTwitter};
}

void DialogSetting::playOpening() {
    freeze();
    GlobalVar::playMainTheme();
    for (eng::Node* node : slidingNodes()) {
        // The nodes stand at their final places here, so subtracting the downward slide lifts them
        // by 500: the panel goes from y 312 to 812, and the slide brings it back to 312.
        node->setPosition(node->getPosition() - kSlide);
        node->runAction(slide());
    }
    afterOpening();
}

void DialogSetting::afterOpening() {
    unfreeze();
}

void DialogSetting::ButtonCloseCallback() {
    nextScene = kTitleMenu;
    // Closing comes first because `afterClosing` stops the running effects; a touch sound started
    // before it would be cut off.
    playClosing();
    GlobalVar::playEffect(kTouchSound);
}

void DialogSetting::ButtonRateCallback() {
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniShowRate();
}

void DialogSetting::ButtonMoreCallback() {
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniShowMore();
}

void DialogSetting::ButtonMailCallback() {
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniShowMail();
}

void DialogSetting::ButtonFacebookCallback() {
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniShowFB();
}

void DialogSetting::ButtonTwitterCallback() {
    GlobalVar::playEffect(kTouchSound);
    GlobalVar::jniShowTwitter();
}

void DialogSetting::playClosing() {
    if (!beginClosing()) return;
    freeze();
    for (eng::Node* node : slidingNodes()) {
        // Close may be tapped while the opening slide still runs. Stopping that slide keeps the
        // two moves from adding up; each node then leaves from wherever it is, a settled panel
        // from y 312 to -188.
        node->stopAllActions();
        node->runAction(slide());
    }
    afterClosing();
}

void DialogSetting::afterClosing() {
    // The panel slides out during the fade; the texture cache is kept.
    stopLayerAndEffects();
    if (nextScene == kTitleMenu) handOverTo("SceneMenu", kFadeSeconds);
}
