/*
 * Sets a screen up, filters its input while it runs and swaps it for the next one. Creation works
 * out the vertical offset first, since positions given through `at` depend on it, then makes the
 * background and bars. Touches pass through private handlers that apply the freeze rule and tie a
 * drag to one finger before the virtual handlers see them. Closing sets one flag that touches,
 * keys and guarded buttons respect; a hand-over with no scene to go to clears it again.
 */
#include "scenes/common/SceneBase.h"

#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Texture.h"
#include "scenes/common/Numbered.h"
#include "scenes/common/SceneRegistry.h"

// Runs before the base class destroys the children, so the lifetime check lets go of this screen's
// nodes ahead of their normal teardown.
SceneBase::~SceneBase() {
    eng::releaseHeldNodes(this);
}

// The result is half the height beyond the 640-unit design area: 768 gives 64, so a design y of
// 320 lands at 384 through `at`.
int SceneBase::computeVerticalOffset(float visibleHeight) {
    // Truncation toward zero: 639 gives 0, 600 gives -20.
    return static_cast<int>((visibleHeight - 640.f) * 0.5f);
}

void SceneBase::computeVerticalOffset() {
    verticalOffset = computeVerticalOffset(eng::Director::getInstance()->getVisibleSize().height);
}

// The offset is computed before placing because `at` reads it. The bars stay out of the tree until
// `addBars`, so a screen can choose their z-order after building its own content.
void SceneBase::beginCreation(const std::string& backgroundPicture) {
    GlobalVar::jniLogEvent(className());
    registerTouchListener();
    registerKeyboardListener();
    frozen = false;
    nextScene = 0;
    computeVerticalOffset();
    createBackgroundAndBars(backgroundPicture);
    placeBackgroundAndBars();
    addChild(hold(background), 0);
}

void SceneBase::createBackgroundAndBars(const std::string& backgroundPicture) {
    fgTop = eng::Sprite::create(kBarPicture);
    fgBottom = eng::Sprite::create(kBarPicture);
    background = eng::Sprite::create(backgroundPicture);
}

void SceneBase::placeBackgroundAndBars() {
    background->setPosition(at(kCentreX, kCentreY));
    const eng::Vec2 b = background->getPosition();
    // Half of each height makes the edges meet: a 640-high background and a 100-high bar give 370,
    // so around y 320 the bars sit at 690 and -50.
    const float reach = background->getContentSize().height * 0.5f + fgTop->getContentSize().height * 0.5f;
    fgTop->setPosition(b.x, b.y + reach);
    fgBottom->setPosition(b.x, b.y - reach);
}

void SceneBase::addBars(int zOrder) {
    addChild(hold(fgTop), zOrder);
    addChild(hold(fgBottom), zOrder);
}

eng::Sprite* SceneBase::addSprite(const std::string& picture, eng::Vec2 position, int z) {
    auto* sprite = eng::Sprite::create(picture);
    sprite->setPosition(position);
    addChild(sprite, z);
    return hold(sprite);
}

void SceneBase::picturesShownLater(std::initializer_list<std::string> pictures) {
    auto* cache = eng::Director::getInstance()->getTextureCache();
    for (const auto& picture : pictures) cache->addImage(picture);
}

void SceneBase::picturesShownLater(const char* format, int first, int last) {
    auto* cache = eng::Director::getInstance()->getTextureCache();
    for (int n = first; n <= last; ++n) cache->addImage(numbered(format, n));
}

void SceneBase::soundsPlayedHere(std::initializer_list<const char*> sounds) {
    soundsPlayedHere(std::span<const char* const>(sounds.begin(), sounds.size()));
}

void SceneBase::soundsPlayedHere(std::span<const char* const> sounds) {
    std::vector<std::string> paths;
    for (const char* sound : sounds) {
        if (sound && *sound) paths.push_back(GlobalVar::soundPath(sound));
    }
    eng::audio()->prepareEffects(paths);
}

void SceneBase::soundsPlayedHere(const char* format, int first, int last) {
    std::vector<std::string> paths;
    // Both ends count: 1 to 5 yields five paths, and a first above last yields none.
    for (int n = first; n <= last; ++n) paths.push_back(GlobalVar::soundPath(numbered(format, n)));
    eng::audio()->prepareEffects(paths);
}

void SceneBase::beginSounds() {
    eng::audio()->beginScreenEffects();
}

