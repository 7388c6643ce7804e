/*
 * Checks a set of layered folders against the picture manifest and the game's sound list, then
 * prints the outcome as text or JSON. checkAssets loads the tables first, checks pictures on
 * several threads and sounds on the calling thread, and gives each item its own ItemResult. Only
 * when those are complete are they tallied and merged into the CheckReport, followed by a walk of
 * the folders for files nobody asked for. A step that cannot run sets the report's failure text
 * and returns early, and both writers and ok() look at that text.
 */
#include "AssetCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "ArtTables.h"
#include "app/GameSounds.h"
#include "app/GlobalVar.h"
#include "engine/Picture.h"
#include "engine/SoundFile.h"
#include "engine/Texture.h"

namespace fs = std::filesystem;

namespace assets {

namespace {

std::string sizeText(double w, double h) {
    char text[64];
    // %g drops trailing zeros, so whole sizes read as "640 x 480" although they are doubles.
    std::snprintf(text, sizeof text, "%g x %g", w, h);
    return text;
}

std::string folderList(const std::vector<fs::path>& folders) {
    std::string text;
    for (const auto& f : folders) text += (text.empty() ? "" : ", ") + f.string();
    return text;
}

// One item's findings. A worker fills its own result and never touches the shared report, so no
// lock is needed.
struct ItemResult {
    std::vector<Problem> problems;
};

// The first folder holding the item's file; none, with the problem noted, when no folder has it.
std::optional<fs::path> findFile(const std::vector<fs::path>& folders, const std::string& item,
                                 ItemResult& r) {
    std::error_code ec;
    // Mere existence decides, so a damaged file in an earlier folder hides a good one in a later
    // folder, and the damaged one is what gets reported. With the error code, a path that cannot
    // be examined counts as absent instead of throwing.
    for (const auto& folder : folders) {
        const fs::path file = folder / item;
        if (fs::exists(file, ec)) return file;
    }
    r.problems.push_back({Kind::Missing, true, item, {}, "missing (looked in " + folderList(folders) + ")"});
    return std::nullopt;
}

// Runs job(i) for i in [0, count) on `threads` threads.
void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job) {
    // The shared counter hands each index to exactly one thread, and a slow item holds up only the
    // thread that took it. Each worker stops at its first index at or past count.
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 4 threads means 3 started here plus the
    // caller. With 0 or 1 the caller does all the work.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers use next and job by reference, so they must end before this function returns.
    // Joining also makes their results visible to the caller.
    for (auto& thread : pool) thread.join();
}

// A missing or refused picture ends the check at once, since there is no size to compare. The size
// and sheet tests are independent, so one picture can be reported for both.
ItemResult checkPicture(const std::string& item, eng::Size expected, const std::vector<fs::path>& folders,
                        const std::vector<art::SheetFrames>& sheets) {
    ItemResult r;
    const auto file = findFile(folders, item, r);
    if (!file) return r;
    const eng::PictureCheck check = eng::inspectPictureFile(*file);
    if (!check.size) {
        r.problems.push_back({Kind::Undecodable, true, item, file->string(), "refused: " + check.problem});
        return r;
    }
    const eng::Size size = *check.size;
    if (size != expected) {
        r.problems.push_back({Kind::WrongSize, true, item, file->string(),
                              "is " + sizeText(size.width, size.height) + ", the manifest says " +
                                  sizeText(expected.width, expected.height) + " (its hit box would change)"});
    }
    if (const auto sheet = art::sheetFor(sheets, item)) {
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        // Frame sizes from readSheets are above zero, so the remainder is defined. With 100 x 50
        // frames, a 250 x 100 picture fails: 250 % 100 leaves 50, although the height divides
        // evenly.
        if (w % sheet->width != 0 || h % sheet->height != 0) {
            r.problems.push_back({Kind::BrokenSheet, true, item, file->string(),
                                  "is " + sizeText(size.width, size.height) + ": not a whole number of " +
                                      sizeText(sheet->width, sheet->height) + " frames"});
        }
    }
    return r;
}

ItemResult checkSound(const std::string& item, const std::vector<fs::path>& folders) {
    ItemResult r;
    const auto file = findFile(folders, item, r);
    if (!file) return r;
    const eng::SoundCheck check = eng::inspectSoundFile(*file);
    if (!check.decodes)
        r.problems.push_back({Kind::Undecodable, true, item, file->string(), "refused: " + check.problem});
    return r;
}

// Adds one item to the totals. An item with both a wrong size and a broken sheet raises both
// counters but checked only once, so the failure counters can add up to more than the items that
// failed.
void count(KindSummary& summary, const ItemResult& r) {
    ++summary.checked;
    if (r.problems.empty()) ++summary.ok;
    bool wrong = false, sheet = false;
    for (const auto& p : r.problems) {
        if (p.kind == Kind::Missing) ++summary.missing;
        if (p.kind == Kind::Undecodable) ++summary.undecodable;
        wrong = wrong || p.kind == Kind::WrongSize;
        sheet = sheet || p.kind == Kind::BrokenSheet;
    }
    summary.wrongSize += wrong ? 1 : 0;
    summary.brokenSheet += sheet ? 1 : 0;
}

// Files under the folders that are neither a picture nor a sound of the game. Hidden files and
// folders (a build's stamps) are left out; links to folders are not followed.
void findExtraFiles(const std::vector<fs::path>& folders, const std::set<std::string>& used,
                    CheckReport& report) {
    for (const auto& folder : folders) {
        std::error_code ec;
        // If the folder cannot be opened, or a later step fails, the walk of this folder ends
        // without an exception and the next folder is taken.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!name.empty() && name[0] == '.') {
                // Without this the next increment would descend into the hidden folder and list
                // its contents.
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (it->is_directory(ec)) continue;
            // The path is made relative with forward slashes so that it compares equal to the
            // names in used: "kit/gfx/FG.png" under "kit" becomes "gfx/FG.png".
            const std::string item = it->path().lexically_relative(folder).generic_string();
            // Only the name counts here, so a copy hidden by an earlier folder is not extra. An
            // unused name present in two folders is reported twice.
            if (used.count(item)) continue;
            ++report.extraFiles;
            report.problems.push_back(
                {Kind::Extra, false, item, it->path().string(), "not used by the game"});
        }
    }
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // The unsigned type matters: as negative chars, bytes from 0x80 up would pass the c < 0x20
    // test below. As it is, UTF-8 bytes go through unchanged.
    for (const unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string summaryLine(const char* what, const KindSummary& s, bool pictures) {
    std::ostringstream line;
    line << what << ": " << s.checked << " checked, " << s.ok << " ok, " << s.missing << " missing, "
         << s.undecodable << " refused";
    if (pictures) line << ", " << s.wrongSize << " of the wrong size, " << s.brokenSheet << " broken sheets";
    return line.str();
}

// Sounds get the same keys as pictures; their wrong-size and broken-sheet stay 0, because
// checkSound reports neither kind.
void jsonSummary(std::ostream& out, const KindSummary& s) {
    out << "{\"checked\": " << s.checked << ", \"ok\": " << s.ok << ", \"missing\": " << s.missing
        << ", \"refused\": " << s.undecodable << ", \"wrong-size\": " << s.wrongSize
        << ", \"broken-sheet\": " << s.brokenSheet << "}";
}

}  // namespace

// These words are the "kind" values in the JSON report, so changing one changes what its readers
// must look for.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Missing:
            return "missing";
        case Kind::Undecodable:
            return "refused";
        case Kind::WrongSize:
            return "wrong-size";
        case Kind::BrokenSheet:
            return "broken-sheet";
        case Kind::Extra:
            return "extra";
    }
    return "?";
}

