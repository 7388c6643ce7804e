#pragma once
// A gesture as a finger plays it: touch phases at times from the gesture's start, in design
// coordinates (y up), played frame by frame through a `sim::GameDriver`.

#include <string>
#include <vector>

#include "engine/Types.h"

namespace sim {
class GameDriver;
}

namespace autoplay {

struct TouchStep {
    enum class Phase { Down, Move, Up };
    double at = 0;  // seconds from the gesture's start
    Phase phase = Phase::Down;
    eng::Vec2 point;
};

struct Gesture {
    std::string what;  // for reports: "tap cook", "drag toast"
    std::vector<TouchStep> steps;

    // The time of its last touch.
    double seconds() const { return steps.empty() ? 0.0 : steps.back().at; }

    // Down at `at`, up at the same place `hold` seconds later.
    static Gesture tap(std::string what, eng::Vec2 at, double hold);
    // Down at `from`, one move per `frame` along the line over `seconds`, the last at `to`, then up.
    static Gesture drag(std::string what, eng::Vec2 from, eng::Vec2 to, double seconds, double frame);
    // Down at `from`, carried into `zone`'s middle, round inside it `turns` times over `seconds`, up.
    static Gesture circle(std::string what, eng::Vec2 from, eng::Rect zone, int turns, double seconds,
                          double frame);
    // Down at `from`, carried into `zone`, back and forth across it `strokes` times over `seconds`, up.
    static Gesture sweep(std::string what, eng::Vec2 from, eng::Rect zone, int strokes, double seconds,
                         double frame);
    // Down at `from`, carried into `zone`'s middle and kept there, as still as a hand, over `seconds`, up.
    static Gesture hold(std::string what, eng::Vec2 from, eng::Rect zone, double seconds, double frame);
};

// Plays one gesture at a time: each frame, the touches that are due go to the driver.
class GesturePlayer {
public:
    void start(Gesture gesture, double now);
    bool busy() const { return next_ < gesture_.steps.size(); }
    // Queues every touch due by `now`; the touch id is always 0 (one finger).
    void feed(sim::GameDriver& driver, double now);
    // Lets go at once where the finger is (a run that stops mid-gesture leaves nothing held).
    void cancel(sim::GameDriver& driver);
    const Gesture& current() const { return gesture_; }
    // Where the finger last touched.
    eng::Vec2 fingerAt() const { return last_; }
    // Whether the finger is down and its next touch lets go.
    bool aboutToLetGo() const {
        return down_ && busy() && gesture_.steps[next_].phase == TouchStep::Phase::Up;
    }
    // Instead of letting go, the finger goes on with `more` (its touch down left out) from `now`.
    void goOnWith(const Gesture& more, double now);

private:
    Gesture gesture_;
    std::size_t next_ = 0;
    double started_ = 0;
    bool down_ = false;
    eng::Vec2 last_;
};

}  // namespace autoplay
