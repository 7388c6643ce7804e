// The oven, played: the door, the keypad, the baking and the way on to the serving table.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "engine/ProgressTimer.h"
#include "scenes/KitchenTableTest.h"
#include "scenes/common/SceneRegistry.h"

namespace {

const int kAnswer[5][2] = {{-1, -1}, {3, 0}, {4, 5}, {6, 0}, {7, 5}};
constexpr eng::Vec2 kAwayFromKeys{900, 120};

class OvenTest : public KitchenTableTest {
protected:
    void startOven(int recipe) {
        CustomVar::callerScene = recipe;
        startScene("SceneMenu1BaconEggMuffinStep4");
    }
    std::string key(int digit) const { return "gfx/Oven/Button" + std::to_string(digit) + "A.png"; }
    void press(int digit) { tap(screenPos(find(key(digit)))); }
    // The question on the card, read off the unlit time display.
    int question() const {
        for (int q = 1; q <= 4; ++q) {
            if (find("gfx/Oven/Angka" + std::to_string(q) + "B.png")) return q;
        }
        return -1;
    }
    int first() const { return kAnswer[question()][0]; }
    int second() const { return kAnswer[question()][1]; }
    // The lit display of the drawn question.
    eng::ProgressTimer* lit() const {
        for (eng::Node* n : findAll("gfx/Oven/Angka" + std::to_string(question()) + "A.png")) {
            if (auto* timer = dynamic_cast<eng::ProgressTimer*>(n)) return timer;
        }
        return nullptr;
    }
    void shutDoor() {
        tap(kAwayFromKeys);
        wait(1.6);
    }
    // Shuts the door and types the right time; baking starts 1 s later.
    void typeRightTime() {
        shutDoor();
        const int a = first(), b = second();
        press(a);
        press(b);
    }
    int keySounds() const { return countEffect("sfx/tombolOven.ogg"); }
    bool keypadShown() const { return shown(key(5)); }
};

TEST_F(OvenTest, Creation_DishPicturesFollowTheRecipeAndTheBannerGoesUp) {
    for (int recipe : {1, 3, 6, 8}) {
        SCOPED_TRACE(recipe);
        SetUp();
        startOven(recipe);
        EXPECT_TRUE(shown("gfx/Oven/Menu" + std::to_string(recipe) + "B.png"));
        EXPECT_TRUE(shown("gfx/Oven/LoyangMenu" + std::to_string(recipe) + ".png"));
        const auto host = hostMethods();
        ASSERT_GE(host.size(), 2u);
        EXPECT_EQ(host[0], "logEvent");
        EXPECT_EQ(host[1], "changeBannerToTop");
        EXPECT_EQ(platform_->hostLog().calls()[0].argument.value_or(""), "SceneMenu1BaconEggMuffinStep4");
        wait(1.1);
        EXPECT_EQ(countEffect("sfx/menu1_step7.ogg"), 1);
        EXPECT_EQ(errorCount(), 0);
    }
}

TEST_F(OvenTest, Door_ATapShutsItAndTheKeypadComesOnce) {
    startOven(1);
    EXPECT_FALSE(keypadShown());
    EXPECT_FALSE(shown("gfx/Oven/Pintu2.png"));
    // The keys are hidden: a tap on one is just a tap on the door.
    tap(screenPos(find(key(5))));
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 1);
    EXPECT_EQ(keySounds(), 0);
    EXPECT_TRUE(shown("gfx/Oven/Pintu2.png"));
    EXPECT_FALSE(shown("gfx/Oven/Petunjuk.png"));
    wait(1.3);
    EXPECT_FALSE(keypadShown());
    // A second tap while the door swings clicks again.
    tap(kAwayFromKeys);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 2);
    wait(0.3);
    ASSERT_TRUE(keypadShown());
    EXPECT_TRUE(shown("gfx/Oven/BG2.jpg"));
    // The player is quick: baking starts before the second door sequence ends, and the keypad
    // must not come back over the oven.
    const int a = first(), b = second();
    press(a);
    press(b);
    wait(1.5);
    EXPECT_FALSE(keypadShown());
    EXPECT_FALSE(shown("gfx/Oven/BG2.jpg"));
    EXPECT_TRUE(shown("gfx/Oven/TermoButton.png"));
}

