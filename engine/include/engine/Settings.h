#pragma once
// Persistent booleans by key, kept in one text file ("key=true" lines under a header line). Each
// write goes whole to a temporary file of its own beside the file (created exclusively, never
// through a symbolic link), reaches the disk, then is renamed over the file: readers and other
// copies of the game see the old file or the new one, never a part, and the last write wins. A
// settings path that is a symbolic link is written through to its target, the link kept.
//
// A missing file is a fresh install (defaults, nothing reported); a damaged or empty one gives
// defaults and one report. A path holding something else (a folder, a device, a FIFO) is never
// read from, waited on or replaced: it is reported once and the values live in memory. A failed
// write is reported and the value stays in memory.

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
    // Empty on success, else what went wrong.
    std::string save() const;
    std::filesystem::path file_;
    // Set when the path holds something that is not a settings file ("a folder", "a FIFO").
    std::string unusable_;
    std::map<std::string, bool> values_;
    bool loaded_ = false;
};

SettingsStore* settings();
void setSettingsStore(std::unique_ptr<SettingsStore> store);

}  // namespace eng
