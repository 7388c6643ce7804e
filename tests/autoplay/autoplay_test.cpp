// The autoplayer plays the headless game by what its screens show and declare: from the title
// menu to the kitchen at every height, each declared screen through to the next, whole recipes
// served where every screen of theirs is declared, a soak of many customers, and a screen with no
// legal move or one going round in circles reported stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Autoplayer.h"
#include "HeapInUse.h"
#include "ScriptRunner.h"
#include "app/CustomVar.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Probe.h"
#include "scenes/common/SceneBase.h"
#include "scenes/common/SceneRegistry.h"
#include "support/GameTest.h"

namespace {

// The test fixture's headless platform as the autoplayer's driver.
class FixtureDriver : public sim::GameDriver {
public:
    explicit FixtureDriver(eng::HeadlessPlatform& platform) : platform_(platform) {}
    double frameSeconds() const override { return eng::HeadlessPlatform::kFrame; }
    void step(double dt) override { platform_.step(dt); }
    void touchDown(eng::Vec2 p, int id) override { platform_.touchDown(p, id); }
    void touchMove(eng::Vec2 p, int id) override { platform_.touchMove(p, id); }
    void touchUp(eng::Vec2 p, int id) override { platform_.touchUp(p, id); }
    void backKeyDown() override { platform_.keyDown(eng::KeyCode::Back); }
    void backKeyUp() override { platform_.keyUp(eng::KeyCode::Back); }
    void enterBackground() override { platform_.enterBackground(); }
    void enterForeground() override { platform_.enterForeground(); }
    bool gameEnded() const override { return eng::Director::getInstance()->isEnded(); }

private:
    eng::HeadlessPlatform& platform_;
};

// A screen whose only draggable never takes a touch: nothing a player can do.
class DeadEndScene : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<DeadEndScene>(); }
    const char* className() const override { return "DeadEndScene"; }

protected:
    void init() override {
        beginCreation("gfx/BG.jpg");
        drag::DraggableDef lid;
        lid.name = "stuck lid";
        lid.node = addSprite("gfx/Ceklis.png", at(568, 320), 1);
        lid.takesTouches = [] { return false; };
        drags().add(lid);
    }
};
QUILLOWEN_REGISTER_SCENE(DeadEndScene);

// A stirring that takes longer than one gesture: the spatula stays in hand until the finger has
// gone round the pan far enough, then the screen lets it go and puts it down for good.
class LongStirScene : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<LongStirScene>(); }
    const char* className() const override { return "LongStirScene"; }
    static constexpr float kDistanceToStir = 6000.f;  // about ten turns round the pan

protected:
    void init() override {
        beginCreation("gfx/BG.jpg");
        eng::Sprite* pan = addSprite("gfx/Ceklis.png", at(568, 320), 1);
        pan->setScale(4.f);
        drag::DraggableDef spatula;
        spatula.name = "spatula";
        spatula.node = addSprite("gfx/Ceklis.png", at(200, 320), 2);
        spatula.staysTaken = true;
        spatula.motion = drag::Motion::Circle;
        spatula.zone = pan;
        spatula.onTake = [this](eng::Vec2 p) { last_ = p; };
        spatula.onMove = [this, node = spatula.node](eng::Vec2 p) {
            stirred_ += p.distance(last_);
            last_ = p;
            if (stirred_ < kDistanceToStir) return;
            node->setTag(drag::kUsedTag);
            drags().release();
        };
        drags().add(spatula);
    }

private:
    eng::Vec2 last_;
    float stirred_ = 0;
};
QUILLOWEN_REGISTER_SCENE(LongStirScene);

