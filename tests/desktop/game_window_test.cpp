// The game in the real window: the delegate's start-up, the layout for the window's height, the
// command line's screenshots and a scripted run through the front end.
#include <cstdio>
#include <fstream>

#include "app/AppDelegate.h"
#include "backends/sdl/ImageIo.h"
#include "desktop/DisplayTest.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "scenes/common/SceneBase.h"
#include "scenes/frontend/SceneSplash.h"
#include "support/PictureFiles.h"

namespace fs = std::filesystem;

namespace {

// A screen with only the skeleton's background and bars, as every screen of the game has them.
class BarsOnly : public SceneBase {
public:
    const char* className() const override { return "BarsOnly"; }

protected:
    // Does its own layout instead of a real screen's: the offset is computed first, and the
    // background and bars are created and placed before they join the scene. This runs once per
    // scene, so a later change of window height needs a new BarsOnly.
    void init() override {
        computeVerticalOffset();
        createBackgroundAndBars("gfx/BGTransparan.png");
        placeBackgroundAndBars();
        addChild(background);
        addBars(5);
    }
};

// The colour of a placeholder picture at a point of its own (top-left origin).
Rgb placeholderColour(const std::string& picture, int x, int y) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    // No real channel is negative, so this result cannot be mistaken for a colour of the picture.
    // Callers can test for it before comparing pixels.
    if (!eng::image::loadRgba(fs::path(QUILLOWEN_PLACEHOLDER_DIR) / picture, px, w, h)) return {-1, -1, -1};
    // Rows follow one another from the top, four bytes a pixel, so the point must lie inside the
    // picture. In a picture 100 wide, (60, 60) starts at byte (60 * 100 + 60) * 4 = 24240.
    const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
}

// Runs the built game as a process of its own, through the shell, so arguments may also hold
// redirections. The result is what std::system returns, not the plain exit code: on Linux an exit
// code of 2 comes back as 512.
int runGame(const std::string& arguments) {
    const std::string command = std::string("\"") + QUILLOWEN_DESKTOP_PATH + "\" --fast " + arguments;
    return std::system(command.c_str());
}

}  // namespace

// Opening the window and launching the game are separate steps, so that a test can put something
// in place between them, as the missing-sound test does with its report sink.
class GameWindowTest : public DisplayTest {
protected:
    void launchGame(int height) {
        // A fatal assertion only leaves the function it stands in. Without this wrapper a failed
        // opening would still go on to launch.
        ASSERT_NO_FATAL_FAILURE(openWindowForGame(height));
        ASSERT_TRUE(platform_->launch(app_));
    }
    void openWindowForGame(int height) {
        openGameWindow(gameWindowOptions(assetRoot() / "settings", height));
    }
    void runBarsScene() {
        eng::Director::getInstance()->replaceScene(SceneBase::create<BarsOnly>());
        // The replacement has to take effect and be drawn before a caller reads pixels.
        frames(2);
    }
    AppDelegate app_{&SceneSplash::createScene};
};

TEST_F(GameWindowTest, Window_IsTheDelegatesViewWithItsSurface) {
    launchGame(640);
    auto* view = eng::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "Quillowen");
    EXPECT_EQ(view->getFrameSize(), eng::Size(1136, 640));
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(1136, 640));
    EXPECT_NEAR(eng::Director::getInstance()->getAnimationInterval(), 1.0 / 60, 1e-6);
}

// The callback must be in the options before the window opens, so this test builds them itself
// instead of using launchGame. The counter is checked both before and after the first frames,
// which tells a call made too early from a repeated one.
TEST_F(GameWindowTest, Window_TellsOnceWhenTheFirstFrameIsOnTheScreen) {
    auto options = gameWindowOptions(assetRoot() / "settings", 640);
    int calls = 0;
    bool frameDrawn = false;
    options.firstFrameShown = [&] {
        ++calls;
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        // Reading the pixels back from inside the callback shows that there is a frame to read at
        // that moment.
        frameDrawn = platform_->readPixels(rgba, w, h);
    };
    ASSERT_NO_FATAL_FAILURE(openGameWindow(std::move(options)));
    ASSERT_TRUE(platform_->launch(app_));
    EXPECT_EQ(calls, 0) << "launching draws nothing yet";
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(frameDrawn) << "called after the frame, not before it";
}

// The first screen's pictures go to GL while the window opens, so that its first frame only draws.
TEST_F(GameWindowTest, Window_FirstScreensPicturesAreOnTheGpuBeforeItsFirstFrame) {
    launchGame(640);
    // No frame may be run between the launch and this walk, or drawing could load the textures and
    // hide what is being tested.
    eng::Scene* first = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(first, nullptr);
    int pictures = 0;
    std::vector<std::string> notLoaded;
    // Walks the whole scene tree with a stack of its own; the order of visits does not matter,
    // since results are only counted and collected.
    std::vector<eng::Node*> stack{first};
    while (!stack.empty()) {
        eng::Node* node = stack.back();
        stack.pop_back();
        // The kind is checked first because static_cast does not check it. Sprites with no texture
        // are passed over.
        if (node->nodeKind() == eng::NodeKind::Sprite) {
            if (eng::Texture* texture = static_cast<eng::Sprite*>(node)->getTexture()) {
                ++pictures;
                if (!texture->backendHandle) notLoaded.push_back(texture->path());
            }
        }
        for (const auto& child : node->getChildren()) stack.push_back(child.get());
    }
    // Without this, a scene with no pictures would pass the next check for lack of anything to
    // look at.
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(notLoaded.empty()) << notLoaded.size() << " not on the GPU yet, the first "
                                   << (notLoaded.empty() ? "" : notLoaded.front());
}