bool CheckReport::ok() const {
    // A run that failed early may hold no problems at all, so the failure text has to be tested
    // before the list.
    if (!failure.empty()) return false;
    return std::none_of(problems.begin(), problems.end(), [](const Problem& p) { return p.error; });
}

CheckReport checkAssets(const CheckOptions& options) {
    CheckReport report;
    eng::PictureSizes manifest;
    // An empty manifest is a failure too; otherwise a run that checked no pictures could end as
    // ok.
    if (!manifest.loadManifest(options.manifest) || manifest.manifestCount() == 0) {
        report.failure = "cannot read the picture manifest " + options.manifest.string();
        return report;
    }
    const auto sheets = art::readSheets(options.sheets);
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    const unsigned threads =
        options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());

    // Holds pictures and sounds whichever of them is being checked, so that a pictures-only run
    // does not list the game's sounds as extra files.
    std::set<std::string> used;
    // Copied into a vector because parallelFor hands out indexes.
    std::vector<std::pair<std::string, eng::Size>> pictures(manifest.manifest().begin(),
                                                            manifest.manifest().end());
    for (const auto& [item, size] : pictures) used.insert(item);
    std::vector<std::string> sounds;
    for (const auto& name : gameSoundNames()) sounds.push_back(GlobalVar::soundPath(name));
    used.insert(sounds.begin(), sounds.end());

    std::vector<ItemResult> pictureResults, soundResults;
    if (options.pictures) {
        report.picturesChecked = true;
        // Sized before the threads start: each job writes only its own element, and the vector
        // must not grow meanwhile.
        pictureResults.resize(pictures.size());
        parallelFor(pictures.size(), threads, [&](std::size_t i) {
            pictureResults[i] = checkPicture(pictures[i].first, pictures[i].second, options.folders, sheets);
        });
    }
    if (options.sounds) {
        std::string error;
        if (!eng::openSoundDecoder(&error)) {
            report.failure = "cannot open the sound decoder: " + error;
            return report;
        }
        report.soundsChecked = true;
        soundResults.resize(sounds.size());
        // Sounds are decoded by the mixer, whose loaders share state: one at a time.
        for (std::size_t i = 0; i < sounds.size(); ++i)
            soundResults[i] = checkSound(sounds[i], options.folders);
    }
    // Merging follows the order of the items, not the order in which threads finished, so repeated
    // runs list problems alike.
    for (const auto& r : pictureResults) {
        count(report.pictures, r);
        report.problems.insert(report.problems.end(), r.problems.begin(), r.problems.end());
    }
    for (const auto& r : soundResults) {
        count(report.sounds, r);
        report.problems.insert(report.problems.end(), r.problems.begin(), r.problems.end());
    }
    // Runs last, which puts the warnings after all the errors in the list.
    findExtraFiles(options.folders, used, report);
    return report;
}

