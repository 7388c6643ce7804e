/*
 * Runs the settings store on real files in a temporary folder and checks both the values it
 * returns and the bytes it leaves on disk. A sink counts the reports, so each test can tell a
 * silent success from a failure that was reported. The later tests fork child processes that write
 * the same file at once or are killed midway, while the parent reads it. The last one puts links,
 * folders and devices where the file should be.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/Log.h"
#include "engine/Settings.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Starts each test with an empty folder of its own and with reports counted instead of printed.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quillowen-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings";
        setReportToStderr(false);
        // The sink captures this fixture, so it has to be removed in TearDown before the fixture
        // is destroyed.
        sink = addReportSink([this](const std::string&) { ++reports; });
    }
    void TearDown() override {
        removeReportSink(sink);
        setReportToStderr(true);
        fs::remove_all(dir);
    }
    fs::path dir, file;
    int reports = 0;
    int sink = -1;
};

TEST_F(SettingsTest, Value_SurvivesARestartAndAFreshInstallHasDefaults) {
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.getBool("MUSIC", true));
        store.setBool("MUSIC", false);
    }
    // The first store is gone by now, so false can only have come from the file. The default of
    // true would show a lost value.
    SettingsStore again(file);
    EXPECT_FALSE(again.getBool("MUSIC", true));
    EXPECT_EQ(reports, 0);
}

TEST_F(SettingsTest, File_DamagedOrEmptyGivesDefaultsAndOneReport) {
    for (const std::string content : {"", "garbage", "# settings v1\nMUSIC=maybe\n", "\x01\x02\x03"}) {
        reports = 0;
        std::ofstream(file, std::ios::trunc) << content;
        SettingsStore store(file);
        EXPECT_TRUE(store.getBool("MUSIC", true)) << content;
        EXPECT_TRUE(store.getBool("OTHER", true));
        // Two settings were read, yet the bad file is reported once for the store, not once for
        // each lookup.
        EXPECT_EQ(reports, 1) << content;
    }
}

TEST_F(SettingsTest, Write_ReplacesTheFileWholeAndLeavesNoTemporary) {
    SettingsStore store(file);
    store.setBool("MUSIC", false);
    store.setBool("MUSIC", true);
    // Read while the store is still open, so each set must have reached the disk by itself. The
    // text with true is one character shorter than the one with false, and an overwrite without
    // truncation would leave a stray character.
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "# settings v1\nMUSIC=true\n");
    EXPECT_FALSE(fs::exists(dir / "settings.tmp"));
}

TEST_F(SettingsTest, FailedWrite_IsReportedAndTheValueStaysInMemory) {
    // A folder that cannot be made (a file stands where it should be), whoever runs the test.
    std::ofstream(dir / "blocker") << "x";
    SettingsStore store(dir / "blocker" / "settings");
    store.setBool("MUSIC", false);
    EXPECT_EQ(reports, 1);
    // The default is the opposite of the value set, so a store that had forgotten it would answer
    // true.
    EXPECT_FALSE(store.getBool("MUSIC", true));
}

}  // namespace

namespace {

// The two complete texts the writers can produce. Any other content counts as a partial write.
const std::string kMusicOn = "# settings v1\nMUSIC=true\n";
const std::string kMusicOff = "# settings v1\nMUSIC=false\n";

// A file that cannot be opened reads as an empty string, which matches neither complete text.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A second copy of the game: a child process writing the setting `times` times (for ever when
// negative), exiting non-zero if any write was reported as failed.
pid_t startWriter(const fs::path& file, int times) {
    const pid_t pid = ::fork();
    // The parent returns with the child's id. The child goes on below and leaves through _exit, so
    // it neither returns into the test run nor runs the parent's exit handlers.
    if (pid != 0) return pid;
    setReportToStderr(false);
    int failures = 0;
    // Memory is separate after the fork: the child counts its own failures, and the fixture's
    // count in the parent stays as it was.
    addReportSink([&](const std::string&) { ++failures; });
    SettingsStore store(file);
    // Even steps write true and odd ones false, so an even number of writes ends on false: with
    // 1000, the last step is 999.
    for (int i = 0; times < 0 || i < times; ++i) store.setBool("MUSIC", i % 2 == 0);
    ::_exit(failures == 0 ? 0 : 1);
}

int exitStatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsTest, TwoCopies_WritingAtOnceNeverLeaveAPartFileToRead) {
    // Written before the children start, so that no read can find the file not yet made.
    std::ofstream(file) << kMusicOn;
    const pid_t a = startWriter(file, 1000), b = startWriter(file, 1000);
    int reads = 0, bad = 0;
    // waitpid gives 0 while a child runs, its id once when it has ended, and -1 after that. The
    // loop therefore runs until both are gone and also collects them, which discards their exit
    // statuses.
    while (::waitpid(a, nullptr, WNOHANG) == 0 || ::waitpid(b, nullptr, WNOHANG) == 0) {
        const std::string seen = contentOf(file);
        ++reads;
        if (seen != kMusicOn && seen != kMusicOff) ++bad;
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    // Shows that reading really overlapped the writing; otherwise no bad reads would mean little.
    EXPECT_GT(reads, 10);
    EXPECT_EQ(contentOf(file), kMusicOff) << "each copy's last write sets false";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "settings") << "a temporary left behind";
}

TEST_F(SettingsTest, TwoCopies_WritingReportNoFailure) {
    const pid_t a = startWriter(file, 200), b = startWriter(file, 200);
    EXPECT_EQ(exitStatusOf(a), 0);
    EXPECT_EQ(exitStatusOf(b), 0);
}

TEST_F(SettingsTest, Kill_WhileWritingTheFileAlwaysParses) {
    // The fixed seed repeats the same sequence of delays on each run, though the moment a kill
    // lands still depends on scheduling.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> micros(0, 3000);
    for (int trial = 0; trial < 100; ++trial) {
        const pid_t a = startWriter(file, -1), b = startWriter(file, -1);
        ::usleep(static_cast<useconds_t>(micros(random)));
        ::kill(a, SIGKILL);
        ::usleep(static_cast<useconds_t>(micros(random) / 4));
        ::kill(b, SIGKILL);
        // Waits for the killed children to be gone, so nobody is writing when the file is read.
        // The folder is not emptied between trials, so later ones also interrupt writers that
        // replace an existing file.
        exitStatusOf(a);
        exitStatusOf(b);
        if (!fs::exists(file)) continue;  // killed before the first write: a fresh install
        const std::string seen = contentOf(file);
        ASSERT_TRUE(seen == kMusicOn || seen == kMusicOff) << "trial " << trial << ": '" << seen << "'";
        reports = 0;
        SettingsStore again(file);
        // Whether the store parses when made or at the first lookup, a complaint has been counted
        // by now.
        again.getBool("MUSIC", true);
        ASSERT_EQ(reports, 0) << "trial " << trial;
    }
}

TEST_F(SettingsTest, Path_WhatStandsThereIsWrittenThroughOrLeftAlone) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> make;  // makes the path, returns the settings path
        std::function<void(const fs::path& dir)> check;     // after a write
        int reports;
    };
    const std::vector<Case> cases = {
        {"symlink at a temporary name",
         [](const fs::path& d) {
             std::ofstream(d / "precious") << "keep me";
             fs::create_symlink(d / "precious", d / "settings.tmp");
             // Writing through either planted link would change the text in "precious".
             fs::create_symlink(d / "precious", d / ".settings.tmp");
             return d / "settings";
         },
         [](const fs::path& d) {
             EXPECT_EQ(contentOf(d / "precious"), "keep me");
             EXPECT_EQ(contentOf(d / "settings"), kMusicOff);
         },
         0},
        {"symlinked settings file",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             std::ofstream(d / "real" / "target") << kMusicOn;
             // A relative link is resolved from the folder that holds it, so it leads to
             // real/target.
             fs::create_symlink("real/target", d / "settings");
             return d / "settings";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "settings")) << "the link is kept";
             EXPECT_EQ(contentOf(d / "real" / "target"), kMusicOff) << "the target gets the value";
             // Only the target is there, so no temporary was left beside it either.
             EXPECT_EQ(std::distance(fs::directory_iterator(d / "real"), fs::directory_iterator()), 1);
         },
         0},
        {"folder",
         [](const fs::path& d) {
             fs::create_directories(d / "settings" / "inside");
             return d / "settings";
         },
         [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "settings" / "inside")); }, 1},
        {"FIFO",
         [](const fs::path& d) {
             // Opening a FIFO for reading normally blocks until a writer appears, so a store that
             // simply opened it would hang the test.
             EXPECT_EQ(::mkfifo((d / "settings").c_str(), 0600), 0);
             return d / "settings";
         },
         [](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(d / "settings")); }, 1},
        {"device", [](const fs::path&) { return fs::path("/dev/null"); },
         [](const fs::path&) { EXPECT_TRUE(fs::is_character_file("/dev/null")); }, 1},
        {"symlink to a device",
         [](const fs::path& d) {
             fs::create_symlink("/dev/null", d / "settings");
             return d / "settings";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "settings"));
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        reports = 0;
        SettingsStore store(c.make(dir));
        EXPECT_TRUE(store.getBool("MUSIC", true));
        store.setBool("MUSIC", false);
        // A second write meets the same obstacle, and the count below must not grow with it.
        store.setBool("MUSIC", false);
        EXPECT_FALSE(store.getBool("MUSIC", true)) << "the value is kept in memory";
        EXPECT_EQ(reports, c.reports) << "reported once at most";
        c.check(dir);
    }
}

}  // namespace
