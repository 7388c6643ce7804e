// quillowen-sim: the whole game headless, started as the app starts it, driven by a script and
// writing one trace line per event. Exit status: 0 when the script ran to its end or the game
// ended itself, 1 when an expect-scene failed, 2 for a bad option or script line, 3 when the trace
// could not be written. With --autoplay N it plays by itself instead of a script and prints one
// line per customer served; it exits 1 when a screen is stuck.

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "Autoplayer.h"
#include "HeadlessSimulation.h"
#include "HeapInUse.h"
#include "ScriptRunner.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Probe.h"

namespace {

constexpr const char* kUsage =
    "usage: quillowen-sim [--seed N] [--height H] [--assets DIR] [--settings FILE] [--dt S] [SCRIPT]\n"
    "       quillowen-sim --autoplay N [--recipes LIST] [--gestures] [--seed N] [--height H] [--assets DIR]\n"
    "                     [--settings FILE] [--dt S]\n"
    "  --autoplay N     play by itself until N customers are served (0: without end); one line per\n"
    "                   customer: recipe, game time from order to meal, gestures, resident memory\n"
    "                   and heap in use; exit 1 when stuck: nothing new offered for 30 s, one\n"
    "                   screen for 300 s, or no customer served for 900 s of game time\n"
    "  --recipes LIST   with --autoplay, cook only these recipes (\"1,2,3,4\"); send others away\n"
    "  --gestures       with --autoplay, also one line per gesture played\n"
    "  --seed N         seed the game's random source with N (default: the random device)\n"
    "  --height H       visible height in design units (default 640; the width is 1136)\n"
    "  --assets DIR     folder holding gfx/ and sfx/ (default: sizes from the manifest)\n"
    "  --settings FILE  the settings file (default: a fresh temporary file)\n"
    "  --dt S           frame step in seconds, 0.001 to 0.1 (default 1/60)\n"
    "  SCRIPT           the script file; '-' or absent: standard input\n";

// These values are the contract with calling scripts. A stuck autoplay run shares 1 with a failed
// expect-scene, and 2 also covers an unreadable script or a temporary settings folder that could
// not be made.
constexpr int kExitOk = 0;
constexpr int kExitExpectFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitTraceFailed = 3;

// Bounds that keep a typing mistake from becoming an endless or degenerate run.
constexpr double kMinHeight = 1.0;
constexpr double kMaxHeight = 100000.0;
// A frame step outside these is no frame rate a device runs at, and a tiny one never ends a wait.
constexpr double kMinFrameSeconds = 1.0 / 1000.0;
// With both limits accepted, one second of game time takes between 10 and 1000 frames.
constexpr double kMaxFrameSeconds = 1.0 / 10.0;

// The most customers one run may be asked for: a day and more of game time.
constexpr long kMostCustomers = 1000000;

struct CommandLine {
    sim::HeadlessSimulation::Options sim;
    // Tells `main` whether to make a temporary settings folder, whatever path the options hold by
    // default.
    bool settingsGiven = false;
    // Unset means script mode. Zero is a real value here, a run without end, so test whether it is
    // set and not whether it is nonzero.
    std::optional<int> autoplay;  // customers to serve
    bool showGestures = false;
    std::vector<int> recipes;  // cooked by the autoplayer; empty: all
    std::string script = "-";
    bool help = false;
};

// Reads an unsigned 32-bit decimal number and leaves `value` alone on failure. The customer count
// of --autoplay goes through it as well.
bool parseSeed(const char* text, unsigned& value) {
    // strtoull would skip leading blanks and accept "-1" by wrapping it to a huge number, so the
    // first character must be a digit. This also refuses an empty string.
    if (*text < '0' || *text > '9') return false;  // no sign, no blanks
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    // Three different failures: errno catches what overflows 64 bits, the end pointer catches
    // trailing text as in "12x", and the comparison catches 4294967296, which parses well but does
    // not fit in 32 bits.
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
    value = static_cast<unsigned>(v);
    return true;
}

// "1,2,4": each a recipe number from 1 to 8.
bool parseRecipes(const std::string& text, std::vector<int>& recipes) {
    // Clearing first makes a repeated --recipes replace the earlier list instead of adding to it.
    // Duplicates within one list are kept.
    recipes.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The size test also refuses empty items. For "1," the second round starts at index 2, the
        // end of the text, where substr still succeeds and gives "", so a trailing comma is an
        // error, as is an empty list.
        if (item.size() != 1 || item[0] < '1' || item[0] > '8') return false;
        recipes.push_back(item[0] - '0');
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Fills `cl` from left to right, a later option overriding an earlier one of the same name. On
// false, `error` holds the message and `cl` may be half filled, so the caller must not go on with
// it.
bool parseCommandLine(int argc, char** argv, CommandLine& cl, std::string& error) {
    bool scriptGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves the loop index past it, so call
        // it once per option. The value is taken even when it starts with a dash: in "--seed -h",
        // "-h" is the seed text and is refused as a number.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on after this, so a bad option later on the line still wins over the
            // help text.
            cl.help = true;
        } else if (arg == "--seed") {
            const char* v = value();
            unsigned seed = 0;
            // A null value means `error` is already set, so the branch just returns. It has to
            // come before the parsing, which reads through the pointer.
            if (!v) return false;
            if (!parseSeed(v, seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, got '" + std::string(v) + "'";
                return false;
            }
            cl.sim.seed = seed;
        } else if (arg == "--recipes") {
            const char* v = value();
            if (!v) return false;
            if (!parseRecipes(v, cl.recipes)) {
                error =
                    "--recipes wants recipe numbers 1 to 8 separated by commas, got '" + std::string(v) + "'";
                return false;
            }
        } else if (arg == "--gestures") {
            cl.showGestures = true;
        } else if (arg == "--autoplay") {
            const char* v = value();
            unsigned customers = 0;
            if (!v) return false;
            if (!parseSeed(v, customers) || customers > kMostCustomers) {
                error = "--autoplay wants a number of customers from 0 to " + std::to_string(kMostCustomers) +
                        ", got '" + std::string(v) + "'";
                return false;
            }
            // The limit of 1000000 checked above fits in an int, so the cast loses nothing.
            cl.autoplay = static_cast<int>(customers);
        } else if (arg == "--height") {
            const char* v = value();
            double h = 0.0;
            if (!v) return false;
            // A NaN would slip through both comparisons, since each is false for it. The range
            // check therefore relies on `parseDecimal` accepting finite numbers only.
            if (!sim::parseDecimal(v, h) || h < kMinHeight || h > kMaxHeight) {
                error = "--height wants a visible height in design units (1 to 100000), got '" +
                        std::string(v) + "'";
                return false;
            }
            cl.sim.visibleHeight = static_cast<float>(h);
        } else if (arg == "--assets") {
            const char* v = value();
            if (!v) return false;
            std::error_code ec;
            if (!std::filesystem::is_directory(v, ec)) {
                error = "--assets: '" + std::string(v) + "' is not a folder";
                return false;
            }
            cl.sim.assetRoot = v;
        } else if (arg == "--settings") {
            const char* v = value();
            if (!v) return false;
            if (*v == '\0') {
                error = "--settings wants a file name";
                return false;
            }
            cl.sim.settingsFile = v;
            cl.settingsGiven = true;
        } else if (arg == "--dt") {
            const char* v = value();
            double dt = 0.0;
            if (!v) return false;
            if (!sim::parseDecimal(v, dt) || dt < kMinFrameSeconds || dt > kMaxFrameSeconds) {
                error = "--dt wants a frame step in seconds from 0.001 to 0.1, got '" + std::string(v) + "'";
                return false;
            }
            cl.sim.frameSeconds = dt;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this branch and falls through to become the script name,
            // which stands for standard input.
            error = "unknown option '" + arg + "'";
            return false;
        } else if (cl.autoplay) {
            // Catches a script named after --autoplay. The opposite order can only be seen once
            // the loop has ended, and is checked there.
            error = "--autoplay plays without a script ('" + arg + "' given)";
            return false;
        } else if (scriptGiven) {
            error = "more than one script given ('" + cl.script + "' and '" + arg + "')";
            return false;
        } else {
            cl.script = arg;
            scriptGiven = true;
        }
    }
    // Checked after the loop so that --recipes may come before or after --autoplay.
    if (!cl.recipes.empty() && !cl.autoplay) {
        error = "--recipes chooses what --autoplay cooks";
        return false;
    }
    if (cl.autoplay && scriptGiven) {
        error = "--autoplay plays without a script ('" + cl.script + "' given)";
        return false;
    }
    return true;
}

// Resident and peak resident memory in kB (0 where /proc cannot tell).
long memoryKb(const char* field) {
    // If the file cannot be opened, the first getline fails and the result is 0.
    std::ifstream status("/proc/self/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);) {
        // `field` includes its colon, as in "VmRSS:". atol then skips the padding and stops at the
        // unit, so "VmRSS:   5120 kB" gives 5120.
        if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length);
    }
    return 0;
}

