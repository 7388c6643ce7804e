// The desktop mixer with the kit's real files (SDL's dummy audio driver), and the desktop game
// playing the kit through a scripted run of the title menu and the first kitchen step.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "KitSources.h"
#include "backends/sdl/SdlAudio.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() / ("quillowen-sound-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(DesktopSound, MixerKeepsWhatTheGameAsksWithTheKitsFiles) {
    eng::SdlMixerAudio audio({fs::path(QUILLOWEN_KIT_DIR)});
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    int reports = 0;
    const int sink = eng::addReportSink([&](const std::string&) { ++reports; });

    audio.playBackgroundMusic("sfx/theme.ogg", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("sfx/gameplay1.ogg", true);  // the one music channel changes tune
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    const unsigned whisk = audio.playEffect("sfx/kocok_telur.ogg", true, 1.f, 0.f, 1.f);
    const unsigned boil = audio.playEffect("sfx/mendidih.ogg", true, 1.f, 0.f, 1.f);
    EXPECT_NE(whisk, boil);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.stopEffect(whisk);
    EXPECT_EQ(Mix_Playing(-1), 1) << "stopping one effect leaves the other";
    audio.pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio.resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio.stopBackgroundMusic();
    EXPECT_EQ(reports, 0) << "the kit's files load without a report";

    // A sound the kit lacks: one report however often it is asked for, and silence.
    audio.playEffect("sfx/none.ogg", false, 1.f, 0.f, 1.f);
    audio.playEffect("sfx/none.ogg", true, 1.f, 0.f, 1.f);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    eng::removeReportSink(sink);
}

// What a channel plays is what the mixer decodes from the file, whether the effect is kept whole
// or as one channel; an effect kept as one channel takes half the device's bytes between plays.
TEST(DesktopSound, EffectsPlayTheMixersOwnSamplesAndAreKeptSmall) {
    eng::SdlMixerAudio audio({fs::path(QUILLOWEN_KIT_DIR)});
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    int channels = 0;
    Mix_QuerySpec(nullptr, nullptr, &channels);
    struct Case {
        const char* path;
        bool loop;
    };
    // At the file's rates of 22050 and 44100, played once and looping.
    const Case cases[] = {
        {"sfx/feedback_good_job.ogg", false}, {"sfx/mendidih.ogg", true}, {"sfx/bel.ogg", false}};
    std::size_t decodedBytes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Mix_Chunk* reference = Mix_LoadWAV((fs::path(QUILLOWEN_KIT_DIR) / c.path).string().c_str());
        ASSERT_NE(reference, nullptr);
        decodedBytes += reference->alen;
        for (int play = 0; play < 2; ++play) {
            const unsigned id = audio.playEffect(c.path, c.loop, 1.f, 0.f, 1.f);
            Mix_Chunk* playing = nullptr;
            for (int ch = 0; ch < MIX_CHANNELS * 4 && !playing; ++ch) {
                if (Mix_Playing(ch) && Mix_GetChunk(ch)) playing = Mix_GetChunk(ch);
            }
            ASSERT_NE(playing, nullptr);
            ASSERT_EQ(playing->alen, reference->alen);
            EXPECT_EQ(std::memcmp(playing->abuf, reference->abuf, reference->alen), 0);
            EXPECT_EQ(playing->volume, reference->volume);
            audio.stopEffect(id);
            EXPECT_EQ(Mix_Playing(-1), 0);
        }
        Mix_FreeChunk(reference);
    }
    if (channels == 2) {
        EXPECT_EQ(audio.keptEffectBytes(), decodedBytes / 2) << "the kit's effects are mono";
    }
}

