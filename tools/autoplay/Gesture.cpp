/*
 * Each builder works out a whole gesture in advance as a list of timed steps, and the player hands
 * those steps to the driver as the clock passes them. Apart from the tap, the builders share one
 * timeline: down at 0, a short rest, moves whose last one falls at `seconds`, and the up at that
 * same time. The player keeps an index to the next step and the time the gesture started; feeding
 * advances the index, going on replaces the steps not yet played, and cancelling skips them. The
 * times given to `start`, `feed` and `goOnWith` must come from one clock.
 */
#include "Gesture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ScriptRunner.h"

namespace autoplay {

namespace {

// Seconds the finger rests after touching down before it moves, as a hand settles.
constexpr double kSettle = 0.05;
// A carry into a zone takes this share of a continuous gesture.
constexpr double kApproachShare = 0.15;

eng::Vec2 lerp(eng::Vec2 a, eng::Vec2 b, double t) {
    return {static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)};
}

// Moves one per frame from `start` to `start + seconds`, at `path(t)` for t in (0, 1].
template <class Path>
void addMoves(Gesture& g, double start, double seconds, double frame, Path path) {
    // Rounded up, so moves are never further apart than `frame`: 0.45 s at 0.02 s gives 23 moves.
    // The minimum of one means the path's end is reached even when `seconds` is zero or negative.
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / frame)));
    for (int i = 1; i <= frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        g.steps.push_back({start + seconds * t, TouchStep::Phase::Move, path(t)});
    }
}

eng::Vec2 middle(eng::Rect r) {
    return {r.midX(), r.midY()};
}

}  // namespace

Gesture Gesture::tap(std::string what, eng::Vec2 at, double hold) {
    Gesture g{std::move(what), {}};
    g.steps.push_back({0.0, TouchStep::Phase::Down, at});
    g.steps.push_back({hold, TouchStep::Phase::Up, at});
    return g;
}

Gesture Gesture::drag(std::string what, eng::Vec2 from, eng::Vec2 to, double seconds, double frame) {
    Gesture g{std::move(what), {}};
    g.steps.push_back({0.0, TouchStep::Phase::Down, from});
    // Eased: slow away, fast across, slow onto the target.
    addMoves(g, kSettle, seconds - kSettle, frame,
             [&](double t) { return lerp(from, to, 0.5 - 0.5 * std::cos(t * std::numbers::pi)); });
    g.steps.push_back({seconds, TouchStep::Phase::Up, to});
    return g;
}

Gesture Gesture::circle(std::string what, eng::Vec2 from, eng::Rect zone, int turns, double seconds,
                        double frame) {
    Gesture g{std::move(what), {}};
    const eng::Vec2 centre = middle(zone);
    // The rim stays inside the zone: one of 200 by 100 gives radii of 70 and 35.
    const float rx = zone.size.width * 0.35f, ry = zone.size.height * 0.35f;
    const eng::Vec2 onRim{centre.x + rx, centre.y};
    const double approach = seconds * kApproachShare;
    g.steps.push_back({0.0, TouchStep::Phase::Down, from});
    addMoves(g, kSettle, approach, frame, [&](double t) { return lerp(from, onRim, t); });
    // Angle 0 is `onRim`, where the approach ended, so the finger does not jump between the two
    // parts.
    addMoves(g, kSettle + approach, seconds - approach - kSettle, frame, [&](double t) {
        const double a = t * turns * 2.0 * std::numbers::pi;
        return eng::Vec2{static_cast<float>(centre.x + rx * std::cos(a)),
                         static_cast<float>(centre.y + ry * std::sin(a))};
    });
    g.steps.push_back({seconds, TouchStep::Phase::Up, g.steps.back().point});
    return g;
}

