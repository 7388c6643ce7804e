/*
 * Runs the simulator through a shell, collecting its output, exit status and wall time, and reads
 * scripts and the seed named in them.
 */
#include "support/SimRun.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

unsigned seedOf(const std::string& script) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("--seed ");
        // The first comment line with the option wins. The 7 skips "--seed " and stoul stops at
        // the first non-digit, so "--seed 12 a.txt" gives 12.
        if (line.rfind("#", 0) == 0 && at != std::string::npos)
            return static_cast<unsigned>(std::stoul(line.substr(at + 7)));
    }
    return 1;
}

SimRun runSimulator(const std::string& simulator, unsigned seed, int height,
                    const std::filesystem::path& script) {
    SimRun run;
    const std::string command = simulator + " --seed " + std::to_string(seed) + " --height " +
                                std::to_string(height) + " " + script.string() + " 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Read to the end before pclose, or a simulator with much to print could block on a full pipe
    // or be cut off.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
