// Where the desktop game keeps its settings when none is named: the user's own configuration
// folder, never a shared one. Without a home folder the settings live in memory for the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Log.h"
#include "engine/SdlPlatform.h"

namespace {

// Sets (or unsets, with nullopt) one environment variable for a test's lifetime.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentValue() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class SettingsPathTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("quillowen-settings-path-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        sink_ = eng::addWarningSink([this](const std::string& m) { warnings_.push_back(m); });
    }
    void TearDown() override {
        eng::removeReportSink(sink_);
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    std::vector<std::string> warnings_;
    int sink_ = 0;
};

TEST_F(SettingsPathTest, DefaultFile_FollowsTheUsersOwnFolders) {
    const std::string config = (root_ / "config").string();
    const std::string home = (root_ / "home").string();
    struct Case {
        std::optional<std::string> xdg, home;
        std::filesystem::path expected;
    } cases[] = {
        {config, home, root_ / "config" / "quillowen" / "settings"},
        // Only an absolute configuration folder counts; a relative one would follow the working folder.
        {std::string("relative/config"), home, root_ / "home" / ".config" / "quillowen" / "settings"},
        {std::string(), home, root_ / "home" / ".config" / "quillowen" / "settings"},
        {std::nullopt, home, root_ / "home" / ".config" / "quillowen" / "settings"},
    };
    for (const Case& c : cases) {
        EnvironmentValue xdg("XDG_CONFIG_HOME", c.xdg);
        EnvironmentValue homeValue("HOME", c.home);
        EXPECT_EQ(eng::defaultSettingsFile(), c.expected) << c.xdg.value_or("(unset)");
        EXPECT_TRUE(std::filesystem::is_directory(c.expected.parent_path()));
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsPathTest, NoHomeFolder_KeepsSettingsInMemoryAndSaysSoOnce) {
    EnvironmentValue xdg("XDG_CONFIG_HOME", std::nullopt);
    EnvironmentValue home("HOME", std::nullopt);
    EXPECT_TRUE(eng::defaultSettingsFile().empty());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("kept in memory"), std::string::npos) << warnings_[0];
}

}  // namespace
