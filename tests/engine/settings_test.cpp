#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Settings.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quillowen-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings";
        setReportToStderr(false);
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

TEST_F(SettingsTest, AValueSurvivesARestartAndAFreshInstallHasDefaults) {
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.getBool("MUSIC", true));
        store.setBool("MUSIC", false);
    }
    SettingsStore again(file);
    EXPECT_FALSE(again.getBool("MUSIC", true));
    EXPECT_EQ(reports, 0);
}

TEST_F(SettingsTest, DamagedOrEmptyFilesGiveDefaultsAndOneReport) {
    for (const std::string content : {"", "garbage", "# settings v1\nMUSIC=maybe\n", "\x01\x02\x03"}) {
        reports = 0;
        std::ofstream(file, std::ios::trunc) << content;
        SettingsStore store(file);
        EXPECT_TRUE(store.getBool("MUSIC", true)) << content;
        EXPECT_TRUE(store.getBool("OTHER", true));
        EXPECT_EQ(reports, 1) << content;
    }
}

TEST_F(SettingsTest, AWriteReplacesTheFileWholeAndLeavesNoTemporary) {
    SettingsStore store(file);
    store.setBool("MUSIC", false);
    store.setBool("MUSIC", true);
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "# settings v1\nMUSIC=true\n");
    EXPECT_FALSE(fs::exists(dir / "settings.tmp"));
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndTheValueStaysInMemory) {
    // A folder that cannot be made (a file stands where it should be), whoever runs the test.
    std::ofstream(dir / "blocker") << "x";
    SettingsStore store(dir / "blocker" / "settings");
    store.setBool("MUSIC", false);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(store.getBool("MUSIC", true));
}

}  // namespace
