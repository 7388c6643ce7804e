#include "desktop/DesktopScript.h"

#include <fstream>
#include <iostream>

#include "engine/Director.h"
#include "engine/SdlPlatform.h"

#ifdef QUILLOWEN_HAVE_SCRIPT
#include "tools/sim/ScriptRunner.h"

namespace {

// The script's frames and input go to the window's frame loop.
class WindowDriver : public sim::GameDriver {
public:
    explicit WindowDriver(eng::SdlPlatform& platform) : platform_(platform) {}
    double frameSeconds() const override { return eng::Director::getInstance()->getAnimationInterval(); }
    void step(double) override {
        if (!platform_.step()) ended_ = true;
        platform_.paceFrame();
    }
    void touchDown(eng::Vec2 p, int id) override { eng::Director::getInstance()->queueTouchBegan(id, p); }
    void touchMove(eng::Vec2 p, int id) override { eng::Director::getInstance()->queueTouchMoved(id, p); }
    void touchUp(eng::Vec2 p, int id) override { eng::Director::getInstance()->queueTouchEnded(id, p); }
    void backKeyDown() override { eng::Director::getInstance()->queueKeyPressed(eng::KeyCode::Back); }
    void backKeyUp() override { eng::Director::getInstance()->queueKeyReleased(eng::KeyCode::Back); }
    void enterBackground() override { platform_.enterBackground(); }
    void enterForeground() override { platform_.enterForeground(); }
    bool gameEnded() const override { return ended_ || eng::Director::getInstance()->isEnded(); }

private:
    eng::SdlPlatform& platform_;
    bool ended_ = false;
};

}  // namespace

struct DesktopScript::Commands {
    std::vector<sim::Command> list;
};

DesktopScript::DesktopScript() : commands_(new Commands) {}
DesktopScript::~DesktopScript() {
    delete commands_;
}

bool DesktopScript::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read the script " + file.string();
        return false;
    }
    sim::ParseError parseError;
    if (!sim::parseScript(in, commands_->list, parseError)) {
        *error = file.string() + ": " + parseError.message;
        return false;
    }
    return true;
}

int DesktopScript::run(eng::SdlPlatform& platform) {
    WindowDriver driver(platform);
    sim::ScriptRunner runner(driver, std::cout, std::cerr);
    return runner.run(commands_->list) == sim::ScriptRunner::Outcome::ExpectFailed ? 1 : 0;
}

#else

struct DesktopScript::Commands {};

DesktopScript::DesktopScript() : commands_(new Commands) {}
DesktopScript::~DesktopScript() {
    delete commands_;
}

bool DesktopScript::load(const std::filesystem::path&, std::string* error) {
    *error = "this build has no script runner (--script is not available)";
    return false;
}

int DesktopScript::run(eng::SdlPlatform&) {
    return 2;
}

#endif
