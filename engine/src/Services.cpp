// The recording audio engine, the host shells and the service slots.
#include <algorithm>
#include <cstdio>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/HostShell.h"
#include "engine/Settings.h"

namespace eng {

namespace {
// A function-local static is constructed on first call, so the slot is usable even during the
// start-up of other globals.
std::unique_ptr<AudioEngine>& audioSlot() {
    static std::unique_ptr<AudioEngine> a;
    return a;
}
std::unique_ptr<HostShell>& hostSlot() {
    static std::unique_ptr<HostShell> h;
    return h;
}
std::unique_ptr<SettingsStore>& settingsSlot() {
    static std::unique_ptr<SettingsStore> s;
    return s;
}
}  // namespace

// Fills an empty slot with a recording engine on demand. The slot keeps ownership, and the pointer
// is good only until the engine is replaced.
AudioEngine* audio() {
    if (!audioSlot()) audioSlot() = std::make_unique<RecordingAudioEngine>();
    return audioSlot().get();
}
// Destroys the previous engine. Passing null empties the slot, so the next audio() creates a fresh
// recording engine.
void setAudioEngine(std::unique_ptr<AudioEngine> engine) {
    audioSlot() = std::move(engine);
}

HostShell* host() {
    if (!hostSlot()) hostSlot() = std::make_unique<RecordingHostShell>();
    return hostSlot().get();
}
void setHostShell(std::unique_ptr<HostShell> shell) {
    hostSlot() = std::move(shell);
}

SettingsStore* settings() {
    if (!settingsSlot()) settingsSlot() = std::make_unique<SettingsStore>();
    return settingsSlot().get();
}
void setSettingsStore(std::unique_ptr<SettingsStore> store) {
    settingsSlot() = std::move(store);
}

// --- recording audio

void RecordingAudioEngine::record(Event e) {
    // Stamped here, so callers leave the time out of their events.
    e.time = Director::getInstance()->getTotalTime();
    // The callback comes before the history because the push moves the event away; during the
    // callback the history does not yet contain it.
    if (onEvent) onEvent(e);
    if (keepHistory) events_.push_back(std::move(e));
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (ended_) return;
    music_ = path;
    musicPlaying_ = true;
    musicPaused_ = false;
    record({Event::Kind::MusicPlay, path, 0, loop});
}

// The fade flag or whatever the argument carries is ignored. The path stays in music_, so the
// event can name it, and a stop is recorded even when nothing plays.
void RecordingAudioEngine::stopBackgroundMusic(bool) {
    if (ended_) return;
    musicPlaying_ = false;
    musicPaused_ = false;
    record({Event::Kind::MusicStop, music_, 0, false});
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    if (ended_ || !musicPlaying_) return;
    musicPaused_ = true;
    record({Event::Kind::MusicPause, music_, 0, false});
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    // Needs music that is both playing and paused, so a second resume in a row records nothing.
    if (ended_ || !musicPlaying_ || !musicPaused_) return;
    musicPaused_ = false;
    record({Event::Kind::MusicResume, music_, 0, false});
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop, float, float, float) {
    if (ended_) return 0;
    const unsigned id = nextId_++;
    // Only looping effects are remembered; a one-shot gets an id and an event but never shows up
    // in activeLoops().
    if (loop) effects_.push_back({id, true});
    record({Event::Kind::EffectPlay, path, id, loop});
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    if (ended_) return;
    // An unknown or one-shot id removes nothing, yet the stop is still recorded.
    std::erase_if(effects_, [&](const auto& e) { return e.first == id; });
    record({Event::Kind::EffectStop, {}, id, false});
}

void RecordingAudioEngine::stopAllEffects() {
    if (ended_) return;
    effects_.clear();
    record({Event::Kind::StopAll, {}, 0, false});
}

void RecordingAudioEngine::pauseAllEffects() {
    if (!ended_) record({Event::Kind::PauseAll, {}, 0, false});
}

void RecordingAudioEngine::resumeAllEffects() {
    if (!ended_) record({Event::Kind::ResumeAll, {}, 0, false});
}

// Keeps two generations of prepared paths: after preparing A, beginning anew and preparing B, both
// count as prepared; the next begin drops A.
void RecordingAudioEngine::beginScreenEffects() {
    preparedBefore_ = std::move(prepared_);
    // A moved-from vector has unspecified contents, so it is cleared explicitly.
    prepared_.clear();
}

void RecordingAudioEngine::prepareEffects(const std::vector<std::string>& paths) {
    prepared_.insert(prepared_.end(), paths.begin(), paths.end());
}

bool RecordingAudioEngine::isPrepared(const std::string& path) const {
    return std::find(prepared_.begin(), prepared_.end(), path) != prepared_.end() ||
           std::find(preparedBefore_.begin(), preparedBefore_.end(), path) != preparedBefore_.end();
}

// Once ended, playback calls return early without an event and playEffect() gives 0. A repeated
// end is ignored, so End is recorded once.
void RecordingAudioEngine::end() {
    if (ended_) return;
    record({Event::Kind::End, {}, 0, false});
    ended_ = true;
    musicPlaying_ = false;
    effects_.clear();
}

std::vector<unsigned> RecordingAudioEngine::activeLoops() const {
    std::vector<unsigned> ids;
    for (const auto& e : effects_) ids.push_back(e.first);
    return ids;
}

// --- host shells

void RecordingHostShell::callStatic(const HostCall& call) {
    // Stored before the callback, so onCall already finds this call in the history.
    if (keepHistory) calls_.push_back(call);
    if (onCall) onCall(call);
}

void PrintingHostShell::callStatic(const HostCall& call) {
    if (call.argument) {
        std::printf("host %s %s\n", call.method.c_str(), call.argument->c_str());
    } else {
        std::printf("host %s\n", call.method.c_str());
    }
    // Output to a pipe is usually buffered; flushing hands over each line at once.
    std::fflush(stdout);
}

}  // namespace eng
