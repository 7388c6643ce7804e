// Every example script under tools/sim/examples/ played through the simulator binary, its whole
// trace compared byte for byte with tests/golden/<script>.trace. The scripts stay as a tester
// reads them; the test adds a `dump` after every `expect-scene`, `drag` and touch `up`, and one at
// the end, so a change in what a screen shows after a gesture shows up as a changed line.
// A deliberate change of behaviour is recorded by running the test with QUILLOWEN_UPDATE_GOLDEN=1
// and committing the rewritten traces after reading their diff.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/SimRun.h"

namespace {

#ifdef QUILLOWEN_SIM_PATH
std::vector<std::string> exampleNames() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(QUILLOWEN_EXAMPLES_DIR)) {
        if (entry.path().extension() == ".sim") out.push_back(entry.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The script with the golden test's dumps added.
std::string withDumps(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        out << line << '\n';
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "expect-scene" || command == "drag" || command == "up") out << "dump\n";
    }
    out << "dump\n";
    return out.str();
}
#endif

class GoldenTraceTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTraceTest, Example_MatchesItsGoldenTrace) {
#ifndef QUILLOWEN_SIM_PATH
    GTEST_SKIP() << "the simulator is not part of this build";
#else
    const std::string name = GetParam();
    const std::string text = readFile(std::filesystem::path(QUILLOWEN_EXAMPLES_DIR) / (name + ".sim"));
    ASSERT_FALSE(text.empty()) << "missing example script " << name;
    const auto script = std::filesystem::temp_directory_path() /
                        ("quillowen_golden_" + name + "_" + std::to_string(::getpid()) + ".sim");
    std::ofstream(script) << withDumps(text);
    const SimRun run = runSimulator(QUILLOWEN_SIM_PATH, seedOf(text), 640, script);
    std::filesystem::remove(script);
    const std::string trace = run.output + "exit " + std::to_string(run.status) + "\n";

    const auto golden = std::filesystem::path(QUILLOWEN_GOLDEN_DIR) / (name + ".trace");
    if (std::getenv("QUILLOWEN_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << trace;
        GTEST_SKIP() << "rewrote " << golden;
    }
    const std::string expected = readFile(golden);
    ASSERT_FALSE(expected.empty()) << "missing golden trace " << golden;
    if (trace == expected) return;
    // Name the first line that differs rather than printing two long traces.
    std::istringstream got(trace), want(expected);
    std::string a, b;
    for (int line = 1;; ++line) {
        const bool moreGot = static_cast<bool>(std::getline(got, a));
        const bool moreWant = static_cast<bool>(std::getline(want, b));
        if (!moreGot && !moreWant) break;
        if (!moreGot || !moreWant || a != b) {
            FAIL() << name << " differs from " << golden << " at line " << line << "\n  golden: " << b
                   << "\n  now:    " << a;
        }
    }
    FAIL() << name << " differs from " << golden << " in its line endings";
#endif
}

#ifdef QUILLOWEN_SIM_PATH
INSTANTIATE_TEST_SUITE_P(Examples, GoldenTraceTest, ::testing::ValuesIn(exampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string out = info.param;
                             std::replace(out.begin(), out.end(), '-', '_');
                             return out;
                         });
#endif

}  // namespace
