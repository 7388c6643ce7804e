#pragma once
// Actions: timed changes of a node, advanced by the director once per frame.
//
// Timing rules:
// - An action starts counting at the next update of a running scene after it was given; each
//   update advances it by dt. Time is accumulated in double precision.
// - Inside a sequence, time left over when a sub-action ends goes to the next one; instant actions
//   in a row all run in the same update, and callbacks fire in order.
// - A duration of 0 applies the end state in the update the action starts.
// - Repeat and RepeatForever restart the inner action each round, re-reading its start values.
// - An action object runs on one node at a time; create a new one to run the same change again.
//
// `create` functions return autoreleased objects (see Ref.h); a composite takes a reference to its
// parts.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Node;
class Sprite;
class ProgressTimer;
class Animation;

class Action : public Ref {
public:
    // Binds the action to `target` and reads its start values.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds. Returns the unused part of dt (>= 0) when the action has finished,
    // or a negative value while it still runs.
    virtual double advance(double dt) = 0;
    // Called when the action is stopped from outside before finishing.
    virtual void stop() { target_ = nullptr; }
    // Total length in seconds (instant actions: 0; forever: infinity).
    virtual double getDuration() const { return 0.0; }
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    // Whether the node running the action has ended it (a composite's callback may stop it).
    bool hasEnded() const { return finished; }

    Node* target_ = nullptr;
    int tag_ = -1;

private:
    // The node that runs the action keeps this bookkeeping: the update serial from which the action
    // may advance, and whether it has ended (finished or stopped).
    friend class Node;
    unsigned long long firstUpdate = 0;
    bool finished = false;
};

// An action with a duration, driven through `update(t)` with t in 0..1.
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    double getDuration() const override { return duration_; }
    // Applies the state at fraction t (0..1, or beyond for eased overshoot).
    virtual void update(float t) = 0;
    double elapsed() const { return elapsed_; }

protected:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
    double elapsed_ = 0.0;
};

class InstantAction : public Action {
public:
    double advance(double dt) override;

protected:
    virtual void execute() = 0;
};

class MoveTo : public IntervalAction {
public:
    // Linear from the position at start to `to` (absolute).
    static MoveTo* create(double duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    Vec2 to_, start_;
};

class MoveBy : public IntervalAction {
public:
    // Relative: each update adds the displacement since the last one to the current position, so
    // relative moves running together add up and a position set by hand meanwhile is kept.
    static MoveBy* create(double duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    Vec2 delta_, start_, previous_;
};

class JumpBy : public IntervalAction {
public:
    // offset = delta * t + (0, height * 4 * f * (1 - f)), f = frac(t * jumps); relative like
    // MoveBy; ends exactly at start + delta.
    static JumpBy* create(double duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(double d, Vec2 delta, float h, int n) : IntervalAction(d), delta_(delta), height_(h), jumps_(n) {}
    Vec2 delta_, start_, previous_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    // JumpBy with delta = to - position at start.
    static JumpTo* create(double duration, Vec2 to, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    JumpTo(double d, Vec2 to, float h, int n) : JumpBy(d, Vec2(), h, n), to_(to) {}
    Vec2 to_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
    float endX_, endY_, startX_ = 1.f, startY_ = 1.f;
};

class RotateTo : public IntervalAction {
public:
    // Turns the short way round (difference normalised to (-180, 180]).
    static RotateTo* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(double d, float a) : IntervalAction(d), end_(a) {}
    float end_, start_ = 0.f, diff_ = 0.f;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(double duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(double d, float a) : IntervalAction(d), delta_(a) {}
    float delta_, start_ = 0.f;
};

class FadeTo : public IntervalAction {
public:
    // Opacity from its value at start to `opacity`.
    static FadeTo* create(double duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(double d, std::uint8_t o) : IntervalAction(d), end_(o) {}
    std::uint8_t end_, start_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);

private:
    explicit FadeIn(double d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);

private:
    explicit FadeOut(double d) : FadeTo(d, 0) {}
};

class Blink : public IntervalAction {
public:
    // `blinks` on-off blinks over the duration; restores the visibility it found when it ends or
    // is stopped.
    static Blink* create(double duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    double advance(double dt) override;
    void stop() override;

private:
    Blink(double d, int n) : IntervalAction(d), blinks_(n) {}
    int blinks_;
    bool originalVisible_ = true;
};

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(double duration);
    void update(float) override {}

private:
    explicit DelayTime(double d) : IntervalAction(d) {}
};

class Place : public InstantAction {
public:
    static Place* create(Vec2 position);

private:
    explicit Place(Vec2 p) : position_(p) {}
    void execute() override;
    Vec2 position_;
};

class Show : public InstantAction {
public:
    static Show* create();

private:
    void execute() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();

private:
    void execute() override;
};

class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> function);

private:
    explicit CallFunc(std::function<void()> f) : function_(std::move(f)) {}
    void execute() override;
    std::function<void()> function_;
};

class Sequence : public Action {
public:
    // Runs the actions one after another; null entries are skipped.
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
    double getDuration() const override;

private:
    std::vector<RefPtr<Action>> actions_;
    std::size_t current_ = 0;
};

class Spawn : public Action {
public:
    // Runs the actions together; lasts as long as the longest.
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
    double getDuration() const override;

private:
    std::vector<RefPtr<Action>> actions_;
    std::vector<bool> done_;
};

class Repeat : public Action {
public:
    static Repeat* create(Action* action, int times);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
    double getDuration() const override;

private:
    RefPtr<Action> inner_;
    int times_ = 1;
    int round_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
    double getDuration() const override;

private:
    RefPtr<Action> inner_;
};

class EaseBackOut : public IntervalAction {
public:
    // t' = (t - 1)^2 * ((s + 1)(t - 1) + s) + 1, s = 1.70158, applied to an interval action.
    static EaseBackOut* create(IntervalAction* action);
    static float ease(float t);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit EaseBackOut(IntervalAction* a);
    RefPtr<IntervalAction> inner_;
};

class ProgressFromTo : public IntervalAction {
public:
    // Percentage of a ProgressTimer from `from` to `to` (0-100).
    static ProgressFromTo* create(double duration, float from, float to);
    void update(float t) override;

private:
    ProgressFromTo(double d, float f, float t) : IntervalAction(d), from_(f), to_(t) {}
    float from_, to_;
};

class Animate : public IntervalAction {
public:
    // Plays a frame animation on a sprite: frame i shows from i * delay; the animation's loops
    // repeat it. Restores nothing at the end (the last frame stays).
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit Animate(Animation* a);
    RefPtr<Animation> animation_;
    int lastFrame_ = -1;
};

}  // namespace eng
