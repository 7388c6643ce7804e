/*
 * Measures and adjusts the level of mono float sound, and moves it in and out of files. Loudness
 * comes from two filters run in series, the mean energy of overlapping blocks and two gates. Level
 * matching repeats a round of measure, scale and limit, because limiting itself lowers the
 * loudness just reached. Writing is a loop as well: the samples are encoded, decoded again, and
 * made quieter until the decoded peak fits. Both readers average their channels into one. No state
 * outlives a call, since filters and running sums are locals.
 */
#include "SoundKit.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace sound {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Silence gives -inf rather than an error, and fromDb turns -inf back into exactly 0, so a silent
// sound survives the round trip.
double toDb(double linear) {
    return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}
double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

// A second-order filter in transposed direct form II, with coefficients already divided by a0. z1
// and z2 carry the signal's past from sample to sample, so each signal needs a fresh instance and
// its samples in order. The default coefficients pass the input through unchanged.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of K-weighting, made for any sample rate.
Biquad highShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The division is by 40, not 20, because the shelf applies a twice: a is about 1.259 here, and
    // its square, 1.585, is the full 4 dB at the top of the spectrum.
    const double a = std::pow(10.0, gainDb / 40.0), w0 = 2 * kPi * f0 / rate;
    const double alpha = std::sin(w0) / (2 * q), c = std::cos(w0), s = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + s;
    Biquad f;
    f.b0 = a * ((a + 1) + (a - 1) * c + s) / a0;
    f.b1 = -2 * a * ((a - 1) + (a + 1) * c) / a0;
    f.b2 = a * ((a + 1) + (a - 1) * c - s) / a0;
    f.a1 = 2 * ((a - 1) - (a + 1) * c) / a0;
    f.a2 = ((a + 1) - (a - 1) * c - s) / a0;
    return f;
}
Biquad lowCut(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773, w0 = 2 * kPi * f0 / rate;
    const double alpha = std::sin(w0) / (2 * q), c = std::cos(w0), a0 = 1 + alpha;
    Biquad f;
    // The three b values add up to zero, so a constant offset in the samples dies away and does
    // not count as loudness.
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

// Holds peaks under `ceiling` with a smooth gain curve: the gain each sample needs, its minimum
// over +-2 ms, then averaged over +-1 ms, so no sample in reach of a peak gets more than that peak
// allows.
void limit(std::vector<float>& x, int rate, double ceiling) {
    const std::size_t n = x.size();
    if (n == 0) return;
    // The gain each sample needs by itself: with a ceiling of 0.84, a sample of 1.68 needs 0.5 and
    // one of 0.3 needs 1.
    std::vector<double> need(n);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::fabs(x[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0;
        any = any || need[i] < 1.0;
    }
    // A sound already under the ceiling leaves here with its samples untouched.
    if (!any) return;
    // Two milliseconds in samples, 88 at 44100 Hz, and at least one at very low rates.
    const auto reach = static_cast<std::ptrdiff_t>(std::max(1, rate / 500));
    std::vector<double> lowest(n, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (need[i] >= 1.0) continue;
        const auto lo =
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(i) - reach));
        const auto hi = std::min(n - 1, i + static_cast<std::size_t>(reach));
        for (std::size_t j = lo; j <= hi; ++j) lowest[j] = std::min(lowest[j], need[i]);
    }
    // The averaging window must not reach further than the minimum window. At a peak, each entry
    // averaged then already lies at or below the gain that peak needs, and so does their mean.
    const std::ptrdiff_t half = reach / 2;
    // Running sums make each window's mean one subtraction, whatever the window's width.
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + lowest[i];
    for (std::size_t i = 0; i < n; ++i) {
        const auto lo =
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(i) - half));
        // hi is exclusive. At either end of the sound the window shrinks, and dividing by its real
        // width keeps the gain from sagging there.
        const auto hi = std::min(n, i + static_cast<std::size_t>(half) + 1);
        const double g = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
        x[i] = static_cast<float>(x[i] * g);
    }
}

void scale(std::vector<float>& x, double g) {
    for (auto& s : x) s = static_cast<float>(s * g);
}

