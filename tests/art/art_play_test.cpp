// Every recipe's end-to-end example script, played headless with the art kit as the asset folder,
// shows no placeholder: at every scene change and every quarter second of game time inside a
// screen, every picture of a visible sprite (and of progress bars and particles) comes from a file
// of the kit. Cheap enough to play all eight scripts on every run; the pixel check of the title and
// the dining room in the real window stays in tests/desktop/art_screens_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessSimulation.h"
#include "ScriptRunner.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "support/SimRun.h"

namespace fs = std::filesystem;

namespace {

constexpr double kCheckEverySeconds = 0.25;  // game time between looks inside one screen

const char* const kRecipeScripts[] = {
    "recipe1_end_to_end.sim", "recipe2_end_to_end.sim", "recipe3_end_to_end.sim", "recipe4_end_to_end.sim",
    "recipe5_end_to_end.sim", "recipe6_end_to_end.sim", "recipe7_end_to_end.sim", "recipe8_end_to_end.sim",
};

void noteTexture(const eng::Texture* texture, std::set<std::string>& placeholders) {
    if (texture && !texture->fromFile()) placeholders.insert(texture->path());
}

// The pictures drawn as placeholders under `node`, visible and not fully transparent.
void placeholdersUnder(const eng::Node* node, std::set<std::string>& placeholders) {
    if (!node->isVisible() || node->getOpacity() == 0) return;
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(node))
        noteTexture(sprite->getTexture(), placeholders);
    if (const auto* bar = dynamic_cast<const eng::ProgressTimer*>(node); bar && bar->getSprite())
        noteTexture(bar->getSprite()->getTexture(), placeholders);
    if (const auto* particles = dynamic_cast<const eng::ParticleSystem*>(node))
        noteTexture(particles->getTexture(), placeholders);
    for (const auto& child : node->getChildren()) placeholdersUnder(child.get(), placeholders);
}

// The headless game, looked at after every frame: when the screen changes and every quarter second.
class LookingDriver : public sim::GameDriver {
public:
    explicit LookingDriver(sim::HeadlessSimulation& game) : game_(game) {}

    double frameSeconds() const override { return game_.frameSeconds(); }
    void step(double dt) override {
        game_.step(dt);
        const std::string screen = sim::runningSceneName();
        const double now = game_.platform().time();
        if (screen == screen_ && now < nextLook_) return;
        screen_ = screen;
        nextLook_ = now + kCheckEverySeconds;
        auto* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return;
        std::set<std::string> seen;
        placeholdersUnder(scene, seen);
        for (const std::string& picture : seen) found_[screen].insert(picture);
        ++looks_;
    }
    void touchDown(eng::Vec2 p, int id) override { game_.touchDown(p, id); }
    void touchMove(eng::Vec2 p, int id) override { game_.touchMove(p, id); }
    void touchUp(eng::Vec2 p, int id) override { game_.touchUp(p, id); }
    void backKeyDown() override { game_.backKeyDown(); }
    void backKeyUp() override { game_.backKeyUp(); }
    void enterBackground() override { game_.enterBackground(); }
    void enterForeground() override { game_.enterForeground(); }
    bool gameEnded() const override { return game_.gameEnded(); }

    // Placeholder pictures by the screen they showed on.
    const std::map<std::string, std::set<std::string>>& found() const { return found_; }
    int looks() const { return looks_; }

private:
    sim::HeadlessSimulation& game_;
    std::string screen_;
    double nextLook_ = 0;
    int looks_ = 0;
    std::map<std::string, std::set<std::string>> found_;
};

class ArtPlayTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ArtPlayTest, EndToEndScriptShowsNoPlaceholder) {
    const fs::path script = fs::path(QUILLOWEN_EXAMPLES_DIR) / GetParam();
    const std::string text = readFile(script);
    ASSERT_FALSE(text.empty()) << "cannot read " << script;

    std::vector<sim::Command> commands;
    sim::ParseError error;
    std::istringstream in(text);
    ASSERT_TRUE(sim::parseScript(in, commands, error)) << error.message;

    sim::HeadlessSimulation::Options options;
    options.assetRoot = QUILLOWEN_KIT_DIR;
    options.seed = seedOf(text);
    std::ostringstream trace;
    sim::HeadlessSimulation game(options, trace);
    ASSERT_TRUE(game.launch());
    LookingDriver driver(game);
    std::ostringstream out, messages;
    sim::ScriptRunner runner(driver, out, messages);
    EXPECT_EQ(runner.run(commands), sim::ScriptRunner::Outcome::Finished) << messages.str();
    EXPECT_GT(driver.looks(), 20) << "the script was hardly looked at";

    std::string shown;
    for (const auto& [screen, pictures] : driver.found()) {
        for (const std::string& picture : pictures) shown += "\n  " + screen + ": " + picture;
    }
    EXPECT_TRUE(shown.empty()) << "placeholders on screen (pictures without a file in the kit):" << shown;
}

INSTANTIATE_TEST_SUITE_P(Recipes, ArtPlayTest, ::testing::ValuesIn(kRecipeScripts),
                         [](const auto& info) { return fs::path(info.param).stem().string().substr(0, 7); });
