// The simulator's command line as QA and later checks use it: the built binary run on small
// scripts, its exit status, its messages and its trace lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run of the simulator left behind: its exit status, or -1 if it did not exit normally,
// and the text of its two output streams. The methods read the trace, in which an event line is a
// time, a space and the event's text.
struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
    // Splits the trace anew on each call, so the result is the caller's own copy.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // The lines of one kind ("scene", "host", ...), time stamps left out.
    std::vector<std::string> events(const std::string& kind) const {
        std::vector<std::string> result;
        for (const std::string& line : lines()) {
            std::istringstream words(line);
            std::string time, k;
            words >> time >> k;
            // Cuts the time and the space after it: "4.700 scene SceneLoading" becomes "scene
            // SceneLoading". Indented lines of a dump or state have no time, and their second word
            // is not an event kind, so they drop out.
            if (k == kind) result.push_back(line.substr(time.size() + 1));
        }
        return result;
    }
    // Gives the time of the first line whose text after the time equals `eventText` exactly. The
    // -1 for an absent event lies outside the times expected by the tests, so a missing event
    // fails their comparison. Only a matching line is converted to a number, which keeps std::stod
    // away from indented lines.
    double timeOf(const std::string& eventText) const {
        for (const std::string& line : lines()) {
            const auto space = line.find(' ');
            if (space != std::string::npos && line.substr(space + 1) == eventText)
                return std::stod(line.substr(0, space));
        }
        return -1.0;
    }
};

// Gives an empty string if the file cannot be opened, so a missing output shows up as a failed
// comparison in the test.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a temporary folder of its own and runs the built simulator there through the
// shell, with input and both outputs as files in that folder.
class SimCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sim-cli-XXXXXX").string();
        // mkdtemp writes the chosen letters over the X's in the string itself, so `pattern` holds
        // the real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the simulator with `args` (shell words) on `script` given through standard input.
    SimRun run(const std::string& args, const std::string& script) {
        const fs::path in = dir_ / "script.sim", out = dir_ / "out.txt", err = dir_ / "err.txt";
        // The temporary stream is closed at the end of this statement, so the script is completely
        // written before the simulator reads it.
        std::ofstream(in) << script;
        // The paths are quoted to survive spaces, but `args` goes in as it is so that the shell
        // splits it into words. A caller that passes a path in `args` must quote it.
        const std::string command = std::string("'") + QUILLOWEN_SIM_PATH + "' " + args + " < '" +
                                    in.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
        const int raw = std::system(command.c_str());
        SimRun r;
        // std::system returns a wait status, not the exit code, so it has to be unpacked first.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    fs::path dir_;
};

// One row of the table below. `name` becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct StatusCase {
    const char* name;
    const char* args;
    const char* script;
    int status;
    const char* message;  // expected in the error output
};