// Encodes the samples as one Vorbis channel in an Ogg stream. A failed write does not leave the
// function early: it is remembered in ok, so the libvorbis and libogg state and the file are still
// released at the end.
bool encode(const std::filesystem::path& file, const Pcm& pcm, std::string* error) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On refusal just vi and the file have been set up, so those two are all there is to release.
    if (vorbis_encode_init_vbr(&vi, 1, pcm.rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(out);
        if (error) *error = "the Vorbis encoder refuses rate " + std::to_string(pcm.rate);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "quillowen-sound");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x51554c4c);  // a fixed serial number keeps the files reproducible
    ogg_packet header, comments, codebooks;
    // A Vorbis stream opens with these three packets in this order. The flush loop below closes
    // their page, so the first audio packet begins a new one.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    bool ok = true;
    // Once a write has failed, the && chain skips the later ones, and ok stays false.
    auto writePage = [&] {
        ok = ok &&
             std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out) ==
                 static_cast<std::size_t>(page.header_len) &&
             std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out) ==
                 static_cast<std::size_t>(page.body_len);
    };
    while (ogg_stream_flush(&os, &page) != 0) writePage();

    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    bool eos = false;
    while (!eos) {
        // The last turn has n = 0: 10000 samples go over as 4096, 4096, 1808 and then 0.
        const std::size_t n = std::min(kChunk, pcm.samples.size() - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memcpy(buffer[0], pcm.samples.data() + at, n * sizeof(float));
            at += n;
        }
        // A count of zero tells the encoder that the input has ended, which makes it give out its
        // remaining blocks and mark the last packet.
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        // The encoder holds samples back until it has enough for a block, so one chunk may yield
        // several blocks or none.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // everything handed over: drain what the stream still holds
            while (ogg_stream_flush(&os, &page) != 0) writePage();
            eos = true;
        }
    }
    // vi is cleared last because the encoder state refers to it while it lives.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose stands first so that it runs even after a failed write. It also flushes buffered
    // data, so a full disk may show up only here.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok && error) *error = "cannot write " + file.string();
    return ok;
}

}  // namespace

double targetLoudness(Kind kind) {
    return kind == Kind::Music ? kMusicLoudness : kVoiceLoudness;
}

// An empty or all-zero sound gives -inf.
double peakDb(const std::vector<float>& samples) {
    float peak = 0.f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return toDb(peak);
}

double loudness(const Pcm& pcm) {
    if (pcm.samples.empty() || pcm.rate <= 0) return -std::numeric_limits<double>::infinity();
    // Both filters start at rest for each measurement, so measuring the same sound twice gives the
    // same value.
    Biquad shelf = highShelf(pcm.rate), cut = lowCut(pcm.rate);
    std::vector<double> squared(pcm.samples.size());
    for (std::size_t i = 0; i < squared.size(); ++i) {
        const double y = cut.run(shelf.run(pcm.samples[i]));
        squared[i] = y * y;
    }
    std::vector<double> prefix(squared.size() + 1, 0.0);
    for (std::size_t i = 0; i < squared.size(); ++i) prefix[i + 1] = prefix[i] + squared[i];
    // At 44100 Hz a block is 17640 samples and a new one starts every 4410, so neighbours share
    // three quarters of their samples.
    const auto block = static_cast<std::size_t>(0.4 * pcm.rate),
               hop = static_cast<std::size_t>(0.1 * pcm.rate);
    std::vector<double> blocks;
    // The divisor is the sound's own length, so a short effect is not diluted by silence it does
    // not have.
    if (squared.size() <= block) {
        blocks.push_back(prefix.back() / static_cast<double>(squared.size()));
    } else {
        for (std::size_t at = 0; at + block <= squared.size(); at += hop)
            blocks.push_back((prefix[at + block] - prefix[at]) / static_cast<double>(block));
    }
    auto lufs = [](double ms) {
        return ms > 0 ? -0.691 + 10.0 * std::log10(ms) : -std::numeric_limits<double>::infinity();
    };
    // Averages the energy of the blocks above the gate, not their LUFS values, and gives 0 when no
    // block passes.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (double b : blocks) {
            if (lufs(b) > gate) {
                sum += b;
                ++count;
            }
        }
        return count ? sum / count : 0.0;
    };
    // The first gate drops near-silence, and its mean sets the second, 10 LU lower. With a first
    // mean of -20 LUFS, blocks at -30 or below no longer count, so pauses do not pull the result
    // down.
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -std::numeric_limits<double>::infinity();
    return lufs(gatedMean(lufs(absolute) - 10.0));
}

void matchLevel(Pcm& pcm, Kind kind) {
    // Half a decibel under the kit's ceiling, about 0.841 as a sample value, because lossy
    // encoding can push peaks up again.
    const double ceiling = fromDb(kPeakCeilingDb - 0.5);
    const double target = targetLoudness(kind);
    for (int pass = 0; pass < 3; ++pass) {
        const double now = loudness(pcm);
        // Silence has no level to match and stays as it is.
        if (!std::isfinite(now)) return;
        double gain = fromDb(target - now);
        // The peak is above zero here, as a finite loudness needs some sound, so it can be divided
        // by. A peak of 0.5 caps the gain at 2 * 0.841 / 0.5, about 3.37.
        const double peak = fromDb(peakDb(pcm.samples));
        // The limiter takes off at most 6 dB; beyond that the sound stays quieter than its target.
        gain = std::min(gain, 2.0 * ceiling / peak);
        scale(pcm.samples, gain);
        limit(pcm.samples, pcm.rate, ceiling);
        if (std::fabs(loudness(pcm) - target) < 0.3) break;
        if (gain < 1.0001 && peakDb(pcm.samples) >= kPeakCeilingDb - 1.0) break;  // held by its peaks
    }
}

