// The OpenGL renderer, drawing node kinds in a real window; checked at chosen pixels.
#include <chrono>
#include <functional>
#include <thread>

#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/ImageIo.h"
#include "desktop/DisplayTest.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using eng::Sprite;

namespace {

Sprite* sprite(const std::string& picture, eng::Vec2 at, eng::Node* parent, int z = 0) {
    auto* s = Sprite::create(picture);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

// A clipping node in `parent` letting through where its stencil picture, placed at `at`, is more
// opaque than `threshold`.
eng::ClippingNode* clipTo(const std::string& stencilPicture, eng::Vec2 at, float threshold,
                          eng::Node* parent) {
    auto* stencil = Sprite::create(stencilPicture);
    stencil->setPosition(at);
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(threshold);
    parent->addChild(clip);
    return clip;
}

}  // namespace

class RenderTest : public DisplayTest {};

// What is drawn where a red picture would be, for ways of not drawing it.
TEST_F(RenderTest, Render_NotDrawnWhenHiddenOrTransparent) {
    openWindow();
    const std::string red = solid("red", kRed);
    struct Case {
        const char* what;
        std::function<void(eng::Node* layer, Sprite* s)> setUp;
        Rgb expected;
    };
    const Case cases[] = {
        {"shown", [](eng::Node*, Sprite*) {}, kRed},
        {"hidden", [](eng::Node*, Sprite* s) { s->setVisible(false); }, kBlack},
        {"opacity 0", [](eng::Node*, Sprite* s) { s->setOpacity(0); }, kBlack},
        {"hidden parent", [](eng::Node* layer, Sprite*) { layer->setVisible(false); }, kBlack},
        // Opacity is a node's own: a transparent parent still shows its children.
        {"transparent parent", [](eng::Node* layer, Sprite*) { layer->setOpacity(0); }, kRed},
        {"half opacity", [](eng::Node*, Sprite* s) { s->setOpacity(128); }, Rgb{128, 0, 0}},
    };
    for (const Case& c : cases) {
        auto* scene = runScene();
        auto* layer = eng::Node::create();
        scene->addChild(layer);
        auto* s = sprite(red, {200, 200}, layer);
        c.setUp(layer, s);
        frame();
        EXPECT_TRUE(near(pixel(200, 200), c.expected)) << c.what << ": " << pixel(200, 200);
    }
}

TEST_F(RenderTest, Render_StacksByZOrderThenArrival) {
    openWindow();
    const std::string red = solid("red", kRed), green = solid("green", kGreen), blue = solid("blue", kBlue);
    auto* scene = runScene();
    // Later arrivals of the same z cover earlier ones; a higher z covers both.
    sprite(blue, {100, 100}, scene, 1);
    sprite(red, {100, 100}, scene, 0);
    sprite(green, {100, 100}, scene, 0);
    // A child with z < 0 is drawn below its parent, one with z >= 0 above.
    auto* parent = sprite(red, {400, 100}, scene);
    sprite(green, {0, 0}, parent, -1);  // the child's (0, 0) is the parent's bottom-left corner
    sprite(blue, {64, 64}, parent, 0);  // at the parent's top-right corner
    // Re-stacking: z 1 and back to 0 puts a node above its z-0 siblings.
    auto* under = sprite(red, {700, 100}, scene);
    sprite(green, {700, 100}, scene);
    under->setLocalZOrder(1);
    under->setLocalZOrder(0);
    frame();
    EXPECT_TRUE(near(pixel(100, 100), kBlue)) << pixel(100, 100);
    EXPECT_TRUE(near(pixel(400 - 28, 100 - 28), kRed)) << "parent over its z<0 child";
    EXPECT_TRUE(near(pixel(400 - 40, 100 - 40), kGreen)) << "the z<0 child outside its parent";
    EXPECT_TRUE(near(pixel(400 + 28, 100 + 28), kBlue)) << "z>=0 child over its parent";
    EXPECT_TRUE(near(pixel(700, 100), kRed)) << "re-stacked above its sibling";
}

TEST_F(RenderTest, Render_TransformsTurnScaleAndFlip) {
    openWindow();
    // A sheet with a red left half and a green right half.
    const std::string half = "gfx/test/halves.png";
    {
        std::vector<std::uint8_t> px(64 * 32 * 4);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                std::uint8_t* p = &px[static_cast<std::size_t>(y * 64 + x) * 4];
                p[0] = x < 32 ? 255 : 0;
                p[1] = x < 32 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        }
        eng::image::writePng(assetRoot() / half, px.data(), 64, 32);
    }
    auto* scene = runScene();
    sprite(half, {100, 300}, scene);
    auto* flipped = sprite(half, {300, 300}, scene);
    flipped->setFlippedX(true);
    auto* turned = sprite(half, {500, 300}, scene);
    turned->setRotation(90);  // clockwise: the left half goes up
    auto* scaled = sprite(half, {700, 300}, scene);
    scaled->setScale(3.f);
    // A sprite frame: the green right half only.
    auto* frameSprite =
        Sprite::createWithSpriteFrame(eng::SpriteFrame::create(half, eng::Rect(32, 0, 32, 32)));
    frameSprite->setPosition(900, 300);
    scene->addChild(frameSprite);
    frame();
    EXPECT_TRUE(near(pixel(100 - 16, 300), kRed));
    EXPECT_TRUE(near(pixel(100 + 16, 300), kGreen));
    EXPECT_TRUE(near(pixel(300 - 16, 300), kGreen)) << "flipped";
    EXPECT_TRUE(near(pixel(500, 300 + 16), kRed)) << "turned clockwise";
    EXPECT_TRUE(near(pixel(500, 300 - 16), kGreen)) << "turned clockwise";
    EXPECT_TRUE(near(pixel(700 - 80, 300 + 40), kRed)) << "scaled";
    EXPECT_TRUE(near(pixel(900 - 12, 300), kGreen)) << "frame rectangle";
    EXPECT_TRUE(near(pixel(900 - 20, 300), kBlack)) << "frame size";
}

