#include "engine/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/Log.h"

namespace eng {

namespace {
constexpr const char* kHeader = "# settings v1";
// Far more than any settings file holds: a larger one is damaged, not read on and on.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

namespace {

// The file a write lands in: the settings path itself, or the end of its chain of symbolic links
// (so that a linked settings file keeps its link). Empty for a loop or a chain too long.
std::filesystem::path writeTarget(const std::filesystem::path& file) {
    std::filesystem::path at = file;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(at, ec)) return at;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) return {};
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return {};
}

// What stands at `path` when it is something a settings file must never replace or wait on.
std::string notARegularFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SettingsStore::loadOnce() {
    if (loaded_) return;
    loaded_ = true;
    if (file_.empty()) return;
    // Non-blocking, and only a regular file is read: a FIFO or a device at the path must not hang
    // the start.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // nothing there: a fresh install
        reportError("cannot read settings file " + file_.string() + ": " + std::strerror(errno) +
                    "; using defaults");
        return;
    }
    struct stat st {};
    std::string content;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0) content.append(buffer, static_cast<std::size_t>(n));
            if (content.size() > kMaxFileBytes) break;
        }
    }
    ::close(fd);
    if (!regular) {
        unusable_ = notARegularFile(file_);
        if (unusable_.empty()) unusable_ = "not a regular file";
        reportError("settings path " + file_.string() + " is " + unusable_ +
                    ", not a settings file: it is left alone and settings are kept in memory");
        return;
    }
    std::istringstream in(content);
    std::string line;
    std::map<std::string, bool> values;
    bool damaged = content.size() > kMaxFileBytes || !std::getline(in, line) || line != kHeader;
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
    if (!file_.empty() && unusable_.empty()) {
        const std::string problem = save();
        if (!problem.empty())
            reportError("cannot write settings file " + file_.string() + ": " + problem +
                        "; the value is kept in memory");
    }
    if (onWrite) onWrite(key, value);
}

std::string SettingsStore::save() const {
    const std::filesystem::path target = writeTarget(file_);
    if (target.empty()) return "its symbolic links loop or run too deep";
    if (const std::string what = notARegularFile(target); !what.empty())
        return target.string() + " is " + what + " and is left alone";
    std::error_code ec;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::filesystem::create_directories(folder, ec);

    // The whole file to a temporary of this write's own beside the target (mkstemp creates it
    // exclusively, so nothing planted there is followed), flushed to disk, then renamed over the
    // target: readers and other copies of the game see the old file or the new one, never a part.
    std::string name = ".";
    name.append(target.filename().string()).append(".XXXXXX");
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return std::string("cannot create a temporary file in ") + folder.string() + ": " +
               std::strerror(errno);
    struct stat old {};
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    std::string text = std::string(kHeader) + '\n';
    for (const auto& [k, v] : values_) text.append(k).append(v ? "=true\n" : "=false\n");
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written || ::rename(pattern.c_str(), target.c_str()) != 0) {
        const int error = written ? errno : writeError;
        ::unlink(pattern.c_str());
        return std::strerror(error);
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace eng
