#pragma once
// The asset checker: holds folders of art and sound against what the game uses, with the engine's
// own readers, so that a producer learns of a bad file before a player does.
//
// Folders are layered as the desktop game layers them (a producer's --assets folder, then the
// built kit, then the placeholders): each picture or sound is taken from the first folder that has
// its file. Every picture of the size manifest and every sound of the game (app/GameSounds.h) is
// checked: missing, refused by the reader (damaged, truncated, not a PNG or JPEG, a header beyond
// the limits), a size other than the manifest's (a hit box would change), a sheet that is not a
// whole number of frames. Files of the folders the game never uses are warnings.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace assets {

struct CheckOptions {
    std::vector<std::filesystem::path> folders;  // first wins
    std::filesystem::path manifest;              // path<TAB>width<TAB>height
    std::filesystem::path sheets;                // path<TAB>frame width<TAB>frame height; may be absent
    bool pictures = true;
    bool sounds = true;
    unsigned threads = 0;  // 0: one per core
};

enum class Kind { Missing, Undecodable, WrongSize, BrokenSheet, Extra };

struct Problem {
    Kind kind;
    bool error = true;  // false: a warning
    std::string item;   // "gfx/FG.png", "sfx/touch.ogg", or the extra file
    std::string file;   // the file looked at, when there is one
    std::string message;
};

struct KindSummary {
    int checked = 0, ok = 0, missing = 0, undecodable = 0, wrongSize = 0, brokenSheet = 0;
};

struct CheckReport {
    KindSummary pictures, sounds;
    int extraFiles = 0;
    bool picturesChecked = false, soundsChecked = false;
    std::vector<Problem> problems;  // errors first, each group by item
    // Set when the check itself could not run (unreadable manifest, no sound decoder).
    std::string failure;
    bool ok() const;
};

CheckReport checkAssets(const CheckOptions& options);

// A summary line per kind, then one line per problem.
void writeText(const CheckReport& report, const CheckOptions& options, std::ostream& out);
// The same as one JSON object.
void writeJson(const CheckReport& report, const CheckOptions& options, std::ostream& out);

const char* kindName(Kind kind);

}  // namespace assets
