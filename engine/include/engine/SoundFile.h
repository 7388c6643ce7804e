#pragma once
// Reading sound files as the desktop game's mixer reads them (SDL2_mixer: Ogg Vorbis, WAV and the
// other formats it knows), for tools that check a folder of sounds. Part of the SDL backend.

#include <filesystem>
#include <string>

namespace eng {

struct SoundCheck {
    bool decodes = false;
    double seconds = 0.0;  // length when it decodes
    std::string problem;   // why not, when it does not
};

// Opens the mixer on SDL's silent audio driver, as the game opens it (44.1 kHz stereo), so that
// files decode without a sound card. False with `error` set when even that fails. Once a process.
bool openSoundDecoder(std::string* error);

// Decodes the whole file, as the game does before it plays a sound. A file larger than any sound
// the game needs is refused before it is read. Needs `openSoundDecoder` first; may be called from
// several threads at once.
SoundCheck inspectSoundFile(const std::filesystem::path& file);

}  // namespace eng
