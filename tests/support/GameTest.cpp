/*
 * Sets up a headless game for each test, puts a first scene on it and turns what it recorded into
 * plain values to compare. setUpGame has to come first, because launching, input and log queries
 * go through the platform it makes. Sounds and host calls are read back from that platform's logs,
 * whereas engine errors are counted in errors_ by a sink registered beside it.
 */
#include "support/GameTest.h"

#include "app/AppDelegate.h"
#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/frontend/SceneSplash.h"

void GameTest::setUpGame(float visibleHeight, unsigned seed) {
    // A test may call this again after SetUp; the old platform is destroyed here so that two never
    // exist at once.
    platform_.reset();
    eng::HeadlessPlatform::Options options;
    options.visibleHeight = visibleHeight;
    options.manifest = QUILLOWEN_MANIFEST;
    options.reportToStderr = true;
    platform_ = std::make_unique<eng::HeadlessPlatform>(options);
    CustomVar::reset();
    GlobalVar::resetForTests();
    GlobalVar::seedRandom(seed);
    errors_ = 0;
    // Without this, a second call would leave the earlier sink registered and count each error
    // twice.
    if (errorSink_ != -1) eng::removeReportSink(errorSink_);
    errorSink_ = eng::addReportSink([this](const std::string&) { ++errors_; });
}

void GameTest::TearDown() {
    // The sink captures this fixture, so it must be gone before the fixture is.
    if (errorSink_ != -1) eng::removeReportSink(errorSink_);
    errorSink_ = -1;
    platform_.reset();
    app_.reset();
    CustomVar::reset();
    GlobalVar::resetForTests();
}

void GameTest::launchApp() {
    app_ = std::make_unique<AppDelegate>(&SceneSplash::createScene);
    platform_->launch(*app_);
    frame();
}

void GameTest::startScene(const std::string& className) {
    platform_->ensureView();
    eng::Scene* scene = scene_registry::create(className);
    // A failed assertion returns from this function only; the calling test carries on without a
    // scene.
    ASSERT_NE(scene, nullptr) << "no scene registered as " << className;
    eng::Director::getInstance()->runWithScene(scene);
    frame();
}

void GameTest::tapPicture(const std::string& picture) {
    for (eng::Node* n : findAll(picture)) {
        if (eng::probe::isShown(n)) {
            tap(eng::probe::worldCenter(n));
            return;
        }
    }
    ADD_FAILURE() << "no shown node with picture " << picture;
}

std::string GameTest::sceneName() const {
    auto* layer = dynamic_cast<eng::Layer*>(eng::probe::runningLayer());
    return layer ? layer->className() : std::string();
}

std::vector<std::string> GameTest::effectsPlayed() const {
    std::vector<std::string> out;
    for (const auto& e : platform_->audioLog().events()) {
        if (e.kind == eng::RecordingAudioEngine::Event::Kind::EffectPlay) out.push_back(e.path);
    }
    return out;
}

int GameTest::countEffect(const std::string& path) const {
    int n = 0;
    for (const auto& p : effectsPlayed()) n += p == path ? 1 : 0;
    return n;
}

std::vector<std::string> GameTest::hostMethods() const {
    std::vector<std::string> out;
    for (const auto& c : platform_->hostLog().calls()) out.push_back(c.method);
    return out;
}

int GameTest::countHost(const std::string& method) const {
    int n = 0;
    for (const auto& m : hostMethods()) n += m == method ? 1 : 0;
    return n;
}

void GameTest::clearLogs() {
    platform_->audioLog().clear();
    platform_->hostLog().clear();
}

int GameTest::errorCount() const {
    return errors_;
}
