/*
 * Builds a map from bare sound name to kind and loop flag out of the source tree, and turns such a
 * name into its rendered .ogg path, so tests can hold sources against rendered files.
 */
#pragma once
// The sources of the sound kit as the build reads them (sound/voices.tsv, sound/effects/*.sfx,
// sound/music/*.tune): each sound's name, kind and whether it loops.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "SoundKit.h"

struct KitSource {
    sound::Kind kind;
    bool loop;
};

// A name found twice keeps the last entry read: effects replace voices, music replaces both. A
// missing effects or music directory throws.
inline std::map<std::string, KitSource> kitSources() {
    namespace fs = std::filesystem;
    const fs::path root = QUILLOWEN_SOUND_ROOT;
    std::map<std::string, KitSource> sources;
    std::ifstream table(root / "voices.tsv");
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Without a tab, find gives npos and the whole line becomes the name.
        sources[line.substr(0, line.find('\t'))] = {sound::Kind::Voice, false};
    }
    for (const auto& entry : fs::directory_iterator(root / "effects")) {
        if (entry.path().extension() != ".sfx") continue;
        std::ifstream in(entry.path());
        bool loop = false;
        // Only a line that is exactly "loop" counts; trailing spaces would defeat the match.
        for (std::string line; std::getline(in, line);) loop = loop || line == "loop";
        sources[entry.path().stem().string()] = {sound::Kind::Effect, loop};
    }
    for (const auto& entry : fs::directory_iterator(root / "music")) {
        if (entry.path().extension() == ".tune")
            sources[entry.path().stem().string()] = {sound::Kind::Music, true};
    }
    return sources;
}

inline std::filesystem::path kitFile(const std::string& name) {
    return std::filesystem::path(QUILLOWEN_KIT_DIR) / "sfx" / (name + ".ogg");
}
