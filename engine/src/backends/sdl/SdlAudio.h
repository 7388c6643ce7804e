#pragma once
// Sound through SDL2_mixer: music on the mixer's music channel, effects on its mixing channels,
// each started effect with an id of its own. Pitch is not something the mixer can change; pan and
// gain are. Sound files are looked up under the asset folder. Without a sound device the engine
// stays silent (reported once) but hands out ids and keeps its state, so the game runs the same.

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
    void end() override;

private:
    // The file for a sound path, or empty (reported once) when there is none.
    std::filesystem::path fileFor(const std::string& path);
    Mix_Chunk* chunkFor(const std::string& path);

    std::vector<std::filesystem::path> assetRoots_;
    bool device_ = false;
    bool ended_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: missing or unreadable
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
