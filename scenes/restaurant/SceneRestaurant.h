#pragma once
// The dining room: four seats at four tables, the host behind the cashier desk, a door on the left
// where customers arrive one at a time. A tap seats the customer at the door on a random free
// seat; the customer then shows a random recipe in a bubble. A tap on a bubble opens the order
// popup: cook leads to the recipe's first kitchen scene, leave asks whether to send the customer
// away. Coming back from a served dish, the room is rebuilt from `CustomVar` and the served
// customer eats. Home (or the back key) goes to the title menu.
//
// A chair's state and the door customer's state are kept as node tags (their values show in the
// simulator's dumps, so they stay as they are); an order icon's tag is the recipe ordered there.

#include <array>

#include "scenes/common/SceneBase.h"

class SceneRestaurant : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneRestaurant>(); }
    const char* className() const override { return "SceneRestaurant"; }

    static constexpr int kSeats = 4;
    static constexpr int kKinds = 4;
    static constexpr int kRecipes = 8;
    // The first kitchen scene of recipe 1..8; null outside that range.
    static const char* recipeSceneName(int recipe);

    // A chair's tag. Untouched and Freed are both free; Taken is a customer seated or on the way.
    enum class Chair : int { Untouched = 0, Freed = 99, Taken = 100 };
    // The door customer's tag: Waiting to be seated once in, GoingToSeat after the tap that seats
    // them; while walking in it keeps the tag it had before.
    enum class DoorCustomer : int { GoingToSeat = 99, Waiting = 100 };

protected:
    void init() override;
    bool touchBegan(eng::Touch* touch) override;
    void onKeyPressed(eng::KeyCode key) override;

private:
    // One customer kind's five animations, kept for the scene's life.
    struct KindAnimations {
        eng::RefPtr<eng::Animation> walk, blink, eat, eatHand, eyes;
    };
    struct Seat {
        eng::Sprite* chair = nullptr;
        eng::Sprite* table = nullptr;
        eng::Sprite* decor = nullptr;
        eng::Sprite* seatedChara = nullptr;
        eng::Sprite* orderBubble = nullptr;
        eng::Sprite* orderIcon = nullptr;
        eng::Sprite* servedDish = nullptr;
        eng::Sprite* eatBody = nullptr;
        eng::Sprite* eatFace = nullptr;
        eng::Sprite* eatEyes = nullptr;
        eng::Sprite* eatHand = nullptr;
    };

    void createAnimations();
    void createHost();
    void createSeats();
    void createPopups();
    void createMenus();

    void playOpening();
    void afterOpening();
    void restoreSeat(int seat, int kind, int recipe);
    void startMeal(int seat, int kind, int recipe);
    void restoreDoorCustomer(int kind);
    void generateChara();
    void CharaSetTag();
    void seatDoorCustomer();
    void setOrderChara();
    void CharaDudukShow();
    void sBallText();
    void sceneAktivitasPopUp();
    void hideAktifPOpUp();
    void sceneNotifPopUp();
    void hideNOtifPopUp();
    void sfxSuka();
    void afterEat();
    void playClosing();
    void afterClosing();

    void ButtonCloseCallback(eng::MenuItem* sender);
    void ButtonCookCallback(eng::MenuItem* sender);
    void ButtonLeaveCallback(eng::MenuItem* sender);
    void ButtonYesCallback(eng::MenuItem* sender);
    void ButtonNoCallback(eng::MenuItem* sender);
    void ButtonHomeCallback(eng::MenuItem* sender);

    // Taken for seating and for calling customers: a chair Taken, or the seat of the customer
    // who still eats (recorded as free, but the table is not cleared yet).
    bool isChairTaken(int seat) const;
    Chair chairState(int seat) const;
    void setChairState(int seat, Chair state);
    bool isDoorCustomerWaiting() const;
    void setDoorCustomer(DoorCustomer state);
    // The recipe ordered at a seat, kept as its order icon's tag; `showOrder` sets the icon too.
    int orderedRecipe(int seat) const;
    void showOrder(int seat, int recipe);
    bool anyChairFree() const;
    bool anyKindFree() const;
    void runForever(eng::Sprite* sprite, eng::Animation* animation);
    void slide(eng::Node* node, eng::Vec2 to);

    // Which popup is on screen: its buttons act only then, not while it slides away. The leave
    // popup opens over the order popup.
    enum class Popup { None, Order, Leave };
    // Where the closing goes: the title menu, or the first kitchen scene of recipe `leavingRecipe_`.
    enum class Leaving { ToTitleMenu, ToKitchen };

    Popup popup_ = Popup::None;
    Leaving leaving_ = Leaving::ToTitleMenu;
    int leavingRecipe_ = 0;
    int lastRecipe = -1;
    int selectedSeat = -1;
    int eatingSeat = -1;
    int targetSeat = -1;
    int standingKind = 0;
    std::array<eng::Vec2, kSeats> chairPos{};
    eng::Vec2 eatOffset{0, 0};

    std::array<KindAnimations, kKinds> animations_;
    std::array<Seat, kSeats> seats_{};

    eng::Sprite* walkingChara = nullptr;
    eng::Sprite* cashierDesk = nullptr;
    eng::Sprite* hostBody = nullptr;
    eng::Sprite* hostHand_ = nullptr;
    eng::Sprite* hostHead_ = nullptr;
    eng::Sprite* hostEyes_ = nullptr;
    eng::Sprite* hostAccessory_ = nullptr;
    eng::Sprite* hostHair_ = nullptr;
    eng::Sprite* tickMark = nullptr;
    eng::Sprite* activityDim = nullptr;
    eng::Sprite* activityPanel = nullptr;
    eng::Sprite* activityDish = nullptr;
    eng::Sprite* dimLayer = nullptr;
    eng::Sprite* notifPanel = nullptr;
    eng::MenuItemImage* buttonHome = nullptr;
    eng::MenuItemImage* buttonClose = nullptr;
    eng::MenuItemImage* buttonCook = nullptr;
    eng::MenuItemImage* buttonLeave = nullptr;
    eng::MenuItemImage* buttonYes = nullptr;
    eng::MenuItemImage* buttonNo = nullptr;
    eng::Menu* menuRestaurant = nullptr;
    eng::Menu* menuNotif = nullptr;
};
