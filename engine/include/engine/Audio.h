#pragma once
// The audio engine: one background-music channel and sound effects with ids.
// Paths are passed as the game gives them ("sfx/touch.ogg"). A missing or unreadable sound is
// reported once and stays silent. Paused music does not count as playing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // `releaseData` false keeps the music's data loaded for a quick restart.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Returns the effect's id (never 0).
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // A screen is being built: effects asked for ahead from now on are its own. Those kept for
    // earlier screens may be let go, except the ones the screen before asked for (it may still play
    // them while it fades out). Plays nothing, and is no sound event of the game.
    virtual void beginScreenEffects() {}
    // Effects the screen being built may play: decoded ahead (off the main thread where there is
    // one) so that their first play does not wait for a decode. No sound event either.
    virtual void prepareEffects(const std::vector<std::string>& paths) { (void)paths; }
    // Shuts the engine down; later calls are ignored.
    virtual void end() = 0;
};

// Keeps a log of every call instead of making sound (tests and the simulator).
class RecordingAudioEngine : public AudioEngine {
public:
    struct Event {
        enum class Kind {
            MusicPlay,
            MusicStop,
            MusicPause,
            MusicResume,
            EffectPlay,
            EffectStop,
            StopAll,
            PauseAll,
            ResumeAll,
            End
        };
        Kind kind;
        std::string path;
        unsigned id = 0;
        bool loop = false;
        double time = 0.0;  // the director's total time when it happened
    };

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void beginScreenEffects() override;
    void prepareEffects(const std::vector<std::string>& paths) override;
    void end() override;

    // Whether the screen being built or the one before asked for this effect ahead (not an event:
    // the log holds what is heard).
    bool isPrepared(const std::string& path) const;
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    const std::string& currentMusic() const { return music_; }
    bool isEnded() const { return ended_; }
    // Looped effects started and not stopped since.
    std::vector<unsigned> activeLoops() const;
    // Called for every event as it happens (the simulator prints them).
    std::function<void(const Event&)> onEvent;
    // False: events only go to `onEvent` and are not kept, so a long run stays flat in memory (the
    // simulator prints each one as it happens).
    bool keepHistory = true;

private:
    void record(Event e);
    std::vector<Event> events_;
    std::vector<std::string> prepared_, preparedBefore_;
    std::vector<std::pair<unsigned, bool>> effects_;  // id, looped, while alive
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool ended_ = false;
    unsigned nextId_ = 1;
};

AudioEngine* audio();
// Installs the audio engine the game uses (the engine takes ownership).
void setAudioEngine(std::unique_ptr<AudioEngine> engine);

}  // namespace eng
