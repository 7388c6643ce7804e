// quillowen-assets: checks a producer's art and sound against what the game uses.
//
//   quillowen-assets check [--json] [--pictures | --sounds] [--manifest FILE] [--sheets FILE]
//                          DIR [DIR...]
//
// Exit status: 0 when nothing is wrong (warnings allowed), 1 when a file is missing, refused, of
// the wrong size or a broken sheet, 2 for a bad command line.

#include <filesystem>
#include <iostream>
#include <string>

#include "AssetCheck.h"

namespace {

constexpr const char* kUsage =
    "usage: quillowen-assets check [--json] [--pictures | --sounds] [--manifest FILE] [--sheets FILE]\n"
    "                              DIR [DIR...]\n"
    "  Checks every picture of the size manifest and every sound the game plays in DIR (a folder\n"
    "  holding gfx/ and sfx/, as given to the game with --assets). With several folders, each file\n"
    "  is taken from the first that has it, as the game layers --assets over its own kit.\n"
    "  --json          the report as one JSON object\n"
    "  --pictures      check the pictures only;  --sounds  the sounds only\n"
    "  --manifest F    the picture size manifest (default: the game's assets/pictures.tsv)\n"
    "  --sheets F      the sheets' frame sizes (default: the game's own table)\n"
    "Exit status: 0 nothing wrong (warnings allowed), 1 problems found, 2 bad command line.\n";

// Returns the status instead of exiting, so main can write "return bad(...)" wherever an argument
// is refused.
int bad(const std::string& why) {
    std::cerr << "quillowen-assets: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

// Reads the whole command line before any checking starts, so a bad argument ends with status 2
// and no report.
int main(int argc, char** argv) {
    assets::CheckOptions options;
    // Defaults set at build time; --manifest and --sheets below replace them.
    options.manifest = QUILLOWEN_MANIFEST;
    options.sheets = QUILLOWEN_SHEETS;
    bool json = false, onlyPictures = false, onlySounds = false;
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc < 2 || std::string(argv[1]) != "check") return bad("the only command is 'check'");
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--pictures") {
            onlyPictures = true;
        } else if (arg == "--sounds") {
            onlySounds = true;
        } else if (arg == "--manifest" || arg == "--sheets") {
            // The value is the next argument, whatever it looks like, and ++i keeps the loop from
            // reading it again as a folder.
            if (i + 1 >= argc) return bad(arg + " needs a file");
            (arg == "--manifest" ? options.manifest : options.sheets) = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // Known options were matched above, so any other leading dash is an error. A folder
            // named "-art" has to be given as "./-art".
            return bad("unknown option " + arg);
        } else {
            std::error_code ec;
            // A mistyped folder stops here instead of having every item reported missing. An empty
            // argument is refused here as well.
            if (!std::filesystem::is_directory(arg, ec)) return bad("no folder " + arg);
            // The order given is kept, as the first folder holding a file wins.
            options.folders.emplace_back(arg);
        }
    }
    if (options.folders.empty()) return bad("check needs a folder");
    if (onlyPictures && onlySounds) return bad("--pictures and --sounds together: leave both out");
    // Each flag switches the other kind off: --pictures leaves pictures true and sounds false, and
    // with neither flag both stay true.
    options.pictures = !onlySounds;
    options.sounds = !onlyPictures;

    const assets::CheckReport report = assets::checkAssets(options);
    if (json) {
        assets::writeJson(report, options, std::cout);
    } else {
        // In text form a failure goes to the error stream; in JSON it stays on standard output
        // inside the object, so a reader still gets one.
        assets::writeText(report, options, report.failure.empty() ? std::cout : std::cerr);
    }
    // A check that could not run also ends with 1, since ok() is false when failure is set.
    return report.ok() ? 0 : 1;
}