// Effects asked for ahead decode on a thread of their own: a play right after the asking plays at
// once, each file is decoded once however its plays fall, a missing file is reported only when
// played, and what two screens in a row do not ask for is let go.
TEST(DesktopSound, EffectsAskedAheadPlayAtOnceDecodeOnceAndGoWhenNoLongerAsked) {
    const fs::path kit(QUILLOWEN_KIT_DIR);
    auto engine = std::make_unique<eng::SdlMixerAudio>(std::vector<fs::path>{kit});
    if (!engine->hasDevice()) GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    int reports = 0;
    const int sink = eng::addReportSink([&](const std::string&) { ++reports; });
    {
        eng::SdlMixerAudio& audio = *engine;
        const std::vector<std::string> screen{"sfx/menu1_step1.ogg", "sfx/bell3.ogg", "sfx/mendidih.ogg",
                                              "sfx/none-asked-ahead.ogg"};
        audio.beginScreenEffects();
        audio.prepareEffects(screen);
        EXPECT_EQ(reports, 0) << "a missing file is reported when the game plays it";

        // The voice is decoding or decoded by now: played at once all the same.
        audio.playEffect(screen[0], false, 1.f, 0.f, 1.f);
        EXPECT_EQ(Mix_Playing(-1), 1);
        // The others decode without being played.
        for (int wait = 0; wait < 500 && audio.effectDecodes() < 3; ++wait) SDL_Delay(10);
        EXPECT_EQ(audio.effectDecodes(), 3u) << "decoded ahead";
        audio.playEffect(screen[1], false, 1.f, 0.f, 1.f);
        EXPECT_EQ(Mix_Playing(-1), 2);
        for (int round = 0; round < 2; ++round) {
            for (int n = 0; n < 3; ++n) audio.playEffect(screen[n], n == 2, 1.f, 0.f, 1.f);
        }
        EXPECT_EQ(audio.effectDecodes(), 3u) << "each file decoded once";
        audio.stopAllEffects();

        // The next screen asks for the bell only: the screen before it may still play its voice
        // as it fades out, so the voice stays.
        audio.beginScreenEffects();
        audio.prepareEffects({screen[1]});
        audio.playEffect(screen[0], false, 1.f, 0.f, 1.f);
        EXPECT_EQ(audio.effectDecodes(), 3u);
        audio.stopAllEffects();
        // The screen after that asks for the bell only too: the voice and the boiling go then, and
        // come back when played.
        audio.beginScreenEffects();
        audio.prepareEffects({screen[1]});
        Mix_Chunk* bell = Mix_LoadWAV((kit / screen[1]).string().c_str());
        ASSERT_NE(bell, nullptr);
        EXPECT_EQ(audio.keptEffectBytes(), bell->alen / 2) << "the kit's bell is mono";
        Mix_FreeChunk(bell);
        audio.playEffect(screen[0], false, 1.f, 0.f, 1.f);
        EXPECT_EQ(Mix_Playing(-1), 1);
        EXPECT_EQ(audio.effectDecodes(), 4u);
        EXPECT_EQ(reports, 0);
        audio.playEffect(screen[3], false, 1.f, 0.f, 1.f);
        EXPECT_EQ(reports, 1);

        // Ended with decodes still queued: those in flight finish before the device closes.
        std::vector<std::string> everything;
        for (const auto& entry : fs::directory_iterator(kit / "sfx"))
            everything.push_back("sfx/" + entry.path().filename().string());
        audio.prepareEffects(everything);
        engine.reset();
    }
    eng::SdlMixerAudio reopened({kit});
    EXPECT_TRUE(reopened.hasDevice());
    reopened.playEffect("sfx/bell3.ogg", false, 1.f, 0.f, 1.f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    eng::removeReportSink(sink);
}

TEST(DesktopSound, AnUndecodableFileIsOneReportAndSilence) {
    const fs::path root = scratch() / "broken";
    fs::create_directories(root / "sfx");
    std::ofstream(root / "sfx" / "bad.ogg") << "not a sound at all";
    eng::SdlMixerAudio audio({root});
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    int reports = 0;
    const int sink =
        eng::addReportSink([&](const std::string& m) { reports += m.find("bad.ogg") != std::string::npos; });
    EXPECT_NE(audio.playEffect("sfx/bad.ogg", false, 1.f, 0.f, 1.f), 0u);
    audio.playEffect("sfx/bad.ogg", false, 1.f, 0.f, 1.f);
    audio.playBackgroundMusic("sfx/bad.ogg", true);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    eng::removeReportSink(sink);
    EXPECT_LE(reports, 2) << "one for the effect, at most one for the music";
    EXPECT_GE(reports, 1);
    fs::remove_all(root);
}

TEST(DesktopSound, ScriptedTitleMenuAndFirstStepPlayTheKitWithoutAMissingSound) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test command runs this under Xvfb)";
    const fs::path dir = scratch();
    const std::string common = " --seed 40 --settings " + (dir / "settings").string() + " ";
    // The trace of the headless run names what the game plays; the same script and seed in the
    // desktop window must find and decode all of it.
    const std::string sim = std::string("\"") + QUILLOWEN_SIM_PATH + "\"" + common + QUILLOWEN_SOUND_SCRIPT +
                            " > " + (dir / "trace.txt").string();
    ASSERT_EQ(std::system(sim.c_str()), 0);
    const std::string desktop = std::string("\"") + QUILLOWEN_DESKTOP_PATH + "\" --fast --assets " +
                                QUILLOWEN_KIT_DIR + common + "--script " + QUILLOWEN_SOUND_SCRIPT + " 2> " +
                                (dir / "desktop.txt").string();
    const int status = std::system(desktop.c_str());
    if (status == 3 << 8) GTEST_SKIP() << "the window could not be opened";
    ASSERT_EQ(status, 0) << readAll(dir / "desktop.txt");

    std::set<std::string> played;
    const std::string trace = readAll(dir / "trace.txt");
    const std::regex play("(?:sfx|music) play (sfx/[A-Za-z0-9_]+\\.ogg)");
    for (std::sregex_iterator m(trace.begin(), trace.end(), play), end; m != end; ++m) played.insert((*m)[1]);
    for (const char* expected :
         {"sfx/theme.ogg", "sfx/title_menu1.ogg", "sfx/menu1_step1.ogg", "sfx/bell3.ogg"})
        EXPECT_TRUE(played.count(expected)) << expected << " was not played; the trace:\n" << trace;
    for (const auto& path : played) {
        std::string error;
        EXPECT_TRUE(sound::readOgg(fs::path(QUILLOWEN_KIT_DIR) / path, &error)) << error;
    }
    const std::string reports = readAll(dir / "desktop.txt");
    EXPECT_EQ(reports.find("sound "), std::string::npos) << reports;
    EXPECT_EQ(reports.find("music "), std::string::npos) << reports;
    EXPECT_EQ(trace.find(" error "), std::string::npos) << trace;
    fs::remove_all(dir);
}
