/*
 * Turns script commands into queued engine input, released one frame at a time. Executing a
 * command fills the driver's list of frames with closures; beforeFrame runs the closures of the
 * front frame and drops it, and executes a further command only once that list is empty. Load the
 * script first, then call beforeFrame ahead of each game frame.
 */
#include "web/WebScript.h"

#include <deque>
#include <iostream>
#include <vector>

#include "engine/Director.h"
#include "engine/SdlPlatform.h"
#include "tools/sim/ScriptRunner.h"

namespace {

using Input = std::function<void()>;

// Records what a command does: its input, and a frame boundary at every step.
class RecordingDriver : public sim::GameDriver {
public:
    explicit RecordingDriver(eng::SdlPlatform& platform) : platform_(platform) {}
    double frameSeconds() const override { return eng::Director::getInstance()->getAnimationInterval(); }
    // The step length is ignored, since no time passes while recording. A step without input still
    // adds an empty entry, which keeps waits at their full length. The clear gives the moved-from
    // vector a known empty state.
    void step(double) override {
        frames.push_back(std::move(pending));
        pending.clear();
    }
    void touchDown(eng::Vec2 p, int id) override {
        // Captured by value, because the closure may run many frames after this call has returned.
        pending.push_back([p, id] { eng::Director::getInstance()->queueTouchBegan(id, p); });
    }
    void touchMove(eng::Vec2 p, int id) override {
        pending.push_back([p, id] { eng::Director::getInstance()->queueTouchMoved(id, p); });
    }
    void touchUp(eng::Vec2 p, int id) override {
        pending.push_back([p, id] { eng::Director::getInstance()->queueTouchEnded(id, p); });
    }
    void backKeyDown() override {
        pending.push_back([] { eng::Director::getInstance()->queueKeyPressed(eng::KeyCode::Back); });
    }
    void backKeyUp() override {
        pending.push_back([] { eng::Director::getInstance()->queueKeyReleased(eng::KeyCode::Back); });
    }
    void enterBackground() override {
        pending.push_back([this] { platform_.enterBackground(); });
    }
    void enterForeground() override {
        pending.push_back([this] { platform_.enterForeground(); });
    }
    // Answered live, not recorded: while a command is being recorded, this tells how the game
    // stood before that command's frames were played.
    bool gameEnded() const override { return eng::Director::getInstance()->isEnded(); }

    std::deque<std::vector<Input>> frames;  // each frame's input, delivered before the frame
    std::vector<Input> pending;             // input not yet followed by a frame

private:
    eng::SdlPlatform& platform_;
};

void run(std::vector<Input>& inputs) {
    for (auto& input : inputs) input();
    inputs.clear();
}

}  // namespace

struct WebScript::State {
    State(eng::SdlPlatform& platform, Done d)
        : driver(platform), runner(driver, std::cout, std::cerr), done(std::move(d)) {}
    // Must stay declared before runner: members are built in declaration order, and runner's
    // constructor is handed this driver.
    RecordingDriver driver;
    sim::ScriptRunner runner;
    Done done;
    std::vector<sim::Command> commands;
    std::size_t next = 0;
    bool stopped = false;
    bool reported = false;
};

WebScript::WebScript(eng::SdlPlatform& platform, Done done)
    : state_(std::make_unique<State>(platform, std::move(done))) {}

// Defaulted here, where State is complete, because unique_ptr needs the full type to delete it.
WebScript::~WebScript() = default;

bool WebScript::load(const std::string& file, std::string* error) {
    return sim::loadScript(file, state_->commands, *error);
}

void WebScript::beforeFrame() {
    State& s = *state_;
    // Commands that take no frame (checks, background) run now, against the game as it is.
    while (s.driver.frames.empty() && !s.stopped && s.next < s.commands.size()) {
        if (!s.runner.execute(s.commands[s.next++])) s.stopped = true;
        run(s.driver.pending);
    }
    // A command that recorded three frames fills this call and the next two; the fourth call
    // executes the next command or reports the outcome.
    if (!s.driver.frames.empty()) {
        run(s.driver.frames.front());
        s.driver.frames.pop_front();
        return;
    }
    if (done() && !s.reported) {
        s.reported = true;
        using Outcome = sim::ScriptRunner::Outcome;
        const Outcome outcome = s.stopped ? s.runner.outcome() : Outcome::Finished;
        s.done(outcome == Outcome::Finished       ? "finished"
               : outcome == Outcome::ExpectFailed ? "expectation failed"
                                                  : "game ended");
    }
}

bool WebScript::done() const {
    const State& s = *state_;
    // A stopped script still plays the frames already recorded before it counts as done.
    return s.driver.frames.empty() && (s.stopped || s.next >= s.commands.size());
}