void writeText(const CheckReport& report, const CheckOptions& options, std::ostream& out) {
    if (!report.failure.empty()) {
        out << "quillowen-assets: " << report.failure << "\n";
        return;
    }
    out << "checked " << folderList(options.folders) << "\n";
    if (report.picturesChecked) out << summaryLine("pictures", report.pictures, true) << "\n";
    if (report.soundsChecked) out << summaryLine("sounds", report.sounds, false) << "\n";
    out << "extra files: " << report.extraFiles << " (warnings)\n";
    for (const auto& p : report.problems) {
        // Both labels are eight characters wide, so the item names line up.
        out << (p.error ? "error   " : "warning ") << p.item << ": " << p.message;
        if (!p.file.empty() && p.kind != Kind::Extra) out << " [" << p.file << "]";
        out << "\n";
    }
    out << (report.ok() ? "ok" : "problems found") << "\n";
}

// Unlike the text form, this writes the whole object even after a failure, with the reason under
// "failure". Each optional part ends with its own comma, which is valid because "extra-files" and
// "problems" always follow.
void writeJson(const CheckReport& report, const CheckOptions& options, std::ostream& out) {
    out << "{\n  \"ok\": " << (report.ok() ? "true" : "false") << ",\n";
    if (!report.failure.empty()) out << "  \"failure\": " << jsonString(report.failure) << ",\n";
    out << "  \"folders\": [";
    for (std::size_t i = 0; i < options.folders.size(); ++i)
        out << (i ? ", " : "") << jsonString(options.folders[i].string());
    out << "],\n";
    if (report.picturesChecked) {
        out << "  \"pictures\": ";
        jsonSummary(out, report.pictures);
        out << ",\n";
    }
    if (report.soundsChecked) {
        out << "  \"sounds\": ";
        jsonSummary(out, report.sounds);
        out << ",\n";
    }
    out << "  \"extra-files\": " << report.extraFiles << ",\n  \"problems\": [";
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        const auto& p = report.problems[i];
        out << (i ? "," : "") << "\n    {\"severity\": \"" << (p.error ? "error" : "warning")
            << "\", \"kind\": \"" << kindName(p.kind) << "\", \"item\": " << jsonString(p.item)
            << ", \"file\": " << jsonString(p.file) << ", \"message\": " << jsonString(p.message) << "}";
    }
    // An empty list closes on the same line as its bracket; otherwise the bracket goes on a line
    // of its own after the last entry.
    out << (report.problems.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace assets
