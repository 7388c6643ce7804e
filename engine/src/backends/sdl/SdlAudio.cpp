#include "backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#ifdef __linux__
#include <unistd.h>
#endif

#include "engine/Log.h"
#include "engine/SoundFile.h"

namespace eng {

namespace {
constexpr int kChannels = 32;

// Room for samples about to be written whole (the web's library lacks make_unique_for_overwrite).
std::unique_ptr<std::int16_t[]> uninitialisedSamples(std::size_t count) {
    return std::unique_ptr<std::int16_t[]>(new std::int16_t[count]);
}

// The mixer's loaders share state from one call to the next (its decoders are opened on demand,
// by count), so two loads at once can fail: an effect decoded ahead on its own thread while the
// game loads another, or its music. Every load and music release goes through this lock.
std::mutex& mixerLoading() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

Mix_Chunk* loadChunk(const std::filesystem::path& file) {
    std::lock_guard lock(mixerLoading());
    return Mix_LoadWAV(file.string().c_str());
}

Mix_Music* loadMusic(const std::filesystem::path& file) {
    std::lock_guard lock(mixerLoading());
    return Mix_LoadMUS(file.string().c_str());
}

void freeMusic(Mix_Music* music) {
    std::lock_guard lock(mixerLoading());
    Mix_FreeMusic(music);
}

// Closing a sound device waits for its last buffer to play out and for the sound server, tens of
// milliseconds the game's exit need not spend: the device is closed on a thread of its own, and
// the next opening waits for it. The state is never freed, as that thread may outlive `main`.
struct DeviceClosing {
    std::mutex mutex;
    std::condition_variable closed;
    bool closing = false;
};

DeviceClosing& deviceClosing() {
    static auto* state = new DeviceClosing;
    return *state;
}

void waitForDeviceClosed() {
    auto& state = deviceClosing();
    std::unique_lock lock(state.mutex);
    state.closed.wait(lock, [&] { return !state.closing; });
}

// Nothing is playing any more (every channel and the music halted, their data freed): the mixer's
// callback only mixes silence from the mixer's own state until the device stops. A decode still
// running on `decoder` needs the device open: the closing waits for that thread first.
void closeDeviceInBackground(std::thread decoder) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A web page without shared memory has this one thread, and its closing does not wait.
    (void)decoder;
    Mix_CloseAudio();
    Mix_Quit();
#else
    auto& state = deviceClosing();
    {
        std::lock_guard lock(state.mutex);
        state.closing = true;
    }
    std::thread([&state, decoder = std::move(decoder)]() mutable {
        if (decoder.joinable()) decoder.join();
        Mix_CloseAudio();
        Mix_Quit();
        {
            std::lock_guard lock(state.mutex);
            state.closing = false;
        }
        state.closed.notify_all();
    }).detach();
#endif
}

#if defined(__linux__) && !defined(__ANDROID__)
bool nonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool pathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}
#endif

