/*
 * Gathers game-wide services behind static methods. Sound requests turn a name into a path and
 * reach the audio engine only when that path is not empty; the theme methods also consult the
 * stored music setting. Random numbers come from one engine made on demand, which a seed can
 * replace to repeat a sequence. Host requests go out by method name through host_bridge, while
 * exiting is handled here.
 */
#include "app/GlobalVar.h"

#include <cstring>
#include <optional>

#include "app/HostBridge.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"

std::int32_t GlobalVar::interstitialCounter = 0;
// Starts true, so the banner counts as loaded until a host callback stores false.
std::atomic<bool> GlobalVar::bannerAdsLoaded{true};

namespace {
constexpr const char* kMusicKey = "MUSIC";
// An empty slot means not seeded yet. resetForTests destroys the engine in it, so a reference from
// randomEngine must not be kept across that call.
std::optional<std::mt19937>& randomSlot() {
    static std::optional<std::mt19937> engine;
    return engine;
}
}  // namespace

bool GlobalVar::isMusicEnabled() {
    return eng::settings()->getBool(kMusicKey, true);
}
void GlobalVar::setMusicEnabled(bool enabled) {
    // Only stores the setting; music already playing is not stopped here.
    eng::settings()->setBool(kMusicKey, enabled);
}

// The longest accepted name has 1,019 characters: 1,019 + 4 + 1 = 1,024. One more gives the empty
// result that both play methods treat as a refusal.
std::string GlobalVar::soundPath(const std::string& soundName) {
    // The path and its terminator must fit the buffer; a longer name is never cut to another file.
    if (soundName.size() + std::strlen(".ogg") + 1 > kSoundPathBufferSize) return {};
    return soundName + ".ogg";
}

void GlobalVar::playBackgroundMusic(const std::string& soundName, bool loop) {
    const std::string path = soundPath(soundName);
    if (path.empty()) {
        eng::reportError("sound name too long for the path buffer, not played: " + soundName.substr(0, 64) +
                         "...");
        return;
    }
    eng::audio()->playBackgroundMusic(path, loop);
}

// Does not consult the music setting, so effects still play with music off.
unsigned GlobalVar::playEffectImpl(const std::string& soundName, bool loop) {
    const std::string path = soundPath(soundName);
    if (path.empty()) {
        eng::reportError("sound name too long for the path buffer, not played: " + soundName.substr(0, 64) +
                         "...");
        return 0;
    }
    return eng::audio()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

unsigned GlobalVar::playEffect(const std::string& soundName) {
    return playEffectImpl(soundName, false);
}
unsigned GlobalVar::playEffectLoop(const std::string& soundName) {
    return playEffectImpl(soundName, true);
}

void GlobalVar::playMainTheme() {
    // Music already playing (theme or gameplay) goes on.
    if (eng::audio()->isBackgroundMusicPlaying()) return;
    if (isMusicEnabled()) playBackgroundMusic("sfx/theme", true);
}

void GlobalVar::playGameTheme(const char* soundName) {
    // With music off this leaves before the stop below, so whatever is playing goes on.
    if (!isMusicEnabled()) return;
    if (eng::audio()->isBackgroundMusicPlaying()) eng::audio()->stopBackgroundMusic(false);
    playBackgroundMusic(soundName, true);
}

void GlobalVar::playGameTheme1() {
    playGameTheme("sfx/gameplay1");
}
void GlobalVar::playGameTheme2() {
    playGameTheme("sfx/gameplay2");
}
void GlobalVar::playGameTheme3() {
    playGameTheme("sfx/gameplay3");
}

std::mt19937& GlobalVar::randomEngine() {
    if (!randomSlot()) randomSlot().emplace(std::random_device{}());
    return *randomSlot();
}

void GlobalVar::seedRandom(unsigned seed) {
    randomSlot().emplace(seed);
}

int GlobalVar::getRandom(int min, int max) {
    std::mt19937& engine = randomEngine();
    // Needs min <= max. The width is worked out unsigned, because max - min can overflow an int;
    // the full int range wraps to 0.
    const std::uint32_t n = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min) + 1u;
    // A width of 0 stands for all 2^32 values: one raw draw is already the answer, and the
    // division below would be by zero.
    if (n == 0u)
        return static_cast<int>(static_cast<std::uint32_t>(min) + static_cast<std::uint32_t>(engine()));
    // For 1 to 6, n is 6 and scale 715,827,882. The four draws from 4,294,967,292 up are thrown
    // away, so each result owns exactly scale draws. A draw of 2,000,000,000 gives 2, hence 1 + 2
    // = 3.
    const std::uint32_t scale = 0xFFFFFFFFu / n;
    std::uint32_t value;
    do {
        value = static_cast<std::uint32_t>(engine());
    } while (value >= n * scale);
    return static_cast<int>(static_cast<std::uint32_t>(min) + value / scale);
}

void GlobalVar::jniLogEvent(const std::string& eventName) {
    host_bridge::callWithString("logEvent", eventName);
}
void GlobalVar::jniHideBannerAds() {
    host_bridge::callVoid("hideBanner");
}
void GlobalVar::jniShowBannerAds() {
    host_bridge::callVoid("showBanner");
}
void GlobalVar::jniChangeBannerToTop() {
    host_bridge::callVoid("changeBannerToTop");
}
void GlobalVar::jniChangeBannerToBottom() {
    host_bridge::callVoid("changeBannerToBottom");
}

void GlobalVar::jniShowInterstitialAds() {
    // Tests the number of earlier requests: 0 is skipped, 1 passes, 2 and 3 are skipped, 4 passes.
    if (interstitialCounter > 0 && interstitialCounter % 3 == 1) host_bridge::callVoid("showInterstitial");
    // Wraps instead of overflowing after two billion requests.
    interstitialCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(interstitialCounter) + 1u);
}

void GlobalVar::jniShowCloseAdsMust() {
    host_bridge::callVoid("showCloseAdsMust");
}
void GlobalVar::jniShowRate() {
    host_bridge::callVoid("showRate");
}
void GlobalVar::jniShowMore() {
    host_bridge::callVoid("showMore");
}
void GlobalVar::jniShowMail() {
    host_bridge::callVoid("showMail");
}
void GlobalVar::jniShowFB() {
    host_bridge::callVoid("showFacebook");
}
void GlobalVar::jniShowTwitter() {
    host_bridge::callVoid("showTwitter");
}

void GlobalVar::jniExitApp() {
    eng::audio()->end();
    eng::Director::getInstance()->end();
}

void GlobalVar::resetForTests() {
    interstitialCounter = 0;
    bannerAdsLoaded = true;
    // The next draw seeds from the random device again. The saved music setting is left alone.
    randomSlot().reset();
}
