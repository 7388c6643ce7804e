/*
 * Turns script text into commands and plays them on a GameDriver. Parsing goes line by line and
 * stops at the first bad line, reporting its number; ScriptRunner then carries out the commands in
 * order, advancing the game frame by frame, until they run out or one ends the run. The driver
 * receives the input and the time steps, while dumps, state lines and scene checks read the
 * engine's director and CustomVar directly, so the driven game must live in the same process.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/CustomVar.h"
#include "engine/Director.h"
#include "engine/Probe.h"
#include "engine/Scene.h"

namespace sim {

namespace {

// Tolerance for the last frame of a wait: what is left below this is rounding, not a frame.
constexpr double kTimeEpsilon = 1e-9;
// At 60 frames a second this makes 30 moves.
constexpr double kDefaultDragSeconds = 0.5;
// Larger values are certainly typing mistakes, and would keep a run busy for ever.
constexpr double kMaxSeconds = 24.0 * 3600.0;
constexpr double kMaxCoordinate = 1e6;
constexpr long kMaxTouchId = 1000;

// What one command looks like in a script. The argument counts leave out the command word itself;
// the usage text is quoted in error messages.
struct Syntax {
    const char* name;
    Command::Kind kind;
    int minArgs;
    int maxArgs;
    const char* usage;
};

// parseLine() indexes its words on the strength of these counts, so a change here must go together
// with its switch.
constexpr Syntax kCommands[] = {
    {"wait", Command::Kind::Wait, 1, 1, "wait S"},
    {"tap", Command::Kind::Tap, 2, 2, "tap X Y"},
    {"down", Command::Kind::Down, 2, 3, "down X Y [ID]"},
    {"move", Command::Kind::Move, 2, 3, "move X Y [ID]"},
    {"up", Command::Kind::Up, 2, 3, "up X Y [ID]"},
    {"drag", Command::Kind::Drag, 4, 5, "drag X1 Y1 X2 Y2 [S]"},
    {"back", Command::Kind::Back, 0, 0, "back"},
    {"background", Command::Kind::Background, 0, 0, "background"},
    {"foreground", Command::Kind::Foreground, 0, 0, "foreground"},
    {"dump", Command::Kind::Dump, 0, 0, "dump"},
    {"state", Command::Kind::State, 0, 0, "state"},
    {"expect-scene", Command::Kind::ExpectScene, 1, 1, "expect-scene NAME"},
};

// Splits at white space. A '#' inside a word is kept: "a#b" stays one word, while "20 #x" ends
// after the 20.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        // A word starting with '#' begins a trailing comment.
        if (word[0] == '#') break;
        words.push_back(word);
    }
    return words;
}

bool parseNumber(const std::string& word, double& value) {
    return parseDecimal(word.c_str(), value);
}

// The value is left alone on failure. The limit is checked on the double, before narrowing to
// float.
bool parseCoordinate(const std::string& word, float& value) {
    double v = 0.0;
    if (!parseNumber(word, v) || std::fabs(v) > kMaxCoordinate) return false;
    value = static_cast<float>(v);
    return true;
}

bool parseSeconds(const std::string& word, double& value) {
    return parseNumber(word, value) && value >= 0.0 && value <= kMaxSeconds;
}

bool parseTouchId(const std::string& word, int& value) {
    // At most six characters, so the number always fits a long.
    if (word.empty() || word.size() > 6) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so the end must be the word's end: "3x"
    // is refused.
    if (errno != 0 || end != word.c_str() + word.size() || v < 0 || v > kMaxTouchId) return false;
    value = static_cast<int>(v);
    return true;
}

std::string lineError(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

}  // namespace

// Takes the text only if all of it is one finite decimal number. The value may have been written
// even when the result is false, so callers must go by the result.
bool parseDecimal(const char* text, double& value) {
    // strtod alone would also take hexadecimal ("0x10"), "inf" and "nan".
    if (*text == '\0' || std::strspn(text, "0123456789+-.eE") != std::strlen(text)) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text, &end);
    // The character check still lets through "1-2" or a lone "-"; there strtod stops early and the
    // end test refuses them. "1e999" overflows and is caught by errno.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

// An empty result has two meanings: a blank or comment line leaves the error untouched, a bad line
// fills it in. Callers tell them apart by the error's line, so line numbers must start at 1.
std::optional<Command> parseLine(const std::string& rawText, int lineNumber, ParseError& error) {
    std::string text = rawText;
    // Scripts with Windows line ends would otherwise carry the carriage return into the quoted
    // text of error messages.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::vector<std::string> words = splitWords(text);
    if (words.empty()) return std::nullopt;

    auto fail = [&](const std::string& message) -> std::optional<Command> {
        error.line = lineNumber;
        error.message = lineError(lineNumber, message);
        return std::nullopt;
    };

    const Syntax* syntax = nullptr;
    for (const Syntax& s : kCommands) {
        if (words[0] == s.name) syntax = &s;
    }
    if (!syntax) return fail("unknown command '" + words[0] + "'");
    const int args = static_cast<int>(words.size()) - 1;
    // Past this check the words that the switch reads without asking are known to exist.
    if (args < syntax->minArgs || args > syntax->maxArgs) {
        return fail("expected '" + std::string(syntax->usage) + "', got '" + text + "'");
    }

    Command c;
    c.kind = syntax->kind;
    c.line = lineNumber;
    auto point = [&](std::size_t at, eng::Vec2& p) {
        return parseCoordinate(words[at], p.x) && parseCoordinate(words[at + 1], p.y);
    };
    auto badArgument = [&](const std::string& what) {
        return fail(what + " in '" + text + "' (expected '" + syntax->usage + "')");
    };

    switch (c.kind) {
        case Command::Kind::Wait:
            if (!parseSeconds(words[1], c.seconds)) return badArgument("bad duration '" + words[1] + "'");
            break;
        case Command::Kind::Tap:
        case Command::Kind::Down:
        case Command::Kind::Move:
        case Command::Kind::Up:
            if (!point(1, c.from)) return badArgument("bad coordinates");
            // A tap never gets here with three arguments, since the table allows it two; without
            // an id the command's default stays.
            if (args == 3 && !parseTouchId(words[3], c.touchId))
                return badArgument("bad touch id '" + words[3] + "'");
            break;
        case Command::Kind::Drag:
            if (!point(1, c.from) || !point(3, c.to)) return badArgument("bad coordinates");
            // Set first, so that a fifth argument merely replaces it.
            c.seconds = kDefaultDragSeconds;
            if (args == 5 && !parseSeconds(words[5], c.seconds))
                return badArgument("bad duration '" + words[5] + "'");
            break;
        case Command::Kind::ExpectScene:
            c.name = words[1];
            break;
        default:
            break;
    }
    return c;
}

// Appends to the list without clearing it, and commands before a bad line stay in it, so the list
// is only meaningful when the result is true.
bool parseScript(std::istream& in, std::vector<Command>& commands, ParseError& error) {
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // Cleared for each line, because a line number other than 0 is what marks a failure below.
        error = {};
        std::optional<Command> c = parseLine(text, lineNumber, error);
        if (c) {
            commands.push_back(*c);
        } else if (error.line != 0) {
            return false;
        }
    }
    // The loop ends both at the end of the input and on a read error; only the latter sets bad().
    // It is reported for the line that could not be read.
    if (in.bad()) {
        error.line = lineNumber + 1;
        error.message = lineError(error.line, "read failed");
        return false;
    }
    return true;
}

bool loadScript(const std::filesystem::path& file, std::vector<Command>& commands, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the script '" + file.string() + "'";
        return false;
    }
    ParseError parseError;
    if (!parseScript(in, commands, parseError)) {
        error = file.string() + ": " + parseError.message;
        return false;
    }
    return true;
}

// Seconds to the millisecond: 1/60 becomes "0.017".
std::string formatTime(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    return buffer;
}

// The scene is named after its first child. No scene, no children or a first child that is no
// layer gives an empty name.
std::string layerClassName(eng::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return {};
    const eng::Layer* layer = eng::asLayer(scene->getChildren().front().get());
    return layer ? layer->className() : std::string();
}

std::string runningSceneName() {
    return layerClassName(eng::Director::getInstance()->getRunningScene());
}

void writeDump(std::ostream& out) {
    eng::Director* director = eng::Director::getInstance();
    out << formatTime(director->getTotalTime()) << " dump " << runningSceneName() << '\n';
    // Every node below the scene, the layer first at depth 1.
    eng::probe::dumpTree(out, director->getRunningScene(), 1);
}

void writeState(std::ostream& out) {
    // Joins values with commas. The cast to int prints small types and flags as numbers; an empty
    // list leaves nothing after the equals sign.
    auto list = [](const auto& values) {
        std::string text;
        for (const auto& v : values) {
            if (!text.empty()) text += ',';
            text += std::to_string(static_cast<int>(v));
        }
        return text;
    };
    out << formatTime(eng::Director::getInstance()->getTotalTime()) << " state\n"
        << "  idxSelectedPelanggan=" << CustomVar::idxSelectedPelanggan << '\n'
        << "  idxSelectedPesanan=" << CustomVar::idxSelectedPesanan << '\n'
        << "  idxPelangganBerdiri=" << CustomVar::idxPelangganBerdiri << '\n'
        << "  idxPesananPelanggan=" << list(CustomVar::idxPesananPelanggan) << '\n'
        << "  idxPelangganDuduk=" << list(CustomVar::idxPelangganDuduk) << '\n'
        << "  kursiPelanggan=" << list(CustomVar::kursiPelanggan) << '\n'
        << "  sudahMasukSceneRequest=" << (CustomVar::sudahMasukSceneRequest ? 1 : 0) << '\n'
        << "  RequestMenu=" << CustomVar::RequestMenu << '\n'
        << "  callerScene=" << CustomVar::callerScene << '\n';
}

// Keeps references, so the driver and both streams must outlive the runner.
ScriptRunner::ScriptRunner(GameDriver& driver, std::ostream& out, std::ostream& messages)
    : driver_(driver), out_(out), messages_(messages) {}

// A game that has already ended gets no input at all. A command that returns false has set the
// outcome itself, so the loop only has to stop.
ScriptRunner::Outcome ScriptRunner::run(const std::vector<Command>& commands) {
    outcome_ = driver_.gameEnded() ? Outcome::GameEnded : Outcome::Finished;
    if (outcome_ != Outcome::Finished) return outcome_;
    for (const Command& c : commands) {
        if (!execute(c)) break;
        // Checked after each command, so a trace that can no longer be written ends the run
        // instead of losing output unnoticed.
        if (!out_) {
            outcome_ = Outcome::TraceFailed;
            break;
        }
    }
    return outcome_;
}

// The end of the game is looked for after each step, so nothing more is sent to a game that has
// ended.
bool ScriptRunner::frame() {
    driver_.step(driver_.frameSeconds());
    if (driver_.gameEnded()) {
        outcome_ = Outcome::GameEnded;
        return false;
    }
    return true;
}

bool ScriptRunner::waitSeconds(double seconds) {
    // Whole frames counted up front, then one shorter frame for what is left, so no step, however
    // small against the wait, can keep the loop from ending.
    const double dt = driver_.frameSeconds();
    // The tolerance, turned into a share of a frame, keeps 29.9999999 from being cut to 29. A wait
    // of 0.04 at 60 frames a second gives 2 whole frames and a rest of about 0.0067.
    const auto frames = static_cast<long long>(std::floor(seconds / dt + kTimeEpsilon / dt));
    for (long long i = 0; i < frames; ++i) {
        if (!frame()) return false;
    }
    const double rest = seconds - static_cast<double>(frames) * dt;
    // The rest can come out as zero or slightly negative after rounding; no step is made then, nor
    // for a wait of 0.
    if (rest <= kTimeEpsilon) return true;
    driver_.step(rest);
    if (driver_.gameEnded()) {
        outcome_ = Outcome::GameEnded;
        return false;
    }
    return true;
}

// Carries out one command; false ends the run with the outcome already set. Each touch or key
// event is followed by a frame, so the game sees a press and its release in different frames.
bool ScriptRunner::execute(const Command& c) {
    switch (c.kind) {
        case Command::Kind::Wait:
            return waitSeconds(c.seconds);
        case Command::Kind::Tap:
            driver_.touchDown(c.from, 0);
            if (!frame()) return false;
            driver_.touchUp(c.from, 0);
            return frame();
        case Command::Kind::Down:
            driver_.touchDown(c.from, c.touchId);
            return frame();
        case Command::Kind::Move:
            driver_.touchMove(c.from, c.touchId);
            return frame();
        case Command::Kind::Up:
            driver_.touchUp(c.from, c.touchId);
            return frame();
        case Command::Kind::Drag: {
            driver_.touchDown(c.from, 0);
            if (!frame()) return false;
            // At least one move, so that a drag of 0 seconds still travels. The press and the
            // release add a frame each: the default drag takes 32 frames at 60 a second.
            const int moves = std::max(1, static_cast<int>(std::lround(c.seconds / driver_.frameSeconds())));
            for (int i = 1; i <= moves; ++i) {
                const float f = static_cast<float>(i) / static_cast<float>(moves);
                // Evenly spaced points: from 0 to 300 in 30 moves, the tenth is at 100. The last
                // one is the target itself, free of rounding.
                const eng::Vec2 p = i == moves ? c.to : c.from + (c.to - c.from) * f;
                driver_.touchMove(p, 0);
                if (!frame()) return false;
            }
            driver_.touchUp(c.to, 0);
            return frame();
        }
        case Command::Kind::Back:
            driver_.backKeyDown();
            if (!frame()) return false;
            driver_.backKeyUp();
            return frame();
        case Command::Kind::Background:
            // No frame is stepped here or on the way back; time moves on only with the next
            // command that steps.
            driver_.enterBackground();
            return true;
        case Command::Kind::Foreground:
            driver_.enterForeground();
            return true;
        case Command::Kind::Dump:
            // Dumping takes no game time, so a dump and a state in a row carry the same time.
            writeDump(out_);
            return true;
        case Command::Kind::State:
            writeState(out_);
            return true;
        case Command::Kind::ExpectScene: {
            const std::string running = runningSceneName();
            if (running == c.name) return true;
            // Flushed so that the trace up to this point is out before the message appears.
            out_.flush();
            messages_ << "line " << c.line << ": expect-scene " << c.name << " failed: the running scene is "
                      << (running.empty() ? "none" : running)
                      << " at t=" << formatTime(eng::Director::getInstance()->getTotalTime()) << '\n';
            outcome_ = Outcome::ExpectFailed;
            return false;
        }
    }
    // A kind without a case above is passed over and the script goes on.
    return true;
}

}  // namespace sim