// Whether any sound output can exist: asking SDL when none does probes every driver it knows, a
// noticeable part of the start-up. Only where the places to look are known for sure (Linux);
// elsewhere, and whenever a driver is named, SDL is asked.
bool soundOutputMayExist() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (nonEmptyVariable("SDL_AUDIODRIVER") || nonEmptyVariable("AUDIODEV") ||
        nonEmptyVariable("PULSE_SERVER") || nonEmptyVariable("PIPEWIRE_REMOTE") ||
        nonEmptyVariable("JACK_DEFAULT_SERVER"))
        return true;
    std::vector<std::filesystem::path> runtimeDirs{"/run/user/" + std::to_string(getuid())};
    if (nonEmptyVariable("XDG_RUNTIME_DIR"))
        runtimeDirs.insert(runtimeDirs.begin(), std::getenv("XDG_RUNTIME_DIR"));
    for (const auto& dir : runtimeDirs) {
        if (pathExists(dir / "pulse/native") || pathExists(dir / "pipewire-0")) return true;
    }
    // A system-wide sound server, a sound card (ALSA, OSS), a JACK server.
    if (pathExists("/run/pulse/native") || pathExists("/var/run/pulse/native") || pathExists("/dev/dsp"))
        return true;
    std::error_code ec;
    if (std::filesystem::directory_iterator cards("/dev/snd", ec);
        !ec && cards != std::filesystem::directory_iterator())
        return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec)) {
        if (entry.path().filename().string().rfind("jack", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}
}  // namespace

SdlMixerAudio::SdlMixerAudio(std::vector<std::filesystem::path> assetRoots)
    : assetRoots_(std::move(assetRoots)) {
    std::erase_if(assetRoots_, [](const std::filesystem::path& root) { return root.empty(); });
    if (!soundOutputMayExist()) {
        reportError("no sound device (no sound server and no sound card found): the game goes on silently");
        return;
    }
    waitForDeviceClosed();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportError(std::string("no sound device (") + SDL_GetError() + "): the game goes on silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reportError(std::string("no sound device (") + Mix_GetError() + "): the game goes on silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    device_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    stereo16_ = Mix_QuerySpec(&rate, &format, &channels) != 0 && channels == 2 &&
                (format == AUDIO_S16LSB || format == AUDIO_S16MSB);
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
    widened_.resize(kChannels);
    if (assetRoots_.empty()) {
        logInfo("no asset folder given: sound effects and music stay silent");
    }
}

SdlMixerAudio::~SdlMixerAudio() {
    end();
}

std::filesystem::path SdlMixerAudio::fileFor(const std::string& path, bool reportMissing) {
    // Without an asset folder there are no sound files at all: one report covers them.
    if (assetRoots_.empty()) return {};
    std::error_code ec;
    std::string searched;
    for (const auto& root : assetRoots_) {
        const std::filesystem::path file = root / path;
        if (std::filesystem::is_regular_file(file, ec)) return file;
        searched += (searched.empty() ? "" : " or ") + root.string();
    }
    if (reportMissing)
        reportErrorOnce("sound:" + path, "sound " + path + " not found under " + searched + ": silent");
    return {};
}

struct SdlMixerAudio::AheadDecode {
    std::filesystem::path file;
    bool started = false;  // taken by the decoding thread
    bool done = false;
    KeptEffect effect;
    std::string error;
};

struct SdlMixerAudio::EffectDecoder {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<AheadDecode>> queue;
    bool stopping = false;
    std::size_t decodes = 0;
    std::thread thread;

    void run(bool stereo16) {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            std::shared_ptr<AheadDecode> job = std::move(queue.front());
            queue.pop_front();
            job->started = true;
            lock.unlock();
            std::string error;
            KeptEffect effect = decode(job->file, stereo16, error);
            lock.lock();
            if (stopping) {
                // The engine has ended and no longer looks at its decodes.
                release(effect);
                return;
            }
            job->effect = std::move(effect);
            job->error = std::move(error);
            job->done = true;
            ++decodes;
            changed.notify_all();
        }
    }
};

SdlMixerAudio::KeptEffect SdlMixerAudio::decode(const std::filesystem::path& file, bool stereo16,
                                                std::string& error) {
    Mix_Chunk* decoded = loadChunk(file);
    if (!decoded) {
        error = Mix_GetError();
        if (error.empty()) error = "no reason given";
        return {};
    }
    return keep(decoded, stereo16);
}

void SdlMixerAudio::release(KeptEffect& effect) {
    if (effect.whole) Mix_FreeChunk(effect.whole);
    effect = {};
}

bool SdlMixerAudio::isPlaying(const Mix_Chunk* chunk) {
    const int channels = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < channels; ++ch) {
        if (Mix_GetChunk(ch) == chunk && Mix_Playing(ch) != 0) return true;
    }
    return false;
}

