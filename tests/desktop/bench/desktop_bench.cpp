// Figures of the desktop renderer on a busy scene (not a test): CPU time per frame with a few
// hundred sprites, 75 confetti pieces turning and two particle systems, the draw calls per frame,
// and the time from a scene replacement to the new scene's first drawn frame, textures loaded.
//   desktop_bench [FRAMES]     (needs a display: xvfb-run -s "-screen 0 1280x720x24" desktop_bench)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "backends/sdl/ImageIo.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SdlPlatform.h"
#include "engine/Sprite.h"

namespace fs = std::filesystem;

namespace {

// Writes an opaque PNG under root and returns its path relative to root, the form Sprite::create
// is given here. Red is the flat shade, while green and blue ramp across and down: at width 20 the
// last column's green is 19 * 255 / 20 = 242.
std::string picture(const fs::path& root, const std::string& name, int w, int h, std::uint8_t shade) {
    const std::string path = "gfx/bench/" + name + ".png";
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = shade;
            p[1] = static_cast<std::uint8_t>(x * 255 / w);
            p[2] = static_cast<std::uint8_t>(y * 255 / h);
            p[3] = 255;
        }
    }
    // The gfx/bench folder has to exist by now; main creates it before building a scene.
    eng::image::writePng(root / path, px.data(), w, h);
    return path;
}

// Builds the steady load for the frame figures. Its PNGs are written here too, so main calls it
// before the warm-up and no measured frame pays for them.
eng::Scene* busyScene(const fs::path& root) {
    auto* scene = eng::Scene::create();
    auto* layer = eng::Layer::create();
    scene->addChild(layer);
    auto* bg = eng::Sprite::create(picture(root, "bg", 1136, 640, 40));
    bg->setPosition(568, 320);
    layer->addChild(bg);
    std::vector<std::string> props;
    for (int i = 0; i < 6; ++i)
        props.push_back(picture(root, "prop" + std::to_string(i), 96, 96, static_cast<std::uint8_t>(40 * i)));
    // Props of a few pictures, added picture by picture as scenes build them.
    for (int i = 0; i < 300; ++i) {
        // Fifty sprites in a row share a picture: 0-49 use props[0] and 250-299 use props[5]. More
        // than 300 sprites would need more than six pictures.
        auto* s = eng::Sprite::create(props[static_cast<std::size_t>(i / 50)]);
        // The multipliers scatter the props repeatably, so runs are comparable: x stays within
        // 20..1119 and y within 20..619. Sprite 30 gets x = 20 + 1110 % 1100 = 30.
        s->setPosition(static_cast<float>(20 + (i * 37) % 1100), static_cast<float>(20 + (i * 53) % 600));
        s->setScale(0.5f);
        layer->addChild(s);
    }
    const std::string confetti = picture(root, "confetti", 20, 12, 250);
    for (int i = 0; i < 75; ++i) {
        auto* c = eng::Sprite::create(confetti);
        c->setPosition(static_cast<float>(15 * i), 640.f - static_cast<float>((i * 29) % 300));
        // The turn never ends, but the fall below is a single 10-second move of 400 down.
        c->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0, 360.f)));
        c->runAction(eng::MoveBy::create(10.0, {0.f, -400.f}));
        layer->addChild(c, 2);
    }
    auto* flower = eng::ParticleSystem::createFlower();
    flower->setPosition(300, 300);
    layer->addChild(flower, 3);
    auto* smoke = eng::ParticleSystem::createSmoke();
    smoke->setPosition(800, 200);
    layer->addChild(smoke, 3);
    return scene;
}

// The pictures of round `round`'s scene, written before anything is timed.
std::vector<std::string> freshPictures(const fs::path& root, int round) {
    // The round number is part of each name, so no round can reuse a picture an earlier one
    // loaded.
    std::vector<std::string> pictures{picture(root, "bg-next" + std::to_string(round), 1136, 640, 90)};
    for (int i = 0; i < 40; ++i) {
        pictures.push_back(picture(root, "next" + std::to_string(round) + "-" + std::to_string(i), 200, 160,
                                   static_cast<std::uint8_t>(6 * i)));
    }
    return pictures;
}

