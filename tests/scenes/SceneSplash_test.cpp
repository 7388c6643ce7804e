// The splash: its timeline, the mascot's frames, and that nothing the player does changes it.

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "support/GameTest.h"

namespace {

// Each test starts the splash, moves game time on with `wait` and checks the screen just before
// and just after a moment when something should happen. The waits add up within a test, so
// changing one shifts every later check in it. Pictures and particles are looked up by asset path,
// so a renamed file makes the lookups fail.
constexpr const char* kMascotSheet = "gfx/SceneSplash/AnimasiPelto.png";
constexpr const char* kLogoParticles = "gfx/SceneSplash/LogoPeltoGames.png";

bool inTransition() {
    return eng::Director::getInstance()->isInTransition();
}

}  // namespace

using SceneSplashTest = GameTest;

TEST_F(SceneSplashTest, Boot_SplashSwitchesAtOnceToLoadingWhichFadesToTheTitleMenu) {
    launchApp();
    EXPECT_EQ(sceneName(), "SceneSplash");
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"logEvent", "hideBanner"}));

    wait(4.6);
    EXPECT_EQ(sceneName(), "SceneSplash");
    // 4.6 + 0.15 = 4.75 s, so the switch must fall between those two times. No transition may be
    // running by then, which rules out a fade into the loading scene.
    wait(0.15);
    EXPECT_EQ(sceneName(), "SceneLoading");
    EXPECT_FALSE(inTransition());

    wait(0.65 + 0.5 + 0.1);
    EXPECT_EQ(sceneName(), "SceneMenu");
    EXPECT_FALSE(inTransition());
    EXPECT_EQ(errorCount(), 0) << "every front-end picture is in the manifest";
}

TEST_F(SceneSplashTest, Timeline_TaglineParticlesThenTitle) {
    startScene("SceneSplash");
    wait(0.45);
    EXPECT_EQ(countEffect("sfx/pelto_tagline.ogg"), 0);
    wait(0.1);
    EXPECT_EQ(countEffect("sfx/pelto_tagline.ogg"), 1);

    wait(2.3);  // 2.85 s
    EXPECT_EQ(find(kLogoParticles), nullptr);
    wait(0.1);
    // The cast gives null both for a missing node and for one of another type, so the assert below
    // covers both.
    auto* particles = dynamic_cast<eng::ParticleSystem*>(find(kLogoParticles));
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->isActive());
    EXPECT_EQ(screenPos(particles), eng::Vec2(568, 320));

    // Both pictures must already exist at 2.95 s; they are hidden by a scale of 0, not added
    // later.
    eng::Node* title = find("gfx/SceneSplash/Title.png");
    eng::Node* web = find("gfx/SceneSplash/WebA.png");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(web, nullptr);
    wait(0.5);  // 3.45 s: the title waits for 3.5 s
    EXPECT_EQ(title->getScale(), 0.f);
    EXPECT_EQ(web->getScale(), 0.f);
    wait(0.6);  // 4.05 s
    EXPECT_FLOAT_EQ(title->getScale(), 1.f);
    EXPECT_FLOAT_EQ(web->getScale(), 1.f);
    EXPECT_FALSE(particles->isActive()) << "the burst emits for one second only";
}

TEST_F(SceneSplashTest, Mascot_PlaysItsFramesOnceFromALargeEnoughSheet) {
    startScene("SceneSplash");
    auto* mascot = dynamic_cast<eng::Sprite*>(find(kMascotSheet));
    ASSERT_NE(mascot, nullptr);
    const eng::Size sheet = mascot->getTexture()->pixelSize();
    // Four columns and two rows of 240-point frames need 960 x 480.
    EXPECT_GE(sheet.width, 960.f);
    EXPECT_GE(sheet.height, 480.f);
    EXPECT_EQ(mascot->getContentSize(), eng::Size(240, 240));

    struct Sample {
        double at;
        eng::Vec2 corner;
    };
    // Times count from the scene's start. The lower row's first two frames play twice, and the
    // last two samples show that the final frame stays.
    const Sample samples[] = {{0.05, {0, 0}},     {0.55, {240, 0}},   {0.85, {480, 0}}, {1.25, {720, 0}},
                              {1.45, {0, 240}},   {1.65, {240, 240}}, {1.85, {0, 240}}, {2.05, {240, 240}},
                              {2.25, {480, 240}}, {2.65, {720, 240}}, {3.5, {720, 240}}};
    double now = 0;
    for (const Sample& sample : samples) {
        // Waits only the difference, for example 0.55 - 0.05 = 0.5 s for the second sample.
        wait(sample.at - now);
        now = sample.at;
        SCOPED_TRACE(sample.at);
        EXPECT_EQ(mascot->getTextureRect(), eng::Rect(sample.corner.x, sample.corner.y, 240, 240));
    }
}

TEST_F(SceneSplashTest, Input_TouchesAndBackKeyAreIgnored) {
    startScene("SceneSplash");
    // Drops what starting the scene logged, so the host calls checked below can only come from the
    // input.
    clearLogs();
    tap(568, 360);
    back();
    wait(2.0);
    tap(568, 220, 1);
    back();
    // Reaches 4.6 s on the game clock however long the taps took; input must neither hasten nor
    // delay the switch.
    wait(4.6 - game().time());
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sfx/pelto_tagline.ogg"}));
    EXPECT_TRUE(hostMethods().empty());
    EXPECT_EQ(sceneName(), "SceneSplash");
    wait(0.15);
    EXPECT_EQ(sceneName(), "SceneLoading");
}
