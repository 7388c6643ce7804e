/*
 * Writes small one-colour PNGs into a temporary directory, opens an SDL window and reads drawn
 * pixels back for tests to compare. The picture helpers return paths relative to assetRoot(),
 * which openWindow() hands to the platform. Both open functions replace platform_ and reset the
 * director, so a scene has to be started after the window is opened, and pixel() needs that window
 * too.
 */
#include "desktop/DisplayTest.h"

#include <cmath>

#include "backends/sdl/ImageIo.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

// The process id keeps test processes running side by side out of each other's files; the static
// makes the directory once per process.
fs::path DisplayTest::assetRoot() {
    static const fs::path root = [] {
        auto dir = fs::temp_directory_path() / ("quillowen-display-" + std::to_string(::getpid()));
        fs::create_directories(dir / "gfx" / "test");
        return dir;
    }();
    return root;
}

std::string DisplayTest::solid(const std::string& name, Rgb c, int w, int h) {
    const std::string path = "gfx/test/" + name + ".png";
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(c.r);
        px[i + 1] = static_cast<std::uint8_t>(c.g);
        px[i + 2] = static_cast<std::uint8_t>(c.b);
        px[i + 3] = 255;
    }
    eng::image::writePng(assetRoot() / path, px.data(), w, h);
    return path;
}

std::string DisplayTest::disc(const std::string& name, Rgb c, int size) {
    const std::string path = "gfx/test/" + name + ".png";
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from pixel centres, so the disc is symmetric: at size 64 the radius is
            // 25.6, pixel (32, 32) lies about 0.7 from the middle and is opaque, and corner (0, 0)
            // lies about 44.5 away and is transparent.
            const float dx = x + 0.5f - size / 2.f, dy = y + 0.5f - size / 2.f;
            std::uint8_t* p = &px[static_cast<std::size_t>(y * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = std::sqrt(dx * dx + dy * dy) <= size * 0.4f ? 255 : 0;
        }
    }
    eng::image::writePng(assetRoot() / path, px.data(), size, size);
    return path;
}

void DisplayTest::SetUp() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        GTEST_SKIP() << "no display: run the display tests under a virtual one, e.g. "
                        "xvfb-run -s \"-screen 0 1280x720x24\" ctest";
    }
}

void DisplayTest::openWindow(int height, fs::path placeholders, bool gles) {
    platform_.reset();  // the old window goes first: its end resets what the new one sets up
    eng::Director::resetInstance();
    eng::resetReportedOnce();
    eng::SdlPlatform::Options options;
    options.windowHeight = height;
    options.assetRoot = assetRoot();
    options.placeholderRoot = std::move(placeholders);
    options.pace = false;
    options.keepFrames = true;
    options.gles = gles;
    platform_ = std::make_unique<eng::SdlPlatform>(options);
    std::string error;
    ASSERT_TRUE(platform_->open(&error)) << "no display: " << error;
    ASSERT_TRUE(platform_->createView());
}

void DisplayTest::openGameWindow(eng::SdlPlatform::Options options) {
    platform_.reset();
    eng::Director::resetInstance();
    options.keepFrames = true;
    platform_ = std::make_unique<eng::SdlPlatform>(std::move(options));
    std::string error;
    ASSERT_TRUE(platform_->open(&error)) << "no display: " << error;
}

void DisplayTest::TearDown() {
    // Ends the window while a derived fixture's members, such as an app launched in it, still
    // exist; they are destroyed before the base's platform_.
    platform_.reset();
}

eng::Scene* DisplayTest::runScene() {
    auto* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    return scene;
}

Rgb DisplayTest::pixel(float x, float y) const {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!platform_->readPixels(rgba, w, h)) return {-1, -1, -1};
    // Both axes use the width's scale. In a 568 x 320 frame it is 0.5, so design point (100, 40)
    // is column 50 and row 320 - 1 - 20 = 299, counted from the top; y = 640 gives row -1, which
    // the clamp brings to 0.
    const float scale = w / 1136.f;
    const int px = std::clamp(static_cast<int>(x * scale), 0, w - 1);
    const int py = std::clamp(h - 1 - static_cast<int>(y * scale), 0, h - 1);
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * w + px) * 4];
    return {p[0], p[1], p[2]};
}
