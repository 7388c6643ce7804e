#pragma once
// Input: touches and keys, delivered by the director at the start of a frame, in arrival order.
//
// Listeners are attached to nodes and take the node's scene-graph priority: the node drawn on top
// gets an event first (reverse drawing order over the running scene). Touches are delivered one
// by one: each touch (by id) is its own began / moved / ended sequence, so one listener can hold
// several fingers at once. A listener whose `onTouchBegan` returns true claims that touch: it alone
// (with the other claimants, when it does not swallow) gets the touch's moves and end; with
// swallowing, no lower listener sees the began. No input is delivered during a scene transition
// or while the frame loop is stopped.

#include <functional>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // design coordinates, y up
    Vec2 startLocation;  // where this touch began
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    int getId() const { return id; }
};

enum class KeyCode { Unknown, Back, Escape = Back, Enter, Space, Other };

class EventListener : public Ref {
public:
    enum class Type { Touch, Keyboard };
    virtual Type type() const = 0;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* owner() const { return owner_; }
    void setOwner(Node* node) { owner_ = node; }

private:
    bool enabled_ = true;
    Node* owner_ = nullptr;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    Type type() const override { return Type::Touch; }
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    Type type() const override { return Type::Keyboard; }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

private:
    EventListenerKeyboard() = default;
};

}  // namespace eng
