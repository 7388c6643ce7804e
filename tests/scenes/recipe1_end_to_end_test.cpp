// Recipe 1 from start-up to the served customer's meal, through the simulator binary and the
// example script a tester would run, on a 640-high screen and on a 720-high one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifdef QUILLOWEN_SIM_PATH
constexpr const char* kScript = "recipe1_end_to_end.sim";
// Goes to the simulator as --seed. It is set here and not read from the script, so the two have to
// be changed together.
constexpr unsigned kSeed = 40;

// The status stays -1 until the simulator is known to have exited normally, so a run that never
// started cannot pass for a success.
struct SimRun {
    int status = -1;
    std::string output;
    double wallSeconds = 0;
};

// The script with every y of a touch moved up by `dy` (a taller screen centres the design area).
std::string shiftTouches(const std::string& script, int dy) {
    std::istringstream in(script);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        // Positions of y values among the numbers after the command.
        std::vector<int> ys;
        // The y follows the x, so it is argument 1: with dy = 40, "down 300 150" becomes "down 300
        // 190".
        if (command == "tap" || command == "down" || command == "move" || command == "up") ys = {1};
        // Start and end point each have a y, so both are moved and the drag keeps its direction
        // and length.
        if (command == "drag") ys = {1, 3};
        if (ys.empty()) {
            // Lines without touches are copied exactly; only touch lines are rebuilt with single
            // spaces.
            out << line << '\n';
            continue;
        }
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        out << command;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const bool isY = std::find(ys.begin(), ys.end(), static_cast<int>(i)) != ys.end();
            // Only the y values go through stoi, so the x and whatever follows the point keep
            // their text.
            out << ' ' << (isY ? std::to_string(std::stoi(args[i]) + dy) : args[i]);
        }
        out << '\n';
    }
    return out.str();
}

SimRun runSimulator(const std::string& simulator, int height, const std::filesystem::path& script) {
    SimRun run;
    // The error stream is joined to the output, so messages printed there also appear in
    // run.output and in the failure text.
    const std::string command = simulator + " --seed " + std::to_string(kSeed) + " --height " +
                                std::to_string(height) + " " + script.string() + " 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    // Leaves the status at -1, which the test's check for 0 reports as a failure.
    if (!pipe) return run;
    char buffer[4096];
    // Reads until the pipe ends. The byte count is passed along because the buffer is not
    // zero-terminated.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    // Waits for the process to finish, so the wall time taken next covers the whole run.
    const int raw = pclose(pipe);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // pclose returns a packed wait status, not the exit code. An exit with code 3 is unpacked to
    // 3; an end by a signal becomes -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The scenes the run went through, in order.
std::vector<std::string> scenes(const std::string& output) {
    std::vector<std::string> out;
    for (const auto& line : lines(output)) {
        std::istringstream words(line);
        std::string time, kind, name;
        // Words a line lacks stay empty, so short lines are not taken for scene events.
        words >> time >> kind >> name;
        if (kind == "scene") out.push_back(name);
    }
    return out;
}

// The value of `name` in the last `state` print.
std::string lastState(const std::string& output, const std::string& name) {
    std::string value;
    for (const auto& line : lines(output)) {
        const std::string key = "  " + name + "=";
        // Only a match at the start of the line counts, and a later print replaces an earlier one.
        if (line.rfind(key, 0) == 0) value = line.substr(key.size());
    }
    return value;
}

double lastTime(const std::string& output) {
    double t = 0;
    for (const auto& line : lines(output)) {
        try {
            // State lines are indented and skipped. Of an event line stod takes only the leading
            // time; a line starting with text throws and leaves t as it was.
            if (!line.empty() && line[0] != ' ') t = std::stod(line);
        } catch (const std::exception&) {
            // not an event line
        }
    }
    return t;
}

#endif

// The parameter is the visible height of the screen.
class Recipe1EndToEndTest : public ::testing::TestWithParam<int> {};

TEST_P(Recipe1EndToEndTest, ACustomerOrdersRecipe1EatsItAndLeavesTheSeatFree) {
#ifndef QUILLOWEN_SIM_PATH
    GTEST_SKIP() << "the simulator is not part of this build";
#else
    const int height = GetParam();
    std::ifstream file(std::filesystem::path(QUILLOWEN_EXAMPLES_DIR) / kScript);
    ASSERT_TRUE(file) << "missing example script " << kScript;
    std::stringstream text;
    text << file.rdbuf();
    // Height and process id keep runs at the same time from sharing a file.
    const auto script =
        std::filesystem::temp_directory_path() /
        ("quillowen_recipe1_" + std::to_string(height) + "_" + std::to_string(::getpid()) + ".sim");
    // The stream is a temporary and closes here, so the simulator finds the complete script. At
    // 720 the touches move up by (720 - 640) / 2 = 40; at 640 they stay.
    std::ofstream(script) << shiftTouches(text.str(), (height - 640) / 2);

    const SimRun run = runSimulator(QUILLOWEN_SIM_PATH, height, script);
    // Comes before the checks, since a failed ASSERT returns at once and would leave the file
    // behind.
    std::filesystem::remove(script);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(" error "), std::string::npos) << run.output;

    // The order in which the scenes must appear; the second dining room entry is the return with
    // the meal.
    const std::vector<std::string> chain{"SceneRestaurant",
                                         "SceneMenu1BaconEggMuffinStep1",
                                         "SceneMenu1BaconEggMuffinStep2",
                                         "SceneMenu1BaconEggMuffinStep4",
                                         "SceneMenu1BaconEggMuffinStep5",
                                         "SceneRestaurant"};
    const auto seen = scenes(run.output);
    auto at = seen.begin();
    for (const auto& name : chain) {
        // Searches only what follows the previous match. Together with the step past each match,
        // this makes the last SceneRestaurant a second visit and not the first one counted again.
        at = std::find(at, seen.end(), name);
        ASSERT_NE(at, seen.end()) << "never reached " << name << "\n" << run.output;
        ++at;
    }
    // Back in the dining room the served customer eats and says they liked it.
    const auto back = run.output.rfind(" scene SceneRestaurant");
    ASSERT_NE(back, std::string::npos);
    // Searched from the last return on, so anything said before the meal does not count.
    EXPECT_NE(run.output.find("_suka", back), std::string::npos) << run.output.substr(back);
    EXPECT_EQ(lastState(run.output, "callerScene"), "1");
    EXPECT_EQ(lastState(run.output, "idxSelectedPelanggan"), "-1");
    // All four seats are free at the last state print.
    EXPECT_EQ(lastState(run.output, "kursiPelanggan"), "0,0,0,0");

    const double gameSeconds = lastTime(run.output);
    std::printf("recipe 1 end to end at height %d: %.1f s of game time in %.2f s wall time (%.0fx)\n", height,
                gameSeconds, run.wallSeconds, gameSeconds / std::max(run.wallSeconds, 1e-6));
    RecordProperty("wall_seconds", std::to_string(run.wallSeconds));
    RecordProperty("game_seconds", std::to_string(gameSeconds));
#endif
}

INSTANTIATE_TEST_SUITE_P(ScreenHeights, Recipe1EndToEndTest, ::testing::Values(640, 720));

}  // namespace
