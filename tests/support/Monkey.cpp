/*
 * Plays a headless game with weighted random moves until the simulated time is used up, and
 * reports counts, scenes and a short trail of what was done. run() registers the error and warning
 * sinks, start() builds a new platform and a first scene, and each call of act() then makes one
 * move. Time passes through frame(), which steps the platform and the simulated clock together.
 * Moves made of several touches check between frames whether the game has ended, in which case
 * run() starts it again.
 */
#include "support/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <sstream>

#include "app/AppDelegate.h"
#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Probe.h"
#include "engine/Scene.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/frontend/SceneSplash.h"

namespace {

constexpr float kDesignWidth = 1136.f;
constexpr std::size_t kKeptActions = 60;
constexpr std::size_t kKeptErrors = 10;

// Relative weights of the monkey's moves.
struct Weights {
    // These add up to 100, so each is also a percentage; act() draws below total(), so the sum may
    // change freely.
    int tap = 40, drag = 18, twoFingers = 5, wait = 25, back = 7, background = 5;
    int total() const { return tap + drag + twoFingers + wait + back + background; }
};
constexpr Weights kWeights;

// Takes the scene's first child as its layer. A null or childless scene, or a first child of
// another type, gives an empty name.
std::string layerName(eng::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return {};
    auto* layer = dynamic_cast<eng::Layer*>(scene->getChildren().front().get());
    return layer ? layer->className() : std::string();
}

std::string number(double v) {
    return eng::probe::formatNumber(v);
}

class MonkeyRun {
public:
    explicit MonkeyRun(const MonkeyOptions& options) : options_(options), rng_(options.seed) {}

    MonkeyReport run() {
        errorSink_ = eng::addReportSink([this](const std::string& message) {
            ++report_.errors;
            // Every error is counted, but only the first ten messages are kept, each stamped with
            // the simulated time.
            if (report_.errorMessages.size() < kKeptErrors) {
                report_.errorMessages.push_back(clock() + " " + message);
            }
        });
        warningSink_ = eng::addWarningSink([this](const std::string&) { ++report_.warnings; });

        report_.started = start();
        const double end = options_.minutes * 60.0;
        // Time is compared between moves only, so the last move may run past the end. A restart
        // that fails also stops the loop, leaving `started` false.
        while (report_.started && report_.simulatedSeconds < end) {
            act();
            ++report_.actions;
            if (eng::Director::getInstance()->isEnded()) {
                ++report_.restarts;
                log("# the game ended itself; started again");
                report_.started = start();
            }
        }

        // The game is torn down while the sinks are still registered, so errors reported during
        // teardown count too. The sinks capture this object and have to be removed before it goes.
        stop();
        eng::removeReportSink(errorSink_);
        eng::removeReportSink(warningSink_);
        report_.lastActions.assign(actions_.begin(), actions_.end());
        return report_;
    }

private:
    // A fresh game, as a new process would have it.
    bool start() {
        stop();
        eng::HeadlessPlatform::Options platform;
        platform.visibleHeight = options_.visibleHeight;
        platform.manifest = QUILLOWEN_MANIFEST;
        platform.reportToStderr = false;
        platform_ = std::make_unique<eng::HeadlessPlatform>(platform);
        // Set before any scene runs, so that the first scene can be recorded as well.
        eng::Director::getInstance()->setSceneStartedHook(
            [this](eng::Scene* scene) { sawScene(layerName(scene)); });
        CustomVar::reset();
        GlobalVar::resetForTests();
        // Each restart gets its own seed, so the game does not repeat itself: with seed 7 the
        // first game draws from 7 and the one after the second restart from 9.
        GlobalVar::seedRandom(options_.seed + static_cast<unsigned>(report_.restarts));

        if (options_.startScene.empty()) {
            app_ = std::make_unique<AppDelegate>(&SceneSplash::createScene);
            platform_->launch(*app_);
        } else {
            platform_->ensureView();
            eng::Scene* scene = scene_registry::create(options_.startScene);
            if (!scene) return false;
            eng::Director::getInstance()->runWithScene(scene);
        }
        frame();
        return eng::Director::getInstance()->getRunningScene() != nullptr;
    }