// Through desktop OpenGL and through an OpenGL ES 2 context, as a phone has: the renderer keeps to
// what both offer.
TEST_F(RenderTest, Render_ClippingThroughTheStencil) {
    for (const bool gles : {false, true}) {
        openWindow(640, {}, gles);
        if (gles) {
            EXPECT_EQ(platform_->glVersion().rfind("OpenGL ES", 0), 0u) << platform_->glVersion();
        }
        const std::string hole = disc("hole", kRed, 128);
        const std::string green = solid("green", kGreen, 400, 400);
        struct Case {
            bool inverted;
            float threshold;
            Rgb insideDisc, discCorner, outside;
        };
        // Below the clip lies blue; the clipped content is green.
        const Case cases[] = {
            {false, 0.05f, kGreen, kBlue, kBlue},  // only the disc's shape
            {true, 0.05f, kBlue, kGreen, kGreen},  // a hole where the disc is: what lies below shows
            {false, 1.f, kGreen, kGreen, kBlue},   // threshold 1: the stencil's whole rectangle
            {true, 1.f, kBlue, kBlue, kGreen},
        };
        for (const Case& c : cases) {
            auto* scene = runScene();
            auto* below = eng::LayerColor::create(eng::Color4B{0, 0, 255, 255});
            scene->addChild(below);
            auto* stencil = Sprite::create(hole);
            stencil->setPosition(300, 300);
            auto* clip = eng::ClippingNode::create(stencil);
            clip->setInverted(c.inverted);
            clip->setAlphaThreshold(c.threshold);
            scene->addChild(clip);
            sprite(green, {300, 300}, clip);
            frame();
            const std::string what = std::string(gles ? "ES 2: " : "GL: ") +
                                     (c.inverted ? "inverted" : "plain") + " threshold " +
                                     std::to_string(c.threshold);
            EXPECT_TRUE(near(pixel(300, 300), c.insideDisc)) << what << " centre " << pixel(300, 300);
            EXPECT_TRUE(near(pixel(300 - 60, 300 - 60), c.discCorner))
                << what << " corner " << pixel(240, 240);
            EXPECT_TRUE(near(pixel(300 - 150, 300), c.outside)) << what << " outside " << pixel(150, 300);
        }
    }
}