// The game plays by itself: one line per customer served, engine reports as they come, a last
// line with the totals. Exit 1 when a screen is stuck.
int playByItself(CommandLine& cl) {
    // A stream without a buffer is in a failed state from the start and drops all that is written
    // to it. Declared before the simulation, it is also destroyed after it.
    std::ostream silent(nullptr);  // the event trace is not wanted here
    const auto now = [] { return sim::formatTime(eng::Director::getInstance()->getTotalTime()); };
    int errors = 0;
    sim::HeadlessSimulation game(cl.sim, silent);
    // Added before `launch`, so problems reported while the game starts are printed and counted
    // too.
    const int errorSink = eng::addReportSink([&](const std::string& message) {
        ++errors;
        std::cout << now() << " error " << message << '\n';
    });
    const int warningSink = eng::addWarningSink(
        [&](const std::string& message) { std::cout << now() << " warning " << message << '\n'; });
    game.launch();

    autoplay::Autoplayer::Options options;
    // A given seed drives both the game and the player. Without one, the player draws its own from
    // the random device.
    options.seed = cl.sim.seed.value_or(std::random_device{}());
    options.recipes = cl.recipes;
    autoplay::Autoplayer player(game, options);
    player.onServed = [&](const autoplay::Served& s) {
        std::cout << now() << " served " << s.number << " recipe " << s.recipe << ' ' << s.recipeName
                  << " order-to-meal " << sim::formatTime(s.orderToMeal) << " gestures " << s.gestures
                  << " memory-kb " << memoryKb("VmRSS:") << " heap-kb " << autoplay::heapInUse() / 1024
                  << '\n';
    };
    if (cl.showGestures) {
        player.onGesture = [&](const autoplay::Gesture& g) {
            // Only the two ends of the path are printed, so a curved gesture looks like a straight
            // one. `steps` must not be empty, or front and back are undefined.
            const eng::Vec2 from = g.steps.front().point, to = g.steps.back().point;
            std::cout << now() << " gesture " << g.what << " from " << eng::probe::formatNumber(from.x) << ' '
                      << eng::probe::formatNumber(from.y) << " to " << eng::probe::formatNumber(to.x) << ' '
                      << eng::probe::formatNumber(to.y) << " in " << sim::formatTime(g.seconds()) << '\n';
        };
    }
    // Dereferencing is valid because `main` comes here only when the option is set.
    const autoplay::Autoplayer::Outcome outcome = player.play(*cl.autoplay);
    if (outcome == autoplay::Autoplayer::Outcome::Stuck) {
        // Uses the time the player recorded for the stop, where the other lines read the clock as
        // they print.
        std::cout << sim::formatTime(player.stuckAt()) << " stuck " << player.stuckScreen() << " ("
                  << player.stuckReason() << ")\n";
    }
    std::cout << now() << " autoplay served " << player.servedCount() << " gestures "
              << player.gesturesPlayed() << " errors " << errors << " peak-memory-kb " << memoryKb("VmHWM:")
              << '\n';
    // The sinks refer to `errors` and `now`, locals of this function, so they must go before it
    // returns. Reports made while the game is torn down are no longer printed.
    eng::removeReportSink(warningSink);
    eng::removeReportSink(errorSink);
    // Buffered text can hide a full disk or a closed pipe. Flushing first makes the failure show
    // in the stream state tested next.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "quillowen-sim: cannot write to standard output\n";
        return kExitTraceFailed;
    }
    // Tested after the output, so a run that got stuck and also could not write returns 3, not 1.
    if (outcome == autoplay::Autoplayer::Outcome::Stuck) {
        std::cerr << "quillowen-sim: stuck on " << player.stuckScreen() << " at "
                  << sim::formatTime(player.stuckAt()) << " s of game time: " << player.stuckReason() << '\n';
        return kExitExpectFailed;
    }
    return kExitOk;
}

