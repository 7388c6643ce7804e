#pragma once
// Sound through SDL2_mixer: music on the mixer's music channel, effects on its mixing channels,
// each started effect with an id of its own. Pitch is not something the mixer can change; pan and
// gain are. Sound files are looked up under the asset folder. Without a sound device the engine
// stays silent (reported once) but hands out ids and keeps its state, so the game runs the same.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

class SdlMixerAudio : public AudioEngine {
public:
    // Sounds are looked up in the asset folders in order (empty entries are left out).
    explicit SdlMixerAudio(std::vector<std::filesystem::path> assetRoots);
    ~SdlMixerAudio() override;
    bool hasDevice() const { return device_; }
    // The bytes of samples kept for the effects played or decoded ahead, less those widened for a
    // play.
    std::size_t keptEffectBytes() const;
    // How many times a sound file was decoded for an effect, ahead or when played.
    std::size_t effectDecodes() const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    // Lets go of the effects neither the screen before nor this one asked for, unless playing.
    void beginScreenEffects() override;
    // Decodes on a thread of its own, in the order given; a play of an effect still decoding waits
    // for that decode instead of decoding it again.
    void prepareEffects(const std::vector<std::string>& paths) override;
    void end() override;

private:
    // The file for a sound path, or empty (reported once, when asked) when there is none.
    std::filesystem::path fileFor(const std::string& path, bool reportMissing = true);
    // An effect as kept between its plays: the mixer's chunk, or, when the device is 16-bit stereo
    // and both channels of the decoded effect are the same (every mono file), one channel of it:
    // half the bytes, widened again for each play into exactly the samples the chunk held.
    struct KeptEffect {
        Mix_Chunk* whole = nullptr;
        std::unique_ptr<std::int16_t[]> mono;
        std::size_t frames = 0;
    };
    // A widened effect, alive while its channel plays it.
    struct WidenedEffect {
        Mix_Chunk* chunk = nullptr;
        std::unique_ptr<std::int16_t[]> samples;
    };
    // An effect asked for ahead (queued, decoding or decoded) and the thread decoding them.
    struct AheadDecode;
    struct EffectDecoder;
    const KeptEffect* effectFor(const std::string& path);
    // What a decoded chunk is kept as (the chunk is the effect's or freed).
    static KeptEffect keep(Mix_Chunk* decoded, bool stereo16);
    // The file decoded by the mixer and kept; `error` gets the mixer's reason when it does not decode.
    static KeptEffect decode(const std::filesystem::path& file, bool stereo16, std::string& error);
    static void release(KeptEffect& effect);
    // Whether the mixer holds this chunk on a channel that plays.
    static bool isPlaying(const Mix_Chunk* chunk);
    void stopDecoding();
    void releaseWidened(std::size_t channel);
    void releaseFinishedWidened();

    std::vector<std::filesystem::path> assetRoots_;
    bool device_ = false;
    bool ended_ = false;
    bool stereo16_ = false;  // the device plays 16-bit stereo: mono effects can be kept as one channel
    std::map<std::string, KeptEffect> effects_;  // neither chunk nor samples: missing or unreadable
    std::map<std::string, std::shared_ptr<AheadDecode>> ahead_;  // not taken into `effects_` yet
    std::shared_ptr<EffectDecoder> decoder_;                     // from the first effects asked ahead
    std::set<std::string> askedNow_, askedBefore_;               // by this screen, by the one before
    std::size_t decodesHere_ = 0;                                // on this thread, when played
    std::vector<WidenedEffect> widened_;                         // by channel
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    bool musicPlaying_ = false;  // without a device: what the game asked for
    bool musicPaused_ = false;
    std::vector<unsigned> channelIds_;  // the effect id playing on each channel
    unsigned nextId_ = 1;
};

// True while a device ended by `SdlMixerAudio::end` is still closing on its own thread: SDL's
// audio must not be shut down meanwhile (quit video and events alone).
bool soundDeviceClosing();

}  // namespace eng