    void stop() {
        // The hook captures this object, so it is cleared before the platform goes. On the very
        // first start there is neither platform nor hook.
        if (platform_) eng::Director::getInstance()->setSceneStartedHook({});
        platform_.reset();
        app_.reset();
    }

    void sawScene(const std::string& name) {
        // scenesSeen takes a name once, while the log below gets a line for every scene start.
        if (std::find(report_.scenesSeen.begin(), report_.scenesSeen.end(), name) ==
            report_.scenesSeen.end()) {
            report_.scenesSeen.push_back(name);
        }
        log("# scene " + name);
    }

    std::string clock() const {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", report_.simulatedSeconds);
        return buffer;
    }

    void log(const std::string& line) {
        actions_.push_back(line);
        // The 61st line pushes out the oldest. Scene and restart notes take up places here like
        // actions do.
        if (actions_.size() > kKeptActions) actions_.pop_front();
    }

    void frame() {
        platform_->step(options_.frameSeconds);
        // Not set back on a restart, so the requested minutes cover all the games of a run
        // together.
        report_.simulatedSeconds += options_.frameSeconds;
    }

    bool ended() const { return eng::Director::getInstance()->isEnded(); }

    void wait(double seconds) {
        // Steps whole frames, so the wait is rounded up: 0.06 s at 60 frames a second takes 4
        // frames, about 0.067 s. It stops early if the game ends.
        for (double t = 0.0; t < seconds && !ended(); t += options_.frameSeconds) frame();
    }

    // The distribution includes both ends, hence n - 1. n must be at least 1, which is why
    // target() checks for an empty list first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    float height() const { return options_.visibleHeight; }

    eng::Vec2 anywhere() {
        return {static_cast<float>(between(0.0, kDesignWidth)), static_cast<float>(between(0.0, height()))};
    }

    // Half the time the centre of a shown sprite or button on the screen, else anywhere.
    eng::Vec2 target() {
        if (below(2) == 0) {
            std::vector<eng::Vec2> centres;
            if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
                for (const char* kind : {"Sprite", "MenuItem"}) {
                    for (eng::Node* node : eng::probe::findAllByKind(scene, kind)) {
                        const eng::Size size = node->getContentSize();
                        // A node without an area, or one not shown, gives nothing to aim at.
                        if (!eng::probe::isShown(node) || size.width <= 0.f || size.height <= 0.f) continue;
                        const eng::Vec2 c = eng::probe::worldCenter(node);
                        if (c.x >= 0.f && c.x <= kDesignWidth && c.y >= 0.f && c.y <= height())
                            centres.push_back(c);
                    }
                }
            }
            if (!centres.empty())
                return centres[static_cast<std::size_t>(below(static_cast<int>(centres.size())))];
        }
        return anywhere();
    }

    static std::string at(eng::Vec2 p) { return number(p.x) + " " + number(p.y); }

    // Any letter other than d or m lifts the finger. One frame follows each phase, so the game
    // meets them in separate steps, and nothing is sent once it has ended.
    void touch(char phase, eng::Vec2 p, int id) {
        if (ended()) return;
        switch (phase) {
            case 'd':
                platform_->touchDown(p, id);
                log("down " + at(p) + " " + std::to_string(id));
                break;
            case 'm':
                platform_->touchMove(p, id);
                log("move " + at(p) + " " + std::to_string(id));
                break;
            default:
                platform_->touchUp(p, id);
                log("up " + at(p) + " " + std::to_string(id));
                break;
        }
        frame();
    }

