#pragma once
// Node: the element of the scene graph.
//
// Properties (all design units / degrees): position in the parent's space, anchor point as a
// fraction of the content size, content size, scale x and y, rotation (positive turns clockwise on
// screen), opacity 0-255 (the node's own: children are not faded), visibility (inherited: a hidden
// node hides its subtree), local z-order, tag (default -1). A plain node has anchor (0, 0) and
// size (0, 0).
//
// Children are kept in drawing order: by (local z-order, order of arrival). Adding a child, or
// setting its z-order to a different value, makes it the newest arrival; setting the same value
// changes nothing. Drawing: children with z < 0, the node, then children with z >= 0.
//
// Ownership: a parent holds one reference to each child. Removing a node from the tree stops its
// actions and schedules and those of its subtree. Adding a node that has a parent first takes it
// from the old parent, keeping its actions.
//
// Actions and schedules run only while the node belongs to a running scene; they run whether the
// node is visible or not.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Action;
class Scene;
class EventListener;

// What a node is drawn as, or looked for as. Code that treats kinds differently (the renderer,
// finding a node's scene, menus and tools finding buttons or the running screen's layer) switches
// on it instead of asking the type system per node and frame. A class drawn or looked for its own
// way sets its kind in its constructor; subclasses keep their base's.
enum class NodeKind : std::uint8_t {
    Plain,
    Scene,
    Layer,        // drawn as a plain node
    ScreenLayer,  // drawn as a plain node: the layer a game's screen is built on (set by its base)
    LayerColor,
    Sprite,
    ProgressTimer,
    ParticleSystem,
    ClippingNode,
    ClippingRectangle,
    Menu,      // drawn as a plain node: its items are its children
    MenuItem,  // drawn as a plain node: its pictures are child sprites
};

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    NodeKind nodeKind() const { return kind_; }

    // The engine class name, as the simulator's dump prints it ("Node", "Sprite", ...).
    virtual const char* kindName() const { return "Node"; }
    // The picture the node shows ("" for nodes that show none); valid while the node keeps it.
    virtual const std::string& picturePath() const { return noPicture(); }
    // The "" that nodes showing no picture give.
    static const std::string& noPicture() {
        static const std::string none;
        return none;
    }

    // --- transform properties
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    // Uniform scale: sets x and y.
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // The uniform scale; when x and y differ, the x scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- appearance
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;

    // --- identity and order
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    // When the node last took its place among its siblings (added, or given a new z-order); with
    // the z-order it decides the drawing order: (z-order, arrival).
    unsigned long long getArrivalOrder() const { return arrival_; }

    // --- tree
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    // Removes and stops the child's actions and schedules (and its subtree's).
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    void removeFromParent();
    Node* getParent() const { return parent_; }
    // Children in drawing order.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    // The scene this node belongs to, or null.
    Scene* getScene() const;
    // True when the node belongs to a scene that the director runs.
    bool isRunning() const;

    // --- geometry
    // translate(position) * rotate * scale * translate(-anchor * size).
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    // The axis-aligned box of the transformed content rectangle, in the parent's space.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- actions
    // Starts `action` on this node (it counts from the next update of a running scene) and
    // returns it. The node takes a reference; an action runs on one node at a time.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    // This node's unfinished top-level actions.
    int getNumberOfRunningActions() const;

    // --- schedules
    // Calls `callback` every `interval` seconds (0: every update) while the node runs, with the
    // time since the last call. Scheduling an existing key again replaces it.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // --- input
    // Attaches a listener with this node's scene-graph priority. The node holds a reference.
    void addEventListener(EventListener* listener);
    void removeEventListener(EventListener* listener);
    void removeAllEventListeners();
    const std::vector<RefPtr<EventListener>>& getEventListeners() const { return listeners_; }
    // Engine internals: every live node that holds a listener, in no order (input finds its
    // listeners here rather than in the whole tree).
    static const std::vector<Node*>& nodesWithListeners();

    // A node that belongs to this one without being a child (a clipping node's stencil).
    virtual Node* getStencil() const { return nullptr; }

protected:
    Node();
    explicit Node(NodeKind kind);
    // Per-frame simulation of special nodes (particles). Called by the scene after actions and
    // schedules, for the kinds simulatesEachFrame() names (most nodes have nothing to simulate).
    virtual void updateSelf(float dt) { (void)dt; }
    // Called when the node is removed from the tree (cleanup).
    void cleanup();

    // Subclasses set these directly only while the node is being made; later they go through the
    // setters, which mark the cached transform stale.
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int tag_ = -1;
    int zOrder_ = 0;
    unsigned long long arrival_ = 0;
    std::string name_;

private:
    NodeKind kind_ = NodeKind::Plain;
    friend class ClippingNode;
    // The scene advances its nodes once a frame.
    friend class Scene;
    struct Schedule {
        std::string key;
        std::function<void(float)> callback;
        float interval = 0.f;
        double elapsed = 0.0;
        unsigned long long firstUpdate = 0;
        bool removed = false;
    };

    // One frame of this node's own actions and schedules.
    void advanceActionsAndSchedules(double dt, unsigned long long updateSerial);
    bool hasActionsOrSchedules() const { return !actions_.empty() || !schedules_.empty(); }
    // The kinds whose updateSelf does something: a kind that simulates itself is added here.
    bool simulatesEachFrame() const { return kind_ == NodeKind::ParticleSystem; }
    void detachChild(Node* child, bool cleanupChild);
    void insertChildSorted(Node* child);

    // nodeToParentTransform() as last worked out, while no setter has run since.
    mutable Transform localTransform_;
    mutable bool transformDirty_ = true;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    std::vector<RefPtr<Action>> actions_;
    std::vector<Schedule> schedules_;
    std::vector<RefPtr<EventListener>> listeners_;
    // This node's place in nodesWithListeners() while it holds listeners.
    std::size_t listenerSlot_ = kNoSlot;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    void updateListenerSlot();
};

}  // namespace eng
