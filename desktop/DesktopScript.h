#pragma once
// Plays a simulator script in the real window: the script's touches, keys and waits drive the
// desktop platform frame by frame, exactly as they drive the headless simulator.

#include <filesystem>
#include <string>
#include <vector>

namespace eng {
class SdlPlatform;
}

class DesktopScript {
public:
    DesktopScript();
    ~DesktopScript();
    // Reads and checks the whole script; false with `error` naming the bad line.
    bool load(const std::filesystem::path& file, std::string* error);
    // Runs it; returns the exit status (0 finished or the game ended, 1 an expectation failed).
    int run(eng::SdlPlatform& platform);

private:
    struct Commands;
    Commands* commands_;
};
