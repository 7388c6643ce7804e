#pragma once
// Problem reports. The engine never throws across the frame loop: a runtime problem (a missing
// picture, an unreadable file, a failed write) is reported here, naming what and where, and the
// engine goes on with a sound fallback. Reports go to every registered sink (stderr by default;
// the simulator prints them as `error` lines and the monkey harness fails on them).

#include <functional>
#include <string>

namespace eng {

using ReportSink = std::function<void(const std::string& message)>;

// Reports a problem to every sink.
void reportError(const std::string& message);
// Reports a problem only the first time `key` is seen (until `resetReportedOnce`).
void reportErrorOnce(const std::string& key, const std::string& message);
// Something the game asked for that is not there yet (a scene not built); counted apart from
// errors, so the monkey harness does not fail on it.
void reportWarning(const std::string& message);
// Informational line (stderr only when verbose logging is on); never counted as an error.
void logInfo(const std::string& message);
void setVerboseLogging(bool on);

// Adds a sink; returns its handle for `removeReportSink`.
int addReportSink(ReportSink sink);
// Warnings go to these sinks.
int addWarningSink(ReportSink sink);
void removeReportSink(int handle);
// Whether reports also go to stderr (default true).
void setReportToStderr(bool on);
int errorReportCount();
void resetReportedOnce();

}  // namespace eng
