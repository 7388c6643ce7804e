// A session played in the real window with input through the X server (xdotool), recorded, then
// replayed in the simulator: the same scenes, sounds and host calls at the same times. And a
// recording whose game was killed replays up to its last flushed half second.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "Trace.h"
#include "app/AppDelegate.h"
#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "desktop/DisplayTest.h"
#include "desktop/SessionRecorder.h"
#include "engine/Audio.h"
#include "engine/HostShell.h"
#include "engine/Log.h"
#include "scenes/frontend/SceneSplash.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kSeed = 40;
constexpr int kHeight = 640;
// The title menu's start button, in window pixels (top-left origin) and design units.
constexpr int kStartX = 618, kStartY = kHeight - 143;

// The game as the desktop starts it, its sounds and host calls written to a trace instead.
class TracedGame : public AppDelegate {
public:
    explicit TracedGame(sim::Trace& trace) : AppDelegate(&SceneSplash::createScene), trace_(trace) {}
    bool applicationDidFinishLaunching() override {
        auto audio = std::make_unique<eng::RecordingAudioEngine>();
        auto host = std::make_unique<eng::RecordingHostShell>();
        trace_.attachEngine();
        trace_.attachRecorders(*audio, *host);
        eng::setAudioEngine(std::move(audio));
        eng::setHostShell(std::move(host));
        return AppDelegate::applicationDidFinishLaunching();
    }

private:
    sim::Trace& trace_;
};

std::string output(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int raw = pclose(pipe);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

bool haveXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// The scene, sound, music and host lines of a trace: what a player hears and the host sees.
std::vector<std::string> observable(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string time, kind;
        words >> time >> kind;
        if (kind == "scene" || kind == "sfx" || kind == "music" || kind == "host") lines.push_back(line);
    }
    return lines;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replays a recording with the options of its "# Run:" line.
std::string replay(const fs::path& recording, int& status) {
    const std::string text = readFile(recording);
    const std::string mark = "# Run: quillowen-sim ";
    const auto at = text.find(mark);
    if (at == std::string::npos) return {};
    std::string options = text.substr(at + mark.size(), text.find('\n', at) - at - mark.size());
    options = options.substr(0, options.rfind(' '));
    return output(
        std::string("\"") + QUILLOWEN_SIM_PATH + "\" " + options + " \"" + recording.string() + "\"",
        &status);
}

// The game time of a recording's first line starting with `command`, and its total length.
double secondsBefore(const std::string& recording, const std::string& command) {
    std::istringstream in(recording);
    std::string line;
    double t = 0.0;
    while (std::getline(in, line)) {
        if (line.rfind(command, 0) == 0) return t;
        if (line.rfind("wait ", 0) == 0) t += std::stod(line.substr(5));
    }
    return t;
}

fs::path scratch(const std::string& name) {
    return fs::temp_directory_path() / ("quillowen-record-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace

class SessionRecordTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh test)";
    }
    // The X window of this process's game, for xdotool.
    std::string windowId() const {
        std::string id =
            output("xdotool search --pid " + std::to_string(::getpid()) + " 2>/dev/null | head -1");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        return id;
    }
    void xdotool(const std::string& commands) {
        ASSERT_EQ(std::system(("xdotool " + commands).c_str()), 0) << commands;
    }
};

