/*
 * Changes nodes over time through moves, turns, fades, instants and groups of these.
 * startWithTarget binds an action to a node and, where needed, records the values it starts from;
 * advance then takes a time step. It returns a negative number while the action still runs,
 * otherwise the unused part of the step, zero or more. Interval actions turn elapsed time into a
 * fraction for update, which sets the node. Groups hand the unused time to the next action or
 * round, so that chained actions lose none at frame boundaries.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace eng {

namespace {
// No elapsed time reaches this duration, and dividing by it gives 0, so update keeps getting 0.
constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
}

// --- interval and instant

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Lets Repeat and RepeatForever run one inner action again for each round.
    elapsed_ = 0.0;
}

double IntervalAction::advance(double dt) {
    elapsed_ += dt;
    // An action without length is done at once and gives the whole step back. This also keeps the
    // division below from dividing by zero.
    if (duration_ <= 0.0) {
        update(1.f);
        return dt;
    }
    // Frame steps of 1/60 s add up to a hair under a whole duration; such a hair counts as done, so
    // a 0.5 s action ends on its 30th frame.
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        update(1.f);
        // The overshoot belongs to whatever comes next: 0.5 s long with 0.6 s elapsed returns 0.1.
        // Ending a hair early would give a negative number, which means still running, hence the
        // floor of zero.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return -1.0;
}

double InstantAction::advance(double dt) {
    execute();
    return dt;
}

// --- moves

MoveTo* MoveTo::create(double duration, Vec2 to) {
    return autoreleased(new MoveTo(duration, to));
}

// The start is read here and not at creation, so in a Sequence the move begins where the earlier
// actions left the node. target must not be null.
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (to_ - start_) * t);
}

MoveBy* MoveBy::create(double duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// Moves relative to a base that follows outside changes. From x = 0 with a delta of 10, the node
// is at 5 at t = 0.5; if something else then shifts it to 8, start_ becomes 3 and the move ends at
// 13.
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last update (another relative move, a hand placement) is kept.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

JumpBy* JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // f is the progress within the current hop, and 4f(1 - f) rises from 0 to 1 and falls back.
    // With two jumps, t = 0.25 gives f = 0.5, the full height.
    const double f = std::fmod(static_cast<double>(t) * jumps_, 1.0);
    // The lift is set to zero outright at the end, so the landing does not depend on how fmod
    // rounds.
    const float lift = t >= 1.f ? 0.f : static_cast<float>(height_ * 4.0 * f * (1.0 - f));
    start_ += target_->getPosition() - previous_;
    const Vec2 p = start_ + delta_ * t + Vec2(0, lift);
    target_->setPosition(p);
    previous_ = p;
}

JumpTo* JumpTo::create(double duration, Vec2 to, float height, int jumps) {
    return autoreleased(new JumpTo(duration, to, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Worked out at each start, so the node lands on to_ from wherever it is then, unless
    // something shifts it in flight. JumpBy::update does the rest.
    delta_ = to_ - target->getPosition();
}

// --- scale, rotate, fade

ScaleTo* ScaleTo::create(double duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}
ScaleTo* ScaleTo::create(double duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RotateTo* RotateTo::create(double duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

// Picks the shorter way round by bringing the difference into (-180, 180]. From 350 to 10, fmod
// gives -340, which becomes 20, so the node turns on to 370. An exact half turn goes in the
// positive direction.
void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
    float diff = std::fmod(end_ - start_, 360.f);
    if (diff > 180.f) diff -= 360.f;
    if (diff <= -180.f) diff += 360.f;
    diff_ = diff;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(double duration, float delta) {
    return autoreleased(new RotateBy(duration, delta));
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}

// Angles are counted from start_, so unlike MoveBy this overwrites a rotation that others set
// while it runs.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(double duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}
FadeIn* FadeIn::create(double duration) {
    return autoreleased(new FadeIn(duration));
}
FadeOut* FadeOut::create(double duration) {
    return autoreleased(new FadeOut(duration));
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // An ease such as EaseBackOut can pass t above 1; unclamped, the fade would run past end_. The
    // result is rounded to the nearest step: 255 to 0 at t = 0.5 gives 127.5, set as 128.
    const float v = static_cast<float>(start_) +
                    (static_cast<float>(end_) - static_cast<float>(start_)) * std::clamp(t, 0.f, 1.f);
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))));
}

// --- blink

Blink* Blink::create(double duration, int blinks) {
    return autoreleased(new Blink(duration, blinks));
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

// Cuts the run into blinks_ slices, with the node hidden in the first half of each and visible in
// the second. With two blinks a slice is 0.5, so t = 0.1 hides and t = 0.3 shows. A count of zero
// or less leaves the node alone.
void Blink::update(float t) {
    if (!target_ || blinks_ <= 0) return;
    const float slice = 1.f / static_cast<float>(blinks_);
    const float m = std::fmod(t, slice);
    target_->setVisible(m > slice * 0.5f);
}

double Blink::advance(double dt) {
    const double left = IntervalAction::advance(dt);
    // The final update gets t = 1, a slice boundary that can leave the node hidden, so the
    // visibility found at the start is put back.
    if (left >= 0.0 && target_) target_->setVisible(originalVisible_);
    return left;
}

// A stop may fall in a hidden half, so the visibility is restored here as well.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    IntervalAction::stop();
}

DelayTime* DelayTime::create(double duration) {
    return autoreleased(new DelayTime(duration));
}

// --- instants

Place* Place::create(Vec2 p) {
    return autoreleased(new Place(p));
}
void Place::execute() {
    if (target_) target_->setPosition(position_);
}
Show* Show::create() {
    return autoreleased(new Show());
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
CallFunc* CallFunc::create(std::function<void()> f) {
    return autoreleased(new CallFunc(std::move(f)));
}
void CallFunc::execute() {
    if (function_) {
        // Keep this object alive: the callback may stop the action that runs it.
        RefPtr<Action> keep(this);
        // The copy keeps the callable and its captures alive during the call, even if function_
        // changes meanwhile.
        auto f = function_;
        f();
    }
}

// --- sequence

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = autoreleased(new Sequence());
    for (Action* a : actions) {
        // Null entries are left out, so the other methods can use the children unchecked.
        if (a) s->actions_.emplace_back(a);
    }
    return s;
}

// Starts just the first child. advance starts each later one when its turn comes, so that it reads
// the node as the earlier ones left it.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

double Sequence::advance(double dt) {
    // A child's callback may drop the last other reference to this object, whose members are read
    // after the call.
    RefPtr<Action> keep(this);
    while (current_ < actions_.size()) {
        Action* a = actions_[current_].get();
        const double left = a->advance(dt);
        // A callback may have stopped this sequence.
        if (hasEnded() || !target_) return -1.0;
        if (left < 0.0) return -1.0;
        dt = left;
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    return dt;
}

void Sequence::stop() {
    // Children before current_ are done and those after it have not started, so there is at most
    // one to stop.
    if (current_ < actions_.size()) actions_[current_]->stop();
    Action::stop();
}

double Sequence::getDuration() const {
    double d = 0.0;
    for (const auto& a : actions_) d += a->getDuration();
    return d;
}

// --- spawn

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto* s = autoreleased(new Spawn());
    for (Action* a : actions) {
        if (a) s->actions_.emplace_back(a);
    }
    return s;
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // One flag per child, cleared on each start; advance and stop index it.
    done_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

double Spawn::advance(double dt) {
    RefPtr<Action> keep(this);
    double leftover = std::numeric_limits<double>::infinity();
    bool allDone = true;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Advancing a finished child again would make an instant fire once more on each frame.
        if (done_[i]) continue;
        const double left = actions_[i]->advance(dt);
        if (hasEnded() || !target_) return -1.0;
        if (left >= 0.0) {
            done_[i] = true;
            leftover = std::min(leftover, left);
        } else {
            allDone = false;
        }
    }
    if (!allDone) return -1.0;
    // Without children nothing lowers leftover from infinity, and the step is passed back whole.
    return std::isinf(leftover) ? dt : leftover;
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Finished children are skipped: stopping a Blink that is done would set the visibility
        // once more.
        if (!done_[i]) actions_[i]->stop();
    }
    Action::stop();
}

double Spawn::getDuration() const {
    double d = 0.0;
    for (const auto& a : actions_) d = std::max(d, a->getDuration());
    return d;
}

// --- repeats

Repeat* Repeat::create(Action* action, int times) {
    auto* r = autoreleased(new Repeat());
    r->inner_ = action;
    // A negative count becomes zero; advance then ends at once without touching the inner action.
    r->times_ = std::max(0, times);
    return r;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    round_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

double Repeat::advance(double dt) {
    RefPtr<Action> keep(this);
    while (round_ < times_) {
        const double left = inner_->advance(dt);
        if (hasEnded() || !target_) return -1.0;
        if (left < 0.0) return -1.0;
        dt = left;
        ++round_;
        // The restart reads the start values anew, so a repeated MoveBy goes on from where the
        // node stands, while a repeated MoveTo stays at its goal after the first round.
        if (round_ < times_) inner_->startWithTarget(target_);
    }
    return dt;
}

void Repeat::stop() {
    if (round_ < times_) inner_->stop();
    Action::stop();
}

double Repeat::getDuration() const {
    return inner_->getDuration() * times_;
}

RepeatForever* RepeatForever::create(Action* action) {
    auto* r = autoreleased(new RepeatForever());
    r->inner_ = action;
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Reports no end, so an action placed after it in a Sequence does not get its turn. One step may
// cover several rounds: with a 0.5 s round, 1.2 s leaves 0.7, then 0.2, which goes into the third
// round.
double RepeatForever::advance(double dt) {
    RefPtr<Action> keep(this);
    while (true) {
        const double left = inner_->advance(dt);
        if (hasEnded() || !target_) return -1.0;
        if (left < 0.0) return -1.0;
        // Done before the check below, so that the next frame finds a fresh round ready.
        inner_->startWithTarget(target_);
        // A round of no length would loop for ever inside one update: such a round runs once a
        // frame. (Asked only when a round ends: most frames are inside one.)
        if (left <= 0.0 || inner_->getDuration() <= 0.0) return -1.0;
        dt = left;
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

double RepeatForever::getDuration() const {
    return kForever;
}

// --- ease

EaseBackOut::EaseBackOut(IntervalAction* a) : IntervalAction(a->getDuration()), inner_(a) {}

// action must not be null: its duration is read to set the length of this one.
EaseBackOut* EaseBackOut::create(IntervalAction* action) {
    return autoreleased(new EaseBackOut(action));
}

// Goes from 0 past 1 and settles back on 1; t = 0.5 already gives about 1.09. The inner update
// therefore has to accept values above 1.
float EaseBackOut::ease(float t) {
    constexpr float s = 1.70158f;
    const float u = t - 1.f;
    return u * u * ((s + 1.f) * u + s) + 1.f;
}

void EaseBackOut::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseBackOut::update(float t) {
    // The inner action is driven through update alone. Its advance is not called and its elapsed_
    // stays at zero; the time is kept here.
    inner_->update(ease(t));
}

void EaseBackOut::stop() {
    inner_->stop();
    IntervalAction::stop();
}

// --- progress and animation

ProgressFromTo* ProgressFromTo::create(double duration, float from, float to) {
    return autoreleased(new ProgressFromTo(duration, from, to));
}

void ProgressFromTo::update(float t) {
    // The kind check makes the cast valid. On other nodes the action just lets its time pass.
    if (target_ && target_->nodeKind() == NodeKind::ProgressTimer)
        static_cast<ProgressTimer*>(target_)->setPercentage(from_ + (to_ - from_) * t);
}

// A negative loop count runs without end, and zero counts as one round.
Animate::Animate(Animation* a)
    : IntervalAction(a->getLoops() < 0 ? kForever : a->getDuration() * std::max(1, a->getLoops())),
      animation_(a) {}

Animate* Animate::create(Animation* animation) {
    return autoreleased(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // No frame has index -1, so the update below sets the first frame right away and not one step
    // later. It reads elapsed_, which the base call has just reset.
    lastFrame_ = -1;
    update(0.f);
}

// Ignores the fraction and works from elapsed_, because an endless animation has a fraction of 0
// throughout.
void Animate::update(float) {
    auto* sprite =
        target_ && target_->nodeKind() == NodeKind::Sprite ? static_cast<Sprite*>(target_) : nullptr;
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const double delay = animation_->getDelayPerUnit();
    const double oneRound = animation_->getDuration();
    // Frame i shows from i * delay within each round; the last frame stays at the very end.
    double local = elapsed_;
    if (oneRound > 0.0 && animation_->getLoops() != 1) {
        const double total = getDuration();
        // At the very end fmod would wrap to 0 and show the first frame again; a full round is
        // clamped to the last frame below.
        if (local >= total) {
            local = oneRound;
        } else {
            local = std::fmod(local, oneRound);
        }
    }
    // The small addition makes up for division error: 0.3 / 0.1 comes out a hair under 3 and would
    // floor to 2. Without a positive delay the last frame is shown.
    int index = delay > 0.0 ? static_cast<int>(std::floor(local / delay + 1e-9))
                            : static_cast<int>(frames.size()) - 1;
    index = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
    if (index != lastFrame_) {
        sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)].get());
        lastFrame_ = index;
    }
}

}  // namespace eng