TEST_F(RenderTest, Render_StencilMovesAndHidesWithTheScene) {
    openWindow();
    const std::string hole = disc("hole", kRed, 128);
    const std::string green = solid("green", kGreen, 600, 400);
    auto* scene = runScene();
    auto* stencil = Sprite::create(hole);
    stencil->setPosition(200, 300);
    auto* clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    scene->addChild(clip);
    sprite(green, {400, 300}, clip);
    stencil->runAction(eng::MoveBy::create(1.f, {300, 0}));
    frames(61);
    EXPECT_TRUE(near(pixel(500, 300), kGreen)) << "the stencil moved with its action";
    EXPECT_TRUE(near(pixel(200, 300), kBlack));
    stencil->setVisible(false);
    frame();
    EXPECT_TRUE(near(pixel(500, 300), kBlack)) << "a hidden stencil lets nothing through";
}

TEST_F(RenderTest, Render_RectangleClipAndProgressBar) {
    openWindow();
    const std::string green = solid("green", kGreen, 200, 100);
    auto* scene = runScene();
    auto* rectClip = eng::ClippingRectangleNode::create(eng::Rect(0, 0, 100, 100));
    rectClip->setPosition(100, 100);
    scene->addChild(rectClip);
    sprite(green, {100, 50}, rectClip);  // covers x 100..300 in world, y 100..200
    auto* bar = eng::ProgressTimer::create(Sprite::create(green));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    bar->setPosition(600, 400);  // 500..700
    scene->addChild(bar);
    frame();
    EXPECT_TRUE(near(pixel(150, 150), kGreen));
    EXPECT_TRUE(near(pixel(250, 150), kBlack)) << "outside the clip region";
    EXPECT_TRUE(near(pixel(510, 400), kGreen)) << "the bar's left quarter";
    EXPECT_TRUE(near(pixel(560, 400), kBlack)) << "beyond 25 %";
}

TEST_F(RenderTest, Render_FadeIsBlackAtItsMiddle) {
    openWindow();
    auto* first = runScene();
    first->addChild(eng::LayerColor::create(eng::Color4B{255, 0, 0, 255}));
    frame();
    EXPECT_TRUE(near(pixel(500, 300), kRed));
    auto* second = eng::Scene::create();
    second->addChild(eng::LayerColor::create(eng::Color4B{0, 255, 0, 255}));
    eng::Director::getInstance()->replaceSceneWithFade(second, 1.f);
    frames(15);
    const Rgb quarter = pixel(500, 300);
    EXPECT_TRUE(quarter.r > 60 && quarter.r < 200 && quarter.g < 10) << "darkening red " << quarter;
    frames(15);
    EXPECT_TRUE(near(pixel(500, 300), kBlack, 12)) << "middle " << pixel(500, 300);
    frames(15);
    const Rgb three = pixel(500, 300);
    EXPECT_TRUE(three.g > 60 && three.g < 200 && three.r < 10) << "brightening green " << three;
    frames(20);
    EXPECT_TRUE(near(pixel(500, 300), kGreen));
}

// The draw states built ahead in the first frames after a screen is up leave nothing of their own
// on the screen: every one of those frames shows the same clipped and added-up pictures, to the
// bottom-left pixel where the states are drawn.
TEST_F(RenderTest, Render_FramesWhileDrawStatesAreBuiltAheadShowOnlyTheScene) {
    for (const bool gles : {false, true}) {
        openWindow(640, {}, gles);
        const std::string hole = disc("hole", kRed, 128);
        const std::string green = solid("green", kGreen, 400, 400), red = solid("red", kRed, 64, 64);
        auto* scene = runScene();
        scene->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 255, 255}));
        sprite(green, {300, 300}, clipTo(hole, {300, 300}, 0.05f, scene));
        sprite(red, {700, 300}, scene)->setAdditive(true);
        const eng::Vec2 points[] = {{0.5f, 0.5f}, {300, 300}, {240, 240}, {150, 300}, {700, 300}};
        const Rgb expected[] = {{0, 0, 255}, kGreen, {0, 0, 255}, {0, 0, 255}, {255, 0, 255}};
        for (int f = 0; f < 8; ++f) {
            frame();
            for (std::size_t i = 0; i < std::size(points); ++i) {
                EXPECT_TRUE(near(pixel(points[i].x, points[i].y), expected[i]))
                    << (gles ? "ES 2, " : "GL, ") << "frame " << f << " at " << points[i].x << ", "
                    << points[i].y << ": " << pixel(points[i].x, points[i].y);
            }
        }
    }
}

