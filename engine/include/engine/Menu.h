#pragma once
// Menus of image items and two-state toggle items.
//
// A menu claims a touch when it begins on the topmost visible and enabled item containing the point
// (hit test on the item's bounding box in the menu's space); that item shows its pressed picture.
// Moving off deselects, moving back reselects; ending on the selected item activates it (a toggle
// switches state first, then calls back). A hidden or disabled menu, and hidden or disabled items,
// claim nothing. A touch on no item is not claimed, so it reaches lower listeners.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

class MenuItem : public Node {
public:
    const char* kindName() const override { return "MenuItem"; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();

protected:
    MenuItem();
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
public:
    // Anchor (0.5, 0.5), the size of the normal picture. The pictures are child sprites.
    static MenuItemImage* create(const std::string& normalPicture, const std::string& pressedPicture,
                                 MenuCallback callback = {});
    const std::string& picturePath() const override;
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return pressed_; }
    void selected() override;
    void unselected() override;

private:
    MenuItemImage() = default;
    void showState();
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
};

class MenuItemToggle : public MenuItem {
public:
    // Items are the states in order; state 0 first.
    static MenuItemToggle* create(std::initializer_list<MenuItem*> items, MenuCallback callback = {});
    const std::string& picturePath() const override;
    void setSelectedIndex(int index);
    int getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    void selected() override;
    void unselected() override;
    void activate() override;

private:
    MenuItemToggle() = default;
    std::vector<MenuItem*> items_;
    int index_ = 0;
};

class Menu : public Node {
public:
    // A menu at (0, 0) with anchor (0, 0) covering the visible size; items keep the positions
    // given to them, in the menu's space.
    static Menu* create(std::initializer_list<MenuItem*> items = {});
    const char* kindName() const override { return "Menu"; }
    void addItem(MenuItem* item);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    Menu();
    MenuItem* itemAt(Vec2 worldPoint) const;
    bool enabled_ = true;
    struct Claim {
        int touchId;
        MenuItem* item;  // the item the touch began on (weak: children of this menu)
    };
    std::vector<Claim> claims_;
};

// The node as a menu or a menu item, or null: one comparison, for code that looks at every node.
inline const Menu* asMenu(const Node* node) {
    return node && node->nodeKind() == NodeKind::Menu ? static_cast<const Menu*>(node) : nullptr;
}
inline const MenuItem* asMenuItem(const Node* node) {
    return node && node->nodeKind() == NodeKind::MenuItem ? static_cast<const MenuItem*>(node) : nullptr;
}
inline MenuItem* asMenuItem(Node* node) {
    return node && node->nodeKind() == NodeKind::MenuItem ? static_cast<MenuItem*>(node) : nullptr;
}

}  // namespace eng
