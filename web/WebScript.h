#pragma once
// Plays a simulator script in the web page without ever blocking: the page draws one frame per
// browser frame, so the script is played out frame by frame. Each command is run through the
// simulator's own script runner against a driver that records its input and frames instead of
// running them; the recorded frames are then handed out one per browser frame, and the next
// command runs only when they are all played, so checks (expect-scene, dump, state) see the game
// exactly where the desktop game's script runner would.

#include <functional>
#include <memory>
#include <string>

namespace eng {
class SdlPlatform;
}

class WebScript {
public:
    // Finishes with the outcome: "finished", "expectation failed" or "game ended".
    using Done = std::function<void(const std::string& outcome)>;
    WebScript(eng::SdlPlatform& platform, Done done);
    ~WebScript();
    WebScript(const WebScript&) = delete;
    WebScript& operator=(const WebScript&) = delete;

    // Reads and checks the whole script; false with `error` naming the bad line.
    bool load(const std::string& file, std::string* error);
    // Queues this frame's input; call before each frame. Reports the outcome once at the end.
    void beforeFrame();
    bool done() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