void SceneBase::registerTouchListener() {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t) { return handleTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch* t) { handleTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch* t) { handleTouchEnded(t); };
    addEventListener(listener);
}

void SceneBase::registerKeyboardListener() {
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](eng::KeyCode key) {
        if (!closing_) onKeyPressed(key);
    };
    addEventListener(listener);
}

bool SceneBase::handleTouchBegan(eng::Touch* touch) {
    if (declinesTouches()) return false;
    // Another finger holds a dragged object: this one takes nothing.
    if (holdingTouch_ != -1) return false;
    const bool took = touchBegan(touch);
    // The id is taken only after the screen's handler ran and something is really held, so a plain
    // tap leaves other fingers free.
    if (took && isHolding()) holdingTouch_ = touch->id;
    return took;
}

void SceneBase::handleTouchMoved(eng::Touch* touch) {
    // While finger 0 drags, moves of finger 1 stop here, even if finger 1 was down before the drag
    // began.
    if (holdingTouch_ != -1 && touch->id != holdingTouch_) return;
    touchMoved(touch);
    // An object may be picked up by a move rather than by the first contact; that touch becomes
    // the holder then.
    if (holdingTouch_ == -1 && isHolding()) holdingTouch_ = touch->id;
}

void SceneBase::handleTouchEnded(eng::Touch* touch) {
    if (holdingTouch_ != -1 && touch->id != holdingTouch_) return;
    touchEnded(touch);
    if (touch->id == holdingTouch_) holdingTouch_ = -1;
}

std::function<void(eng::MenuItem*)> SceneBase::guarded(std::function<void(eng::MenuItem*)> callback) {
    // The flag is read at the press, not when the button is made, so buttons created early still
    // go dead on closing.
    return [this, callback = std::move(callback)](eng::MenuItem* sender) {
        if (!closing_ && callback) callback(sender);
    };
}

eng::MenuItemImage* SceneBase::makeButton(const std::string& normal, const std::string& pressed,
                                          std::function<void(eng::MenuItem*)> callback) {
    return eng::MenuItemImage::create(normal, pressed, guarded(std::move(callback)));
}

bool SceneBase::beginClosing() {
    if (closing_) return false;
    closing_ = true;
    return true;
}

void SceneBase::stopLayerAndEffects() {
    stopAllActions();
    eng::audio()->stopAllEffects();
}

bool SceneBase::sceneExists(const std::string& className) {
    return scene_registry::has(className);
}

// An empty name skips the registry, and so its warning, but ends in the same recovery as an
// unregistered one. The next scene is built before the director is asked to replace this one.
void SceneBase::handOverTo(const std::string& className, float fadeSeconds) {
    eng::Scene* next = className.empty() ? nullptr : scene_registry::create(className);
    if (!next) {
        // Nothing to go to: the screen stays usable.
        closing_ = false;
        frozen = false;
        return;
    }
    auto* director = eng::Director::getInstance();
    if (fadeSeconds > 0.f) {
        director->replaceSceneWithFade(next, fadeSeconds);
    } else {
        director->replaceScene(next);
    }
}

// Earlier actions stop first, or a slide still under way would compete with this one for the
// position. Pass a design point without offset; `at` adds it here.
void SceneBase::slidePopupPart(eng::Node* node, eng::Vec2 to, double seconds) {
    node->stopAllActions();
    node->runAction(eng::EaseBackOut::create(eng::MoveTo::create(seconds, at(to.x, to.y))));
}

namespace {

void collectButtons(const eng::Node* node, std::vector<const eng::MenuItem*>& out) {
    // Hidden nodes and disabled menus cut off their whole subtree, so a button below them is left
    // out even if it is enabled itself.
    if (!node->isVisible()) return;
    if (const auto* menu = eng::asMenu(node); menu && !menu->isEnabled()) return;
    if (const auto* item = eng::asMenuItem(node)) {
        // A button's own children are its pictures, not buttons.
        if (item->isEnabled() && eng::asMenu(item->getParent())) out.push_back(item);
        return;
    }
    for (const auto& child : node->getChildren()) collectButtons(child.get(), out);
}

}  // namespace

std::vector<const eng::MenuItem*> SceneBase::enabledButtons() const {
    std::vector<const eng::MenuItem*> out;
    if (closing_) return out;
    collectButtons(this, out);
    return out;
}