// A screen that goes round in circles: every lid put on the pan brings a new one, so something new
// is always offered, but the screen never hands over to another.
class EndlessLidsScene : public SceneBase {
public:
    static eng::Scene* createScene() { return SceneBase::create<EndlessLidsScene>(); }
    const char* className() const override { return "EndlessLidsScene"; }

protected:
    void init() override {
        beginCreation("gfx/BG.jpg");
        pan_ = addSprite("gfx/Ceklis.png", at(800, 320), 1);
        addLid();
    }

private:
    void addLid() {
        drag::DraggableDef lid;
        lid.name = "lid " + std::to_string(++lids_);
        lid.node = addSprite("gfx/Ceklis.png", at(200, 320), 2);
        eng::Node* node = lid.node;
        lid.targets = {drag::onto(pan_, [this, node] {
            node->setVisible(false);
            node->setTag(drag::kUsedTag);
            addLid();
        })};
        drags().add(lid);
    }
    eng::Sprite* pan_ = nullptr;
    int lids_ = 0;
};
QUILLOWEN_REGISTER_SCENE(EndlessLidsScene);

// The dining room's served customer eats: the eating body shows.
bool someoneEats() {
    for (int kind = 1; kind <= 4; ++kind) {
        const std::string body = "gfx/SceneRestaurant/Anim/AnimChara" + std::to_string(kind) + "Badan.png";
        for (const eng::Node* node : eng::probe::findAllByPicture(body)) {
            if (eng::probe::isShown(node)) return true;
        }
    }
    return false;
}

class AutoplayTest : public GameTest {
protected:
    // Plays until the running screen is no longer `screen`, or `patience` game seconds pass.
    autoplay::Autoplayer::Outcome playWhile(autoplay::Autoplayer& player, const std::string& screen,
                                            double patience) {
        const double until = game().time() + patience;
        return player.play(0, [&] { return sim::runningSceneName() == screen && game().time() < until; });
    }
    // Plays from the title menu until a kitchen screen runs; its name ("" when none came).
    std::string playToTheKitchen(autoplay::Autoplayer& player) {
        const double until = game().time() + 120.0;
        player.play(0, [&] {
            const std::string s = sceneName();
            return (s.rfind("SceneMenu", 0) != 0 || s == "SceneMenu") && game().time() < until;
        });
        return sceneName();
    }
};

TEST_F(AutoplayTest, Autoplay_SeatsAndOrdersFromTheTitleMenuAtEveryHeight) {
    for (const float height : {640.f, 768.f}) {
        for (const unsigned seed : {3u, 10u}) {
            SCOPED_TRACE(testing::Message() << "height " << height << ", seed " << seed);
            setUpGame(height, seed);
            launchApp();
            FixtureDriver driver(game());
            autoplay::Autoplayer player(driver, {seed, 30.0});
            const std::string kitchen = playToTheKitchen(player);
            EXPECT_NE(kitchen.find("Step1"), std::string::npos) << kitchen;
            // The kitchen of the order the customer gave.
            ASSERT_GT(kitchen.size(), 9u);
            EXPECT_EQ(kitchen[9] - '0', CustomVar::idxSelectedPesanan);
            EXPECT_FALSE(player.isStuck());
            EXPECT_GE(player.gesturesPlayed(), 4);  // play, the customer, the bubble, cook
            TearDown();
        }
    }
}

// Screens whose every gesture is declared, each played from its start to the next screen by the
// autoplayer alone, at both heights.
TEST_F(AutoplayTest, Autoplay_PlaysEachDeclaredScreenToTheNext) {
    struct Case {
        int recipe;
        const char* screen;
        const char* next;
    };
    const Case cases[] = {
        {4, "SceneMenu4BechamelEggMuffinStep1", "SceneMenu4BechamelEggMuffinStep2"},
        {4, "SceneMenu4BechamelEggMuffinStep2", "SceneMenu4BechamelEggMuffinStep3"},
        {3, "SceneMenu3BBQChickenCupStep3", "SceneMenu1BaconEggMuffinStep4"},
        {4, "SceneMenu4BechamelEggMuffinStep4", "SceneMenu1BaconEggMuffinStep4"},
        {7, "SceneMenu7PastaCupStep3", "SceneMenu1BaconEggMuffinStep4"},
        // The oven: the door, the card's time on the keys, the baking.
        {1, "SceneMenu1BaconEggMuffinStep4", "SceneMenu1BaconEggMuffinStep5"},
        {6, "SceneMenu1BaconEggMuffinStep4", "SceneMenu6BakedCheesePotatoStep6"},
    };
    for (const float height : {640.f, 768.f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.screen << " at height " << height);
            setUpGame(height, 5);
            CustomVar::idxSelectedPesanan = c.recipe;
            CustomVar::callerScene = c.recipe;
            CustomVar::idxSelectedPelanggan = 2;
            CustomVar::kursiPelanggan[2] = true;
            startScene(c.screen);
            FixtureDriver driver(game());
            autoplay::Autoplayer player(driver, {7, 30.0});
            playWhile(player, c.screen, 120.0);
            EXPECT_FALSE(player.isStuck()) << "stuck at " << player.stuckAt();
            wait(1.0);
            EXPECT_EQ(sceneName(), c.next);
            EXPECT_EQ(errors_, 0);
            TearDown();
        }
    }
}

