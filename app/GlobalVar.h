#pragma once
// Game-wide services: the persisted music setting, sound playback by name, the background themes,
// the game's random source and the host shell wrappers. Static only; no per-scene state.

#include <atomic>
#include <random>
#include <string>

class GlobalVar {
public:
    // --- music setting ("MUSIC", default true)
    static bool isMusicEnabled();
    static void setMusicEnabled(bool enabled);

    // --- sound by name: "sfx/touch" plays "sfx/touch.ogg". A name whose path would not fit the
    // 1,024-byte buffer (1,023 characters and the end) is reported and not played (id 0).
    static void playBackgroundMusic(const std::string& soundName, bool loop);
    static unsigned playEffect(const std::string& soundName);
    static unsigned playEffectLoop(const std::string& soundName);
    static void playMainTheme();
    static void playGameTheme1();
    static void playGameTheme2();
    static void playGameTheme3();

    // --- random source: one MT19937, seeded on first use from the random device unless seeded.
    // Uniform in [min, max] by rejection on raw 32-bit draws.
    static int getRandom(int min, int max);
    static void seedRandom(unsigned seed);
    static std::mt19937& randomEngine();

    // --- host shell
    static void jniLogEvent(const std::string& eventName);
    static void jniHideBannerAds();
    static void jniShowBannerAds();
    static void jniChangeBannerToTop();
    static void jniChangeBannerToBottom();
    // Requests 2, 5, 8 ... reach the host; the first never does.
    static void jniShowInterstitialAds();
    static void jniShowCloseAdsMust();
    static void jniShowRate();
    static void jniShowMore();
    static void jniShowMail();
    static void jniShowFB();
    static void jniShowTwitter();
    // Shuts the audio engine down, then ends the director.
    static void jniExitApp();

    static std::int32_t interstitialCounter;
    // Set by the host's banner callbacks, possibly from the host's own thread.
    static std::atomic<bool> bannerAdsLoaded;

    // Back to the start values (tests): counter 0, banner flag true, random source unseeded.
    static void resetForTests();

    static constexpr std::size_t kSoundPathBufferSize = 1024;
    // The file path for a sound name, or "" when it would not fit the buffer.
    static std::string soundPath(const std::string& soundName);

private:
    static unsigned playEffectImpl(const std::string& soundName, bool loop);
    static void playGameTheme(const char* soundName);
};