// Expects the list in freshPictures' order: the background first, then the 40 smaller pictures.
eng::Scene* freshScene(const std::vector<std::string>& pictures) {
    auto* scene = eng::Scene::create();
    auto* bg = eng::Sprite::create(pictures[0]);
    bg->setPosition(568, 320);
    scene->addChild(bg);
    for (int i = 0; i < 40; ++i) {
        auto* s = eng::Sprite::create(pictures[static_cast<std::size_t>(i + 1)]);
        // Ten columns by four rows: sprite 39 lands at x = 60 + 9 * 110 = 1050, y = 80 + 3 * 140 =
        // 500.
        s->setPosition(static_cast<float>(60 + (i % 10) * 110), static_cast<float>(80 + (i / 10) * 140));
        scene->addChild(s);
    }
    return scene;
}

}  // namespace

// Exits with 0 when both limits hold, 1 when one is exceeded and 3 when there is no window or view
// to draw in.
int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    // The process id keeps runs going on at the same time out of each other's pictures.
    const fs::path root = fs::temp_directory_path() / ("quillowen-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "gfx" / "bench");
    eng::SdlPlatform::Options options;
    options.assetRoot = root;
    options.pace = false;
    options.measure = true;
    // Declared outside the block because the platform must be destroyed at the block's end, before
    // its asset folder is removed.
    int status = 0;
    {
        eng::SdlPlatform platform(options);
        std::string error;
        if (!platform.open(&error) || !platform.createView()) {
            std::cerr << eng::SdlPlatform::noDisplayHelp(error);
            return 3;
        }
        auto* director = eng::Director::getInstance();
        director->runWithScene(busyScene(root));
        for (int i = 0; i < 30; ++i) platform.step();  // warm: textures loaded, particles flowing
        // A copy, not a reference: the later totals minus these leave the measured frames alone.
        const eng::SdlFrameStats warm = platform.stats();
        for (int i = 0; i < frames; ++i) platform.step();
        const auto& s = platform.stats();
        const int n = s.frames - warm.frames;
        // Skips the warm-up entries, then sorts for the percentiles. With 600 entries the median
        // is busy[300] and p95 is busy[570].
        std::vector<double> busy(s.cpuMs.begin() + warm.frames, s.cpuMs.end());
        std::sort(busy.begin(), busy.end());
        std::printf("busy scene: %d frames, cpu ms per frame mean %.3f median %.3f p95 %.3f max %.3f\n", n,
                    (s.cpuMsTotal - warm.cpuMsTotal) / n, busy[busy.size() / 2], busy[busy.size() * 95 / 100],
                    busy.back());
        std::printf("busy scene: draw calls per frame %.1f, quads per frame %.1f\n",
                    static_cast<double>(s.drawCallsTotal - warm.drawCallsTotal) / n,
                    static_cast<double>(s.quadsTotal - warm.quadsTotal) / n);
        double worst = 0.0;
        for (int round = 0; round < 5; ++round) {
            const auto pictures = freshPictures(root, round);
            // The clock starts after the PNGs are written but before the scene is built, so
            // creating the sprites counts and preparing the files does not.
            const auto t0 = std::chrono::steady_clock::now();
            director->replaceScene(freshScene(pictures));
            platform.step();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, ms);
            std::printf(
                "scene replacement %d (41 new pictures, 1136x640 + 40 of 200x160): %.2f ms to the first "
                "drawn frame\n",
                round, ms);
            // Empties the cache outside the timed span, so its cost is not charged to a
            // replacement.
            director->getTextureCache()->removeAllTextures();
        }
        std::printf("worst scene replacement: %.2f ms\n", worst);
        std::printf("peak memory (VmHWM): %ld kB\n", eng::peakResidentKb());
        // Both comparisons are strict: a worst replacement of exactly 50 ms already fails.
        status = worst < 50.0 && (s.cpuMsTotal - warm.cpuMsTotal) / n < 2.0 ? 0 : 1;
    }
    fs::remove_all(root);
    return status;
}