// GoogleTest finds this by its name and parameter type and uses it in messages; without it a case
// would be printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the folder and `run` of SimCli with the table's parameter.
class SimCliStatus : public SimCli, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SimCliStatus, ExitStatusAndMessage) {
    const StatusCase& c = GetParam();
    const SimRun r = run(c.args, c.script);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "error output: " << r.err;
    // Status 2 stands for a command line or script refused before the start, 1 for an expect-scene
    // that failed during the run. Only the first must leave the trace empty.
    if (c.status == 2) {
        EXPECT_EQ(r.out, "") << "a bad command line or script must stop before the game runs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimCliStatus,
    ::testing::Values(
        StatusCase{"UnknownOption", "--bogus", "", 2, "--bogus"},
        StatusCase{"OptionWithoutValue", "--seed", "", 2, "--seed"},
        StatusCase{"SeedNotANumber", "--seed x7", "", 2, "--seed"},
        StatusCase{"NegativeSeed", "--seed -1", "", 2, "--seed"},
        StatusCase{"SeedTooLarge", "--seed 4294967296", "", 2, "--seed"},
        StatusCase{"ZeroHeight", "--height 0", "", 2, "--height"},
        StatusCase{"ZeroFrameStep", "--dt 0", "", 2, "--dt"},
        StatusCase{"TinyFrameStep", "--dt 1e-17", "", 2,
                   "--dt wants a frame step in seconds from 0.001 to 0.1"},
        StatusCase{"NegativeFrameStep", "--dt -1", "", 2, "--dt"},
        StatusCase{"WholeSecondFrameStep", "--dt 1", "", 2, "--dt"},
        StatusCase{"HexadecimalFrameStep", "--dt 0x0.04", "", 2, "--dt"},
        StatusCase{"HexadecimalWait", "", "wait 1\nwait 0x10\n", 2, "line 2: bad duration '0x10'"},
        StatusCase{"HexadecimalCoordinate", "", "tap 0x10 5\n", 2, "line 1"},
        StatusCase{"InfiniteWait", "", "wait inf\n", 2, "line 1"},
        StatusCase{"RecipeOutOfRange", "--autoplay 1 --recipes 1,9", "", 2, "--recipes"},
        StatusCase{"RecipeListWithAGap", "--autoplay 1 --recipes 1,,2", "", 2, "--recipes"},
        StatusCase{"RecipesWithoutAutoplay", "--recipes 1", "", 2, "--recipes"},
        StatusCase{"AutoplayServesAChosenRecipe", "--autoplay 1 --seed 7 --recipes 3", "", 0, ""},
        StatusCase{"MissingAssetFolder", "--assets /no/such/folder", "", 2, "--assets"},
        StatusCase{"MissingScriptFile", "/no/such/script.sim", "", 2, "/no/such/script.sim"},
        StatusCase{"TwoScripts", "a.sim b.sim", "", 2, "more than one script"},
        StatusCase{"UnknownCommand", "", "wait 1\ntapp 3 4\n", 2, "line 2: unknown command 'tapp'"},
        StatusCase{"MissingCoordinate", "", "# a comment\n\nwait 0.5\ntap 3\n", 2, "line 4"},
        StatusCase{"ExtraArgument", "", "back now\n", 2, "line 1"},
        StatusCase{"BadDragDuration", "", "drag 1 2 3 4 slow\n", 2, "line 1"},
        StatusCase{"NegativeWait", "", "wait -1\n", 2, "line 1"},
        StatusCase{"NotANumber", "", "tap 10 nan\n", 2, "line 1"},
        StatusCase{"BadTouchId", "", "down 1 2 -3\n", 2, "line 1"},
        StatusCase{"ExpectSceneFails", "", "wait 0.1\nexpect-scene SceneMenu\n", 1,
                   "line 2: expect-scene SceneMenu failed: the running scene is SceneSplash"},
        StatusCase{"ExpectSceneHolds", "--seed 1", "wait 0.1\nexpect-scene SceneSplash\n", 0, ""},
        StatusCase{"EveryCommand", "--seed 2 --height 700 --dt 0.02",
                   "wait 0.2\ntap 10 10\ndown 5 5 1\nmove 6 6 1\nup 6 6 1\ndrag 1 1 9 9 0.1 # swipe\nback\n"
                   "background\nforeground\ndump\nstate\nexpect-scene SceneSplash\n",
                   0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers exit status 3, kept apart from a refused script (2) and a failed expectation (1).
TEST_F(SimCli, ATraceThatCannotBeWrittenIsAFailure) {
    const fs::path in = dir_ / "script.sim", err = dir_ / "err.txt";
    std::ofstream(in) << "wait 2\n";
    // Writing to /dev/full fails as on a full disk, and ">&-" starts the simulator with its
    // standard output closed. `run` always sends the output to a file, so the command is built
    // here by hand.
    for (const std::string output : {"> /dev/full", ">&-"}) {
        const std::string command = std::string("'") + QUILLOWEN_SIM_PATH + "' --seed 1 < '" + in.string() +
                                    "' " + output + " 2> '" + err.string() + "'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 3) << output;
        EXPECT_NE(readFile(err).find("cannot write the trace"), std::string::npos) << output;
    }
}

TEST_F(SimCli, BootTrace_SplashThenLoadingThenMenu) {
    const SimRun r = run("--seed 1", "wait 7\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The splash is built (and logs itself) and starts running at once, at t = 0.
    EXPECT_EQ(r.timeOf("scene SceneSplash"), 0.0) << r.out;
    EXPECT_EQ(r.timeOf("host logEvent SceneSplash"), 0.0) << r.out;
    const std::vector<std::string> scenes = {"scene SceneSplash", "scene SceneLoading", "scene SceneMenu"};
    // Comparing the whole list also rules out a scene entered twice or an extra one in between.
    EXPECT_EQ(r.events("scene"), scenes);
    EXPECT_NEAR(r.timeOf("scene SceneLoading"), 4.7, 0.02);
    // The menu is due 0.65 seconds after the loading scene, at 5.35. The tolerance is twice the
    // one above because two scene changes, each falling on a frame, add up.
    EXPECT_NEAR(r.timeOf("scene SceneMenu"), 4.7 + 0.65, 0.04);
    EXPECT_TRUE(r.events("error").empty()) << r.out;
}

// Sounds, settings and host calls as lines of their own, in the order they happen.
TEST_F(SimCli, TitleMenuTrace_SoundsSettingsAndHostCalls) {
    // Waiting 9 seconds leaves the menu, reached at about 5.35, time to settle. The first two taps
    // hit the same place, so the music setting goes off and then on again.
    const SimRun r =
        run("--seed 1", "wait 9\ntap 124 589\ntap 124 589\ntap 1059 77\nbackground\nforeground\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> tail;
    for (const std::string& line : r.lines()) {
        const auto space = line.find(' ');
        // Keeps what happened from the first tap on. Each line must begin with its time for
        // std::stod, so this script must not use dump or state, whose further lines are indented.
        if (std::stod(line.substr(0, space)) >= 9.0) tail.push_back(line.substr(space + 1));
    }
    // The order within a tap counts too: the touch sound comes first, then the setting is stored,
    // and then the music follows it. Effects are paused and resumed before the music.
    const std::vector<std::string> expected = {"sfx play sfx/touch.ogg id=4",
                                               "setting MUSIC=false",
                                               "music stop",
                                               "sfx play sfx/touch.ogg id=5",
                                               "setting MUSIC=true",
                                               "music play sfx/theme.ogg loop",
                                               "sfx play sfx/touch.ogg id=6",
                                               "host showMore",
                                               "sfx pause-all",
                                               "music pause",
                                               "sfx resume-all",
                                               "music resume"};
    EXPECT_EQ(tail, expected) << r.out;
}

// The exit button ends the game: the run stops there with status 0, the rest of the script unrun.
TEST_F(SimCli, GameEndingItselfStopsTheRunWithStatusZero) {
    // The last command names a scene that does not exist, so reaching it would end the run with
    // status 1. Status 0 therefore shows that the script was left at the tap.
    const SimRun r = run("--seed 1", "wait 9\nback\nwait 1\ntap 114 585\nexpect-scene NotReached\n");
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(SimCli, SameSeedSameTrace) {
    // Ends with state and dump so that the comparison covers the shared members and the node tree
    // as well as the events on the way.
    const std::string script = "wait 6\ntap 568 320\ntap 300 200\nback\nwait 1\nback\nwait 2\nstate\ndump\n";
    const SimRun a = run("--seed 11", script);
    const SimRun b = run("--seed 11", script);
    ASSERT_EQ(a.status, 0) << a.err;
    // The text is compared whole, so a time or a random choice that differs between the runs fails
    // the test.
    EXPECT_EQ(a.out, b.out);
}

TEST_F(SimCli, DumpListsTheLayerFirstAtTheVisibleSize) {
    // The width stays 1136 while the height follows the option, with one case above 640 and one
    // below.
    for (const auto& [height, size] :
         {std::pair{"640", "size=(1136,640)"}, std::pair{"852", "size=(1136,852)"},
          std::pair{"600", "size=(1136,600)"}}) {
        const SimRun r = run(std::string("--seed 1 --height ") + height, "wait 0.5\ndump\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = r.lines();
        // The dump's heading carries the time of the wait before it, so changing that wait means
        // changing this text.
        auto at = std::find(lines.begin(), lines.end(), "0.500 dump SceneSplash");
        ASSERT_NE(at, lines.end()) << r.out;
        // Guards the next line, which reads the entry after the heading.
        ASSERT_NE(at + 1, lines.end());
        const std::string layer = *(at + 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It stops at "act=", leaving the number that follows unchecked.
        EXPECT_EQ(layer.rfind("  Layer pos=(0,0) z=0 tag=1 vis=1 op=255 scale=(1,1) rot=0 act=", 0), 0u)
            << layer;
        EXPECT_NE(layer.find(size), std::string::npos) << layer;
        // Runs to the end of the output, which works only because dump is the script's last
        // command. Four spaces or more on each line mean that the layer is the only node at the
        // top level.
        for (auto it = at + 2; it != lines.end(); ++it) {
            EXPECT_EQ(it->rfind("    ", 0), 0u) << "below the layer, nodes are indented deeper: " << *it;
        }
    }
}

TEST_F(SimCli, StatePrintsTheSharedMembers) {
    // With no wait before it, state prints at time 0 the values that the members have at the
    // start.
    const SimRun r = run("--seed 1", "state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expected =
        "0.000 state\n"
        "  idxSelectedPelanggan=-1\n"
        "  idxSelectedPesanan=-1\n"
        "  idxPelangganBerdiri=-1\n"
        "  idxPesananPelanggan=-1,-1,-1,-1\n"
        "  idxPelangganDuduk=-1,-1,-1,-1\n"
        "  kursiPelanggan=0,0,0,0\n"
        "  sudahMasukSceneRequest=0\n"
        "  RequestMenu=7\n"
        "  callerScene=4\n";
    // Searched for as one block, since the trace also holds the start-up events; the order and the
    // indentation of the members must match.
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

TEST_F(SimCli, SettingsFileDecidesTheMusic) {
    // The file does not exist yet, so the first run finds no stored setting, as after a fresh
    // install.
    const fs::path settings = dir_ / "settings.txt";
    const std::string option = "--seed 1 --settings '" + settings.string() + "'";
    // Ten seconds reach well past the arrival at the menu, so the theme has had time to start.
    const SimRun fresh = run(option, "wait 10\n");
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_FALSE(fresh.events("music").empty()) << "a fresh install has music on:\n" << fresh.out;

    // Replaces whatever the first run may have left, so the second run depends only on these two
    // lines. Writing them by hand also pins the format of the file.
    std::ofstream(settings) << "# settings v1\nMUSIC=false\n";
    const SimRun off = run(option, "wait 10\n");
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_TRUE(off.events("music").empty()) << "music switched off stays off:\n" << off.out;
    EXPECT_TRUE(off.events("error").empty()) << off.out;

    // Without --settings every run is a fresh install, whatever earlier runs wrote.
    EXPECT_FALSE(run("--seed 1", "wait 10\n").events("music").empty());
}

TEST_F(SimCli, ScriptFromAFileAndFromStandardInputAgree) {
    const fs::path file = dir_ / "named.sim";
    std::ofstream(file) << "wait 1\ndump\n";
    // Standard input gets an empty script here, so the commands can only have come from the named
    // file.
    const SimRun named = run("--seed 4 '" + file.string() + "'", "");
    // A single dash in place of the file name selects standard input.
    const SimRun piped = run("--seed 4 -", "wait 1\ndump\n");
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, piped.out);
}

// Every example script runs to its end (or to the game's own exit) without an engine error.
TEST_F(SimCli, ExamplesRunClean) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(QUILLOWEN_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".sim") continue;
        ++count;
        // A script that depends on its seed names it in its "# Run:" line.
        std::string seed = "1";
        std::ifstream text(entry.path());
        for (std::string line; std::getline(text, line);) {
            const auto at = line.find("--seed ");
            // Looks only at comment lines, and the first one that names a seed decides; a script
            // without one runs with seed 1.
            if (line.rfind("#", 0) == 0 && at != std::string::npos) {
                // "--seed " is 7 characters long, so the number starts at `at + 7` and ends before
                // the next space: "--seed 40 x.sim" gives "40". If no space follows, the length
                // becomes very large and substr stops at the end of the line.
                seed = line.substr(at + 7, line.find(' ', at + 7) - (at + 7));
                break;
            }
        }
        const SimRun r = run("--seed " + seed + " '" + entry.path().string() + "'", "");
        // Status 0 also means that the expect-scene commands which the script reached have held.
        EXPECT_EQ(r.status, 0) << entry.path() << "\n" << r.err;
        EXPECT_TRUE(r.events("error").empty()) << entry.path() << "\n" << r.out;
    }
    // Without this, a folder holding no scripts would let the test pass with nothing run.
    EXPECT_GE(count, 3);
}

}  // namespace
