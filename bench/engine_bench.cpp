// Engine hot paths: a frame of many running actions, a touch through a busy scene, building a scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace {

std::unique_ptr<eng::HeadlessPlatform> makePlatform() {
    eng::HeadlessPlatform::Options options;
    options.reportToStderr = false;
    auto p = std::make_unique<eng::HeadlessPlatform>(options);
    p->ensureView();
    auto& sizes = eng::Director::getInstance()->getTextureCache()->sizes();
    for (int i = 0; i < 300; ++i) sizes.setManifestEntry("gfx/bench/" + std::to_string(i) + ".png", {40, 40});
    return p;
}

// One touch (began and end) in every measured frame.
void touchEveryFrame(benchmark::State& state, eng::HeadlessPlatform& platform) {
    platform.step();
    eng::Director* director = eng::Director::getInstance();
    for (auto _ : state) {
        director->queueTouchBegan(0, {500, 300});
        director->queueTouchEnded(0, {500, 300});
        platform.step();
    }
}

void BM_FrameWith1000SequencesInRepeatForever(benchmark::State& state) {
    auto platform = makePlatform();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 1000; ++i) {
        auto* s = eng::Sprite::create("gfx/bench/" + std::to_string(i % 300) + ".png");
        s->setPosition(static_cast<float>(i % 1136), static_cast<float>(i % 640));
        scene->addChild(s);
        s->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveBy::create(0.5, {10, 0}), eng::ScaleTo::create(0.3, 1.2f),
                                   eng::MoveBy::create(0.5, {-10, 0}), eng::ScaleTo::create(0.3, 1.f)})));
    }
    platform->step();
    for (auto _ : state) platform->step();
}
BENCHMARK(BM_FrameWith1000SequencesInRepeatForever)->Unit(benchmark::kMicrosecond);

void BM_TouchThrough300NodesAndTwoMenus(benchmark::State& state) {
    auto platform = makePlatform();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    auto* layer = eng::Layer::create();
    scene->addChild(layer);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    layer->addEventListener(listener);
    for (int i = 0; i < 290; ++i) {
        auto* s = eng::Sprite::create("gfx/bench/" + std::to_string(i) + ".png");
        s->setPosition(static_cast<float>(i * 3 % 1136), static_cast<float>(i * 7 % 640));
        layer->addChild(s);
    }
    for (int m = 0; m < 2; ++m) {
        auto* menu = eng::Menu::create();
        for (int i = 0; i < 4; ++i) {
            auto* item = eng::MenuItemImage::create("gfx/bench/1.png", "gfx/bench/2.png");
            item->setPosition(1000.f + 20.f * i, 100.f + 200.f * m);
            menu->addItem(item);
        }
        layer->addChild(menu, 1);
    }
    touchEveryFrame(state, *platform);
}
BENCHMARK(BM_TouchThrough300NodesAndTwoMenus)->Unit(benchmark::kMicrosecond);

// A scene of 30,000 nodes (300 groups of 100) with a layer listener and two menus: one frame with
// a touch's began and end, against BM_FrameOf30000Nodes, the same frame without: the difference is
// what finding the touch's listeners costs.
eng::Scene* build30000NodeScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    auto* layer = eng::Layer::create();
    scene->addChild(layer);
    for (int g = 0; g < 300; ++g) {
        auto* group = eng::Node::create();
        layer->addChild(group);
        for (int i = 0; i < 100; ++i) group->addChild(eng::Node::create());
    }
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    layer->addEventListener(listener);
    for (int m = 0; m < 2; ++m) {
        auto* menu = eng::Menu::create();
        menu->addItem(eng::MenuItemImage::create("gfx/bench/1.png", "gfx/bench/2.png"));
        layer->addChild(menu, 1);
    }
    return scene;
}

void BM_FrameOf30000Nodes(benchmark::State& state) {
    auto platform = makePlatform();
    build30000NodeScene();
    platform->step();
    for (auto _ : state) platform->step();
}
BENCHMARK(BM_FrameOf30000Nodes)->Unit(benchmark::kMicrosecond);

void BM_FrameOf30000NodesWithATouch(benchmark::State& state) {
    auto platform = makePlatform();
    build30000NodeScene();
    touchEveryFrame(state, *platform);
}
BENCHMARK(BM_FrameOf30000NodesWithATouch)->Unit(benchmark::kMicrosecond);

