#pragma once
// The kit's synthesiser: effects from short recipes (tones, noise, envelopes, filters) and music
// from note data (melody, bass, chords, a drum line), rendered deterministically into mono PCM.
// The formats are described in sound/README.md. A loop (an effect marked `loop`, every tune) is
// rendered so that its end runs straight into its start: the tails of the last sounds fold over
// the beginning, so the file repeats without a click.

#include <string>

#include "SoundKit.h"

namespace sound {

struct Rendered {
    Pcm pcm;
    bool loop = false;
    std::string error;  // empty when the source was read; else "file:line: what is wrong"
};

Rendered renderEffect(const std::string& text, const std::string& sourceName);
Rendered renderTune(const std::string& text, const std::string& sourceName);

}  // namespace sound