// A settings file in a fresh private folder, so that every run starts as a fresh install; the
// folder goes when the run ends.
class TemporarySettings {
public:
    // Must succeed before `file` is used, because until then the folder is empty and the path
    // would be relative to the working directory.
    bool create(std::string& error) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "quillowen-sim-XXXXXX").string();
        // mkdtemp overwrites the six X's in place with a unique suffix, so it needs a writable,
        // zero-terminated copy of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            error =
                "cannot create a temporary settings folder in " + base.string() + ": " + std::strerror(errno);
            return false;
        }
        folder_ = buffer.data();
        return true;
    }
    ~TemporarySettings() {
        // Empty when `create` was not called or failed. Then there is nothing to remove.
        if (folder_.empty()) return;
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor. A folder that cannot be removed is left behind silently.
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path file() const { return folder_ / "settings.txt"; }

private:
    std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
    // Has to run before any input or output. From here on C++ streams keep their own buffers and
    // must not be mixed with stdio calls on the same stream.
    std::ios::sync_with_stdio(false);
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(argc, argv, cl, error)) {
        std::cerr << "quillowen-sim: " << error << '\n' << kUsage;
        return kExitUsage;
    }
    if (cl.help) {
        std::cout << kUsage;
        return kExitOk;
    }

    if (cl.autoplay) {
        // Lives in this block, so the folder is removed only after `playByItself` has returned and
        // its simulation is gone.
        TemporarySettings temporary;
        if (!cl.settingsGiven) {
            if (!temporary.create(error)) {
                std::cerr << "quillowen-sim: " << error << '\n';
                return kExitUsage;
            }
            cl.sim.settingsFile = temporary.file();
        }
        return playByItself(cl);
    }

    // The script is read before any simulation or temporary folder exists, so a bad line leaves no
    // partial trace.
    std::vector<sim::Command> commands;
    if (cl.script == "-") {
        sim::ParseError parseError;
        if (!sim::parseScript(std::cin, commands, parseError)) {
            // The message already carries the line number, so only the source is put in front.
            // `loadScript` adds the file name itself.
            std::cerr << "quillowen-sim: <stdin>: " << parseError.message << '\n';
            return kExitUsage;
        }
    } else if (!sim::loadScript(cl.script, commands, error)) {
        std::cerr << "quillowen-sim: " << error << '\n';
        return kExitUsage;
    }

    // Declared outside the block that holds the simulation, so the settings file outlasts the game
    // using it.
    TemporarySettings temporary;
    if (!cl.settingsGiven) {
        if (!temporary.create(error)) {
            std::cerr << "quillowen-sim: " << error << '\n';
            return kExitUsage;
        }
        cl.sim.settingsFile = temporary.file();
    }

    // Kept outside the block so that the simulation can be destroyed before the exit status is
    // chosen.
    sim::ScriptRunner::Outcome outcome;
    {
        sim::HeadlessSimulation game(cl.sim, std::cout);
        game.launch();
        sim::ScriptRunner runner(game, std::cout, std::cerr);
        outcome = runner.run(commands);
        std::cout.flush();
    }
    // Flushes again because destroying the simulation may write more, and a failure there must
    // count as well.
    std::cout.flush();
    // A trace that could not be written outranks a failed expect-scene, so status 1 implies that
    // standard output reported no error.
    if (!std::cout || outcome == sim::ScriptRunner::Outcome::TraceFailed) {
        std::cerr << "quillowen-sim: cannot write the trace to standard output\n";
        return kExitTraceFailed;
    }
    // Finishing the script and the game ending itself both count as success.
    return outcome == sim::ScriptRunner::Outcome::ExpectFailed ? kExitExpectFailed : kExitOk;
}