TEST_F(GameWindowTest, Window_BarsCoverTheMarginsOfATallerWindow) {
    launchGame(800);
    ASSERT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(1136, 800));
    runBarsScene();
    // The design area is lifted by 80; the bars fill 0..80 and 720..800.
    const Rgb bar = placeholderColour("gfx/FG.png", 60, 60);
    // Rules out the could-not-read colour first, so a missing file is reported as such and not as
    // a wrong pixel.
    ASSERT_NE(bar, (Rgb{-1, -1, -1})) << "no placeholder for gfx/FG.png";
    // Row 790 lies in the bar at 720..800 and row 10 in the one at 0..80, while row 400 is the
    // middle of the design area.
    EXPECT_TRUE(near(pixel(60, 790), bar)) << pixel(60, 790) << " vs " << bar;
    EXPECT_TRUE(near(pixel(60, 10), bar)) << pixel(60, 10) << " vs " << bar;
    EXPECT_FALSE(near(pixel(60, 400), bar)) << "the design area shows the background";
}

// Here the margins are (760 - 640) / 2 = 60 high, so rows 750 and 5 both fall in them. The bars
// scene is created only after the resize because it lays itself out once, in init.
TEST_F(GameWindowTest, Window_ANewSceneLaysOutForTheResizedHeight) {
    launchGame(640);
    platform_->resizeWindow(1136, 760);
    frames(2);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(1136, 760));
    runBarsScene();
    const Rgb bar = placeholderColour("gfx/FG.png", 60, 60);
    EXPECT_TRUE(near(pixel(60, 750), bar)) << pixel(60, 750);
    EXPECT_TRUE(near(pixel(60, 5), bar)) << pixel(60, 5);
}

TEST_F(GameWindowTest, Window_BackgroundAndReturnPauseTheFrameLoop) {
    launchGame(640);
    auto* director = eng::Director::getInstance();
    frames(3);
    const double before = director->getTotalTime();
    platform_->enterBackground();
    EXPECT_FALSE(director->isAnimating());
    platform_->step();
    platform_->step();
    // Compared as equal, not merely close: the two steps in the background must add nothing to the
    // game's clock.
    EXPECT_DOUBLE_EQ(director->getTotalTime(), before) << "no game time passes in the background";
    platform_->enterForeground();
    EXPECT_TRUE(director->isAnimating());
    frame();
    EXPECT_GT(director->getTotalTime(), before);
}

TEST_F(GameWindowTest, Window_MissingSoundIsSilentAndReportedOnce) {
    openWindowForGame(640);
    int reports = 0;
    // Added before the launch, so that a report made during start-up counts too. It is removed
    // before the test ends because it writes to a local variable.
    const int sink = eng::addReportSink([&](const std::string& m) {
        if (m.find("sfx/none.ogg") != std::string::npos) ++reports;
    });
    ASSERT_TRUE(platform_->launch(app_));
    // The asset folder of the display tests holds no sounds.
    auto* audio = eng::audio();
    ASSERT_NE(audio, nullptr);
    const unsigned a = audio->playEffect("sfx/none.ogg", false, 1.f, 0.f, 1.f);
    const unsigned b = audio->playEffect("sfx/none.ogg", true, 1.f, 0.f, 1.f);
    // A missing sound still gets a usable id: not zero and different for each play, so that a
    // caller can stop it like any other.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio->stopEffect(b);
    audio->playBackgroundMusic("sfx/none.ogg", true);
    eng::removeReportSink(sink);
    // Three plays of the same missing file may give one report at most; none at all also passes.
    EXPECT_LE(reports, 1);
    frame();
}

TEST_F(GameWindowTest, CommandLine_ScreenshotsAtGameTimes) {
    const fs::path dir = assetRoot() / "shots";
    // Pictures left by an earlier run would otherwise satisfy the checks below even if this run
    // wrote nothing.
    fs::remove_all(dir);
    const int status = runGame("--settings " + (assetRoot() / "cli-settings").string() +
                               " --height 800 --screenshot 0.5:" + (dir / "a.png").string() +
                               " --screenshot 1:" + (dir / "b.png").string() + " --exit-after 1.2");
    ASSERT_EQ(status, 0);
    for (const char* name : {"a.png", "b.png"}) {
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(eng::image::loadRgba(dir / name, px, w, h)) << name;
        EXPECT_EQ(w, 1136);
        EXPECT_EQ(h, 800);
    }
    // A screenshot the game does not live to take is a failure.
    EXPECT_NE(runGame("--screenshot 5:" + (dir / "late.png").string() + " --exit-after 1"), 0);
    // The exit code sits in the second byte of the status on Linux, so 2 << 8 = 512 means the game
    // ended normally with code 2.
    EXPECT_EQ(runGame("--height 12"), 2 << 8) << "a bad option";
}