// Touch dispatch against the size of the tree: the same few listeners (a screen's layer that takes
// every touch, a keyboard listener, a popup's listener that declines, two menus of four buttons) in
// a tree of 300, 3,000 and 30,000 nodes. Each measured frame carries kTouchesPerFrame touches
// (began, moved, ended; every other one on a button); a frame without touches is timed beside it
// and taken off, so the time reported is one touch's dispatch alone (so many touches that the
// tree's own frame time, and its noise, are small beside them). It should not grow with the
// tree: the report fits a constant, and a small RMS says the three sizes cost the same. A fixed
// number of frames, since the time counted is a small part of the time taken.
constexpr int kTouchesPerFrame = 1024;

void buildTreeWithAFewListeners(int nodes) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    auto* layer = eng::Layer::create();
    scene->addChild(layer);
    auto* screen = eng::EventListenerTouchOneByOne::create();
    screen->setSwallowTouches(true);
    screen->onTouchBegan = [](eng::Touch*) { return true; };
    screen->onTouchMoved = [](eng::Touch* t) { benchmark::DoNotOptimize(t->location); };
    screen->onTouchEnded = [](eng::Touch* t) { benchmark::DoNotOptimize(t->location); };
    layer->addEventListener(screen);
    layer->addEventListener(eng::EventListenerKeyboard::create());
    int made = 2;
    for (int g = 0; made < nodes; ++g) {
        auto* group = eng::Node::create();
        layer->addChild(group, g % 3);
        ++made;
        for (int i = 0; i < 99 && made < nodes; ++i, ++made) {
            auto* s = eng::Sprite::create("gfx/bench/" + std::to_string((g + i) % 300) + ".png");
            s->setPosition(static_cast<float>((g * 7 + i * 11) % 1136),
                           static_cast<float>((g * 5 + i * 3) % 640));
            group->addChild(s);
        }
    }
    auto* popup = eng::Node::create();
    layer->addChild(popup, 5);
    auto* declines = eng::EventListenerTouchOneByOne::create();
    declines->onTouchBegan = [](eng::Touch*) { return false; };
    popup->addEventListener(declines);
    for (int m = 0; m < 2; ++m) {
        auto* menu = eng::Menu::create();
        for (int i = 0; i < 4; ++i) {
            auto* item =
                eng::MenuItemImage::create("gfx/bench/1.png", "gfx/bench/2.png",
                                           [](eng::MenuItem* sender) { benchmark::DoNotOptimize(sender); });
            item->setPosition(900.f + 50.f * i, 100.f + 300.f * m);
            menu->addItem(item);
        }
        layer->addChild(menu, 4);
    }
}

void BM_TouchDispatchByTreeSize(benchmark::State& state) {
    auto platform = makePlatform();
    buildTreeWithAFewListeners(static_cast<int>(state.range(0)));
    platform->step();
    eng::Director* director = eng::Director::getInstance();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto plainStart = Clock::now();
        platform->step();
        const auto touchStart = Clock::now();
        for (int t = 0; t < kTouchesPerFrame; ++t) {
            const eng::Vec2 at = t % 2 ? eng::Vec2(950, 100) : eng::Vec2(400, 500);
            director->queueTouchBegan(0, at);
            director->queueTouchMoved(0, at + eng::Vec2(1, 0));
            director->queueTouchEnded(0, at + eng::Vec2(1, 0));
        }
        platform->step();
        const auto end = Clock::now();
        const double extra =
            std::chrono::duration<double>((end - touchStart) - (touchStart - plainStart)).count();
        state.SetIterationTime(std::max(0.0, extra) / kTouchesPerFrame);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TouchDispatchByTreeSize)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Iterations(400)
    ->UseManualTime()
    ->Complexity(benchmark::o1)
    ->Unit(benchmark::kMicrosecond);

void BM_Build300SpriteSceneFromTheManifest(benchmark::State& state) {
    auto platform = makePlatform();
    for (auto _ : state) {
        eng::Director::getInstance()->getTextureCache()->removeAllTextures();
        eng::RefPtr<eng::Scene> scene(eng::Scene::create());
        for (int i = 0; i < 300; ++i) {
            auto* s = eng::Sprite::create("gfx/bench/" + std::to_string(i) + ".png");
            s->setPosition(static_cast<float>(i), static_cast<float>(i));
            scene->addChild(s);
        }
        eng::drainAutoreleasePool();
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_Build300SpriteSceneFromTheManifest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