TEST_F(RenderTest, Render_ParticlesAddUp) {
    openWindow();
    auto* scene = runScene();
    auto* fire = eng::ParticleSystem::createFireworks();
    fire->setPosition(568, 100);
    scene->addChild(fire);
    frames(60);
    EXPECT_GT(fire->liveParticleCount(), 10);
    EXPECT_GE(platform_->lastQuads(), fire->liveParticleCount());
    EXPECT_EQ(platform_->lastDrawCalls(), 1) << "one system, one texture: one call";
}

TEST_F(RenderTest, Render_BatchesSpritesOfOneTexture) {
    openWindow();
    const std::string red = solid("red", kRed, 16, 16), green = solid("green", kGreen, 16, 16);
    auto* scene = runScene();
    for (int i = 0; i < 300; ++i) sprite(red, {float(10 + (i % 30) * 20), float(10 + (i / 30) * 20)}, scene);
    frame();
    EXPECT_EQ(platform_->lastQuads(), 300);
    EXPECT_EQ(platform_->lastDrawCalls(), 1);
    // Alternating pictures share a texture once packed: still one call.
    for (int i = 0; i < 10; ++i) sprite(i % 2 ? red : green, {800, float(20 + i * 20)}, scene);
    frame();
    EXPECT_EQ(platform_->lastQuads(), 310);
    EXPECT_EQ(platform_->lastDrawCalls(), 1);
    // A change of blend ends the run; the next normal sprite starts another.
    sprite(red, {900, 20}, scene)->setAdditive(true);
    sprite(green, {900, 60}, scene);
    frame();
    EXPECT_EQ(platform_->lastDrawCalls(), 3);
}

// Pictures packed side by side on one texture, magnified so that filtering reaches past their
// edges: each edge still shows only its own picture's colour.
TEST_F(RenderTest, Render_PackedPicturesDoNotBleedIntoEachOther) {
    openWindow();
    const std::string red = solid("edge-red", kRed, 16, 16), green = solid("edge-green", kGreen, 16, 16),
                      blue = solid("edge-blue", kBlue, 16, 16);
    auto* scene = runScene();
    const struct {
        const std::string* picture;
        Rgb colour;
        float x;
    } cases[] = {{&red, kRed, 200}, {&green, kGreen, 500}, {&blue, kBlue, 800}};
    for (const auto& c : cases) sprite(*c.picture, {c.x, 300}, scene)->setScale(12.f);
    frame();
    EXPECT_EQ(platform_->lastDrawCalls(), 1);
    constexpr float kInside = 95.5f;  // half of 16 x 12, less half a pixel
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "picture at x " << c.x);
        for (const eng::Vec2 edge :
             {eng::Vec2{-kInside, 0}, eng::Vec2{kInside, 0}, eng::Vec2{0, -kInside}, eng::Vec2{0, kInside}}) {
            EXPECT_TRUE(near(pixel(c.x + edge.x, 300 + edge.y), c.colour, 2))
                << pixel(c.x + edge.x, 300 + edge.y) << " at offset " << edge.x << ", " << edge.y;
        }
    }
}

