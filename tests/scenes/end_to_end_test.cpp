// Each recipe from start-up to the served customer's meal, through the simulator binary and the
// example script a tester would run (tools/sim/examples/recipeN_end_to_end.sim, its seed in its
// "# Run:" line), on a 640-high screen and on a 720-high one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/SimRun.h"

namespace {

#ifdef QUILLOWEN_SIM_PATH
// The scenes each recipe passes through after the dining room, and what it leaves in `callerScene`
// (recipe 5 never uses the oven, so the start value 4 stays).
struct Recipe {
    // Counts from 1 and must match the entry's place in the table: the test fetches recipe n with
    // at(n - 1), so entries have to stay in number order without gaps.
    int number;
    // Only the order matters. The test looks for these names one after another and lets other
    // scenes come between them.
    std::vector<std::string> chain;
    int callerScene;
};

// Built on the first call and then shared, so the references handed out stay valid for the whole
// test run.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {1,
         {"SceneMenu1BaconEggMuffinStep1", "SceneMenu1BaconEggMuffinStep2", "SceneMenu1BaconEggMuffinStep4",
          "SceneMenu1BaconEggMuffinStep5"},
         1},
        {2,
         {"SceneMenu2CheesyPuffCupStep1", "SceneMenu2CheesyPuffCupStep2", "SceneMenu1BaconEggMuffinStep4",
          "SceneMenu1BaconEggMuffinStep5"},
         2},
        {3,
         {"SceneMenu3BBQChickenCupStep1", "SceneMenu3BBQChickenCupStep3", "SceneMenu1BaconEggMuffinStep4",
          "SceneMenu1BaconEggMuffinStep5"},
         3},
        {4,
         {"SceneMenu4BechamelEggMuffinStep1", "SceneMenu4BechamelEggMuffinStep2",
          "SceneMenu4BechamelEggMuffinStep3", "SceneMenu4BechamelEggMuffinStep4",
          "SceneMenu1BaconEggMuffinStep4", "SceneMenu1BaconEggMuffinStep5"},
         4},
        {5,
         {"SceneMenu5FavoritEggCakeStep1", "SceneMenu5FavoritEggCakeStep2", "SceneMenu5FavoritEggCakeStep3"},
         4},
        {6,
         {"SceneMenu6BakedCheesePotatoStep1", "SceneMenu6BakedCheesePotatoStep2",
          "SceneMenu6BakedCheesePotatoStep3", "SceneMenu6BakedCheesePotatoStep4",
          "SceneMenu1BaconEggMuffinStep4", "SceneMenu6BakedCheesePotatoStep6"},
         6},
        {7,
         {"SceneMenu7PastaCupStep1", "SceneMenu7PastaCupStep2", "SceneMenu7PastaCupStep3",
          "SceneMenu1BaconEggMuffinStep4", "SceneMenu1BaconEggMuffinStep5"},
         7},
        {8,
         {"SceneMenu8CrispyMushroomInsideStep1", "SceneMenu8CrispyMushroomInsideStep2",
          "SceneMenu8CrispyMushroomInsideStep3", "SceneMenu1BaconEggMuffinStep4",
          "SceneMenu1BaconEggMuffinStep5"},
         8},
    };
    return all;
}

// Recipe 3 gives recipe3_end_to_end.sim in the examples directory, which the build passes in as a
// macro.
std::filesystem::path scriptOf(int recipe) {
    return std::filesystem::path(QUILLOWEN_EXAMPLES_DIR) /
           ("recipe" + std::to_string(recipe) + "_end_to_end.sim");
}

// The recipes that have an end-to-end script.
std::vector<int> scriptedRecipes() {
    std::vector<int> out;
    for (const Recipe& r : recipes()) {
        // A recipe whose script is absent adds no test rows, so adding the script file is enough
        // to have the recipe tested.
        if (std::filesystem::exists(scriptOf(r.number))) out.push_back(r.number);
    }
    return out;
}

// The script with every y of a touch moved up by `dy` (a taller screen centres the design area).
std::string shiftTouches(const std::string& script, int dy) {
    std::istringstream in(script);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command;
        // A blank line leaves the command empty, so it falls through to the plain copy below.
        words >> command;
        // Positions of y values among the numbers after the command.
        std::vector<int> ys;
        // These commands take x then y, so the y is argument 1. With dy = 40, "tap 100 200"
        // becomes "tap 100 240".
        if (command == "tap" || command == "down" || command == "move" || command == "up") ys = {1};
        // A drag takes two points, x1 y1 x2 y2, so both argument 1 and argument 3 move; shifting
        // only one would change the gesture's slope.
        if (command == "drag") ys = {1, 3};
        if (ys.empty()) {
            // Everything that is not a touch is copied whole, with its spacing, including the
            // script's comment lines.
            out << line << '\n';
            continue;
        }
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        out << command;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const bool isY = std::find(ys.begin(), ys.end(), static_cast<int>(i)) != ys.end();
            // The y is read as a whole number, so a fraction would be cut off, and a word that is
            // no number makes stoi throw. Arguments after the y pass through unchanged.
            out << ' ' << (isY ? std::to_string(std::stoi(args[i]) + dy) : args[i]);
        }
        out << '\n';
    }
    return out.str();
}

// A newline at the very end adds no empty last entry, and a last line without one is still kept.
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
        // An event line starts with time, kind and name. The time is read only to step over it; on
        // a shorter line the missing words stay empty and the kind test fails.
        words >> time >> kind >> name;
        if (kind == "scene") out.push_back(name);
    }
    return out;
}

