#pragma once
// The fixture of the display tests: a real window (under Xvfb in CI) with pictures of plain colours
// written for the test, frames stepped by hand and read back, pixels checked in design coordinates.
// Without a display every test skips with a message.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SdlPlatform.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the window (pixels); the width 1136 gives design units one to one.
    // `gles`: through an OpenGL ES 2 context, as on a phone.
    void openWindow(int height = 640, std::filesystem::path placeholders = {}, bool gles = false);
    // Opens a window for the whole game (`gameWindowOptions`, its frames kept for reading back) under
    // a fresh director; the test launches the game in it.
    void openGameWindow(eng::SdlPlatform::Options options);

    // A picture of one colour (alpha 255) or a disc of it on transparency, under gfx/test/.
    static std::string solid(const std::string& name, Rgb colour, int w = 64, int h = 64);
    static std::string disc(const std::string& name, Rgb colour, int size = 64);

    eng::Scene* runScene();
    void frame() { ASSERT_TRUE(platform_->step()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The pixel of the last frame at a design point (y up).
    Rgb pixel(float x, float y) const;
    static bool near(Rgb a, Rgb b, int tolerance = 6) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    static inline const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
    static std::filesystem::path assetRoot();
    std::unique_ptr<eng::SdlPlatform> platform_;
};