// A placeholder made at another size than its picture's (the manifest's) is still drawn whole, and
// the picture packed beside it stays its own colour: neither reads the other's pixels.
TEST_F(RenderTest, Render_PlaceholderOfAnotherSizeThanItsPictureIsDrawnWhole) {
    const std::filesystem::path placeholders = assetRoot() / "other-size-placeholders";
    const std::string odd = "gfx/test/other-size.png";
    std::vector<std::uint8_t> red(24 * 16 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    std::filesystem::create_directories((placeholders / odd).parent_path());
    eng::image::writePng(placeholders / odd, red.data(), 24, 16);
    openWindow(640, placeholders);
    eng::Director::getInstance()->getTextureCache()->sizes().setManifestEntry(odd, {48, 48});
    const std::string green = solid("other-size-neighbour", kGreen, 48, 48);
    auto* scene = runScene();
    const struct {
        const std::string* picture;
        Rgb colour;
        float x;
    } cases[] = {{&odd, kRed, 300}, {&green, kGreen, 700}};
    for (const auto& c : cases) sprite(*c.picture, {c.x, 300}, scene)->setScale(4.f);
    frame();
    constexpr float kInside = 94.5f;  // half of 48 x 4, less a pixel and a half
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "picture at x " << c.x);
        for (const eng::Vec2 at : {eng::Vec2{0, 0}, eng::Vec2{-kInside, 0}, eng::Vec2{kInside, 0},
                                   eng::Vec2{0, -kInside}, eng::Vec2{0, kInside}}) {
            EXPECT_TRUE(near(pixel(c.x + at.x, 300 + at.y), c.colour, 2))
                << pixel(c.x + at.x, 300 + at.y) << " at offset " << at.x << ", " << at.y;
        }
    }
}

TEST_F(RenderTest, Render_MissingPictureDrawsACheckerAndIsReportedOnce) {
    openWindow();
    int reports = 0;
    const int sink = eng::addReportSink([&](const std::string& m) {
        if (m.find("gfx/test/nowhere.png") != std::string::npos && m.find("draw") != std::string::npos)
            ++reports;
    });
    auto* scene = runScene();
    eng::Director::getInstance()->getTextureCache()->sizes().setManifestEntry("gfx/test/nowhere.png",
                                                                              {64, 64});
    sprite("gfx/test/nowhere.png", {200, 200}, scene);
    sprite("gfx/test/nowhere.png", {400, 200}, scene);
    frames(3);
    eng::removeReportSink(sink);
    EXPECT_EQ(reports, 1);
    EXPECT_NE(pixel(200, 200), kBlack);
}

// Pictures a screen holds only in sprite frames, animations or not-yet-added sprites are on the GPU
// before its first frame, whether it starts at once or comes in through a fade.
TEST_F(RenderTest, Render_EveryPictureOfAScreenIsLoadedBeforeItsFirstFrame) {
    openWindow();
    const std::string sheet = solid("sheet", kRed, 64, 32), later = solid("later", kGreen),
                      faded = solid("faded", kBlue);
    auto* scene = runScene();
    eng::RefPtr<eng::Animation> animation(
        eng::Animation::create({eng::SpriteFrame::create(sheet, eng::Rect(0, 0, 32, 32)),
                                eng::SpriteFrame::create(sheet, {32, 0, 32, 32})},
                               0.1f));
    eng::RefPtr<Sprite> notYetShown(Sprite::create(later));
    sprite(later, {100, 100}, scene)->setVisible(false);
    frame();
    auto* cache = eng::Director::getInstance()->getTextureCache();
    EXPECT_NE(cache->find(sheet)->backendHandle, nullptr) << "a sheet only animations use";
    EXPECT_NE(notYetShown->getTexture()->backendHandle, nullptr) << "a sprite not in the tree yet";

    auto* next = eng::Scene::create();
    eng::RefPtr<eng::SpriteFrame> frameOfNext(eng::SpriteFrame::create(faded, eng::Rect(0, 0, 16, 16)));
    eng::Director::getInstance()->replaceSceneWithFade(next, 0.5f);
    frames(40);
    EXPECT_NE(frameOfNext->getTexture()->backendHandle, nullptr) << "the incoming scene's frames";
}

// A picture first asked for after its screen's first frame is still drawn; debug builds report it
// once, naming the picture and the screen, so that the screen can ask for it while it is built.
TEST_F(RenderTest, Render_PictureFirstAskedForAfterTheFirstFrameIsReportedOnceWithItsScreen) {
    openWindow();
    const std::string late = solid("late", kGreen);
    auto* scene = runScene();
    scene->addChild(eng::Layer::create());
    frame();
    std::vector<std::string> reports;
    const int sink = eng::addWarningSink([&](const std::string& m) {
        if (m.find(late) != std::string::npos) reports.push_back(m);
    });
    sprite(late, {200, 200}, scene);
    sprite(late, {400, 200}, scene);
    frames(3);
    eng::removeReportSink(sink);
    EXPECT_TRUE(near(pixel(200, 200), kGreen));
#ifdef NDEBUG
    EXPECT_TRUE(reports.empty());
#else
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("first frame of Layer"), std::string::npos) << reports[0];
#endif
}

