/*
 * Turns touches into button presses. A menu registers one touch listener on itself; when a touch
 * begins, itemAt finds the topmost enabled item under it and claims_ ties that touch id to the
 * item. Moves then switch the claimed item between selected and unselected, and the end of the
 * touch drops the claim and activates the item if the finger is still on it. Image items show the
 * selected state by swapping two sprites, while toggle items hold several items as children and
 * step to the next on activation.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Event.h"

namespace eng {

MenuItem::MenuItem() : Node(NodeKind::MenuItem) {
    anchor_ = {0.5f, 0.5f};
}

// Disabling also drops the selected state, so an item switched off in the middle of a touch does
// not stay drawn as pressed.
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) unselected();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item from its menu or replace callback_, so the item is held and
    // the function copied until the call returns.
    RefPtr<Node> keep(this);
    auto callback = callback_;
    callback(this);
}

MenuItemImage* MenuItemImage::create(const std::string& normalPicture, const std::string& pressedPicture,
                                     MenuCallback callback) {
    auto* item = autoreleased(new MenuItemImage());
    item->normal_ = Sprite::create(normalPicture);
    // Both pictures have their anchor at the corner and so lie on top of each other; showState
    // then makes one of them visible. The item takes its size from the normal picture, so a
    // pressed picture of another size does not change the touch area.
    item->normal_->setAnchorPoint({0, 0});
    item->addChild(item->normal_);
    if (!pressedPicture.empty()) {
        item->pressed_ = Sprite::create(pressedPicture);
        item->pressed_->setAnchorPoint({0, 0});
        item->addChild(item->pressed_);
    }
    item->setContentSize(item->normal_->getContentSize());
    item->callback_ = std::move(callback);
    item->showState();
    return item;
}

const std::string& MenuItemImage::picturePath() const {
    return (selected_ && pressed_) ? pressed_->picturePath() : normal_->picturePath();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    showState();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showState();
}

// Without a pressed picture the normal one stays visible in both states; with one, exactly one of
// the two is shown.
void MenuItemImage::showState() {
    if (!normal_) return;
    normal_->setVisible(!(selected_ && pressed_));
    if (pressed_) pressed_->setVisible(selected_);
}

MenuItemToggle* MenuItemToggle::create(std::initializer_list<MenuItem*> items, MenuCallback callback) {
    auto* t = autoreleased(new MenuItemToggle());
    for (MenuItem* item : items) {
        if (!item) continue;
        item->setAnchorPoint({0, 0});
        item->setPosition({0, 0});
        t->addChild(item);
        t->items_.push_back(item);
    }
    t->callback_ = std::move(callback);
    t->setSelectedIndex(0);
    return t;
}

const std::string& MenuItemToggle::picturePath() const {
    MenuItem* item = getSelectedItem();
    return item ? item->picturePath() : noPicture();
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    if (index_ < 0 || index_ >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index_)];
}

// Clamps the index, so with three items 7 becomes 2 and -1 becomes 0. The toggle takes over the
// size of the shown item, as Menu::itemAt tests the toggle's own bounding box and does not look at
// its children.
void MenuItemToggle::setSelectedIndex(int index) {
    if (items_.empty()) return;
    index_ = std::clamp(index, 0, static_cast<int>(items_.size()) - 1);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setVisible(static_cast<int>(i) == index_);
        items_[i]->unselected();
    }
    setContentSize(items_[static_cast<std::size_t>(index_)]->getContentSize());
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::activate() {
    // Checked here as well as in MenuItem::activate, since a disabled toggle must not switch its
    // state. The index wraps: with three items, 2 goes to (2 + 1) % 3 = 0. The toggle's own
    // callback runs, not that of the item shown.
    if (!enabled_) return;
    // The state switches first; the callback sees the new state.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % static_cast<int>(items_.size()));
    MenuItem::activate();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    auto* menu = autoreleased(new Menu());
    for (MenuItem* item : items) menu->addItem(item);
    return menu;
}

Menu::Menu() : Node(NodeKind::Menu) {
    contentSize_ = Director::getInstance()->getVisibleSize();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch) {
        if (!enabled_ || !isVisibleInTree()) return false;
        MenuItem* item = itemAt(touch->location);
        if (!item) return false;
        // A claim left over from an earlier touch with the same id goes first, so that an id has
        // at most one claim.
        std::erase_if(claims_, [&](const Claim& c) { return c.touchId == touch->id; });
        claims_.push_back({touch->id, item});
        item->selected();
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch) {
        auto it = std::find_if(claims_.begin(), claims_.end(),
                               [&](const Claim& c) { return c.touchId == touch->id; });
        if (it == claims_.end()) return;
        // Compared with the claimed item only: sliding onto a neighbour unselects the claimed item
        // without selecting the neighbour, and sliding back selects it again.
        const bool over = itemAt(touch->location) == it->item;
        if (over && !it->item->isSelected()) it->item->selected();
        if (!over && it->item->isSelected()) it->item->unselected();
    };
    auto finish = [this](Touch* touch, bool activate) {
        auto it = std::find_if(claims_.begin(), claims_.end(),
                               [&](const Claim& c) { return c.touchId == touch->id; });
        if (it == claims_.end()) return;
        // Held past the erase and the callback. The claim goes before any item code runs, so a
        // callback that leads to new claims cannot disturb the iterator.
        RefPtr<MenuItem> item(it->item);
        claims_.erase(it);
        // An item taken out of the menu, hidden or disabled during the touch is not activated: the
        // parent test catches the first, itemAt skips the other two.
        const bool hit = activate && item->getParent() == this && itemAt(touch->location) == item.get();
        item->unselected();
        if (hit) item->activate();
    };
    listener->onTouchEnded = [finish](Touch* touch) { finish(touch, true); };
    listener->onTouchCancelled = [finish](Touch* touch) { finish(touch, false); };
    addEventListener(listener);
}

void Menu::addItem(MenuItem* item) {
    if (item) addChild(item);
}

// Walks the children backwards because they are sorted by rising z-order, so the item in front
// wins where two overlap. Bounding boxes are in the menu's own space, hence the conversion of the
// point.
MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = asMenuItem(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

}  // namespace eng