void SdlMixerAudio::beginScreenEffects() {
    askedBefore_ = std::move(askedNow_);
    askedNow_.clear();
    if (ended_ || !device_) return;
    const auto wanted = [this](const std::string& path) { return askedBefore_.count(path) != 0; };
    // Effects of earlier screens go, but not from under a channel playing them.
    for (auto it = effects_.begin(); it != effects_.end();) {
        KeptEffect& effect = it->second;
        if (wanted(it->first) || (effect.whole && isPlaying(effect.whole))) {
            ++it;
            continue;
        }
        release(effect);
        it = effects_.erase(it);
    }
    if (!decoder_) return;
    std::lock_guard lock(decoder_->mutex);
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        AheadDecode& job = *it->second;
        if (wanted(it->first) || (job.started && !job.done)) {  // still decoding: taken up later
            ++it;
            continue;
        }
        if (job.done) release(job.effect);
        std::erase(decoder_->queue, it->second);
        it = ahead_.erase(it);
    }
}

void SdlMixerAudio::prepareEffects(const std::vector<std::string>& paths) {
    askedNow_.insert(paths.begin(), paths.end());
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // One thread: effects decode when first played, as a decode here would cost the same frame.
#else
    if (ended_ || !device_ || assetRoots_.empty()) return;
    if (!decoder_) {
        decoder_ = std::make_shared<EffectDecoder>();
        // The thread holds the queue too: it may outlive the engine until the device closes.
        decoder_->thread =
            std::thread([decoder = decoder_, stereo16 = stereo16_] { decoder->run(stereo16); });
    }
    std::lock_guard lock(decoder_->mutex);
    for (const auto& path : paths) {
        if (effects_.count(path) || ahead_.count(path)) continue;
        // A missing file is reported when the game plays it, as without this.
        auto file = fileFor(path, false);
        if (file.empty()) continue;
        auto job = std::make_shared<AheadDecode>();
        job->file = std::move(file);
        ahead_[path] = job;
        decoder_->queue.push_back(std::move(job));
    }
    decoder_->changed.notify_all();
#endif
}

const SdlMixerAudio::KeptEffect* SdlMixerAudio::effectFor(const std::string& path) {
    if (auto it = effects_.find(path); it != effects_.end()) return &it->second;
    KeptEffect& effect = effects_[path];
    std::string error;
    std::filesystem::path file;
    if (auto ahead = ahead_.find(path); ahead != ahead_.end()) {
        const std::shared_ptr<AheadDecode> job = std::move(ahead->second);
        ahead_.erase(ahead);
        std::unique_lock lock(decoder_->mutex);
        if (job->started) {
            // Decoding now: its result, not a second decode.
            decoder_->changed.wait(lock, [&] { return job->done; });
            effect = std::move(job->effect);
            error = std::move(job->error);
            file = job->file;
        } else {
            // Not begun: decoded here, as a play of an effect not asked ahead is.
            std::erase(decoder_->queue, job);
        }
    }
    if (!effect.whole && !effect.mono && error.empty()) {
        file = fileFor(path);
        if (!file.empty()) {
            effect = decode(file, stereo16_, error);
            ++decodesHere_;
        }
    }
    if (!error.empty())
        reportErrorOnce("sound:" + path, "sound " + file.string() + " unreadable (" + error + "): silent");
    return &effect;
}

SdlMixerAudio::KeptEffect SdlMixerAudio::keep(Mix_Chunk* decoded, bool stereo16) {
    KeptEffect effect;
    const std::size_t frames = decoded->alen / (2 * sizeof(std::int16_t));
    const auto* samples = reinterpret_cast<const std::int16_t*>(decoded->abuf);
    bool same = stereo16 && frames * 2 * sizeof(std::int16_t) == decoded->alen;
    for (std::size_t i = 0; same && i < frames; ++i) same = samples[2 * i] == samples[2 * i + 1];
    if (!same) {
        effect.whole = decoded;
        return effect;
    }
    effect.mono = uninitialisedSamples(frames);
    for (std::size_t i = 0; i < frames; ++i) effect.mono[i] = samples[2 * i];
    effect.frames = frames;
    Mix_FreeChunk(decoded);
    return effect;
}