// A scene that goes lets go of its pictures on the GPU over a few frames, a share each frame, so
// that no one frame pays for unmapping all of them; in the end every one is freed.
TEST_F(RenderTest, Render_LeavingScenesPicturesAreFreedOverAFewFrames) {
    openWindow();
    const std::size_t before = eng::GlRenderer::textureBytes();
    auto* scene = runScene();
    // Each larger than a page: a texture of its own, 4 MB.
    for (int n = 0; n < 6; ++n)
        sprite(solid("large" + std::to_string(n), kRed, 1030, 1000), {300, 300}, scene);
    frame();
    const std::size_t held = eng::GlRenderer::textureBytes() - before;
    ASSERT_GE(held, 6u * 1030 * 1000 * 4);

    eng::Director::getInstance()->getTextureCache()->removeAllTextures();
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    frame();
    const std::size_t left = eng::GlRenderer::textureBytes() - before;
    EXPECT_LT(left, held) << "some are freed in the first frame";
    EXPECT_GT(left, 0u) << "not all of them in one frame";
    frames(6);
    EXPECT_EQ(eng::GlRenderer::textureBytes(), before) << "every one is freed in the end";
}

// A picture larger than one frame's share of uploads goes to GL in bands of rows over the frames
// before its screen is drawn, no frame sending more than its share, and is not drawn while only
// part of it is there; from its screen's first frame on it is drawn whole, its last rows too.
TEST_F(RenderTest, Render_LargePictureGoesToGlInBandsBeforeItsScreen) {
    openWindow();
    // 1500 x 1500 (9 MB, more than half a page: a texture of its own), red, its last rows green.
    constexpr int kSide = 1500, kGreenRows = 60;
    const std::string large = "gfx/test/banded.png";
    std::vector<std::uint8_t> px(std::size_t(kSide) * kSide * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const bool low = i / 4 / kSide >= std::size_t(kSide - kGreenRows);
        px[i] = low ? 0 : 255;
        px[i + 1] = low ? 255 : 0;
        px[i + 3] = 255;
    }
    eng::image::writePng(assetRoot() / large, px.data(), kSide, kSide);
    runScene();
    frame();

    auto* next = eng::Scene::create();
    Sprite* picture = sprite(large, {568, 320}, next);
    picture->setScale(0.4f);      // 600 x 600, from y 20 to 620
    constexpr float kFade = 3.f;  // its middle, where the next scene is first drawn, 90 frames on
    eng::Director::getInstance()->replaceSceneWithFade(next, kFade);
    const std::size_t pictureBytes = px.size();
    std::size_t sentSince = 0;
    int framesSending = 0;
    for (int n = 0; n < 80 && !picture->getTexture()->backendHandle; ++n) {
        const std::size_t before = eng::GlRenderer::uploadedBytes();
        frame();
        const std::size_t sent = eng::GlRenderer::uploadedBytes() - before;
        sentSince += sent;
        EXPECT_LE(sent, eng::GlRenderer::kUploadBytesPerFrame) << "frame " << n;
        if (sent > 0) ++framesSending;
        if (sentSince < pictureBytes) {
            EXPECT_EQ(picture->getTexture()->backendHandle, nullptr) << "drawable with part of it sent";
        }
        // The decode runs on worker threads: time for it between frames drawn faster than real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(picture->getTexture()->backendHandle, nullptr) << "on the GPU before its screen is drawn";
    EXPECT_GE(sentSince, pictureBytes);
    EXPECT_GE(framesSending, 3);

    frames(int(kFade * 60) + 2);
    EXPECT_TRUE(near(pixel(568, 600), kRed)) << pixel(568, 600);
    EXPECT_TRUE(near(pixel(568, 320), kRed)) << pixel(568, 320);
    EXPECT_TRUE(near(pixel(568, 28), kGreen)) << pixel(568, 28);
}