// Pasta cup and crispy mushroom inside, cooked by the autoplayer alone from the title menu to the
// serving table, through every kitchen screen of theirs in order, from two seeds each at both
// heights. The seeds are the game's: each seats a customer who orders that recipe.
TEST_F(AutoplayTest, Autoplay_CooksRecipes7And8ToTheServingTable) {
    struct Case {
        int recipe;
        unsigned seed;
        float height;
    };
    const Case cases[] = {
        {7, 3, 640.f}, {7, 5, 640.f}, {7, 3, 768.f}, {7, 12, 768.f},
        {8, 1, 640.f}, {8, 2, 640.f}, {8, 1, 768.f}, {8, 2, 768.f},
    };
    const std::vector<std::string> kitchens[] = {
        {"SceneMenu7PastaCupStep1", "SceneMenu7PastaCupStep2", "SceneMenu7PastaCupStep3"},
        {"SceneMenu8CrispyMushroomInsideStep1", "SceneMenu8CrispyMushroomInsideStep2",
         "SceneMenu8CrispyMushroomInsideStep3"},
    };
    const std::string oven = "SceneMenu1BaconEggMuffinStep4";
    const std::string servingTable = "SceneMenu1BaconEggMuffinStep5";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "recipe " << c.recipe << ", seed " << c.seed << ", height " << c.height);
        setUpGame(c.height, c.seed);
        launchApp();
        FixtureDriver driver(game());
        autoplay::Autoplayer player(driver, {c.seed, 30.0});
        // On the way: the oven's keys pressed only as the card's time, one digit after another;
        // the stove's switch only while it works; nothing touched off the screen, out of reach.
        int keysOutOfTurn = 0, switchPresses = 0, offTheScreen = 0;
        player.onGesture = [&](const autoplay::Gesture& g) {
            const eng::Vec2 p = g.steps.front().point;
            if (p.x < 0 || p.y < 0 || p.x > 1136.f || p.y > c.height) ++offTheScreen;
            if (g.what == "tap power") ++switchPresses;
            if (g.what.rfind("tap key ", 0) != 0) return;
            const auto* screen = dynamic_cast<const SceneBase*>(eng::probe::runningLayer());
            const drag::QuestionInfo card = screen->draggables().question();
            const std::size_t typed = card.answered.size();
            if (typed >= card.asked.size() || g.what.back() != card.asked[typed]) ++keysOutOfTurn;
        };
        ASSERT_EQ(playToTheKitchen(player), kitchens[c.recipe - 7].front());
        std::vector<std::string> screens{sceneName()};
        const double until = game().time() + 600.0;
        player.play(0, [&] {
            if (sceneName() != screens.back()) screens.push_back(sceneName());
            return sceneName() != servingTable && game().time() < until;
        });
        std::vector<std::string> expected = kitchens[c.recipe - 7];
        expected.push_back(oven);
        expected.push_back(servingTable);
        EXPECT_EQ(screens, expected);
        EXPECT_EQ(keysOutOfTurn, 0);
        EXPECT_EQ(offTheScreen, 0);
        EXPECT_EQ(switchPresses, c.recipe == 7 ? 2 : 0);  // on, then off once the pasta has cooked
        EXPECT_FALSE(player.isStuck()) << player.stuckScreen() << " at " << player.stuckAt();
        EXPECT_EQ(errors_, 0);
        TearDown();
    }
}

