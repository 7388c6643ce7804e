/*
 * Writes the workload's pictures out as PNG files, builds a scene of sprites from them, steps the
 * platform and returns the CPU times it recorded. The files go into a temporary asset root before
 * any sprite is created. With no window the result is empty and drawCalls keeps the caller's
 * value.
 */
#include "EngineScene.h"

#include <unistd.h>

#include <filesystem>

#include "BusyScene.h"
#include "backends/sdl/ImageIo.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SdlPlatform.h"
#include "engine/Sprite.h"

namespace fs = std::filesystem;

namespace bench {

std::vector<double> runEngineScene(int sprites, int frames, int& drawCalls) {
    std::vector<double> times;
    // The process id keeps runs going on at the same time out of each other's files.
    const fs::path root =
        fs::temp_directory_path() / ("quillowen-render-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "gfx" / "bench");
    std::vector<std::string> paths;
    for (int i = 0; i < kPictureCount; ++i) {
        const BusyPicture picture = busyPicture(i);
        eng::image::writePng(root / picture.path, picture.rgba.data(), picture.width, picture.height);
        paths.push_back(picture.path);
    }
    eng::SdlPlatform::Options options;
    options.assetRoot = root;
    options.pace = false;
    options.measure = true;
    {
        // Lives in an inner scope so that it is destroyed before its asset root is removed.
        eng::SdlPlatform platform(options);
        std::string error;
        if (platform.open(&error) && platform.createView()) {
            auto* scene = eng::Scene::create();
            auto* layer = eng::Layer::create();
            scene->addChild(layer);
            auto* background = eng::Sprite::create(paths[0]);
            background->setPosition(kBackgroundWidth / 2.f, kBackgroundHeight / 2.f);
            layer->addChild(background);
            for (int i = 0; i < sprites; ++i) {
                const BusyProp prop = busyProp(i);
                // paths[i] holds picture i, so prop.picture, from 1 to 6, indexes it directly.
                auto* sprite = eng::Sprite::create(paths[static_cast<std::size_t>(prop.picture)]);
                sprite->setPosition(prop.x, prop.y);
                sprite->setScale(kPropScale);
                if (prop.turns)
                    sprite->runAction(
                        eng::RepeatForever::create(eng::RotateBy::create(1.0, kTurnDegreesPerSecond)));
                layer->addChild(sprite);
            }
            eng::Director::getInstance()->runWithScene(scene);
            const int warm = 30;
            for (int i = 0; i < warm; ++i) platform.step();
            // The warm-up's entries are counted, not assumed to be 30, and an index stays good
            // while the list grows.
            const std::size_t first = platform.stats().cpuMs.size();
            for (int i = 0; i < frames; ++i) platform.step();
            const auto& all = platform.stats().cpuMs;
            // Copied out, because the platform and its figures end with this scope.
            times.assign(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
            drawCalls = platform.lastDrawCalls();
        }
    }
    fs::remove_all(root);
    return times;
}

}  // namespace bench
