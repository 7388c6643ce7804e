#include "engine/Settings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace eng {

namespace {
constexpr const char* kHeader = "# settings v1";
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

void SettingsStore::loadOnce() {
    if (loaded_) return;
    loaded_ = true;
    if (file_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // a fresh install
    std::ifstream in(file_);
    std::string line;
    std::map<std::string, bool> values;
    bool damaged = !in || !std::getline(in, line) || line != kHeader;
    while (!damaged && std::getline(in, line)) {
        if (line.empty()) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            damaged = true;
            break;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (value == "true") {
            values[key] = true;
        } else if (value == "false") {
            values[key] = false;
        } else {
            damaged = true;
        }
    }
    if (damaged) {
        reportError("settings file " + file_.string() + " is damaged; using defaults");
        return;
    }
    values_ = std::move(values);
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) {
    loadOnce();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    loadOnce();
    values_[key] = value;
    if (!file_.empty() && !save())
        reportError("cannot write settings file " + file_.string() + "; the value is kept in memory");
    if (onWrite) onWrite(key, value);
}

bool SettingsStore::save() const {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // Whole file to a temporary beside it, then an atomic rename over the old one.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return false;
        out << kHeader << '\n';
        for (const auto& [key, value] : values_) out << key << '=' << (value ? "true" : "false") << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace eng
