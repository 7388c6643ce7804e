/*
 * Loads a command script and plays it in the platform's window. load() fills the list that run()
 * plays, so it has to come first. In a build without the script runner, load() fails with a
 * message and run() returns 2.
 */
#include "desktop/DesktopScript.h"

#include <iostream>

#include "engine/Director.h"
#include "engine/SdlPlatform.h"

#ifdef QUILLOWEN_HAVE_SCRIPT
#include "desktop/WindowDriver.h"
#include "tools/sim/ScriptRunner.h"

struct DesktopScript::Commands {
    std::vector<sim::Command> list;
};

DesktopScript::DesktopScript() : commands_(new Commands) {}
// Defined here because delete needs the complete Commands type.
DesktopScript::~DesktopScript() {
    delete commands_;
}

// error is dereferenced on each call, so it must not be null.
bool DesktopScript::load(const std::filesystem::path& file, std::string* error) {
    return sim::loadScript(file, commands_->list, *error);
}

int DesktopScript::run(eng::SdlPlatform& platform) {
    WindowDriver driver(platform);
    sim::ScriptRunner runner(driver, std::cout, std::cerr);
    // Only a failed expectation gives 1; other outcomes give 0.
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

// Differs from the 0 and 1 of a script that ran.
int DesktopScript::run(eng::SdlPlatform&) {
    return 2;
}

#endif
