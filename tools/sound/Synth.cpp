/*
 * Renders two small line-based languages to mono sound at 44100 Hz: effects made of layers, and
 * looping tunes made of instruments, notes and drum patterns. Both renderers split the text into
 * numbered lines, read wave settings through the same parser, and stop at the first line they
 * cannot use with a message naming source and line. Whatever sounds becomes an event that is added
 * into one buffer of doubles, which grows when a tail runs past its end. A last step folds that
 * tail over the start of a loop, or fades out a one-shot. Random numbers come from seeds in the
 * text or in the code, so the same source renders the same sound.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <vector>

namespace sound {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One sound-making layer: its wave and shape. Effects use them directly; tunes name them as
// instruments and drums.
struct Voice {
    Wave wave = Wave::Sine;
    // With decay at 0 the sustain level is not used: the voice stays at full level after its
    // attack.
    double attack = 0.005, decay = 0, sustain = 0, release = 0.02;  // seconds; sustain a level
    // A glide of 2 rises one octave over the event's length, 0.5 falls one, and 1 keeps the pitch.
    double gain = 1, glide = 1;                                     // glide: end/start frequency
    // lowpassEnd takes effect only together with lowpass.
    double lowpass = 0, highpass = 0, lowpassEnd = 0;               // Hz; 0 none
    // fmRatio is the modulator's frequency as a multiple of the note's, and fmIndex the largest
    // phase swing in radians. Only the sine wave uses them.
    double fmRatio = 0, fmIndex = 0, vibRate = 0, vibDepth = 0;     // vibrato depth in semitones
    double hold = 0.85;                                             // tunes: share of a note held
    // Heard on sine and triangle waves; the other waves ignore it.
    double detune = 0;                                              // cents of a second copy
};

// One sounding of a voice. Times are in seconds, length stops where the release begins, and gain
// multiplies the voice's own.
struct Event {
    double start = 0, length = 0, frequency = 440, gain = 1;
};

// A 64-bit xorshift generator. Its sequence depends on the seed alone, while the standard
// library's distributions may differ between implementations.
class Random {
public:
    // A state of 0 would stay 0 for ever, so the added constant lets a seed of 0 work like others.
    explicit Random(std::uint64_t seed) : state_(seed * 2654435761u + 0x9e3779b97f4a7c15ull) {}
    double uniform() {  // [0, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // The top 53 bits divided by 2^53 fill a double's precision exactly, and the largest
        // result is still below 1.
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

struct Filter {  // a two-pole low- or high-pass (Butterworth), coefficients set per block
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    // Leaves z1 and z2 alone, so the cutoff can move in the middle of a sound without the filter
    // starting over.
    void set(double cutoff, bool high) {
        // The cutoff is held between 10 Hz and 19845 Hz, because the formulas stop making sense
        // towards half the sample rate.
        const double w0 = 2 * kPi * std::clamp(cutoff, 10.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w0) / (2 * 0.7071), c = std::cos(w0), a0 = 1 + alpha;
        if (high) {
            b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
        } else {
            b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, b2 = b0;
        }
        a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A correction that rounds off the jump of a square or saw wave and so reduces aliasing. t is the
// phase in cycles and dt its step per sample; only samples within one step of the jump at phase 0
// get a value. With dt = 0.01, t = 0.005 gives -0.25 and t = 0.995 gives +0.25.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The level of a voice at t seconds, for an event let go at length seconds.
double envelope(const Voice& v, double t, double length) {
    double level;
    if (t < v.attack) {
        level = t / v.attack;
    } else if (v.decay > 0) {
        // decay is a time constant, not a duration. With a sustain of 0.5 and a decay of 0.1, the
        // level 0.1 s after the attack is 0.5 + 0.5 * 0.368, about 0.68.
        level = v.sustain + (1 - v.sustain) * std::exp(-(t - v.attack) / v.decay);
    } else {
        level = 1;
    }
    if (t > length) {  // the release: a smooth fall from where the note was let go
        // The call goes just one level deep, since t equals length there. A note let go during its
        // attack thus falls from the level it had reached, without a jump.
        const double held = envelope(v, length, length);
        // The lower bound keeps a release of 0 from dividing by zero.
        const double r = (t - length) / std::max(v.release, 1e-4);
        return r >= 1 ? 0 : held * 0.5 * (1 + std::cos(kPi * r));
    }
    return level;
}

// Adds one event of a voice into `out` (which may be longer than the sound: a loop folds it).
void play(const Voice& v, const Event& e, std::vector<double>& out, Random& random) {
    // An event that would start before 0 is moved to 0.
    const auto first = static_cast<std::size_t>(std::max(0.0, e.start) * kRate);
    // The release sounds after the length: 0.5 s with a release of 0.25 s takes 33076 samples.
    const auto count = static_cast<std::size_t>((e.length + v.release) * kRate) + 1;
    if (first + count > out.size()) out.resize(first + count, 0.0);
    // low and low2 run in series, so the low-pass cuts twice as steeply as the single high-pass.
    Filter low, high, low2;
    // Phases are counted in cycles and advanced sample by sample, so a changing frequency bends
    // the pitch without a jump in the wave. Each event starts them at 0.
    double phase = 0, modPhase = 0, vibPhase = 0, phase2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Runs from 0 to 1 over the length and stays at 1 through the release, so glides and
        // filter sweeps are complete when the note is let go.
        const double progress = std::min(1.0, t / std::max(e.length, 1e-4));
        // New coefficients every 32 samples, about 0.7 ms, save most of the trigonometry. The
        // first sample is included, so no filter runs before it is set.
        if (i % 32 == 0) {
            if (v.lowpass > 0) {
                const double end = v.lowpassEnd > 0 ? v.lowpassEnd : v.lowpass;
                // The sweep moves by equal ratios: from 4000 to 1000 Hz it passes 2000 Hz halfway.
                // Without an end value the ratio is 1 and the cutoff stays put.
                const double cutoff = v.lowpass * std::pow(end / v.lowpass, progress);
                low.set(cutoff, false);
                low2.set(cutoff, false);
            }
            if (v.highpass > 0) high.set(v.highpass, true);
        }
        double f = e.frequency * std::pow(v.glide, progress);
        if (v.vibDepth > 0) {
            // The vibrato grows to its full depth over the first quarter of a second. Dividing by
            // 12 turns semitones into octaves for the power of two.
            f *= std::pow(2.0, v.vibDepth / 12.0 * std::sin(2 * kPi * vibPhase) * std::min(1.0, t / 0.25));
            vibPhase += v.vibRate / kRate;
        }
        const double env = envelope(v, t, e.length);
        double s = 0;
        const double dt = f / kRate;
        switch (v.wave) {
            case Wave::Sine: {
                // The envelope scales the modulation too, so the tone gets duller as it gets
                // quieter.
                const double mod = v.fmRatio > 0 ? v.fmIndex * env * std::sin(2 * kPi * modPhase) : 0.0;
                s = std::sin(2 * kPi * phase + mod);
                // Halving the sum keeps two copies within the range of one.
                if (v.detune != 0) s = 0.5 * (s + std::sin(2 * kPi * phase2 + mod));
                break;
            }
            case Wave::Triangle:
                s = 1 - 4 * std::fabs(phase - 0.5);
                if (v.detune != 0) s = 0.5 * (s + 1 - 4 * std::fabs(phase2 - 0.5));
                break;
            case Wave::Square:
                // A square jumps up at phase 0 and down at 0.5, so the second correction is taken
                // half a cycle on and subtracted.
                s = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) -
                    polyBlep(std::fmod(phase + 0.5, 1.0), dt);
                s *= 0.6;
                break;
            case Wave::Saw:
                s = (2 * phase - 1 - polyBlep(phase, dt)) * 0.6;
                break;
            case Wave::Noise:
                s = random.between(-1, 1);
                break;
        }
        phase = std::fmod(phase + dt, 1.0);
        // 1200 cents make an octave. A detune of 10 at 440 Hz puts the second copy at about 442.5
        // Hz, which beats some 2.5 times a second.
        phase2 = std::fmod(phase2 + dt * std::pow(2.0, v.detune / 1200.0), 1.0);
        modPhase = std::fmod(modPhase + f * v.fmRatio / kRate, 1.0);
        // Filtering comes before the envelope, so whatever still rings in a filter fades out with
        // the note.
        if (v.lowpass > 0) s = low2.run(low.run(s));
        if (v.highpass > 0) s = high.run(s);
        out[first + i] += s * env * v.gain * e.gain;
    }
}

// The lines of a source, without comments and blank lines, with their numbers.
struct Line {
    // Counted over all lines of the source, blank ones and comments included, so that error
    // messages point at the right place.
    int number;
    std::vector<std::string> words;
};

std::vector<Line> linesOf(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // A comment starts with # as a word of its own (f#4 is a note).
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                raw.erase(i);
                break;
            }
        }
        std::replace(raw.begin(), raw.end(), '|', ' ');  // bar lines only help the reader
        std::istringstream words(raw);
        Line line{number, {}};
        for (std::string w; words >> w;) {
            line.words.push_back(w);
        }
        // Lines without words are left out, so the renderers can read words[0] without a check.
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// The whole text must be one finite number: "12x", "inf" and an empty text fail. The target may be
// overwritten even then, so look at the result before using it.
bool number(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(*value);
}

// A range "LO..HI" or one number.
bool range(const std::string& text, double* lo, double* hi) {
    // The ends may come in either order, since drawing between them works both ways round.
    if (const auto dots = text.find(".."); dots != std::string::npos)
        return number(text.substr(0, dots), lo) && number(text.substr(dots + 2), hi);
    if (!number(text, lo)) return false;
    *hi = *lo;
    return true;
}

// A layer line's settings: the voice, and (for effects) when and how often it sounds.
struct LayerLine {
    Voice voice;
    // The -1 in until and length stands for "not given", and the renderers put in their own value.
    // gainVary is in decibels.
    double at = 0, until = -1, length = -1, every = 0, fLo = 440, fHi = 440, gainVary = 0;
    // A scatter above 0 takes the place of count and every.
    int count = 1, scatter = 0;
    bool bed = false;
    std::uint64_t seed = 1;
};

// from is the index of the wave's name: 1 after "layer", 2 after "instrument NAME" or "drum NAME".
// On failure *why says what is wrong, and the layer may be partly filled.
bool readLayer(const Line& line, std::size_t from, LayerLine* layer, std::string* why) {
    static const std::map<std::string, Wave> kWaves{{"sine", Wave::Sine},
                                                    {"triangle", Wave::Triangle},
                                                    {"square", Wave::Square},
                                                    {"saw", Wave::Saw},
                                                    {"noise", Wave::Noise}};
    if (from >= line.words.size() || !kWaves.count(line.words[from])) {
        *why = "a wave (sine, triangle, square, saw, noise) is expected";
        return false;
    }
    Voice& v = layer->voice;
    v.wave = kWaves.at(line.words[from]);
    for (std::size_t i = from + 1; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        if (word == "bed") {
            layer->bed = true;
            continue;
        }
        const auto eq = word.find('=');
        if (eq == std::string::npos) {
            *why = "'" + word + "' is not key=value";
            return false;
        }
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        double x = 0, y = 0;
        bool ok = true;
        if (key == "f") {
            ok = range(value, &layer->fLo, &layer->fHi);
        } else if (key == "fm" || key == "vib") {
            const auto colon = value.find(':');
            // Both halves are required: fm=2:3 is a ratio of 2 and an index of 3, vib=5:0.3 a rate
            // of 5 Hz and a depth of 0.3 semitones.
            ok = colon != std::string::npos && number(value.substr(0, colon), &x) &&
                 number(value.substr(colon + 1), &y);
            (key == "fm" ? v.fmRatio : v.vibRate) = x;
            (key == "fm" ? v.fmIndex : v.vibDepth) = y;
        } else if (key == "lp") {
            const auto arrow = value.find('>');
            // Without an arrow substr takes the whole value, so lp=800 is a fixed cutoff and
            // lp=4000>1000 a sweep.
            ok = number(value.substr(0, arrow), &v.lowpass) &&
                 (arrow == std::string::npos || number(value.substr(arrow + 1), &v.lowpassEnd));
        } else {
            // These tables tie a key to the member it sets, so another plain number needs only an
            // entry here.
            static const std::map<std::string, double Voice::*> kVoiceKeys{
                {"a", &Voice::attack},    {"d", &Voice::decay},   {"s", &Voice::sustain},
                {"r", &Voice::release},   {"gain", &Voice::gain}, {"glide", &Voice::glide},
                {"hp", &Voice::highpass}, {"hold", &Voice::hold}, {"detune", &Voice::detune}};
            static const std::map<std::string, double LayerLine::*> kLayerKeys{
                {"at", &LayerLine::at},
                {"until", &LayerLine::until},
                {"dur", &LayerLine::length},
                {"every", &LayerLine::every},
                {"vary", &LayerLine::gainVary}};
            ok = number(value, &x);
            if (auto k = kVoiceKeys.find(key); k != kVoiceKeys.end()) {
                v.*(k->second) = x;
            } else if (auto l = kLayerKeys.find(key); l != kLayerKeys.end()) {
                layer->*(l->second) = x;
            } else if (key == "count" || key == "scatter" || key == "seed") {
                // These three are whole numbers in use; a fraction is cut off, so count=2.7 means
                // 2.
                ok = ok && x >= 0 && x < 100000;
                if (key == "count") layer->count = static_cast<int>(x);
                if (key == "scatter") layer->scatter = static_cast<int>(x);
                if (key == "seed") layer->seed = static_cast<std::uint64_t>(x);
            } else {
                *why = "unknown key '" + key + "'";
                return false;
            }
        }
        if (!ok) {
            *why = "bad value in '" + word + "'";
            return false;
        }
    }
    // Even a=0 rises over a few samples, as an immediate start at full level would click.
    if (v.attack <= 0) v.attack = 1e-4;
    return true;
}

// A loop's samples past its length are folded back over its start.
Pcm finish(std::vector<double> buffer, double seconds, bool loop) {
    const auto length = static_cast<std::size_t>(std::llround(seconds * kRate));
    Pcm pcm;
    pcm.rate = kRate;
    if (loop) {
        if (buffer.size() < length) buffer.resize(length, 0.0);
        // The modulo folds a tail longer than the loop round as often as needed: with a length of
        // 100, sample 250 lands on 50. The sources all lie past the length and the targets before
        // it, so nothing is added twice.
        for (std::size_t i = length; i < buffer.size(); ++i) buffer[i % length] += buffer[i];
        buffer.resize(length);
    } else {
        // A one-shot keeps its tail, with a short fade so it ends on silence.
        while (!buffer.empty() && std::fabs(buffer.back()) < 1e-5) buffer.pop_back();
        // Four milliseconds, 176 samples, or the whole sound if it is shorter. The trimming above
        // comes first so that the fade falls on the audible end.
        const std::size_t fade = std::min(buffer.size(), static_cast<std::size_t>(0.004 * kRate));
        for (std::size_t i = 0; i < fade; ++i) buffer[buffer.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    // Samples are narrowed to float but not limited, so layers that add up may exceed 1 here.
    pcm.samples.assign(buffer.begin(), buffer.end());
    return pcm;
}

std::string at(const std::string& source, const Line& line, const std::string& why) {
    return source + ":" + std::to_string(line.number) + ": " + why;
}

// A note name (c4, f#5, bb3) as a frequency; false for anything else.
bool pitch(const std::string& name, double* frequency) {
    // Semitones above c within one octave.
    static const std::map<char, int> kSteps{{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                            {'g', 7}, {'a', 9}, {'b', 11}};
    if (name.size() < 2 || !kSteps.count(name[0])) return false;
    int semitone = kSteps.at(name[0]);
    std::size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b' && name.size() > 2)
        --semitone, ++i;
    // After the letter and an optional sharp or flat, exactly one digit from 0 to 8 must be left.
    // This also turns away "c#" and "c10".
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
    // MIDI numbering, where a4 is 12 * 5 + 9 = 69 and gives 440 Hz; c4 is 60, about 261.6 Hz.
    const int midi = 12 * (name[i] - '0' + 1) + semitone;
    *frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace

Rendered renderEffect(const std::string& text, const std::string& sourceName) {
    Rendered result;
    double seconds = 0;
    // Layers are collected first and rendered after the last line, so 'length' and 'loop' may
    // stand below them.
    std::vector<std::pair<LayerLine, Line>> layers;
    for (const Line& line : linesOf(text)) {
        const std::string& head = line.words[0];
        // A length that is missing, unreadable or not above 0 falls through to the general error
        // at the end of the loop.
        if (head == "length" && line.words.size() == 2 && number(line.words[1], &seconds) && seconds > 0)
            continue;
        if (head == "loop" && line.words.size() == 1) {
            result.loop = true;
            continue;
        }
        if (head == "layer") {
            LayerLine layer;
            std::string why;
            if (!readLayer(line, 1, &layer, &why)) {
                result.error = at(sourceName, line, why);
                return result;
            }
            // Shifts the seed by the layer's position, so layers with the same seed do not draw
            // the same numbers. Moving a layer therefore changes its random details.
            layer.seed += layers.size() * 7919;
            layers.emplace_back(layer, line);
            continue;
        }
        result.error = at(sourceName, line, "expected 'length SECONDS', 'loop' or 'layer WAVE key=value...'");
        return result;
    }
    if (seconds <= 0) {
        result.error = sourceName + ": no 'length SECONDS' line";
        return result;
    }
    std::vector<double> buffer(static_cast<std::size_t>(seconds * kRate) + 1, 0.0);
    for (auto& [layer, line] : layers) {
        // Each layer has a generator of its own, so changing how much one layer draws leaves the
        // others as they were.
        Random random(layer.seed);
        Voice voice = layer.voice;
        // Without dur= the sound lasts from the layer's first start to the end of the effect, and
        // repeats use that same length.
        double length = layer.length < 0 ? seconds - layer.at : layer.length;
        if (layer.bed) {
            // A bed spans a loop and runs on past its end by its fade, which folds over its start.
            const double fade = std::clamp(voice.attack, 0.05, seconds / 2);
            voice.attack = fade;
            voice.release = fade;
            length = seconds;
        }
        std::vector<double> starts;
        if (layer.scatter > 0) {
            // Without until=, starts in a loop are drawn over one full turn from at, and what
            // passes the end is folded back. In a one-shot they stop at its length.
            for (int i = 0; i < layer.scatter; ++i)
                starts.push_back(random.between(layer.at, layer.until > 0 ? layer.until
                                                          : result.loop   ? layer.at + seconds
                                                                          : seconds));
        } else {
            // With at=0.1, every=0.2 and count=3 the starts are 0.1, 0.3 and 0.5 s. A count of 0
            // still plays once.
            for (int i = 0; i < std::max(1, layer.count); ++i) starts.push_back(layer.at + i * layer.every);
        }
        for (double start : starts) {
            // Variation only makes a sound quieter: vary=6 gives factors from 1 down to about 0.5.
            // Starts, this gain, the frequency and any noise draw from one generator in that
            // order, so reordering them changes how existing effects sound.
            const double vary =
                layer.gainVary > 0 ? std::pow(10.0, -random.between(0, layer.gainVary) / 20.0) : 1.0;
            play(voice, {start, length, random.between(layer.fLo, layer.fHi), vary}, buffer, random);
        }
    }
    result.pcm = finish(std::move(buffer), seconds, result.loop);
    return result;
}

Rendered renderTune(const std::string& text, const std::string& sourceName) {
    Rendered result;
    result.loop = true;
    double tempo = 0, bars = 0, beatsPerBar = 4;
    std::map<std::string, Voice> instruments;
    std::map<std::string, double> noteBeats;  // instrument -> beats written so far
    struct Drum {
        Voice voice;
        double frequency, length;
    };
    std::map<char, Drum> drums;
    std::map<std::string, std::string> patterns;
    std::vector<std::pair<std::string, Line>> drumBars;
    struct Note {
        std::string instrument;
        double beat, beats, frequency;
    };
    // Notes keep their times in beats until all lines are read, so the tempo may come after them.
    std::vector<Note> notes;
    for (const Line& line : linesOf(text)) {
        const auto& w = line.words;
        // Sets the error and hands back the result, so its value has to be returned at once.
        auto fail = [&](const std::string& why) {
            result.error = at(sourceName, line, why);
            return result;
        };
        if (w[0] == "tempo" && w.size() == 2 && number(w[1], &tempo) && tempo > 20) continue;
        if (w[0] == "bars" && w.size() == 2 && number(w[1], &bars) && bars >= 1) continue;
        if (w[0] == "beats" && w.size() == 2 && number(w[1], &beatsPerBar) && beatsPerBar >= 1) continue;
        if ((w[0] == "instrument" || w[0] == "drum") && w.size() >= 3) {
            LayerLine layer;
            std::string why;
            if (!readLayer(line, 2, &layer, &why)) return fail(why);
            if (w[0] == "instrument") {
                // A second definition of a name replaces the first for all its notes, even those
                // written above it, as voices are looked up at rendering.
                instruments[w[1]] = layer.voice;
            } else {
                if (w[1].size() != 1) return fail("a drum is named by one character");
                // A hit lasts its attack and a few decay times unless dur= says otherwise.
                Voice v = layer.voice;
                // After four decay times about 2% of the fall is left. An attack of 0.005 with a
                // decay of 0.1 lasts 0.405 s.
                const double length =
                    layer.length > 0 ? layer.length : v.attack + (v.decay > 0 ? 4 * v.decay : 0.05);
                drums[w[1][0]] = {v, layer.fLo, length};
            }
            continue;
        }
        if (w[0] == "notes" && w.size() >= 3) {
            if (!instruments.count(w[1])) return fail("no instrument '" + w[1] + "' above");
            // Each instrument has its own position, which carries on from one 'notes' line to its
            // next. Different instruments therefore sound together, in whatever order their lines
            // stand.
            double& beat = noteBeats[w[1]];
            for (std::size_t i = 2; i < w.size(); ++i) {
                // NOTE[+NOTE...][:BEATS]; r is a rest
                const auto colon = w[i].find(':');
                double beats = 1;
                if (colon != std::string::npos && !(number(w[i].substr(colon + 1), &beats) && beats > 0))
                    return fail("bad length in '" + w[i] + "'");
                // In "c4+e4+g4:2" the chord is the part before the colon: three notes start on the
                // same beat, and the position then moves on by 2.
                const std::string chord = w[i].substr(0, colon);
                if (chord != "r") {
                    std::istringstream parts(chord);
                    for (std::string name; std::getline(parts, name, '+');) {
                        double f = 0;
                        if (!pitch(name, &f)) return fail("'" + name + "' is not a note like c4, f#5 or bb3");
                        notes.push_back({w[1], beat, beats, f});
                    }
                }
                // Rests move the position too.
                beat += beats;
            }
            continue;
        }
        if (w[0] == "pattern" && w.size() == 3) {
            // '-' and '.' are silent steps; any other character must be a drum defined above.
            for (char c : w[2]) {
                if (c != '-' && c != '.' && !drums.count(c))
                    return fail(std::string("no drum '") + c + "' above");
            }
            patterns[w[1]] = w[2];
            continue;
        }
        if (w[0] == "drums" && w.size() >= 2) {
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (!patterns.count(w[i])) return fail("no pattern '" + w[i] + "' above");
                // Each name adds one bar, and several 'drums' lines run on from one another.
                drumBars.emplace_back(w[i], line);
            }
            continue;
        }
        return fail("expected tempo, bars, beats, instrument, drum, notes, pattern or drums");
    }
    if (tempo <= 0 || bars <= 0) {
        result.error = sourceName + ": 'tempo BPM' and 'bars N' are needed";
        return result;
    }
    const double totalBeats = bars * beatsPerBar;
    for (const auto& [name, beats] : noteBeats) {
        // Each instrument with notes must fill the tune exactly, or its part would not meet the
        // loop's end. The tolerance covers rounding from adding up fractions of beats.
        if (std::fabs(beats - totalBeats) > 1e-6) {
            std::ostringstream why;
            why << sourceName << ": the notes of '" << name << "' last " << beats << " beats, the tune "
                << totalBeats;
            result.error = why.str();
            return result;
        }
    }
    // Drums may be left out altogether, but once there are some, each bar needs its pattern.
    if (!drumBars.empty() && drumBars.size() != static_cast<std::size_t>(bars)) {
        result.error = sourceName + ": the drum line has " + std::to_string(drumBars.size()) +
                       " bars, the tune " + std::to_string(static_cast<int>(bars));
        return result;
    }
    const double beatSeconds = 60.0 / tempo;
    // Eight bars of 4 beats at tempo 120 are 32 beats of 0.5 s, so 16 s.
    const double seconds = totalBeats * beatSeconds;
    std::vector<double> buffer(static_cast<std::size_t>(seconds * kRate) + 1, 0.0);
    // One fixed seed serves the whole tune, notes first and then drums. Noise notes draw from it
    // as well, so changing them also changes the variation of the drum hits.
    Random random(17);
    for (const Note& n : notes) {
        const Voice& v = instruments.at(n.instrument);
        // hold shortens the sound but not the time to the next note: a beat of 0.5 s with a hold
        // of 0.85 is let go after 0.425 s.
        play(v, {n.beat * beatSeconds, n.beats * beatSeconds * v.hold, n.frequency, 1.0}, buffer, random);
    }
    for (std::size_t bar = 0; bar < drumBars.size(); ++bar) {
        const std::string& steps = patterns.at(drumBars[bar].first);
        // A pattern fills its bar whatever its number of steps: at tempo 120 a bar of 4 beats
        // takes 2 s, so 16 steps are 0.125 s apart and 12 steps about 0.167 s.
        const double stepSeconds = beatsPerBar * beatSeconds / static_cast<double>(steps.size());
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const auto hit = drums.find(steps[s]);
            // Silent steps end up here, as they name no drum.
            if (hit == drums.end()) continue;
            const double start =
                (static_cast<double>(bar) * beatsPerBar) * beatSeconds + static_cast<double>(s) * stepSeconds;
            const double vary = 1.0 - 0.12 * random.uniform();  // a hand, not a machine
            play(hit->second.voice, {start, hit->second.length, hit->second.frequency, vary}, buffer, random);
        }
    }
    // What rings on past the last bar is folded over the first, so the tune repeats without a gap.
    result.pcm = finish(std::move(buffer), seconds, true);
    return result;
}

}  // namespace sound