// The egg cake and the baked cheese potato cooked by the autoplayer alone, from the order's first
// kitchen screen to the recipe's serving table, from two seeds at both heights.
TEST_F(AutoplayTest, Autoplay_CooksTheEggCakeAndThePotatoFromTheOrderToTheServingTable) {
    struct Row {
        int recipe;
        unsigned seed;
        float height;
    };
    const Row rows[] = {
        {5, 2, 640.f}, {5, 9, 640.f},  {5, 2, 768.f}, {5, 9, 768.f},
        {6, 4, 640.f}, {6, 13, 640.f}, {6, 4, 768.f}, {6, 13, 768.f},
    };
    for (const Row& row : rows) {
        const std::string kitchen =
            row.recipe == 5 ? "SceneMenu5FavoritEggCakeStep1" : "SceneMenu6BakedCheesePotatoStep1";
        const std::string table =
            row.recipe == 5 ? "SceneMenu5FavoritEggCakeStep3" : "SceneMenu6BakedCheesePotatoStep6";
        SCOPED_TRACE(testing::Message()
                     << "recipe " << row.recipe << ", seed " << row.seed << ", height " << row.height);
        setUpGame(row.height, row.seed);
        CustomVar::idxSelectedPesanan = row.recipe;
        CustomVar::idxSelectedPelanggan = 2;
        CustomVar::kursiPelanggan[2] = true;
        startScene(kitchen);
        FixtureDriver driver(game());
        autoplay::Autoplayer player(driver, {row.seed, 30.0});
        const double until = game().time() + 600.0;
        player.play(0, [&] { return sceneName() != table && game().time() < until; });
        EXPECT_FALSE(player.isStuck()) << player.stuckScreen() << " stuck at " << player.stuckAt();
        EXPECT_EQ(sceneName(), table);
        EXPECT_EQ(errors_, 0);
        TearDown();
    }
}

// A spatula the screen keeps in hand is stirred on until the screen lets it go, in one gesture: a
// finger lifted early would leave it held with nothing to do.
TEST_F(AutoplayTest, Autoplay_StirsOnUntilTheScreenLetsGo) {
    startScene("LongStirScene");
    FixtureDriver driver(game());
    autoplay::Autoplayer player(driver, {4, 30.0});
    auto* screen = dynamic_cast<SceneBase*>(eng::probe::runningLayer());
    ASSERT_NE(screen, nullptr);
    const drag::DragBoard& board = screen->draggables();
    playWhile(player, "LongStirScene", 25.0);
    EXPECT_FALSE(player.isStuck());
    EXPECT_EQ(board.heldIndex(), -1);
    EXPECT_TRUE(drag::isUsed(board.info(0).node));
    EXPECT_EQ(player.gesturesPlayed(), 1);
}

