/*
 * Launches an AppDelegate in the simulated game of GameTest and checks the surface, view and frame
 * rate it leaves in the Director, then which sound events follow when the app goes to the
 * background and returns. The sound tests clear the audio log after setting up, so the events they
 * compare come from the background and foreground calls alone. The last test needs no launch, only
 * a view, and checks how a node is moved under a parent.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Sprite.h"
#include "scenes/frontend/SceneSplash.h"
#include "support/GameTest.h"

namespace {

using Kind = eng::RecordingAudioEngine::Event::Kind;

class AppDelegateTest : public GameTest {
protected:
    // Keeps only the kind of each logged event, in order, so comparisons ignore paths.
    std::vector<Kind> audioKinds() {
        std::vector<Kind> out;
        for (const auto& e : game().audioLog().events()) out.push_back(e.kind);
        return out;
    }
};

TEST_F(AppDelegateTest, StartUpSetsTheSurfaceTheViewAndTheFrameRate) {
    AppDelegate app(&SceneSplash::createScene);
    game().launch(app);
    const auto s = eng::Application::getSurfaceAttributes();
    EXPECT_EQ((std::vector<int>{s.red, s.green, s.blue, s.alpha, s.depth, s.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    auto* director = eng::Director::getInstance();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getName(), "Quillowen");
    EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 0.016666668f);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(director->getVisibleSize().width, 1136);
}

TEST_F(AppDelegateTest, AViewThatAlreadyExistsStaysInUse) {
    // Puts a view in place before the launch; the name "headless" at the end shows that the launch
    // neither replaced nor renamed it.
    game().ensureView();
    auto* view = eng::Director::getInstance()->getOpenGLView();
    AppDelegate app(&SceneSplash::createScene);
    game().launch(app);
    EXPECT_EQ(eng::Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getName(), "headless");
}

TEST_F(AppDelegateTest, BackgroundPausesAndForegroundResumesTheSound) {
    AppDelegate app(&SceneSplash::createScene);
    game().launch(app);
    GlobalVar::playMainTheme();
    game().audioLog().clear();
    game().enterBackground();
    game().enterBackground();  // twice: the music stays marked as paused by us
    EXPECT_TRUE(app.isMusicPausedInBackground());
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    game().enterForeground();
    // The second background call adds a PauseAll but no second MusicPause, and one MusicResume
    // still follows on return.
    EXPECT_EQ(audioKinds(), (std::vector<Kind>{Kind::PauseAll, Kind::MusicPause, Kind::PauseAll,
                                               Kind::ResumeAll, Kind::MusicResume}));
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_FALSE(app.isMusicPausedInBackground());
}

TEST_F(AppDelegateTest, MusicSwitchedOffIsNotStartedOnReturn) {
    AppDelegate app(&SceneSplash::createScene);
    game().launch(app);
    // With no music playing, going to the background has none to pause, so the return must not
    // resume any either.
    eng::audio()->stopBackgroundMusic();
    game().audioLog().clear();
    game().enterBackground();
    game().enterForeground();
    EXPECT_EQ(audioKinds(), (std::vector<Kind>{Kind::PauseAll, Kind::ResumeAll}));
}

TEST_F(AppDelegateTest, AddChildToParentKeepsTheChildsScreenPlace) {
    game().ensureView();
    eng::Director::getInstance()->getTextureCache()->sizes().setManifestEntry("gfx/TestParent.png", {50, 40});
    eng::Sprite* parent = eng::Sprite::create("gfx/TestParent.png");
    parent->setPosition(100, 100);
    eng::Node* child = eng::Node::create();
    child->setPosition(110, 90);
    CustomVar::addChildToParent(parent, child);
    EXPECT_EQ(child->getParent(), parent);
    // The 50 x 40 parent is centred on (100, 100), so its lower left corner is at (75, 80): 110 -
    // 75 = 35 and 90 - 80 = 10.
    EXPECT_EQ(child->getPosition(), eng::Vec2(35, 10));
    EXPECT_EQ(parent->convertToWorldSpace(child->getPosition()), eng::Vec2(110, 90));
}

}  // namespace