std::size_t SdlMixerAudio::keptEffectBytes() const {
    const auto bytesOf = [](const KeptEffect& effect) {
        return effect.whole ? effect.whole->alen : effect.frames * sizeof(std::int16_t);
    };
    std::size_t bytes = 0;
    for (const auto& [path, effect] : effects_) bytes += bytesOf(effect);
    if (decoder_) {
        std::lock_guard lock(decoder_->mutex);
        for (const auto& [path, job] : ahead_) bytes += job->done ? bytesOf(job->effect) : 0;
    }
    return bytes;
}

std::size_t SdlMixerAudio::effectDecodes() const {
    std::size_t decodes = decodesHere_;
    if (decoder_) {
        std::lock_guard lock(decoder_->mutex);
        decodes += decoder_->decodes;
    }
    return decodes;
}

void SdlMixerAudio::releaseWidened(std::size_t channel) {
    WidenedEffect& widened = widened_[channel];
    if (widened.chunk) Mix_FreeChunk(widened.chunk);  // the samples are ours: the mixer keeps them
    widened = {};
}

void SdlMixerAudio::releaseFinishedWidened() {
    for (std::size_t ch = 0; ch < widened_.size(); ++ch) {
        if (widened_[ch].chunk && Mix_Playing(static_cast<int>(ch)) == 0) releaseWidened(ch);
    }
}

void SdlMixerAudio::playBackgroundMusic(const std::string& path, bool loop) {
    if (ended_) return;
    musicPlaying_ = true;
    musicPaused_ = false;
    if (!device_) return;
    if (path != musicPath_ || !music_) {
        Mix_HaltMusic();
        if (music_) freeMusic(music_);
        music_ = nullptr;
        musicPath_ = path;
        const auto file = fileFor(path);
        if (!file.empty()) {
            music_ = loadMusic(file);
            if (!music_)
                reportErrorOnce("sound:" + path,
                                "music " + file.string() + " unreadable (" + Mix_GetError() + "): silent");
        }
    }
    if (music_) Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlMixerAudio::stopBackgroundMusic(bool releaseData) {
    if (ended_) return;
    musicPlaying_ = false;
    musicPaused_ = false;
    if (!device_) return;
    Mix_HaltMusic();
    if (releaseData && music_) {
        freeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void SdlMixerAudio::pauseBackgroundMusic() {
    if (ended_ || !musicPlaying_) return;
    musicPaused_ = true;
    if (device_) Mix_PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    if (ended_ || !musicPlaying_) return;
    musicPaused_ = false;
    if (device_) Mix_ResumeMusic();
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    if (ended_) return false;
    // Music that really plays may have come to its end; silent music plays as long as asked for.
    if (device_ && music_) return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    return musicPlaying_ && !musicPaused_;
}

unsigned SdlMixerAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // the mixer plays at the file's own rate
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    if (ended_ || !device_) return id;
    releaseFinishedWidened();
    const KeptEffect* effect = effectFor(path);
    WidenedEffect widened;
    Mix_Chunk* chunk = effect->whole;
    if (!chunk && effect->mono) {
        widened.samples = uninitialisedSamples(2 * effect->frames);
        for (std::size_t i = 0; i < effect->frames; ++i)
            widened.samples[2 * i] = widened.samples[2 * i + 1] = effect->mono[i];
        const auto bytes = static_cast<Uint32>(2 * effect->frames * sizeof(std::int16_t));
        widened.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(widened.samples.get()), bytes);
        chunk = widened.chunk;
    }
    if (!chunk) return id;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) {
        if (widened.chunk) Mix_FreeChunk(widened.chunk);
        return id;
    }
    if (widened.chunk) {
        // A channel that finished since the sweep above may still hold its last widened effect.
        releaseWidened(static_cast<std::size_t>(channel));
        widened_[static_cast<std::size_t>(channel)] = std::move(widened);
    }
    channelIds_[static_cast<std::size_t>(channel)] = id;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
    const float p = std::clamp(pan, -1.f, 1.f);
    const auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p)));
    Mix_SetPanning(channel, left, right);
    return id;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    if (ended_ || !device_ || id == 0) return;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            channelIds_[ch] = 0;
            releaseWidened(ch);
        }
    }
}

