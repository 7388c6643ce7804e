/*
 * Parses two line-based text tables and answers lookups by picture path. The readers skip blank
 * and '#' lines and return plain values, which the lookups search without reading the disk. No
 * state is kept between calls.
 */
#include "ArtTables.h"

#include <fnmatch.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace art {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool matches(const std::string& pattern, const std::string& picture) {
    return fnmatch(pattern.c_str(), picture.c_str(), FNM_PATHNAME) == 0;
}

}  // namespace

std::vector<SheetFrames> readSheets(const std::filesystem::path& file) {
    std::vector<SheetFrames> out;
    // A file that cannot be opened yields no lines, so the result is an empty list.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a table saved on Windows
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        SheetFrames s;
        std::string w, h;
        if (std::getline(fields, s.path, '\t') && std::getline(fields, w, '\t') && std::getline(fields, h)) {
            s.width = std::atoi(w.c_str());
            s.height = std::atoi(h.c_str());
            // atoi gives 0 for text that is no number, so such lines are dropped here too and
            // callers can divide by the sizes.
            if (s.width > 0 && s.height > 0) out.push_back(s);
        }
    }
    return out;
}

std::optional<SheetFrames> sheetFor(const std::vector<SheetFrames>& sheets, const std::string& picture) {
    const std::string name = std::filesystem::path(picture).filename().string();
    std::optional<SheetFrames> byName;
    for (const SheetFrames& s : sheets) {
        if (s.path == picture) return s;
        // No return yet: a full-path line may still follow. Of several equal bare names the last
        // one wins.
        if (s.path.find('/') == std::string::npos && s.path == name) byName = s;
    }
    return byName;
}

bool CompleteFolders::covers(const std::string& picture) const {
    bool in = false;
    for (const auto& p : include) in = in || matches(p, picture);
    // Exclusions apply after all includes, wherever the '!' lines stand in the file.
    for (const auto& p : exclude) in = in && !matches(p, picture);
    return in;
}

std::optional<CompleteFolders> readCompleteFolders(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    CompleteFolders out;
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '!') {
            out.exclude.push_back(trimmed(line.substr(1)));
        } else {
            out.include.push_back(line);
        }
    }
    return out;
}

std::string sourceFor(const std::string& picture) {
    return std::filesystem::path(picture).replace_extension(".svg").string();
}

}  // namespace art
