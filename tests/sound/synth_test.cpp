// The synthesiser's promises to whoever edits a source: a mistake is named by file and line, the
// same source always makes the same sound, and a loop's length is exact with its tail folded over
// its start.
#include <gtest/gtest.h>

#include <cmath>

#include "Synth.h"

TEST(Synth, MistakesAreNamedByFileAndLine) {
    struct Case {
        bool tune;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {false, "length 0.2\nlayer buzz f=100\n", "x:2: a wave"},
        {false, "length 0.2\nlayer sine f=abc\n", "x:2: bad value in 'f=abc'"},
        {false, "layer sine f=100\n", "x: no 'length SECONDS' line"},
        {false, "length 0.2\nlayer sine colour=red\n", "x:2: unknown key 'colour'"},
        {true, "tempo 120\nbars 1\ninstrument a sine\nnotes a c4 d4 e4\n",
         "the notes of 'a' last 3 beats, the tune 4"},
        {true, "tempo 120\nbars 1\ninstrument a sine\nnotes a c4 h4 e4 f4\n", "x:4: 'h4' is not a note"},
        {true, "tempo 120\nbars 1\nnotes b c4:4\n", "x:3: no instrument 'b' above"},
        {true, "tempo 120\nbars 2\ndrum k sine f=100\npattern A k---\ndrums A\n",
         "the drum line has 1 bars, the tune 2"},
    };
    for (const auto& c : cases) {
        const auto r = c.tune ? sound::renderTune(c.text, "x") : sound::renderEffect(c.text, "x");
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.text << "\ngave: " << r.error;
    }
}

TEST(Synth, TheSameSourceMakesTheSameSound) {
    const char* text =
        "length 0.5\nlayer noise lp=2000 scatter=20 dur=0.01 vary=6\nlayer sine f=300..900 scatter=5\n";
    const auto a = sound::renderEffect(text, "x"), b = sound::renderEffect(text, "x");
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_EQ(a.pcm.samples, b.pcm.samples);
}

TEST(Synth, ALoopIsExactlyItsLengthAndItsTailRunsIntoItsStart) {
    // A note that rings past the loop's end: its ring must continue at the loop's start.
    const auto r =
        sound::renderEffect("length 0.5\nloop\nlayer sine f=441 at=0.4 dur=0.2 a=0.01 r=0.1\n", "x");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.loop);
    ASSERT_EQ(r.pcm.samples.size(), 22050u);
    const auto& s = r.pcm.samples;
    EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f);
    float startLevel = 0;
    for (std::size_t i = 0; i < 2000; ++i) startLevel = std::max(startLevel, std::fabs(s[i]));
    EXPECT_GT(startLevel, 0.5f) << "the tail went missing instead of folding over the start";
    const auto tune = sound::renderTune("tempo 120\nbars 2\ninstrument a sine\nnotes a c4:8\n", "x");
    ASSERT_TRUE(tune.error.empty()) << tune.error;
    EXPECT_EQ(tune.pcm.samples.size(), 4u * 44100u);
}
