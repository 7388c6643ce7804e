#pragma once
// What every sound of the kit goes through after it is made: levels (sample peak, loudness in the
// K-weighted, gated way broadcast meters use), the level matching of the kit, and OGG Vorbis files
// written and read back. Samples are mono floats in [-1, 1].

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sound {

struct Pcm {
    int rate = 44100;
    std::vector<float> samples;
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// The kit's kinds, each with its own level: voices and effects at one perceived level, music
// quieter so that a voice over it is always clear.
enum class Kind { Voice, Effect, Music };

inline constexpr double kPeakCeilingDb = -1.0;   // no decoded sample above this
inline constexpr double kVoiceLoudness = -18.0;  // LUFS, voices and effects
inline constexpr double kMusicLoudness = -26.0;  // LUFS
double targetLoudness(Kind kind);

double peakDb(const std::vector<float>& samples);
// Integrated loudness in LUFS (K-weighting, 400 ms blocks, absolute and relative gates); a sound
// shorter than a block is measured whole. -inf for silence.
double loudness(const Pcm& pcm);

// Brings the sound to its kind's loudness, peaks held under the ceiling by a gentle limiter (at
// most 6 dB of gain reduction; a sound that would need more is left quieter instead).
void matchLevel(Pcm& pcm, Kind kind);

// Writes OGG Vorbis; after writing, the file is read back and, should encoding have pushed a peak
// over the ceiling, written again a little quieter. False (with a message) when the file cannot be
// written.
bool writeOgg(const std::filesystem::path& file, Pcm pcm, std::string* error);
std::optional<Pcm> readOgg(const std::filesystem::path& file, std::string* error);

// A 16-bit PCM WAV file (as speech synthesisers write), mixed down to mono.
std::optional<Pcm> readWav(const std::filesystem::path& file, std::string* error);

// Cuts leading and trailing near-silence, keeping a short margin, with short fades at both ends.
void trimSilence(Pcm& pcm, double marginSeconds = 0.03);

}  // namespace sound