TEST_F(OvenTest, Keypad_WrongFirstDigitIsDiscardedSecondIsReplacedAndTheFirstStepShowsOnce) {
    startOven(2);
    shutDoor();
    const int q = question(), a = first(), b = second();
    ASSERT_NE(lit(), nullptr);
    EXPECT_FLOAT_EQ(lit()->getPercentage(), 0.f);

    press(b);  // the right second digit first: a wrong first digit
    EXPECT_EQ(keySounds(), 1);
    EXPECT_FLOAT_EQ(lit()->getPercentage(), 0.f);
    press(a);
    EXPECT_FLOAT_EQ(lit()->getPercentage(), 27.f);
    EXPECT_EQ(countEffect("sfx/bel.ogg"), 1);

    for (int wrong : {(b + 1) % 10, a, 9 - b}) {
        press(wrong);
        EXPECT_FLOAT_EQ(lit()->getPercentage(), 27.f);
    }
    EXPECT_EQ(countEffect("sfx/bel.ogg"), 1) << "the first digit is acknowledged once";
    EXPECT_TRUE(shown("gfx/Oven/Angka" + std::to_string(q) + "B.png")) << "card still unlit";

    press(b);
    EXPECT_FLOAT_EQ(lit()->getPercentage(), 100.f);
    EXPECT_EQ(countEffect("sfx/bel.ogg"), 2);
    EXPECT_NE(shownAt("gfx/Oven/Angka" + std::to_string(q) + "A.png", {947, 372}), nullptr) << "card lit";

    // Keys in the second before baking still click but change nothing.
    press(a);
    EXPECT_EQ(keySounds(), 7);
    EXPECT_EQ(countEffect("sfx/bel.ogg"), 2);
    wait(1.1);
    EXPECT_FALSE(keypadShown());
}

TEST_F(OvenTest, Keypad_IgnoredWhileThePopupIsOpenAndDuringBaking) {
    startOven(1);
    shutDoor();
    openLeavePopup();
    clearLogs();
    press(1);
    press(3);
    EXPECT_EQ(keySounds(), 0);
    pressNo();
    wait(1.1);
    press(first());
    EXPECT_EQ(keySounds(), 1);
    EXPECT_FLOAT_EQ(lit()->getPercentage(), 27.f);
    press(second());
    wait(1.1);
    // Baking: the keypad is hidden, a tap where a key was does nothing.
    clearLogs();
    tap(eng::Vec2(449, 307));
    EXPECT_EQ(keySounds(), 0);
    EXPECT_EQ(countEffect("sfx/klek.ogg"), 0);
}

TEST_F(OvenTest, Baking_TimerRunsFiveSecondsThenBellConfettiAndServing) {
    startOven(4);
    typeRightTime();
    wait(1.0 + 1.0 / 60);
    auto* knob = find("gfx/Oven/TermoButton.png");
    ASSERT_TRUE(eng::probe::isShown(knob));
    EXPECT_TRUE(shown("gfx/Oven/Termo.png"));
    const float knobStart = screenPos(knob).x;
    EXPECT_TRUE(platform_->audioLog().activeLoops().empty());

    wait(0.3);
    EXPECT_EQ(platform_->audioLog().activeLoops().size(), 1u) << "the timer ticks while baking";
    EXPECT_EQ(countEffect("sfx/waktuOven.ogg"), 1);
    wait(2.4);
    EXPECT_TRUE(shown("gfx/Oven/LoyangMenu4.png")) << "the raw tray fades, it does not vanish";
    wait(2.4);  // 5.1 s into baking
    EXPECT_TRUE(platform_->audioLog().activeLoops().empty()) << "the tick stops at the bell";
    EXPECT_EQ(countEffect("sfx/bel_oven.ogg"), 1);
    EXPECT_NEAR(screenPos(knob).x - knobStart, 265.f, 0.01f);
    EXPECT_FALSE(shown("gfx/Oven/LoyangMenu4.png"));
    EXPECT_TRUE(shown("gfx/Oven/Menu4B.png"));
    EXPECT_EQ(confettiPieces(6), 0);

    wait(0.5);
    int turning = 0;
    EXPECT_EQ(confettiPieces(6, &turning), 50);
    EXPECT_EQ(countEffect("sfx/feedback_almost_done.ogg"), 1);
    wait(1.0);
    confettiPieces(6, &turning);
    EXPECT_EQ(turning, 15);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep4");

    wait(5.0);
    EXPECT_EQ(sceneName(), "SceneMenu1BaconEggMuffinStep5");
    EXPECT_EQ(countHost("showCloseAdsMust"), 0);
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(OvenTest, HandOver_GoesToTheServingTableOfTheRecipe) {
    const struct {
        int recipe;
        const char* serving;
    } cases[] = {{1, "SceneMenu1BaconEggMuffinStep5"},
                 {6, "SceneMenu6BakedCheesePotatoStep6"},
                 {8, "SceneMenu1BaconEggMuffinStep5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        SetUp();
        startOven(c.recipe);
        typeRightTime();
        wait(13.0);
        EXPECT_EQ(sceneName(), c.serving);
        EXPECT_TRUE(CustomVar::kursiPelanggan[kSeat]) << "the customer still waits for the dish";
    }
}

TEST_F(OvenTest, LeavePopup_YesFreesTheSeatAndGoesToTheDiningRoom) {
    startOven(7);
    shutDoor();
    leaveThroughThePopup(0);  // only the serving tables request the close advert
}

// The monkey run plays every registered screen: the oven and the three serving tables are there.
TEST(KitchenTables, AreRegisteredForTheMonkeyRun) {
    for (const char* scene : {"SceneMenu1BaconEggMuffinStep4", "SceneMenu1BaconEggMuffinStep5",
                              "SceneMenu5FavoritEggCakeStep3", "SceneMenu6BakedCheesePotatoStep6"}) {
        EXPECT_TRUE(scene_registry::has(scene)) << scene;
    }
}

}  // namespace