// The value of `name` in the last `state` print.
std::string lastState(const std::string& output, const std::string& name) {
    std::string value;
    for (const auto& line : lines(output)) {
        // The two leading spaces and the "=" make this match a whole name, not one that merely
        // ends or begins the same way.
        const std::string key = "  " + name + "=";
        // Each later match overwrites the earlier one, which leaves the last print. A name that
        // was never printed gives an empty string, so a comparison with a real value fails.
        if (line.rfind(key, 0) == 0) value = line.substr(key.size());
    }
    return value;
}

// Game time of the last line that begins with a number, or 0 if there is none.
double lastTime(const std::string& output) {
    double t = 0;
    for (const auto& line : lines(output)) {
        try {
            // Indented lines hold state values, not times, and are passed over. stod reads just
            // the leading number, so "12.5 scene X" gives 12.5; it throws on a line that starts
            // with a word, and t keeps its value.
            if (!line.empty() && line[0] != ' ') t = std::stod(line);
        } catch (const std::exception&) {
            // not an event line
        }
    }
    return t;
}

#endif

using EndToEndCase = std::tuple<int, int>;  // recipe, visible height

class EndToEndTest : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEndTest, ACustomerOrdersTheRecipeEatsItAndLeavesTheSeatFree) {
#ifndef QUILLOWEN_SIM_PATH
    GTEST_SKIP() << "the simulator is not part of this build";
#else
    const auto [number, height] = GetParam();
    // Turns the recipe number into a table index; at() throws if the two ever get out of step.
    const Recipe& recipe = recipes().at(static_cast<std::size_t>(number - 1));
    std::ifstream file(scriptOf(number));
    ASSERT_TRUE(file) << "missing example script " << scriptOf(number);
    std::stringstream text;
    text << file.rdbuf();
    // Recipe, height and process id are all in the name, so rows running in parallel processes do
    // not overwrite each other's script.
    const auto script = std::filesystem::temp_directory_path() /
                        ("quillowen_recipe" + std::to_string(number) + "_" + std::to_string(height) + "_" +
                         std::to_string(::getpid()) + ".sim");
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before the simulator opens it. The shift is 0 at height 640 and 40 at height 720.
    std::ofstream(script) << shiftTouches(text.str(), (height - 640) / 2);

    const SimRun run = runSimulator(QUILLOWEN_SIM_PATH, seedOf(text.str()), height, script);
    // Removed before the first check on the run, because a failing ASSERT leaves the function and
    // would leave the file behind.
    std::filesystem::remove(script);
    ASSERT_EQ(run.status, 0) << run.output;
    // The spaces on both sides match the word standing alone within a line, not as part of a
    // longer name.
    EXPECT_EQ(run.output.find(" error "), std::string::npos) << run.output;

    // The dining room stands at both ends of the chain: the order is taken there and the meal is
    // served there.
    std::vector<std::string> chain{"SceneRestaurant"};
    chain.insert(chain.end(), recipe.chain.begin(), recipe.chain.end());
    chain.push_back("SceneRestaurant");
    const auto seen = scenes(run.output);
    auto at = seen.begin();
    for (const auto& name : chain) {
        // The search goes on from where the last one stopped, so the scenes must come in this
        // order though others may lie between.
        at = std::find(at, seen.end(), name);
        ASSERT_NE(at, seen.end()) << "never reached " << name << "\n" << run.output;
        // Steps past the match so that one visit cannot count twice; without it a scene listed
        // twice in a row would be satisfied by one entry.
        ++at;
    }
    // Back in the dining room the served customer eats and says they liked it.
    const auto back = run.output.rfind(" scene SceneRestaurant");
    // rfind picks the last visit, so what customers said on the first visit cannot satisfy the
    // next check.
    ASSERT_NE(back, std::string::npos);
    EXPECT_NE(run.output.find("_suka", back), std::string::npos) << run.output.substr(back);
    EXPECT_EQ(lastState(run.output, "callerScene"), std::to_string(recipe.callerScene));
    // No customer is selected any more and all four seats are free again, compared as the text the
    // simulator printed.
    EXPECT_EQ(lastState(run.output, "idxSelectedPelanggan"), "-1");
    EXPECT_EQ(lastState(run.output, "kursiPelanggan"), "0,0,0,0");

    const double gameSeconds = lastTime(run.output);
    // The lower bound on the wall time keeps the speed factor from dividing by zero.
    std::printf("recipe %d end to end at height %d: %.1f s of game time in %.2f s wall time (%.0fx)\n",
                number, height, gameSeconds, run.wallSeconds, gameSeconds / std::max(run.wallSeconds, 1e-6));
    RecordProperty("wall_seconds", std::to_string(run.wallSeconds));
    RecordProperty("game_seconds", std::to_string(gameSeconds));
#endif
}

#ifdef QUILLOWEN_SIM_PATH
// Pairs each scripted recipe with both heights, giving two rows per recipe.
INSTANTIATE_TEST_SUITE_P(Recipes, EndToEndTest,
                         ::testing::Combine(::testing::ValuesIn(scriptedRecipes()),
                                            ::testing::Values(640, 720)),
                         [](const ::testing::TestParamInfo<EndToEndCase>& info) {
                             // Gives names such as Recipe3_Height720. Test names must be unique
                             // and may hold only letters, digits and underscores.
                             return "Recipe" + std::to_string(std::get<0>(info.param)) + "_Height" +
                                    std::to_string(std::get<1>(info.param));
                         });
#endif

}  // namespace