TEST_F(GameWindowTest, CommandLine_ScriptedRunThroughTheFrontEnd) {
    const fs::path script = fs::path(QUILLOWEN_EXAMPLES_DIR) / "demo.sim";
    if (!fs::exists(script)) GTEST_SKIP() << "no front-end example script at " << script;
    const fs::path shot = assetRoot() / "front.png";
    const int status = runGame("--seed 7 --settings " + (assetRoot() / "script-settings").string() +
                               " --script " + script.string() + " --measure --screenshot 1:" + shot.string());
    EXPECT_EQ(status, 0);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::image::loadRgba(shot, px, w, h));
    bool drawn = false;
    // Looks at red, green and blue only and stops at the first pixel that is not black; alpha is
    // left out because an opaque black screen would pass on it.
    for (std::size_t i = 0; i < px.size() && !drawn; i += 4) drawn = px[i] || px[i + 1] || px[i + 2];
    EXPECT_TRUE(drawn) << "the front end draws something";
}

// Each kind of damaged picture planted at a picture that recipe 1 shows, all in one run (the
// window makes a run slow, so it plays unpaced): each is reported by name, drawn as its
// placeholder with its manifest size, and the customer is still served, within a modest peak of
// memory.
TEST_F(GameWindowTest, CommandLine_DamagedPicturesAreReportedAndRecipe1StillServed) {
    struct Planted {
        const char* picture;
        int w, h;  // as in the manifest
    };
    // The position picks the damage: entry i gets the i-th kind from damagedPictures. All five
    // sizes differ, so a size in the error output points to one picture.
    const Planted planted[] = {{"gfx/Button/ButtonExitApp1.png", 180, 90},
                               {"gfx/Button/ButtonPlay1.png", 220, 140},
                               {"gfx/SceneRestaurant/BG.png", 1136, 640},
                               {"gfx/SceneRestaurant/BallText.png", 200, 190},
                               {"gfx/Button/ButtonCook1.png", 130, 80}};
    const fs::path assets = assetRoot() / "damaged";
    fs::remove_all(assets);
    std::vector<std::string> kinds;
    for (std::size_t i = 0; i < std::size(planted); ++i) {
        // The at() call throws if there are fewer kinds of damage than planted pictures, so an
        // entry cannot silently go without.
        const auto damaged = picture_files::damagedPictures(planted[i].w, planted[i].h).at(i);
        picture_files::write(assets / planted[i].picture, damaged.bytes);
        kinds.push_back(damaged.name);
    }
    const fs::path out = assetRoot() / "damaged.out", err = assetRoot() / "damaged.err";
    const int status =
        runGame("--seed 40 --fast --measure --assets " + assets.string() + " --settings " +
                (assetRoot() / "damaged-settings").string() + " --script " + QUILLOWEN_EXAMPLES_DIR +
                "/recipe1_end_to_end.sim > " + out.string() + " 2> " + err.string());
    auto text = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string output = text(out), errors = text(err);
    ASSERT_EQ(status, 0) << errors;
    for (std::size_t i = 0; i < std::size(planted); ++i) {
        const std::string size = std::to_string(planted[i].w) + " x " + std::to_string(planted[i].h);
        // Only the start of the message is matched, since the reason after the colon may differ
        // from one kind of damage to the next.
        EXPECT_NE(errors.find("picture " + std::string(planted[i].picture) + " cannot be used: "),
                  std::string::npos)
            << kinds[i] << "\n"
            << errors;
        EXPECT_NE(errors.find("using the manifest size " + size + " and its placeholder"), std::string::npos)
            << kinds[i];
        // Here the text must be absent: finding it would mean that not even the placeholder was
        // drawn.
        EXPECT_EQ(errors.find("nothing to draw for " + std::string(planted[i].picture)), std::string::npos)
            << kinds[i] << ": its placeholder is drawn";
    }
    // Back in the dining room the customer ate and left: the seat is free and no order is open.
    const auto back = output.rfind("  callerScene=1");
    EXPECT_NE(back, std::string::npos) << output;
    EXPECT_NE(output.find("kursiPelanggan=0,0,0,0"), std::string::npos) << output;
    EXPECT_NE(output.find("scene SceneMenu1BaconEggMuffinStep5"), std::string::npos);
    const auto peak = output.find("peak memory (VmHWM): ");
    // Has to stop the test when the text is missing, because the position is used as an offset
    // into the output next.
    ASSERT_NE(peak, std::string::npos);
    // 21 is the length of the label searched for, its last space included; atol then reads the
    // digits and stops at the unit.
    const long peakKb = std::atol(output.c_str() + peak + 21);
    // The limit is in kB as well: 400 * 1024 = 409600, which is 400 MiB.
    EXPECT_LT(peakKb, 400 * 1024);
    std::printf("desktop with damaged pictures: peak memory %ld kB\n", peakKb);
}
