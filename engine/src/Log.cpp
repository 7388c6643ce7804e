/*
 * Sends errors, warnings and info lines to stderr and passes errors and warnings on to registered
 * sinks. One shared state, made on first use, holds the sinks, the switches, the error count and
 * the keys already reported.
 */
#include "engine/Log.h"

#include <cstdio>
#include <map>
#include <set>

namespace eng {

namespace {
struct LogState {
    std::map<int, ReportSink> errorSinks;
    std::map<int, ReportSink> warningSinks;
    std::set<std::string> reportedKeys;
    // Shared by both sink maps, so a handle names one sink and removeReportSink can erase it from
    // both.
    int nextHandle = 1;
    int errors = 0;
    bool toStderr = true;
    bool verbose = false;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void reportError(const std::string& message) {
    LogState& s = state();
    // Counted even when stderr is off and no sink is set; warnings are not counted.
    ++s.errors;
    if (s.toStderr) std::fprintf(stderr, "error: %s\n", message.c_str());
    // Copy: a sink may add or remove sinks.
    const auto sinks = s.errorSinks;
    for (const auto& [handle, sink] : sinks) sink(message);
}

void reportErrorOnce(const std::string& key, const std::string& message) {
    // insert reports false for a key already present, so later messages under it are dropped, even
    // if their text differs.
    if (!state().reportedKeys.insert(key).second) return;
    reportError(message);
}

void reportWarning(const std::string& message) {
    LogState& s = state();
    if (s.toStderr) std::fprintf(stderr, "warning: %s\n", message.c_str());
    const auto sinks = s.warningSinks;
    for (const auto& [handle, sink] : sinks) sink(message);
}

void logInfo(const std::string& message) {
    if (state().verbose) std::fprintf(stderr, "info: %s\n", message.c_str());
}

void setVerboseLogging(bool on) {
    state().verbose = on;
}

int addReportSink(ReportSink sink) {
    const int h = state().nextHandle++;
    state().errorSinks[h] = std::move(sink);
    return h;
}

int addWarningSink(ReportSink sink) {
    const int h = state().nextHandle++;
    state().warningSinks[h] = std::move(sink);
    return h;
}

void removeReportSink(int handle) {
    state().errorSinks.erase(handle);
    state().warningSinks.erase(handle);
}

void setReportToStderr(bool on) {
    state().toStderr = on;
}
int errorReportCount() {
    return state().errors;
}
void resetReportedOnce() {
    // Keys may report again after this; the error count stays.
    state().reportedKeys.clear();
}

}  // namespace eng
