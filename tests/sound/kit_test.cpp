// The rendered kit, sound by sound: each decodes, lasts what its kind may, stays under the peak
// ceiling, is not silent, sits at its kind's loudness, and a loop's end meets its start.
#include <gtest/gtest.h>

#include <cmath>

#include "KitSources.h"

namespace {

const char* kindName(sound::Kind kind) {
    return kind == sound::Kind::Voice ? "voice" : kind == sound::Kind::Effect ? "effect" : "music";
}

// The step from the last sample back to the first, against the steps inside the sound: a click
// is a jump far larger than the sound ever makes by itself.
void expectSeamless(const std::string& name, const std::vector<float>& s) {
    double typical = 0;
    for (std::size_t i = 1; i < s.size(); ++i) typical += std::fabs(s[i] - s[i - 1]);
    typical /= static_cast<double>(s.size() - 1);
    const double jump = std::fabs(s.back() - s.front());
    EXPECT_LE(jump, 4 * typical + 0.01)
        << name << ": the loop's ends do not meet (jump " << jump << ", a typical step " << typical << ")";
}

}  // namespace

TEST(SoundKit, EverySoundDecodesWithinItsKindsLevelsAndLength) {
    const auto sources = kitSources();
    ASSERT_GT(sources.size(), 100u);
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name + " (" + kindName(source.kind) + ")");
        std::string error;
        const auto pcm = sound::readOgg(kitFile(name), &error);
        ASSERT_TRUE(pcm) << error;
        const double seconds = pcm->seconds();
        switch (source.kind) {
            case sound::Kind::Effect:
                EXPECT_LT(seconds, 2.0);
                break;
            case sound::Kind::Voice:
                EXPECT_LT(seconds, 4.0);
                break;
            case sound::Kind::Music:
                EXPECT_GE(seconds, 20.0);
                break;
        }
        const double peak = sound::peakDb(pcm->samples);
        EXPECT_LE(peak, sound::kPeakCeilingDb);
        EXPECT_GT(peak, -30.0) << "silent";
        const double loudness = sound::loudness(*pcm);
        const double target = sound::targetLoudness(source.kind);
        EXPECT_LE(loudness, target + 1.0);
        // Only a sound whose peaks hold it back (a click is mostly peak) may stay quieter.
        if (peak < sound::kPeakCeilingDb - 3.0 || source.kind == sound::Kind::Voice) {
            EXPECT_GE(loudness, target - 1.5);
        }
        if (source.loop) expectSeamless(name, pcm->samples);
    }
}

TEST(SoundKit, MusicStaysQuieterThanTheVoices) {
    EXPECT_LE(sound::kMusicLoudness, sound::kVoiceLoudness - 6.0);
}