    // Logged as one simulator `drag` line, which replays it the same way.
    void drag(eng::Vec2 from, eng::Vec2 to, double seconds) {
        // The length becomes a whole number of frames, at least one, and that rounded length is
        // what gets logged: 0.06 s at 60 frames a second is 3.6, so 4 moves and about 0.067 s.
        const int moves = std::max(1, static_cast<int>(std::lround(seconds / options_.frameSeconds)));
        log("drag " + at(from) + " " + at(to) + " " +
            number(static_cast<double>(moves) * options_.frameSeconds));
        platform_->touchDown(from, 0);
        frame();
        for (int i = 1; i <= moves && !ended(); ++i) {
            // The last move uses `to` itself, so rounding in the interpolation cannot leave it
            // short of the point where the finger lifts.
            platform_->touchMove(
                i == moves ? to : from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)),
                0);
            frame();
        }
        if (ended()) return;
        platform_->touchUp(to, 0);
        frame();
    }

    eng::Vec2 onScreen(eng::Vec2 p) const {
        return {std::clamp(p.x, 0.f, kDesignWidth), std::clamp(p.y, 0.f, height())};
    }

    void act() {
        // Each branch takes its weight off the pick until it drops below zero. A pick of 50
        // becomes 10 after the taps and -8 after the drags, so it is a drag; 0 to 39 are taps and
        // 95 to 99 go to the background.
        int pick = below(kWeights.total());
        if ((pick -= kWeights.tap) < 0) {
            const eng::Vec2 p = target();
            // Logged before it is played, so that a scene the tap opens is listed after it.
            log("tap " + at(p));
            platform_->touchDown(p, 0);
            frame();
            if (ended()) return;
            platform_->touchUp(p, 0);
            frame();
        } else if ((pick -= kWeights.drag) < 0) {
            const eng::Vec2 from = target();
            const eng::Vec2 nudge(static_cast<float>(between(-200, 200)),
                                  static_cast<float>(between(-200, 200)));
            // Half the drags end at a random point, the others within 200 units of the start on
            // each axis, clamped to the screen.
            const eng::Vec2 to = below(2) ? anywhere() : onScreen(from + nudge);
            drag(from, to, between(0.05, 1.2));
        } else if ((pick -= kWeights.twoFingers) < 0) {
            // A second finger comes down while the first drags, and they lift in either order.
            const eng::Vec2 first = target();
            const eng::Vec2 second = target();
            const eng::Vec2 away = anywhere();
            // Both fingers head for the same point. The first is 0.3 of the way there when the
            // second lands, and their later moves alternate.
            touch('d', first, 0);
            touch('m', first + (away - first) * 0.3f, 0);
            touch('d', second, 1);
            touch('m', first + (away - first) * 0.6f, 0);
            touch('m', second + (away - second) * 0.5f, 1);
            if (below(2)) {
                touch('u', away, 0);
                touch('u', away, 1);
            } else {
                touch('u', away, 1);
                touch('u', away, 0);
            }
        } else if ((pick -= kWeights.wait) < 0) {
            const double seconds = between(0.05, 3.0);
            log("wait " + number(seconds));
            wait(seconds);
        } else if ((pick -= kWeights.back) < 0) {
            log("back");
            platform_->keyDown(eng::KeyCode::Back);
            frame();
            if (ended()) return;
            platform_->keyUp(eng::KeyCode::Back);
            frame();
        } else {
            log("background");
            platform_->enterBackground();
            // Frames go on being stepped in the background, for up to a second, and count as
            // simulated time.
            wait(between(0.0, 1.0));
            log("foreground");
            platform_->enterForeground();
            frame();
        }
    }

    MonkeyOptions options_;
    std::mt19937 rng_;
    MonkeyReport report_;
    std::deque<std::string> actions_;
    std::unique_ptr<eng::HeadlessPlatform> platform_;
    // Left to the destructor, app_ would go before platform_, the reverse of the order in stop(),
    // which run() calls before returning.
    std::unique_ptr<eng::Application> app_;
    int errorSink_ = -1;
    int warningSink_ = -1;
};

}  // namespace

MonkeyReport runMonkey(const MonkeyOptions& options) {
    return MonkeyRun(options).run();
}

// The report does not hold the seed or the start scene, so pass the options the run was made with.
std::string MonkeyReport::summary(const MonkeyOptions& options) const {
    std::ostringstream out;
    out << "monkey from " << (options.startScene.empty() ? std::string("start-up") : options.startScene)
        << ", seed " << options.seed << ": " << actions << " actions over " << number(simulatedSeconds)
        << " s, " << restarts << " restarts, " << errors << " errors, " << warnings << " warnings";
    if (!started) out << "; the start scene could not be built";
    out << "\n  scenes:";
    for (const std::string& s : scenesSeen) out << ' ' << s;
    for (const std::string& e : errorMessages) out << "\n  error at " << e;
    out << "\n  last actions:";
    for (const std::string& a : lastActions) out << "\n    " << a;
    return out.str();
}
