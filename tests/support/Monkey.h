#pragma once
// The monkey: a headless game played by random fingers for some simulated minutes, to find what
// no scripted test thought of. It taps (half the time on the centre of a shown sprite or button of
// the running scene, so that buttons do get pressed), drags, lays a second finger on a drag,
// presses the back key, waits, and sends the application to the background and back. When the
// game ends itself (its exit button) it is started again. Any engine error report fails the run;
// warnings (a scene not built yet) do not.
//
// Its own choices come from its own generator seeded with the seed, never from the game's random
// source (which is seeded with the same seed), so that the game draws exactly what it would draw
// for a player. The same options give the same run.

#include <string>
#include <vector>

struct MonkeyOptions {
    // Class name of the scene to start from (through the scene registry); empty: start-up through
    // the application delegate, as on a device.
    std::string startScene;
    unsigned seed = 1;
    double minutes = 2.0;  // simulated minutes
    float visibleHeight = 640.f;
    double frameSeconds = 1.0 / 60.0;
};

struct MonkeyReport {
    bool started = false;  // the start scene could be built
    int errors = 0;        // engine error reports
    int warnings = 0;
    int actions = 0;
    int restarts = 0;  // times the game ended itself and was started again
    double simulatedSeconds = 0.0;
    std::vector<std::string> errorMessages;  // the first few
    std::vector<std::string> scenesSeen;     // in order of first appearance
    // The last actions as simulator script lines, for a look at what led to a failure.
    std::vector<std::string> lastActions;

    bool ok() const { return started && errors == 0; }
    // Seed, counts, scenes, the first errors and the last actions.
    std::string summary(const MonkeyOptions& options) const;
};

// Plays one run. Leaves the engine reset (no running scene) when it returns.
MonkeyReport runMonkey(const MonkeyOptions& options);