void SdlMixerAudio::stopAllEffects() {
    if (ended_ || !device_) return;
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
    for (std::size_t ch = 0; ch < widened_.size(); ++ch) releaseWidened(ch);
}

void SdlMixerAudio::pauseAllEffects() {
    if (!ended_ && device_) Mix_Pause(-1);
}

void SdlMixerAudio::resumeAllEffects() {
    if (!ended_ && device_) Mix_Resume(-1);
}

void SdlMixerAudio::end() {
    if (ended_) return;
    ended_ = true;
    musicPlaying_ = false;
    if (!device_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) freeMusic(music_);
    music_ = nullptr;
    for (std::size_t ch = 0; ch < widened_.size(); ++ch) releaseWidened(ch);
    for (auto& [path, effect] : effects_) release(effect);
    effects_.clear();
    stopDecoding();
    // The audio subsystem stays up for the process (SDL_Quit ends it); only the device goes.
    closeDeviceInBackground(decoder_ ? std::move(decoder_->thread) : std::thread());
    decoder_.reset();
    device_ = false;
}

void SdlMixerAudio::stopDecoding() {
    if (!decoder_) return;
    // A decode under way finishes on its thread and is freed there; the rest is freed now.
    {
        std::lock_guard lock(decoder_->mutex);
        decoder_->stopping = true;
        decoder_->queue.clear();
        for (auto& [path, job] : ahead_) {
            if (job->done) release(job->effect);
        }
    }
    decoder_->changed.notify_all();
    ahead_.clear();
}

bool soundDeviceClosing() {
    auto& state = deviceClosing();
    std::lock_guard lock(state.mutex);
    return state.closing;
}

}  // namespace eng

namespace eng {

namespace {
// Ten minutes of raw CD audio: no effect or theme of the game comes near it.
constexpr std::uintmax_t kMaxSoundFileBytes = 100u * 1024u * 1024u;
constexpr int kDecoderRate = 44100;
constexpr int kDecoderChannels = 2;
}  // namespace

bool openSoundDecoder(std::string* error) {
    static std::string failure;
    static const bool opened = [] {
        waitForDeviceClosed();
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(kDecoderRate, MIX_DEFAULT_FORMAT, kDecoderChannels, 1024) != 0) {
            failure = Mix_GetError();
            return false;
        }
        return true;
    }();
    if (!opened && error) *error = failure;
    return opened;
}

SoundCheck inspectSoundFile(const std::filesystem::path& file) {
    SoundCheck check;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        check.problem = "it is not a readable file";
        return check;
    }
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes > kMaxSoundFileBytes) {
        check.problem = "the file is larger than any sound of the game needs";
        return check;
    }
    Mix_Chunk* chunk = loadChunk(file);
    if (!chunk) {
        check.problem = std::string("it does not decode (") + Mix_GetError() + ")";
        return check;
    }
    // 16-bit samples, on every channel.
    const double frameBytes = 2.0 * kDecoderChannels;
    check.seconds = chunk->alen / frameBytes / kDecoderRate;
    check.decodes = chunk->alen > 0;
    if (!check.decodes) check.problem = "it holds no sound";
    Mix_FreeChunk(chunk);
    return check;
}

}  // namespace eng
