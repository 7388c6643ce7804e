/*
 * Checks the GlobalVar helpers by their traces: the numbers drawn after a fixed seed, the audio
 * events, the stored music setting and the calls that reach the host. Several tests clear the logs
 * between steps, so each expectation covers only the calls since the last clearing. Where calls
 * share a state, such as the random stream or the music now playing, their order is part of what
 * is expected.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <filesystem>

#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "engine/Settings.h"
#include "support/GameTest.h"

namespace {

using Kind = eng::RecordingAudioEngine::Event::Kind;

class GlobalVarTest : public GameTest {
protected:
    // Turns the audio log into one list in which a start is its path and a stop is the word
    // "stop", so the order of the two can be compared. Pauses, resumes and effects are left out.
    std::vector<std::string> music() {
        std::vector<std::string> out;
        for (const auto& e : game().audioLog().events()) {
            if (e.kind == Kind::MusicPlay) out.push_back(e.path);
            if (e.kind == Kind::MusicStop) out.push_back("stop");
        }
        return out;
    }
};

TEST_F(GlobalVarTest, GetRandomDrawsByRejectionOnRawDraws) {
    // Raw std::mt19937(1) draws: 1791095845, 4282876139, 3093770124, 4005303368, 491263, ...
    GlobalVar::seedRandom(1);
    // Six outcomes give a scale of 4294967295 / 6 = 715827882; the draw divided by it is 2, and 1
    // + 2 = 3.
    EXPECT_EQ(GlobalVar::getRandom(1, 6), 3);  // 1 + 1791095845 / 715827882
    // These calls go on in the same stream, so reordering them changes the results. The full int
    // range takes the second draw whole: 4282876139 - 2147483648 = 2135392491.
    EXPECT_EQ(GlobalVar::getRandom(INT_MIN, INT_MAX),
              static_cast<int>(4282876139u - 2147483648u));  // min + raw draw
    // n = 2^31, scale 1: 3093770124 and 4005303368 are rejected, 491263 is taken.
    EXPECT_EQ(GlobalVar::getRandom(0, INT_MAX), 491263);

    // Seeding again starts a new stream, so the draws above have no effect on the dice. The first
    // raw draw for 42 is 1608637542, which divided by 715827882 gives 2, hence the 3 that opens
    // the list.
    GlobalVar::seedRandom(42);
    std::vector<int> dice;
    for (int i = 0; i < 10; ++i) dice.push_back(GlobalVar::getRandom(1, 6));
    EXPECT_EQ(dice, (std::vector<int>{3, 5, 6, 2, 5, 5, 4, 4, 1, 3}));
    // A range of one value must return that value.
    EXPECT_EQ(GlobalVar::getRandom(7, 7), 7);
}

TEST_F(GlobalVarTest, SoundNamesGetExactlyOneOggAndTooLongNamesAreNotPlayed) {
    GlobalVar::playEffect("sfx/touch");
    // The ending is added without looking at the name, so one that already has it gets a second.
    GlobalVar::playEffect("sfx/already.ogg");
    const std::string longest(1019, 'a');  // 1019 + ".ogg" + the end fills the buffer exactly
    GlobalVar::playEffect(longest);
    EXPECT_EQ(effectsPlayed(),
              (std::vector<std::string>{"sfx/touch.ogg", "sfx/already.ogg.ogg", longest + ".ogg"}));
    EXPECT_EQ(errorCount(), 0);

    clearLogs();
    // One character more needs 1020 + 4 + 1 = 1025 places in a buffer of 1024. Nothing is played,
    // the returned id is 0, and each of the two refused names logs one error.
    EXPECT_EQ(GlobalVar::playEffect(std::string(1020, 'a')), 0u);
    GlobalVar::playBackgroundMusic(std::string(5000, 'b'), true);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(music().empty());
    EXPECT_EQ(errorCount(), 2);
}

TEST_F(GlobalVarTest, ThemesRespectTheMusicSettingAndWhatIsPlaying) {
    GlobalVar::playMainTheme();
    GlobalVar::playMainTheme();   // already playing: nothing new
    GlobalVar::playGameTheme1();  // restarts with gameplay music
    GlobalVar::playMainTheme();   // leaves the gameplay music alone
    GlobalVar::playGameTheme1();  // the same theme restarts from its beginning
    // Both stops come from playGameTheme1, which stops what is playing before it starts. The
    // second and fourth calls leave no event.
    EXPECT_EQ(music(), (std::vector<std::string>{"sfx/theme.ogg", "stop", "sfx/gameplay1.ogg", "stop",
                                                 "sfx/gameplay1.ogg"}));

    game().audioLog().clear();
    // The music has to be stopped here, as playMainTheme stays silent anyway while something
    // plays; the silence below must come from the setting. The clearing after it removes this stop
    // from the log.
    eng::audio()->stopBackgroundMusic();
    game().audioLog().clear();
    GlobalVar::setMusicEnabled(false);
    GlobalVar::playMainTheme();
    GlobalVar::playGameTheme2();
    GlobalVar::playGameTheme3();
    EXPECT_TRUE(music().empty());
}

TEST_F(GlobalVarTest, MusicIsOnAfterAFreshInstallAndOffSurvivesARestart) {
    const auto file =
        std::filesystem::temp_directory_path() / ("quillowen-music-" + std::to_string(::getpid()));
    // Without the file the setting has no stored value, so the next check reads the default. The
    // process id in the name keeps parallel runs apart.
    std::filesystem::remove(file);
    eng::setSettingsStore(std::make_unique<eng::SettingsStore>(file));
    EXPECT_TRUE(GlobalVar::isMusicEnabled());
    GlobalVar::setMusicEnabled(false);
    // A new store on the same file stands in for the restart: the false read next must have come
    // from the file.
    eng::setSettingsStore(std::make_unique<eng::SettingsStore>(file));
    EXPECT_FALSE(GlobalVar::isMusicEnabled());
    std::filesystem::remove(file);
}

TEST_F(GlobalVarTest, InterstitialRequestsTwoFiveEightReachTheHost) {
    std::vector<int> shown;
    for (int request = 1; request <= 10; ++request) {
        // Clearing before each request makes the count belong to that request alone.
        clearLogs();
        GlobalVar::jniShowInterstitialAds();
        if (countHost("showInterstitial") == 1) shown.push_back(request);
    }
    // The requests shown are those that leave 2 when divided by 3; the next would be 11, past the
    // end of the loop.
    EXPECT_EQ(shown, (std::vector<int>{2, 5, 8}));
}

TEST_F(GlobalVarTest, HostWrappersCallTheirMethodsWithTheirSignatures) {
    struct Case {
        void (*wrapper)();
        const char* method;
    };
    const Case cases[] = {{GlobalVar::jniHideBannerAds, "hideBanner"},
                          {GlobalVar::jniShowBannerAds, "showBanner"},
                          {GlobalVar::jniChangeBannerToTop, "changeBannerToTop"},
                          {GlobalVar::jniChangeBannerToBottom, "changeBannerToBottom"},
                          {GlobalVar::jniShowCloseAdsMust, "showCloseAdsMust"},
                          {GlobalVar::jniShowRate, "showRate"},
                          {GlobalVar::jniShowMore, "showMore"},
                          {GlobalVar::jniShowMail, "showMail"},
                          {GlobalVar::jniShowFB, "showFacebook"},
                          {GlobalVar::jniShowTwitter, "showTwitter"}};
    for (const Case& c : cases) {
        clearLogs();
        c.wrapper();
        // Must be an ASSERT, since the next line indexes the first call and an empty log has none.
        ASSERT_EQ(game().hostLog().calls().size(), 1u) << c.method;
        const eng::HostCall& call = game().hostLog().calls()[0];
        EXPECT_EQ(call.className, "com/tervanko/wrapper/CreativeWrapper");
        EXPECT_EQ(call.method, c.method);
        // In JNI notation this is a method with no parameters that returns void; logEvent below
        // takes one Java string instead.
        EXPECT_EQ(call.signature, "()V");
        EXPECT_FALSE(call.argument.has_value());
    }
    clearLogs();
    GlobalVar::jniLogEvent("SceneMenu");
    const eng::HostCall& log = game().hostLog().calls().at(0);
    EXPECT_EQ(log.method, "logEvent");
    EXPECT_EQ(log.signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(log.argument.value_or(""), "SceneMenu");
}

TEST_F(GlobalVarTest, ExitShutsTheAudioDownThenEndsTheGame) {
    GlobalVar::jniExitApp();
    EXPECT_TRUE(game().audioLog().isEnded());
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    // Leaving the game is done inside the engine, without a call to the host.
    EXPECT_TRUE(hostMethods().empty());
}

}  // namespace
