#pragma once
// Running the simulator binary on a script, as a tester would from a shell.

#include <filesystem>
#include <string>

struct SimRun {
    int status = -1;     // exit status, -1 when the simulator did not exit normally
    std::string output;  // standard output and standard error, interleaved as printed
    double wallSeconds = 0;
};

// The seed a script names in its "# Run: quillowen-sim --seed N ..." line (1 when none).
unsigned seedOf(const std::string& script);

// Runs `simulator --seed seed --height height script`.
SimRun runSimulator(const std::string& simulator, unsigned seed, int height,
                    const std::filesystem::path& script);

// The whole file as text ("" when it cannot be read).
std::string readFile(const std::filesystem::path& path);
