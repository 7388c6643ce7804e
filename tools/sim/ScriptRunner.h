#pragma once
// The script language of the simulator, apart from any backend, so that the headless simulator
// and a windowed game can replay the same scripts.
//
// A script is one command a line; blank lines and lines starting with '#' are skipped:
//   wait S | tap X Y | down X Y [ID] | move X Y [ID] | up X Y [ID] | drag X1 Y1 X2 Y2 [S]
//   back | background | foreground | dump | state | expect-scene NAME
// Coordinates are design coordinates (y up), times are seconds of game time.
//
// The runner parses the whole script first (a bad line stops before anything runs), then drives a
// `GameDriver` frame by frame and writes `dump` and `state` output as trace lines
// (`<t> <kind> <details>`, t the game time with 3 decimals).

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace eng {
class Scene;
}

namespace sim {

// What a script drives: a frame stepper and an input sink. The headless simulator implements it
// over the headless platform; a windowed game implements it over its window and frame loop.
class GameDriver {
public:
    virtual ~GameDriver() = default;
    // The frame step in seconds.
    virtual double frameSeconds() const = 0;
    // Runs one frame of `dt` seconds (input queued before it is delivered in it).
    virtual void step(double dt) = 0;
    // Input, queued for the next frame. Points in design coordinates, y up.
    virtual void touchDown(eng::Vec2 point, int id) = 0;
    virtual void touchMove(eng::Vec2 point, int id) = 0;
    virtual void touchUp(eng::Vec2 point, int id) = 0;
    virtual void backKeyDown() = 0;
    virtual void backKeyUp() = 0;
    // The application goes to the background or returns (the delegate's sequences run at once).
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // True once the game has ended itself (its exit button).
    virtual bool gameEnded() const = 0;
};

struct Command {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Back,
        Background,
        Foreground,
        Dump,
        State,
        ExpectScene
    };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line number in the script
    double seconds = 0.0;  // wait, drag
    eng::Vec2 from;        // tap, down, move, up, drag
    eng::Vec2 to;          // drag
    int touchId = 0;       // down, move, up
    std::string name;      // expect-scene
};

struct ParseError {
    int line = 0;
    std::string message;  // "line 3: unknown command 'tapp'"
};

// A finite decimal number ("12", "-3.5", "1e2"); not hexadecimal, "inf" or "nan".
bool parseDecimal(const char* text, double& value);
// Parses one line; std::nullopt for a blank or comment line. On a bad line, fills `error`.
std::optional<Command> parseLine(const std::string& text, int lineNumber, ParseError& error);
// Parses a whole script. Returns false and fills `error` at the first bad line.
bool parseScript(std::istream& in, std::vector<Command>& commands, ParseError& error);
// Reads and parses a script file, as every game driver loads one. False with `error` saying why:
// "cannot read the script 'FILE'" or "FILE: line N: ...".
bool loadScript(const std::filesystem::path& file, std::vector<Command>& commands, std::string& error);

// The formatted game time ("12.345").
std::string formatTime(double seconds);
// The class name of a scene's layer (its first child), "" when it has none.
std::string layerClassName(eng::Scene* scene);
// The running scene's layer class name ("" when there is none).
std::string runningSceneName();
// `dump`: the event line and the running scene's tree.
void writeDump(std::ostream& out);
// `state`: the event line and the shared restaurant state.
void writeState(std::ostream& out);

class ScriptRunner {
public:
    enum class Outcome {
        Finished,      // every command ran
        GameEnded,     // the game ended itself first
        ExpectFailed,  // an expect-scene did not match
        TraceFailed,   // the trace could not be written (full disk, closed output)
    };

    // `out` receives dump and state output; `messages` the expect-scene failure.
    ScriptRunner(GameDriver& driver, std::ostream& out, std::ostream& messages);

    Outcome run(const std::vector<Command>& commands);
    // Runs one command; false when the run must stop (`outcome()` says why).
    bool execute(const Command& command);
    Outcome outcome() const { return outcome_; }

private:
    // One frame; false once the game has ended.
    bool frame();
    bool waitSeconds(double seconds);

    GameDriver& driver_;
    std::ostream& out_;
    std::ostream& messages_;
    Outcome outcome_ = Outcome::Finished;
};

}  // namespace sim