Gesture Gesture::sweep(std::string what, eng::Vec2 from, eng::Rect zone, int strokes, double seconds,
                       double frame) {
    Gesture g{std::move(what), {}};
    const eng::Vec2 centre = middle(zone);
    // Along the zone's longer side.
    const bool across = zone.size.width >= zone.size.height;
    const float reach = (across ? zone.size.width : zone.size.height) * 0.4f;
    auto at = [&](double offset) {
        return across ? eng::Vec2{static_cast<float>(centre.x + offset), centre.y}
                      : eng::Vec2{centre.x, static_cast<float>(centre.y + offset)};
    };
    const double approach = seconds * kApproachShare;
    g.steps.push_back({0.0, TouchStep::Phase::Down, from});
    addMoves(g, kSettle, approach, frame, [&](double t) { return lerp(from, at(-reach), t); });
    // Each stroke is half a cosine wave, slowing at both ends. With a reach of 120, three strokes
    // run from -120 to 120, back, and across again; an even number ends where it began.
    addMoves(g, kSettle + approach, seconds - approach - kSettle, frame,
             [&](double t) { return at(-reach * std::cos(t * strokes * std::numbers::pi)); });
    g.steps.push_back({seconds, TouchStep::Phase::Up, g.steps.back().point});
    return g;
}

Gesture Gesture::hold(std::string what, eng::Vec2 from, eng::Rect zone, double seconds, double frame) {
    Gesture g{std::move(what), {}};
    const eng::Vec2 centre = middle(zone);
    const double approach = seconds * kApproachShare;
    g.steps.push_back({0.0, TouchStep::Phase::Down, from});
    addMoves(g, kSettle, approach, frame, [&](double t) { return lerp(from, centre, t); });
    // A hand held still trembles a little.
    constexpr float kTremble = 1.5f;
    // Here `t` is the share of the hold, not seconds, so a longer hold trembles more slowly. The
    // two different rates keep the finger from tracing a plain circle.
    addMoves(g, kSettle + approach, seconds - approach - kSettle, frame, [&](double t) {
        return eng::Vec2{static_cast<float>(centre.x + kTremble * std::sin(t * 40.0)),
                         static_cast<float>(centre.y + kTremble * std::cos(t * 29.0))};
    });
    g.steps.push_back({seconds, TouchStep::Phase::Up, g.steps.back().point});
    return g;
}

void GesturePlayer::goOnWith(const Gesture& more, double now) {
    // Drops the steps not yet played, the pending up among them, so the finger stays down.
    gesture_.steps.resize(next_);
    // New steps are timed from `now` but stored from the old start: begun at 10 and continued at
    // 12, a step at 0.5 is stored as 2.5 and falls due at 12.5.
    const double offset = now - started_;
    for (const TouchStep& s : more.steps) {
        if (s.phase == TouchStep::Phase::Down) continue;
        gesture_.steps.push_back({offset + s.at, s.phase, s.point});
    }
}

// Sends no touch up for a gesture it replaces, so the finger must already be up.
void GesturePlayer::start(Gesture gesture, double now) {
    gesture_ = std::move(gesture);
    next_ = 0;
    started_ = now;
}

void GesturePlayer::feed(sim::GameDriver& driver, double now) {
    // The small margin keeps rounding in the sum from delaying a step by a frame. After a long
    // frame, several moves can go out in one call.
    while (busy() && gesture_.steps[next_].at + started_ <= now + 1e-9) {
        const TouchStep& s = gesture_.steps[next_++];
        last_ = s.point;
        switch (s.phase) {
            case TouchStep::Phase::Down:
                driver.touchDown(s.point, 0);
                down_ = true;
                break;
            case TouchStep::Phase::Move:
                driver.touchMove(s.point, 0);
                break;
            case TouchStep::Phase::Up:
                driver.touchUp(s.point, 0);
                down_ = false;
                break;
        }
        // One phase a frame at most after a down or before an up, so that each reaches the
        // screen in its own frame as a finger's would.
        if (s.phase != TouchStep::Phase::Move) break;
        // The last move and the up share one time, so the time test alone would send both
        // together.
        if (busy() && gesture_.steps[next_].phase != TouchStep::Phase::Move) break;
    }
}

void GesturePlayer::cancel(sim::GameDriver& driver) {
    if (down_) driver.touchUp(last_, 0);
    down_ = false;
    // Puts the index past the last step, so `busy` turns false while `current` still returns the
    // gesture.
    next_ = gesture_.steps.size();
}

}  // namespace autoplay
