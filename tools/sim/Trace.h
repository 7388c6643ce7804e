#pragma once
// The simulator's event trace: one line per event, `<t> <kind> <details>`, t the game time with 3
// decimals. A Trace hooks the engine's scene start, problem reports, warnings and settings writes,
// and formats the recording audio engine's and host shell's events when they are handed to it.
// It unhooks everything when destroyed.

#include <ostream>
#include <string>

#include "engine/Audio.h"
#include "engine/HostShell.h"

namespace sim {

class Trace {
public:
    explicit Trace(std::ostream& out);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Hooks error and warning reports (before the platform exists, so that its own start-up
    // reports are seen too).
    void attachReports();
    // Hooks scene starts and settings writes. Call once the director and the settings store of
    // the run exist.
    void attachEngine();
    // Hooks the recording audio engine and host shell of a headless run.
    void attachRecorders(eng::RecordingAudioEngine& audio, eng::RecordingHostShell& host);

    void audioEvent(const eng::RecordingAudioEngine::Event& event);
    void hostCall(const eng::HostCall& call);
    // Writes `<t> kind details`.
    void line(const std::string& kind, const std::string& details);

private:
    std::ostream& out_;
    int errorSink_ = -1;
    int warningSink_ = -1;
    eng::RecordingAudioEngine* audio_ = nullptr;
    eng::RecordingHostShell* host_ = nullptr;
    bool engineAttached_ = false;
};

}  // namespace sim