// Whole orders from the title menu: the first customer's order cooked, plated, decorated and
// served, the customer eating in the dining room, then the next customer seated. The game's random
// source decides the order, so each row's seed is one whose first customer orders its recipe.
TEST_F(AutoplayTest, Autoplay_ServesEachRecipeEndToEndFromTwoSeedsAtBothHeights) {
    struct Case {
        int recipe;
        unsigned seed;
    };
    const Case cases[] = {
        {1, 16}, {1, 24},  // bacon egg muffin
        {2, 4},  {2, 6},   // cheesy puff cup
        {3, 7},  {3, 26},  // barbecue chicken cup
        {4, 9},  {4, 10},  // bechamel egg muffin
        {5, 15}, {5, 37},  // favourite egg cake
        {6, 11}, {6, 14},  // baked cheese potato
        {7, 3},  {7, 5},   // pasta cup
        {8, 1},  {8, 2},   // crispy mushroom inside
    };
    for (const float height : {640.f, 768.f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "recipe " << c.recipe << ", seed " << c.seed << ", height " << height);
            setUpGame(height, c.seed);
            launchApp();
            FixtureDriver driver(game());
            autoplay::Autoplayer player(driver, {c.seed, 30.0});
            std::vector<autoplay::Served> served;
            player.onServed = [&](const autoplay::Served& s) { served.push_back(s); };
            std::vector<std::string> gestures;
            player.onGesture = [&](const autoplay::Gesture& g) { gestures.push_back(g.what); };
            ASSERT_EQ(player.play(1), autoplay::Autoplayer::Outcome::Served)
                << "stuck on " << player.stuckScreen() << " at " << player.stuckAt() << ": "
                << player.stuckReason();
            ASSERT_EQ(served.size(), 1u);
            EXPECT_EQ(served[0].recipe, c.recipe);
            EXPECT_GT(served[0].orderToMeal, 0.0);
            EXPECT_GT(served[0].gestures, 10);
            // On the serving table: one to three stickers taken, each placed on the dish once, then next.
            const auto played = [&](const std::string& prefix) {
                return std::count_if(gestures.begin(), gestures.end(),
                                     [&](const std::string& g) { return g.rfind(prefix, 0) == 0; });
            };
            EXPECT_GE(played("tap strip icon"), 1);
            EXPECT_LE(played("tap strip icon"), 3);
            EXPECT_EQ(played("tap next"), 1);
            for (int sticker = 1; sticker <= 3; ++sticker) {
                EXPECT_LE(played("drag sticker " + std::to_string(sticker)), 1) << "sticker " << sticker;
            }
            const auto next = std::find(gestures.begin(), gestures.end(), "tap next");
            EXPECT_TRUE(std::any_of(gestures.begin(), next,
                                    [](const std::string& g) { return g.rfind("drag sticker", 0) == 0; }));

            // Back in the dining room the customer eats, and the next customer is seated.
            bool ate = false, seated = false;
            player.onGesture = [&](const autoplay::Gesture& g) {
                seated = seated || g.what == "tap customer at the door";
            };
            const double until = game().time() + 60.0;
            player.play(0, [&] {
                ate = ate || someoneEats();
                return !seated && sceneName() == "SceneRestaurant" && game().time() < until;
            });
            EXPECT_TRUE(ate);
            EXPECT_TRUE(seated);
            EXPECT_FALSE(player.isStuck()) << player.stuckReason();
            EXPECT_EQ(errors_, 0);
            TearDown();
        }
    }
}

// Every sound effect a screen plays was asked for ahead while the screen was built (so that the
// desktop decodes it before it is played), over each recipe from the title menu to its meal.
TEST_F(AutoplayTest, Autoplay_EverySoundAScreenPlaysWasAskedForAheadByIt) {
    struct Case {
        int recipe;
        unsigned seed;
    };
    const Case cases[] = {{1, 16}, {2, 4}, {3, 7}, {4, 9}, {5, 15}, {6, 11}, {7, 3}, {8, 1}};
    std::set<std::string> unasked;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "recipe " << c.recipe << ", seed " << c.seed);
        setUpGame(640.f, c.seed);
        launchApp();
        auto& audio = game().audioLog();
        audio.onEvent = [&](const eng::RecordingAudioEngine::Event& e) {
            if (e.kind != eng::RecordingAudioEngine::Event::Kind::EffectPlay) return;
            if (!audio.isPrepared(e.path)) unasked.insert(sceneName() + " plays " + e.path);
        };
        FixtureDriver driver(game());
        autoplay::Autoplayer player(driver, {c.seed, 30.0});
        int recipe = 0;
        player.onServed = [&](const autoplay::Served& s) { recipe = s.recipe; };
        ASSERT_EQ(player.play(1), autoplay::Autoplayer::Outcome::Served)
            << "stuck on " << player.stuckScreen() << " at " << player.stuckAt() << ": "
            << player.stuckReason();
        EXPECT_EQ(recipe, c.recipe);
        audio.onEvent = {};
        TearDown();
    }
    for (const auto& miss : unasked) ADD_FAILURE() << miss;
}

