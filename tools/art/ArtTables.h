#pragma once
// The tables the art build, the placeholder generator and the art tests share: the sheets' frame
// sizes (assets/sheets.tsv), the list of folders whose art is complete (art/complete-folders.txt),
// and how a picture path maps to its SVG source.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace art {

struct SheetFrames {
    std::string path;  // a full picture path, or a bare file name matching in any folder
    int width = 0, height = 0;
};

// "path<TAB>frame width<TAB>frame height" lines; '#' lines, blank lines and unusable sizes are skipped.
std::vector<SheetFrames> readSheets(const std::filesystem::path& file);
// The frames a picture is cut into, if it is a sheet (a full-path line wins over a bare name).
std::optional<SheetFrames> sheetFor(const std::vector<SheetFrames>& sheets, const std::string& picture);

// Patterns of pictures whose art is complete: one a line, '*' matching within one folder level,
// a leading '!' excluding what an earlier line included.
struct CompleteFolders {
    std::vector<std::string> include, exclude;
    bool covers(const std::string& picture) const;
};
std::optional<CompleteFolders> readCompleteFolders(const std::filesystem::path& file);

// "gfx/SceneMenu/Chara.png" -> "gfx/SceneMenu/Chara.svg" (also for .jpg pictures).
std::string sourceFor(const std::string& picture);

}  // namespace art
