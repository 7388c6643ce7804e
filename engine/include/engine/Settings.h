#pragma once
// Persistent booleans by key, kept in one text file ("key=true" lines under a header line) that is
// written whole to a temporary file and renamed over the old one, so a write never leaves a
// half-written file. A missing file is a fresh install (defaults, nothing reported); a damaged or
// empty one gives defaults and one report. A failed write is reported and the value stays in
// memory.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

class SettingsStore {
public:
    // Empty path: kept in memory only.
    explicit SettingsStore(std::filesystem::path file = {});
    bool getBool(const std::string& key, bool defaultValue);
    void setBool(const std::string& key, bool value);
    const std::filesystem::path& file() const { return file_; }
    // Called after every write with the key and value (the simulator prints them).
    std::function<void(const std::string&, bool)> onWrite;

private:
    void loadOnce();
    bool save() const;
    std::filesystem::path file_;
    std::map<std::string, bool> values_;
    bool loaded_ = false;
};

SettingsStore* settings();
void setSettingsStore(std::unique_ptr<SettingsStore> store);

}  // namespace eng