// A soak: 40 customers in a row, no engine error, and the heap in use after the last ten customers
// within 5% of the first ten (a leak per customer would grow it). Every order is cooked. The game
// keeps one small record per picture it has checked (its size, or why it was refused), so before
// the count starts every recipe is served once: those records are then all there.
TEST_F(AutoplayTest, Autoplay_SoakServesFortyCustomersWithoutGrowingTheHeap) {
    constexpr int kRecipes = 8, kWarmUpAtMost = 40, kCustomers = 40, kCompared = 10;
    setUpGame(640.f, 7);
    launchApp();
    FixtureDriver driver(game());
    autoplay::Autoplayer player(driver, {7, 30.0});
    std::vector<double> heap;
    std::vector<int> recipes;
    player.onServed = [&](const autoplay::Served& s) {
        clearLogs();  // the fixture's own record of every sound and host call is not the game's
        heap.push_back(static_cast<double>(autoplay::heapInUse()));
        recipes.push_back(s.recipe);
    };
    const auto servedEveryRecipe = [&] {
        for (int recipe = 1; recipe <= kRecipes; ++recipe) {
            if (std::find(recipes.begin(), recipes.end(), recipe) == recipes.end()) return false;
        }
        return true;
    };
    while (!servedEveryRecipe() && player.servedCount() < kWarmUpAtMost) {
        ASSERT_EQ(player.play(player.servedCount() + 1), autoplay::Autoplayer::Outcome::Served)
            << "stuck on " << player.stuckScreen() << " at " << player.stuckAt() << ": "
            << player.stuckReason();
    }
    ASSERT_TRUE(servedEveryRecipe()) << "not every recipe ordered in " << kWarmUpAtMost << " customers";
    heap.clear();
    ASSERT_EQ(player.play(player.servedCount() + kCustomers), autoplay::Autoplayer::Outcome::Served)
        << "stuck on " << player.stuckScreen() << " at " << player.stuckAt() << ": " << player.stuckReason();
    ASSERT_EQ(heap.size(), static_cast<std::size_t>(kCustomers));
    EXPECT_EQ(errors_, 0);
    const auto mean = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + kCompared; ++i) sum += heap[i];
        return sum / kCompared;
    };
    const double first = mean(0), last = mean(heap.size() - kCompared);
    ASSERT_GT(first, 0.0) << "the heap in use cannot be told here";
    EXPECT_LE(std::abs(last - first), 0.05 * first) << "first " << first << ", last " << last;
}

// A screen that goes round in circles (something new offered all the time, nothing handed over)
// is found stuck within its bound: the time on one screen, or the time without a customer served.
TEST_F(AutoplayTest, Autoplay_ReportsAScreenGoingRoundInCirclesAsStuck) {
    struct Case {
        double screenSeconds, customerSeconds;
        const char* reason;
        double stuckAfter;
    };
    const Case cases[] = {
        {120.0, 900.0, "on one screen for 120 s", 120.0},
        {900.0, 90.0, "no customer served for 90 s", 90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        setUpGame(640.f);
        startScene("EndlessLidsScene");
        FixtureDriver driver(game());
        autoplay::Autoplayer::Options options;
        options.screenSeconds = c.screenSeconds;
        options.customerSeconds = c.customerSeconds;
        autoplay::Autoplayer player(driver, options);
        const double started = game().time();
        EXPECT_EQ(playWhile(player, "EndlessLidsScene", 1000.0), autoplay::Autoplayer::Outcome::Stuck);
        EXPECT_EQ(player.stuckScreen(), "EndlessLidsScene");
        EXPECT_EQ(player.stuckReason(), c.reason);
        EXPECT_NEAR(player.stuckAt() - started, c.stuckAfter, 0.1);
        EXPECT_GT(player.gesturesPlayed(), 20);  // it kept playing: not the "nothing new" case
        TearDown();
    }
}

TEST_F(AutoplayTest, Autoplay_ReportsAScreenWithNoLegalMoveAsStuck) {
    startScene("DeadEndScene");
    FixtureDriver driver(game());
    autoplay::Autoplayer player(driver, {1, 30.0});
    const double started = game().time();
    EXPECT_EQ(playWhile(player, "DeadEndScene", 60.0), autoplay::Autoplayer::Outcome::Stuck);
    EXPECT_TRUE(player.isStuck());
    EXPECT_EQ(player.stuckScreen(), "DeadEndScene");
    EXPECT_NEAR(player.stuckAt() - started, 30.0, 0.1);
    EXPECT_EQ(player.gesturesPlayed(), 0);
}

}  // namespace