TEST_F(SessionRecordTest, Record_WindowSessionReplaysTheSameInTheSimulator) {
    const fs::path recording = scratch("session.sim"), settings = scratch("settings");
    fs::remove(settings);
    std::ostringstream windowTrace;
    {
        eng::Director::resetInstance();
        eng::resetReportedOnce();
        CustomVar::reset();
        GlobalVar::seedRandom(kSeed);
        eng::SdlPlatform platform(gameWindowOptions(settings, kHeight));
        std::string error;
        ASSERT_TRUE(platform.open(&error)) << error;
        // The trace detaches from the recorders when it ends, so it must end before the platform,
        // which owns them from the launch on.
        sim::Trace trace(windowTrace);
        TracedGame game(trace);
        ASSERT_TRUE(platform.launch(game));
        SessionRecorder recorder;
        ASSERT_TRUE(recorder.open(recording, {kSeed, kHeight, true}, &error)) << error;
        recorder.attach(platform);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) ASSERT_TRUE(platform.step());
        };
        frames(2);
        const std::string window = windowId();
        ASSERT_FALSE(window.empty());
        const std::string at = "--window " + window + " ";
        frames(400);  // the splash and loading screens, then the title menu
        // A press and a release a few frames apart, as a finger makes them (the script gives each
        // touch phase a frame of its own).
        xdotool("mousemove " + at + std::to_string(kStartX) + " " + std::to_string(kStartY) + " mousedown 1");
        frames(4);
        xdotool("mouseup 1");
        frames(200);  // the dining room, its welcome
        xdotool("mousemove " + at + "300 300 mousedown 1");
        frames(3);
        xdotool("mousemove " + at + "340 320 mousemove " + at + "380 340");
        frames(3);
        xdotool("mouseup 1");
        frames(60);
        xdotool("key " + at + "Escape");  // the leave popup
        frames(90);
        platform.enterBackground();  // as minimising the window does
        frames(5);
        platform.enterForeground();
        frames(120);
        recorder.finish("the test ended");
    }
    const std::string recorded = readFile(recording);
    for (const char* expected : {"\ndown 618 143\n", "\nup 618 143\n", "\ndown 300 340\n", "\nmove 380 300\n",
                                 "\nback\n", "\nbackground\n", "\nforeground\n"})
        EXPECT_NE(recorded.find(expected), std::string::npos) << expected << "\n" << recorded;

    int status = -1;
    const std::string simTrace = replay(recording, status);
    EXPECT_EQ(status, 0) << simTrace;
    const auto inWindow = observable(windowTrace.str()), inSimulator = observable(simTrace);
    EXPECT_GT(inWindow.size(), 10u);
    EXPECT_NE(windowTrace.str().find("scene SceneRestaurant"), std::string::npos);
    EXPECT_EQ(inWindow, inSimulator) << "window:\n" << windowTrace.str() << "\nsimulator:\n" << simTrace;
    fs::remove(recording);
    fs::remove(settings);
}

TEST_F(SessionRecordTest, Record_KilledGameReplaysUpToItsLastFlush) {
    const fs::path recording = scratch("killed.sim"), settings = scratch("killed-settings");
    fs::remove(recording);
    fs::remove(settings);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(QUILLOWEN_DESKTOP_PATH, QUILLOWEN_DESKTOP_PATH, "--record", recording.c_str(), "--settings",
              settings.c_str(), "--seed", "40", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string found =
        output("timeout 30 xdotool search --sync --pid " + std::to_string(game) + " 2>/dev/null | head -1");
    const std::string window = found.substr(0, found.find('\n'));
    if (window.empty()) kill(game, SIGKILL);
    ASSERT_FALSE(window.empty());
    // The file grows while the game runs: wait for the title menu, tap its start button, and kill
    // the game once the file holds 1.5 s of play after the tap.
    auto recordedUntil = [&](const std::string& command) {
        const std::string text = readFile(recording);
        return text.find(command) == std::string::npos ? -1.0 : secondsBefore(text, "#end");
    };
    auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return done();
    };
    const bool menu = waitFor([&] { return recordedUntil("wait") > 6.0; });
    if (menu) {
        xdotool("mousemove --window " + window + " " + std::to_string(kStartX) + " " +
                std::to_string(kStartY) + " click 1");
    }
    double click = -1.0;
    const bool played = menu && waitFor([&] {
                            const std::string text = readFile(recording);
                            if (text.find("up 618 143") == std::string::npos) return false;
                            click = secondsBefore(text, "down 618 143");
                            return secondsBefore(text, "#end") > click + 1.5;
                        });
    const double flushed = recordedUntil("wait");
    kill(game, SIGKILL);
    int raw = 0;
    waitpid(game, &raw, 0);
    ASSERT_TRUE(menu && played) << readFile(recording);
    ASSERT_TRUE(WIFSIGNALED(raw));

    const std::string recorded = readFile(recording);
    EXPECT_EQ(recorded.find("# end of the session"), std::string::npos) << "the game had no chance to end it";
    EXPECT_GE(secondsBefore(recorded, "#end"), flushed) << "what was flushed before the kill is kept";
    int status = -1;
    const std::string simTrace = replay(recording, status);
    EXPECT_EQ(status, 0) << simTrace;
    EXPECT_NE(simTrace.find("scene SceneRestaurant"), std::string::npos) << simTrace;
    fs::remove(recording);
    fs::remove(settings);
}