// Takes its own copy of the samples, so the caller's sound keeps its level when retries turn this
// one down. There are at most eight encodings, the last 3.5 dB below the first.
bool writeOgg(const std::filesystem::path& file, Pcm pcm, std::string* error) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!encode(file, pcm, error)) return false;
        const auto back = readOgg(file, error);
        if (!back) return false;
        if (peakDb(back->samples) <= kPeakCeilingDb - 0.05) return true;
        // The quieter version is made from the original samples, not the decoded ones, so coding
        // losses do not pile up from one attempt to the next.
        scale(pcm.samples, fromDb(-0.5));
    }
    if (error) *error = file.string() + ": peaks stay above the ceiling";
    return false;
}

std::optional<Pcm> readOgg(const std::filesystem::path& file, std::string* error) {
    OggVorbis_File vf;
    if (ov_fopen(file.string().c_str(), &vf) != 0) {
        if (error) *error = file.string() + " is not an OGG Vorbis file";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    Pcm pcm;
    pcm.rate = static_cast<int>(info->rate);
    const int channels = info->channels;
    int section = 0;
    for (;;) {
        float** data = nullptr;
        // n counts samples per channel: 0 is the end of the file and a negative value an error in
        // the stream.
        const long n = ov_read_float(&vf, &data, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&vf);
            if (error) *error = file.string() + " is damaged";
            return std::nullopt;
        }
        // Each channel has its own array. Dividing their sum by the channel count keeps two equal
        // full-scale channels from adding up to 2.
        for (long i = 0; i < n; ++i) {
            float s = 0;
            for (int c = 0; c < channels; ++c) s += data[c][i];
            pcm.samples.push_back(s / static_cast<float>(channels));
        }
    }
    ov_clear(&vf);
    return pcm;
}

std::optional<Pcm> readWav(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields no bytes and ends as "not a WAV file". The extra
    // brackets keep this line from being read as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Numbers in a WAV file are little-endian. Neither helper checks its bounds, so each use must
    // follow a test that the bytes are there.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    auto fail = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    int channels = 0, bits = 0;
    Pcm pcm;
    // Walks the chunks: four bytes of name, four of size, then the body. Chunks of other names are
    // stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        // Speech synthesisers writing to a pipe leave the data size open: take what is there.
        const std::size_t end = std::min(bytes.size(), body + static_cast<std::size_t>(size));
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && end - body >= 16) {
            if (u16(body) != 1) return fail("not plain PCM");
            channels = u16(body + 2);
            pcm.rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // bits is still 0 until a format chunk has been read, so sound data that comes before
            // its format is refused here too.
            if (bits != 16 || channels < 1) return fail("not 16-bit PCM");
            // One sample of each channel, 4 bytes for stereo. A partial frame at the end of the
            // data is dropped.
            const std::size_t frame = 2 * static_cast<std::size_t>(channels);
            for (std::size_t p = body; p + frame <= end; p += frame) {
                // The cast to a signed type must come before the division: the bytes 00 80 are
                // -32768 and become -1.0.
                float s = 0;
                for (int c = 0; c < channels; ++c)
                    s += static_cast<float>(
                             static_cast<std::int16_t>(u16(p + 2 * static_cast<std::size_t>(c)))) /
                         32768.f;
                pcm.samples.push_back(s / static_cast<float>(channels));
            }
            return pcm;
        }
        // Chunk bodies are padded to an even length: after a size of 5 the next chunk starts 6
        // bytes on.
        at = body + size + (size & 1);
    }
    return fail("no sound data");
}

void trimSilence(Pcm& pcm, double marginSeconds) {
    // Silence is judged against the sound's own peak, 40 dB or a factor of 100 below it: a peak of
    // 0.5 gives 0.005. An all-zero sound gives a threshold of 0, which nothing is under, so it is
    // not cut.
    const float threshold = static_cast<float>(fromDb(peakDb(pcm.samples) - 40.0));
    auto& s = pcm.samples;
    std::size_t first = 0, last = s.size();
    while (first < s.size() && std::fabs(s[first]) < threshold) ++first;
    while (last > first && std::fabs(s[last - 1]) < threshold) --last;
    const auto margin = static_cast<std::size_t>(marginSeconds * pcm.rate);
    // The test comes before the subtraction because these are unsigned and would wrap below zero.
    first = first > margin ? first - margin : 0;
    last = std::min(s.size(), last + margin);
    s = std::vector<float>(s.begin() + static_cast<std::ptrdiff_t>(first),
                           s.begin() + static_cast<std::ptrdiff_t>(last));
    // Five milliseconds, 220 samples at 44100 Hz, but at most half the sound, so the two fades
    // never overlap. The outermost samples become 0, which avoids a click.
    const std::size_t fade = std::min(s.size() / 2, static_cast<std::size_t>(0.005 * pcm.rate));
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

}  // namespace sound
