// The dining room, played through taps, the back key and time: customers walking in, being seated,
// ordering, sent away or cooked for, and the meal after a served dish. Seeds fix every draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/CustomVar.h"
#include "app/GlobalVar.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "scenes/common/SceneRegistry.h"
#include "scenes/restaurant/SceneRestaurant.h"
#include "support/GameTest.h"
#include "support/Monkey.h"

namespace {

constexpr const char* kChair = "gfx/SceneRestaurant/Kursi.png";
constexpr const char* kBubble = "gfx/SceneRestaurant/BallText.png";
constexpr const char* kTick = "gfx/Ceklis.png";
constexpr const char* kOrderPanel = "gfx/DialogKonfirmasi/Panel1.png";
constexpr const char* kLeavePanel = "gfx/DialogKonfirmasi/Panel2.png";
constexpr const char* kHostHead = "gfx/SceneRestaurant/Corny/CharaKepala.png";
constexpr const char* kWelcome = "sfx/general_welcome.ogg";
constexpr const char* kBubbleShows = "sfx/touch3.ogg";
constexpr const char* kBubbleTouch = "sfx/touch2.ogg";
constexpr const char* kTouch = "sfx/touch.ogg";
constexpr const char* kLetsGetStarted = "sfx/feedback_lets_get_started.ogg";
constexpr const char* kAreYouSure = "sfx/feedback_are_you_sure.ogg";
constexpr const char* kHostVoice = "sfx/chara_menu3.ogg";

const eng::Vec2 kChairs[] = {{425, 320}, {789, 320}, {599, 148}, {978, 148}};
const eng::Vec2 kDoor{100, 380};
const eng::Vec2 kDoorStart{-100, 380};
const eng::Vec2 kHost{119, 150};
const eng::Vec2 kCook{667, 175};
const eng::Vec2 kLeave{805, 175};
const eng::Vec2 kClose{891, 454};
const eng::Vec2 kYes{637, 224};
const eng::Vec2 kNo{500, 224};
constexpr double kFrame = 1.0 / 60.0;

std::string format(const char* pattern, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}
std::string blinkSheet(int kind) {
    return format("gfx/SceneRestaurant/Anim/AnimChara%dKedip.png", kind + 1);
}
std::string walkSheet(int kind) {
    return format("gfx/SceneRestaurant/Anim/AnimChara%dJalan.png", kind + 1);
}
std::string eatBody(int kind) {
    return format("gfx/SceneRestaurant/Anim/AnimChara%dBadan.png", kind + 1);
}
std::string recipeIcon(int recipe) {
    return format("gfx/SceneRestaurant/Menu%d.png", recipe);
}

// A customer recorded in the shared state, as the restaurant leaves it when it closes.
struct Seated {
    int seat, kind, recipe;
};

class RestaurantTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        watchWarnings();
    }
    void TearDown() override {
        eng::removeReportSink(warningSink_);
        GameTest::TearDown();
    }
    void watchWarnings() {
        warnings_.clear();
        warningSink_ = eng::addWarningSink([this](const std::string& m) { warnings_.push_back(m); });
    }
    // A fresh game with `seed`, then the restaurant; times below count from its start.
    void openWithSeed(unsigned seed) {
        setUpGame(640, seed);
        open();
    }
    void open() {
        start_ = game().time();
        startScene("SceneRestaurant");
    }
    // The shared state of a return to the restaurant: seats, the door customer, the selection.
    static void recordRoom(const std::vector<Seated>& seated, int doorKind = -1, int servedSeat = -1,
                           int servedRecipe = -1) {
        CustomVar::sudahMasukSceneRequest = true;
        for (const Seated& s : seated) {
            CustomVar::kursiPelanggan[s.seat] = true;
            CustomVar::idxPelangganDuduk[s.seat] = s.kind;
            CustomVar::idxPesananPelanggan[s.seat] = s.recipe;
        }
        CustomVar::idxPelangganBerdiri = doorKind;
        if (servedSeat == -1) return;
        CustomVar::idxSelectedPelanggan = servedSeat;
        CustomVar::idxSelectedPesanan = servedRecipe;
        CustomVar::RequestMenu = servedRecipe;
    }
    // The first seed from 1 whose draws, taken in the order given, satisfy `wanted`.
    static unsigned seedWhere(const std::function<bool()>& wanted) {
        for (unsigned seed = 1; seed < 10000; ++seed) {
            GlobalVar::seedRandom(seed);
            if (wanted()) return seed;
        }
        ADD_FAILURE() << "no seed found";
        return 1;
    }

    double now() { return game().time() - start_; }
    void waitUntil(double t) {
        while (now() < t - 1e-9) frame();
    }
    // Frames until `done` holds (at most `seconds`); returns whether it did.
    bool waitFor(const std::function<bool()>& done, double seconds) {
        const double until = now() + seconds;
        while (!done()) {
            if (now() > until) return false;
            frame();
        }
        return true;
    }
    // When each play of `path` happened, from the restaurant's start.
    std::vector<double> playTimes(const std::string& path) {
        std::vector<double> out;
        for (const auto& e : game().audioLog().events()) {
            if (e.kind == eng::RecordingAudioEngine::Event::Kind::EffectPlay && e.path == path) {
                out.push_back(e.time - start_);
            }
        }
        return out;
    }

    eng::Node* chair(int seat) { return findAll(kChair).at(seat); }
    // A chair's state as the room keeps it, on its tag.
    SceneRestaurant::Chair chairState(int seat) {
        return static_cast<SceneRestaurant::Chair>(chair(seat)->getTag());
    }
    eng::Node* bubble(int seat) { return findAll(kBubble).at(seat); }
    bool shown(const eng::Node* n) const { return n && eng::probe::isShown(n); }
    bool anyShown(const std::string& picture) {
        for (eng::Node* n : findAll(picture)) {
            if (shown(n)) return true;
        }
        return false;
    }
    bool anyoneEating() {
        for (int k = 0; k < 4; ++k) {
            if (anyShown(eatBody(k))) return true;
        }
        return false;
    }
    bool samePlace(eng::Vec2 a, eng::Vec2 b) const {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
    }
    // The recipe in seat's bubble, or -1 when no bubble shows.
    int orderAt(int seat) {
        eng::Node* b = bubble(seat);
        if (!shown(b) || b->getChildren().empty()) return -1;
        const std::string icon = b->getChildren().front()->picturePath();
        for (int r = 1; r <= 8; ++r) {
            if (icon == recipeIcon(r)) return r;
        }
        return -1;
    }
    // The kind of the customer sitting at `seat` (blinking above the chair), or -1.
    int seatedKind(int seat) {
        for (int k = 0; k < 4; ++k) {
            for (eng::Node* n : findAll(blinkSheet(k))) {
                if (shown(n) && samePlace(screenPos(n), kChairs[seat] + eng::Vec2(0, 60))) return k;
            }
        }
        return -1;
    }
    int seatedCount() {
        int n = 0;
        for (int s = 0; s < 4; ++s) n += seatedKind(s) != -1 ? 1 : 0;
        return n;
    }
    // The customer walking in, waiting at the door or on the way to a seat; null when nobody.
    eng::Node* doorCustomer(int* kind = nullptr) {
        for (int k = 0; k < 4; ++k) {
            std::vector<eng::Node*> nodes = findAll(walkSheet(k));
            for (eng::Node* n : findAll(blinkSheet(k))) nodes.push_back(n);
            for (eng::Node* n : nodes) {
                if (!shown(n)) continue;
                bool atASeat = false;
                for (eng::Vec2 c : kChairs)
                    atASeat = atASeat || samePlace(screenPos(n), c + eng::Vec2(0, 60));
                if (atASeat) continue;
                if (kind) *kind = k;
                return n;
            }
        }
        return nullptr;
    }
    bool someoneAtTheDoor() {
        eng::Node* n = doorCustomer();
        return n && samePlace(screenPos(n), kDoor);
    }
    // Waits until a customer stands at the door and has been welcomed.
    bool waitForDoorCustomer(double seconds = 10) {
        const std::size_t before = playTimes(kWelcome).size();
        return waitFor([&] { return playTimes(kWelcome).size() > before; }, seconds);
    }
    // Taps the door customer and waits until their bubble shows; returns the seat, or -1.
    int seatDoorCustomer() {
        int taken[4];
        for (int s = 0; s < 4; ++s) taken[s] = orderAt(s);
        tap(screenPos(doorCustomer()));
        int seat = -1;
        waitFor(
            [&] {
                for (int s = 0; s < 4; ++s) {
                    if (taken[s] == -1 && orderAt(s) != -1) seat = s;
                }
                return seat != -1;
            },
            8);
        return seat;
    }
    // Two fingers down in one frame and up in the next, the first finger's events first.
    void twoFingerTap(eng::Vec2 first, eng::Vec2 second) {
        game().touchDown(first, 0);
        game().touchDown(second, 1);
        frame();
        game().touchUp(first, 0);
        game().touchUp(second, 1);
        frame();
    }
    void openOrder(int seat) {
        tap(screenPos(bubble(seat)));
        wait(1.0);
    }

    double start_ = 0;
    int warningSink_ = -1;
    std::vector<std::string> warnings_;
};

// --- the first visit

TEST_F(RestaurantTest, FirstVisitShowsAnEmptyRoomAndWelcomesOneCustomerAfterTheWalkIn) {
    int kind = -1;
    const unsigned seed = seedWhere([&] {
        kind = GlobalVar::getRandom(0, 3);
        return true;
    });
    openWithSeed(seed);
    EXPECT_EQ(countHost("logEvent"), 1);
    EXPECT_TRUE(eng::audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(CustomVar::sudahMasukSceneRequest);
    EXPECT_EQ(CustomVar::idxPelangganBerdiri, kind);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(chairState(s), SceneRestaurant::Chair::Untouched);
        EXPECT_EQ(seatedKind(s), -1);
        EXPECT_FALSE(shown(bubble(s)));
    }

    int shownKind = -1;
    ASSERT_NE(doorCustomer(&shownKind), nullptr);
    EXPECT_EQ(shownKind, kind);
    waitUntil(0.95);
    EXPECT_TRUE(samePlace(screenPos(doorCustomer()), kDoorStart)) << "waits a second outside";
    waitUntil(1.5);
    EXPECT_GT(screenPos(doorCustomer()).x, kDoorStart.x);
    // Tapping a customer who is still walking in does nothing.
    tap(screenPos(doorCustomer()));
    waitUntil(2.1);
    EXPECT_TRUE(someoneAtTheDoor());
    const std::vector<double> welcome = playTimes(kWelcome);
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_NEAR(welcome[0], 2.0, 2 * kFrame);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(chairState(s), SceneRestaurant::Chair::Untouched);
    // At the door the customer walks on the spot.
    ASSERT_NE(doorCustomer(&shownKind), nullptr);
    EXPECT_EQ(doorCustomer()->picturePath(), walkSheet(kind));
}

TEST_F(RestaurantTest, TheHostAnswersATapOncePerSecondAndKeepsMoving) {
    openWithSeed(1);
    // The host stands by the desk from the first frame.
    tap(kHost);
    EXPECT_EQ(countEffect(kHostVoice), 1);
    // The head bobs 2 units up and down each second (the host stands at scale 0.9).
    waitUntil(1.5);
    const float up = screenPos(find(kHostHead)).y;
    waitUntil(2.0);
    EXPECT_NEAR(up - screenPos(find(kHostHead)).y, 2 * 0.9, 0.01);
    tap(kHost);
    tap(kHost);
    EXPECT_EQ(countEffect(kHostVoice), 2);
    wait(1.0);
    tap(kHost);
    EXPECT_EQ(countEffect(kHostVoice), 3);
}

// --- seating

struct SeatRow {
    int seat;
    double landing;  // seconds from the tap
};

class RestaurantSeatTest : public RestaurantTest, public ::testing::WithParamInterface<SeatRow> {};

TEST_P(RestaurantSeatTest, TheCustomerLandsAfterTheJumpAndOrdersHalfASecondLater) {
    const SeatRow row = GetParam();
    int kind = -1, recipe = -1;
    const unsigned seed = seedWhere([&] {
        kind = GlobalVar::getRandom(0, 3);
        const int seat = GlobalVar::getRandom(0, 3);
        recipe = GlobalVar::getRandom(1, 8);
        return seat == row.seat;
    });
    openWithSeed(seed);
    ASSERT_TRUE(waitForDoorCustomer());
    const double tapAt = now();
    tap(kDoor);
    EXPECT_EQ(chairState(row.seat), SceneRestaurant::Chair::Taken) << "the chair is taken at once";
    EXPECT_EQ(CustomVar::idxPelangganBerdiri, -1);
    EXPECT_EQ(CustomVar::idxPelangganDuduk[row.seat], kind);

    if (row.seat >= 2) {
        // Halfway the customer stands in front of the table, then goes behind the front row.
        waitUntil(tapAt + row.seat + 1 + 2 * kFrame);
        ASSERT_NE(doorCustomer(), nullptr);
        EXPECT_NEAR(screenPos(doorCustomer()).x, kChairs[row.seat].x, 2.0);
        EXPECT_EQ(doorCustomer()->getLocalZOrder(), 1);
    }
    waitUntil(tapAt + row.landing - 2 * kFrame);
    EXPECT_EQ(seatedKind(row.seat), -1);
    waitUntil(tapAt + row.landing + 2 * kFrame);
    EXPECT_EQ(seatedKind(row.seat), kind);
    EXPECT_EQ(doorCustomer(), nullptr);

    waitUntil(tapAt + row.landing + 0.5 - 2 * kFrame);
    EXPECT_EQ(orderAt(row.seat), -1);
    EXPECT_TRUE(playTimes(kBubbleShows).empty());
    waitUntil(tapAt + row.landing + 0.5 + 2 * kFrame);
    EXPECT_EQ(orderAt(row.seat), recipe);
    EXPECT_EQ(playTimes(kBubbleShows).size(), 1u);
    // The next customer starts walking in as the order shows up.
    int next = -1;
    ASSERT_NE(doorCustomer(&next), nullptr);
    EXPECT_NE(next, kind);
    EXPECT_TRUE(samePlace(screenPos(doorCustomer()), kDoorStart));
    EXPECT_TRUE(waitForDoorCustomer(2.1));
}

INSTANTIATE_TEST_SUITE_P(Seats, RestaurantSeatTest,
                         ::testing::Values(SeatRow{0, 1.5}, SeatRow{1, 3.0}, SeatRow{2, 5.0},
                                           SeatRow{3, 6.0}),
                         [](const auto& info) { return "Seat" + std::to_string(info.param.seat); });

TEST_F(RestaurantTest, TheDoorCustomerIsSeatedOnceHoweverOftenTapped) {
    openWithSeed(5);
    ASSERT_TRUE(waitForDoorCustomer());
    // Two fingers in one frame, then another tap during the jump.
    twoFingerTap(kDoor, kDoor);
    wait(0.3);
    if (doorCustomer()) tap(screenPos(doorCustomer()));
    int taken = 0;
    for (int s = 0; s < 4; ++s) taken += chairState(s) == SceneRestaurant::Chair::Taken ? 1 : 0;
    EXPECT_EQ(taken, 1);
    wait(7.0);
    EXPECT_EQ(seatedCount(), 1);
    EXPECT_EQ(playTimes(kBubbleShows).size(), 1u);
}

TEST_F(RestaurantTest, FourTakenChairsCallNobodyNewAndEveryKindSitsOnce) {
    openWithSeed(11);
    std::set<int> seats, kinds;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(waitForDoorCustomer()) << "customer " << i;
        const int seat = seatDoorCustomer();
        ASSERT_NE(seat, -1);
        seats.insert(seat);
        kinds.insert(seatedKind(seat));
    }
    EXPECT_EQ(seats.size(), 4u);
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(doorCustomer(), nullptr);
    const std::size_t welcomes = playTimes(kWelcome).size();
    wait(15.0);
    EXPECT_EQ(doorCustomer(), nullptr);
    EXPECT_EQ(playTimes(kWelcome).size(), welcomes);
}

class RestaurantSeedTest : public RestaurantTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RestaurantSeedTest, TwoOrdersInARowDiffer) {
    openWithSeed(GetParam());
    int previous = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(waitForDoorCustomer());
        const int seat = seatDoorCustomer();
        ASSERT_NE(seat, -1);
        const int order = orderAt(seat);
        EXPECT_NE(order, previous) << "customer " << i;
        previous = order;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RestaurantSeedTest, ::testing::Range(1u, 13u));

// --- the order popup and sending a customer away

TEST_F(RestaurantTest, TheOrderPopupShowsTheDishAndFreezesTheRoom) {
    setUpGame(640, 3);
    recordRoom({{1, 2, 3}}, /*doorKind=*/0);
    open();
    EXPECT_EQ(orderAt(1), 3);
    EXPECT_TRUE(someoneAtTheDoor());
    openOrder(1);
    EXPECT_EQ(countEffect(kBubbleTouch), 1);
    EXPECT_EQ(countEffect(kLetsGetStarted), 1);
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 295}));
    ASSERT_NE(find("gfx/DialogKonfirmasi/Menu3.png"), nullptr);
    EXPECT_TRUE(samePlace(screenPos(find("gfx/DialogKonfirmasi/Menu3.png")), {396, 294}));
    // The room takes no touches meanwhile.
    tap(kDoor);
    tap(kHost);
    EXPECT_EQ(countEffect(kHostVoice), 0);
    EXPECT_TRUE(someoneAtTheDoor());
    // Leave, then no: the order popup stays.
    tap(kLeave);
    wait(1.0);
    EXPECT_EQ(countEffect(kAreYouSure), 1);
    EXPECT_TRUE(samePlace(screenPos(find(kLeavePanel)), {568, 320}));
    tap(kNo);
    wait(1.0);
    EXPECT_TRUE(samePlace(screenPos(find(kLeavePanel)), {568, 1120}));
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 295}));
    tap(kHost);
    EXPECT_EQ(countEffect(kHostVoice), 0);
    // Close and leave released in the same frame: close wins and leave finds no popup to act on.
    twoFingerTap(kClose, kLeave);
    EXPECT_EQ(countEffect(kAreYouSure), 1);
    // The room plays again at once, while the popup slides away.
    tap(kHost);
    EXPECT_EQ(countEffect(kHostVoice), 1);
    wait(1.0);
    EXPECT_TRUE(samePlace(screenPos(find(kLeavePanel)), {568, 1120}));
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 995}));
    EXPECT_EQ(orderAt(1), 3);
}

TEST_F(RestaurantTest, PopupsAreDrawnAboveEverySeat) {
    openWithSeed(1);
    const auto& layer = eng::probe::runningLayer()->getChildren();
    auto place = [&](const eng::Node* n) {
        for (std::size_t i = 0; i < layer.size(); ++i) {
            if (layer[i].get() == n) return static_cast<int>(i);
        }
        return -1;
    };
    int lastSeatNode = -1;
    for (const char* picture : {kChair, kBubble, "gfx/SceneRestaurant/MejaPelanggan.png",
                                "gfx/SceneRestaurant/MejaPelangganHiasan1.png"}) {
        for (eng::Node* n : findAll(picture)) lastSeatNode = std::max(lastSeatNode, place(n));
    }
    ASSERT_GE(lastSeatNode, 0);
    for (const char* popup : {kOrderPanel, kLeavePanel}) EXPECT_GT(place(find(popup)), lastSeatNode) << popup;
    // The order popup's buttons live in a menu that is drawn after the seats too.
    const eng::Node* cook = find("gfx/Button/ButtonCook1.png");
    ASSERT_NE(cook, nullptr);
    EXPECT_GT(place(cook->getParent()), lastSeatNode);
}

struct SendAwayRow {
    const char* name;
    std::vector<Seated> seated;
    int doorKind;
    bool newCustomer;  // the room is then empty and nobody waits at the door
};

class RestaurantSendAwayTest : public RestaurantTest, public ::testing::WithParamInterface<SendAwayRow> {};

TEST_P(RestaurantSendAwayTest, YesFreesTheSeatAtOnceAndRefillsOnlyAnEmptyRoom) {
    const SendAwayRow& row = GetParam();
    setUpGame(640, 4);
    recordRoom(row.seated, row.doorKind);
    open();
    const int seat = row.seated.front().seat;
    openOrder(seat);
    tap(kLeave);
    wait(1.0);
    const double yesAt = now();
    tap(kYes);
    EXPECT_EQ(chairState(seat), SceneRestaurant::Chair::Freed);
    EXPECT_EQ(seatedKind(seat), -1);
    EXPECT_FALSE(shown(bubble(seat)));
    for (std::size_t i = 1; i < row.seated.size(); ++i) {
        EXPECT_EQ(orderAt(row.seated[i].seat), row.seated[i].recipe);
    }
    wait(1.0);
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 995}));
    EXPECT_TRUE(samePlace(screenPos(find(kLeavePanel)), {568, 1120}));

    if (row.newCustomer) {
        waitUntil(yesAt + 2.0 - 2 * kFrame);
        EXPECT_EQ(doorCustomer(), nullptr);
        waitUntil(yesAt + 2.0 + 2 * kFrame);
        EXPECT_NE(doorCustomer(), nullptr);
        ASSERT_TRUE(waitForDoorCustomer(2.1));
        EXPECT_NEAR(playTimes(kWelcome).back(), yesAt + 4.0, 3 * kFrame);
    } else {
        wait(6.0);
        EXPECT_TRUE(playTimes(kWelcome).empty());
        EXPECT_EQ(someoneAtTheDoor(), row.doorKind != -1);
        if (row.doorKind == -1) {
            EXPECT_EQ(doorCustomer(), nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RestaurantSendAwayTest,
                         ::testing::Values(SendAwayRow{"Alone", {{1, 2, 3}}, -1, true},
                                           SendAwayRow{"AloneWithSomeoneAtTheDoor", {{1, 2, 3}}, 0, false},
                                           SendAwayRow{"WithOthers", {{2, 1, 5}, {0, 3, 8}}, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestaurantTest, OverlappingBubblesOpenTheFrontOneOnly) {
    setUpGame(640, 2);
    recordRoom({{1, 0, 2}, {2, 1, 7}});
    open();
    // Where seat 1's bubble (back row) and seat 2's (front row, drawn on top) overlap.
    const eng::Rect back = eng::probe::worldBoundingBox(bubble(1));
    const eng::Rect front = eng::probe::worldBoundingBox(bubble(2));
    const eng::Vec2 both{(std::max(back.minX(), front.minX()) + std::min(back.maxX(), front.maxX())) * 0.5f,
                         (std::max(back.minY(), front.minY()) + std::min(back.maxY(), front.maxY())) * 0.5f};
    ASSERT_TRUE(back.containsPoint(both) && front.containsPoint(both));
    tap(both);
    wait(1.0);
    EXPECT_EQ(countEffect(kBubbleTouch), 1);
    EXPECT_EQ(countEffect(kLetsGetStarted), 1);
    ASSERT_NE(find("gfx/DialogKonfirmasi/Menu7.png"), nullptr);
    EXPECT_TRUE(shown(find("gfx/DialogKonfirmasi/Menu7.png")));
    tap(kLeave);
    wait(1.0);
    tap(kYes);
    EXPECT_EQ(seatedKind(2), -1);
    EXPECT_EQ(seatedKind(1), 0);
    EXPECT_EQ(orderAt(1), 2);
}

TEST_F(RestaurantTest, TheBackKeyDoesNothingWhileAPopupIsOpen) {
    setUpGame(640, 6);
    recordRoom({{3, 2, 4}});
    open();
    openOrder(3);
    clearLogs();
    back();
    wait(0.5);
    EXPECT_EQ(countEffect(kTouch), 0);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(sceneName(), "SceneRestaurant");
    tap(kLeave);
    wait(1.0);
    clearLogs();
    back();
    wait(0.5);
    EXPECT_EQ(countEffect(kTouch), 0);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(samePlace(screenPos(find(kLeavePanel)), {568, 320}));
    tap(kNo);
    tap(kClose);
    // Playing again: the back key leaves for the title menu.
    back();
    wait(1.0);
    if (scene_registry::has("SceneMenu")) {
        EXPECT_EQ(sceneName(), "SceneMenu");
        EXPECT_TRUE(CustomVar::kursiPelanggan[3]);
        EXPECT_EQ(CustomVar::idxPesananPelanggan[3], 4);
    } else {
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find("SceneMenu"), std::string::npos);
        EXPECT_EQ(sceneName(), "SceneRestaurant");
        openOrder(3);
        EXPECT_EQ(countEffect(kLetsGetStarted), 1) << "the room stays usable";
    }
}

// The cook button of every recipe: the kitchen scene when it is in the game, else the order stays.
class RestaurantCookTest : public RestaurantTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestaurantCookTest, CookLeadsToTheRecipesFirstStepOrReportsItMissing) {
    const int recipe = GetParam();
    const char* names[] = {"SceneMenu1BaconEggMuffinStep1", "SceneMenu2CheesyPuffCupStep1",
                           "SceneMenu3BBQChickenCupStep1",  "SceneMenu4BechamelEggMuffinStep1",
                           "SceneMenu5FavoritEggCakeStep1", "SceneMenu6BakedCheesePotatoStep1",
                           "SceneMenu7PastaCupStep1",       "SceneMenu8CrispyMushroomInsideStep1"};
    const std::string kitchen = names[recipe - 1];
    setUpGame(640, 7);
    recordRoom({{2, 1, recipe}, {0, 3, recipe == 1 ? 2 : 1}}, /*doorKind=*/0);
    open();
    openOrder(2);
    tap(kCook);
    wait(1.0);
    if (scene_registry::has(kitchen)) {
        EXPECT_EQ(sceneName(), kitchen);
        EXPECT_EQ(CustomVar::idxSelectedPelanggan, 2);
        EXPECT_EQ(CustomVar::idxSelectedPesanan, recipe);
        EXPECT_EQ(CustomVar::RequestMenu, recipe);
        EXPECT_TRUE(CustomVar::kursiPelanggan[2]);
        EXPECT_EQ(CustomVar::idxPesananPelanggan[2], recipe);
        EXPECT_EQ(CustomVar::idxPelangganBerdiri, 0);
        return;
    }
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(kitchen), std::string::npos);
    EXPECT_EQ(sceneName(), "SceneRestaurant");
    EXPECT_EQ(CustomVar::idxSelectedPelanggan, -1);
    EXPECT_EQ(CustomVar::RequestMenu, 7);
    // Nothing was stopped or purged: the order popup is still there and the host still moves.
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 295}));
    EXPECT_GT(eng::Director::getInstance()->getTextureCache()->count(), 0u);
    const eng::Vec2 head = screenPos(find(kHostHead));
    wait(0.25);
    EXPECT_NE(screenPos(find(kHostHead)).y, head.y);
    tap(kClose);
    wait(1.0);
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 995}));
}

INSTANTIATE_TEST_SUITE_P(Recipes, RestaurantCookTest, ::testing::Range(1, 9));

// --- coming back from the kitchen

class RestaurantMealTest : public RestaurantTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestaurantMealTest, TheServedCustomerEatsSpeaksAtTwoTicksAtFourAndLeavesAtFive) {
    const int kind = GetParam();
    std::string voice;
    const unsigned seed = seedWhere([&] {
        const int a = GlobalVar::getRandom(1, 2);
        if (kind == 0) voice = format("sfx/charaboy1_suka%d.ogg", a);
        if (kind == 2) voice = format("sfx/charaboy2_suka%d.ogg", a);
        if (kind == 1 || kind == 3) voice = format("sfx/chara_suka%d.ogg", GlobalVar::getRandom(2, 5));
        return true;
    });
    setUpGame(640, seed);
    const int other = (kind + 1) % 4, door = (kind + 2) % 4;
    recordRoom({{0, kind, 4}, {3, other, 6}}, door, /*servedSeat=*/0, /*servedRecipe=*/4);
    open();

    // Eating at the table with the served dish; the others wait as before.
    ASSERT_NE(find(eatBody(kind)), nullptr);
    EXPECT_TRUE(shown(find(eatBody(kind))));
    EXPECT_TRUE(samePlace(screenPos(find(eatBody(kind))), kChairs[0] + eng::Vec2(0, -10)));
    eng::Node* dish = nullptr;
    for (eng::Node* n : findAll(recipeIcon(4))) {
        if (shown(n) && samePlace(screenPos(n), kChairs[0] + eng::Vec2(0, -35))) dish = n;
    }
    EXPECT_NE(dish, nullptr);
    EXPECT_FALSE(shown(bubble(0)));
    EXPECT_EQ(seatedKind(0), -1);
    EXPECT_EQ(seatedKind(3), other);
    EXPECT_EQ(orderAt(3), 6);
    int doorKind = -1;
    EXPECT_TRUE(someoneAtTheDoor());
    doorCustomer(&doorKind);
    EXPECT_EQ(doorKind, door);
    EXPECT_FALSE(CustomVar::kursiPelanggan[0]);
    EXPECT_EQ(CustomVar::idxSelectedPelanggan, -1);
    EXPECT_EQ(CustomVar::idxSelectedPesanan, -1);

    waitUntil(4.0 - 2 * kFrame);
    const std::vector<double> spoken = playTimes(voice);
    ASSERT_EQ(spoken.size(), 1u) << voice;
    EXPECT_NEAR(spoken[0], 2.0, 2 * kFrame);
    EXPECT_FALSE(shown(find(kTick)));
    waitUntil(4.0 + 2 * kFrame);
    EXPECT_TRUE(shown(find(kTick)));
    EXPECT_TRUE(samePlace(screenPos(find(kTick)), kChairs[0]));
    waitUntil(5.0 - 2 * kFrame);
    EXPECT_TRUE(shown(find(eatBody(kind))));
    waitUntil(5.0 + 2 * kFrame);
    EXPECT_FALSE(shown(find(kTick)));
    EXPECT_FALSE(shown(find(eatBody(kind))));
    EXPECT_FALSE(shown(dish));
    EXPECT_EQ(chairState(0), SceneRestaurant::Chair::Freed);
    EXPECT_EQ(orderAt(3), 6);
    EXPECT_TRUE(someoneAtTheDoor());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RestaurantMealTest, ::testing::Range(0, 4),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

TEST_F(RestaurantTest, TheMealKeepsItsTableUntilItEnds) {
    // The first seat drawn for the door customer is the eating customer's.
    const unsigned seed = seedWhere([] { return GlobalVar::getRandom(0, 3) == 0; });
    setUpGame(640, seed);
    recordRoom({{0, 0, 5}, {1, 1, 2}, {2, 2, 3}}, /*doorKind=*/3, 0, 5);
    open();
    waitUntil(0.5);
    tap(kDoor);
    EXPECT_EQ(chairState(0), SceneRestaurant::Chair::Freed);
    EXPECT_EQ(chairState(3), SceneRestaurant::Chair::Taken) << "the only chair without a customer";
    EXPECT_EQ(CustomVar::idxPelangganDuduk[3], 3);
    // The meal ends at 5 s; the newcomer lands at 6.5 s and orders at 7 s, and stays.
    waitUntil(7.2);
    EXPECT_EQ(seatedKind(3), 3);
    EXPECT_NE(orderAt(3), -1);
    EXPECT_FALSE(anyoneEating());
    // The chair of the meal is free again, so the next customer (the one kind not seated) walks in.
    int next = -1;
    ASSERT_NE(doorCustomer(&next), nullptr);
    EXPECT_EQ(next, 0);
}

TEST_F(RestaurantTest, AMealEndingAsACustomerLandsCallsTheNextCustomerOnce) {
    // The voice draws first (kind 0: one draw), then the door customer is sent to seat 0 (1.5 s).
    const unsigned seed = seedWhere([] {
        GlobalVar::getRandom(1, 2);
        return GlobalVar::getRandom(0, 3) == 0;
    });
    setUpGame(640, seed);
    recordRoom({{2, 0, 5}}, /*doorKind=*/1, 2, 5);
    open();
    waitUntil(3.3);
    tap(kDoor);
    // Landing at 4.8 s; the meal ends at 5 s and calls the next customer; the order shows at 5.3 s
    // and must leave that customer walking in.
    waitUntil(5.1);
    ASSERT_NE(doorCustomer(), nullptr);
    waitUntil(8.0);
    const std::vector<double> welcome = playTimes(kWelcome);
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_NEAR(welcome[0], 7.0, 2 * kFrame);
    EXPECT_EQ(seatedKind(0), 1);
}

TEST_F(RestaurantTest, SendingTheOnlyOtherCustomerAwayDuringAMealStillBringsTheNextOne) {
    setUpGame(640, 12);
    recordRoom({{0, 0, 5}, {1, 1, 2}}, -1, 0, 5);
    open();
    waitUntil(0.5);
    openOrder(1);
    tap(kLeave);
    wait(1.0);
    tap(kYes);
    // The meal still holds its table, so the room is not empty yet; when it ends at 5 s the next
    // customer is called and is welcomed at the door 2 s later.
    waitUntil(5.0 - 2 * kFrame);
    EXPECT_EQ(doorCustomer(), nullptr);
    waitUntil(7.2);
    const std::vector<double> welcome = playTimes(kWelcome);
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_NEAR(welcome[0], 7.0, 2 * kFrame);
}

TEST_F(RestaurantTest, WithEveryOtherChairTakenTheDoorCustomerWaitsForTheMealToEnd) {
    setUpGame(640, 9);
    // Not a room the game builds by itself (the door customer would be a seated kind), but the
    // eating seat must hold either way.
    recordRoom({{0, 0, 5}, {1, 1, 2}, {2, 2, 3}, {3, 3, 8}}, /*doorKind=*/1, 0, 5);
    open();
    wait(1.0);
    tap(kDoor);
    wait(0.5);
    EXPECT_TRUE(someoneAtTheDoor());
    EXPECT_EQ(chairState(0), SceneRestaurant::Chair::Freed);
    EXPECT_EQ(CustomVar::idxPelangganBerdiri, 1);
    waitUntil(5.2);
    tap(kDoor);
    EXPECT_EQ(chairState(0), SceneRestaurant::Chair::Taken);
    wait(2.0);
    EXPECT_EQ(seatedKind(0), 1);
}

struct AbandonRow {
    const char* name;
    std::vector<Seated> others;
    bool newCustomer;
};

class RestaurantAbandonTest : public RestaurantTest, public ::testing::WithParamInterface<AbandonRow> {};

TEST_P(RestaurantAbandonTest, AnAbandonedCookLeavesThatSeatEmpty) {
    const AbandonRow& row = GetParam();
    setUpGame(640, 8);
    // As the step scene's leave popup leaves it: the served seat given up, the selection kept.
    recordRoom(row.others, -1, /*servedSeat=*/2, /*servedRecipe=*/5);
    CustomVar::idxPelangganDuduk[2] = 3;
    CustomVar::idxPesananPelanggan[2] = 5;
    CustomVar::kursiPelanggan[2] = false;
    open();
    EXPECT_EQ(chairState(2), SceneRestaurant::Chair::Untouched);
    EXPECT_EQ(seatedKind(2), -1);
    EXPECT_FALSE(shown(bubble(2)));
    EXPECT_FALSE(anyoneEating());
    for (const Seated& s : row.others) EXPECT_EQ(orderAt(s.seat), s.recipe);
    EXPECT_EQ(CustomVar::idxSelectedPelanggan, -1);
    wait(2.5);
    EXPECT_EQ(playTimes(kWelcome).size(), row.newCustomer ? 1u : 0u);
    EXPECT_EQ(someoneAtTheDoor(), row.newCustomer);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RestaurantAbandonTest,
                         ::testing::Values(AbandonRow{"Alone", {}, true},
                                           AbandonRow{"WithOthers", {{0, 1, 4}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole trip: cook, give up in the kitchen with its leave popup, and come back.
TEST_F(RestaurantTest, GivingUpInTheKitchenComesBackToTheRoomWithoutThatCustomer) {
    const char* kitchen = "SceneMenu1BaconEggMuffinStep1";
    if (!scene_registry::has(kitchen)) GTEST_SKIP() << kitchen << " is not in this build";
    setUpGame(640, 13);
    recordRoom({{2, 1, 1}, {0, 3, 6}}, /*doorKind=*/0);
    open();
    openOrder(2);
    tap(kCook);
    wait(1.0);
    ASSERT_EQ(sceneName(), kitchen);
    back();
    wait(1.5);
    tap(625, 198);  // the kitchen's leave popup: yes
    wait(1.0);
    ASSERT_EQ(sceneName(), "SceneRestaurant");
    EXPECT_EQ(seatedKind(2), -1);
    EXPECT_FALSE(shown(bubble(2)));
    EXPECT_FALSE(anyoneEating());
    EXPECT_EQ(seatedKind(0), 3);
    EXPECT_EQ(orderAt(0), 6);
    EXPECT_TRUE(someoneAtTheDoor());
    EXPECT_EQ(CustomVar::idxSelectedPelanggan, -1);
}

TEST_F(RestaurantTest, ALaterVisitDoesNotTakeANewCustomerAtTheSameSeatForServed) {
    setUpGame(640, 10);
    recordRoom({{1, 2, 3}}, -1, /*servedSeat=*/1, /*servedRecipe=*/3);
    open();
    EXPECT_TRUE(shown(find(eatBody(2))));
    wait(6.0);
    // Later a new customer sits there with the same order and the room is left and opened again
    // (the title menu and back): that customer waits for the dish.
    recordRoom({{1, 0, 3}});
    clearLogs();
    open();
    EXPECT_EQ(seatedKind(1), 0);
    EXPECT_EQ(orderAt(1), 3);
    EXPECT_FALSE(anyoneEating());
    wait(3.0);
    EXPECT_FALSE(shown(find(kTick)));
    for (const std::string& e : effectsPlayed()) EXPECT_EQ(e.find("suka"), std::string::npos) << e;
}

TEST_F(RestaurantTest, ATallerScreenMovesTheRoomUpButNotTheMenus) {
    int recipe = -1, seat = -1;
    const unsigned seed = seedWhere([&] {
        GlobalVar::getRandom(0, 3);
        seat = GlobalVar::getRandom(0, 3);
        recipe = GlobalVar::getRandom(1, 8);
        return true;
    });
    setUpGame(700, seed);
    open();
    ASSERT_TRUE(waitForDoorCustomer());
    EXPECT_TRUE(samePlace(screenPos(doorCustomer()), kDoor + eng::Vec2(0, 30)));
    tap(kDoor + eng::Vec2(0, 30));
    wait(6.6);
    EXPECT_TRUE(samePlace(screenPos(bubble(seat)), kChairs[seat] + eng::Vec2(-100, 30)));
    EXPECT_EQ(orderAt(seat), recipe);
    tap(screenPos(bubble(seat)));
    wait(1.0);
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 325}));
    tap(kClose + eng::Vec2(0, 30));
    wait(1.0);
    EXPECT_TRUE(samePlace(screenPos(find(kOrderPanel)), {556, 1025}));
    // The home button sits with the offset too.
    warnings_.clear();
    tap(56, 615);
    wait(1.0);
    if (scene_registry::has("SceneMenu")) {
        EXPECT_EQ(sceneName(), "SceneMenu");
    } else {
        EXPECT_EQ(warnings_.size(), 1u);
    }
}

// --- random fingers

struct MonkeyRow {
    unsigned seed;
    float height;
};

class RestaurantMonkeyTest : public ::testing::TestWithParam<MonkeyRow> {};

// Longer than the run over every screen, on a phone and a 4:3 tablet: the restaurant is where the
// player spends most of the game.
TEST_P(RestaurantMonkeyTest, PlaysWithoutEngineErrors) {
    const std::vector<std::string> names = scene_registry::names();
    ASSERT_NE(std::find(names.begin(), names.end(), "SceneRestaurant"), names.end());
    MonkeyOptions options;
    options.startScene = "SceneRestaurant";
    options.seed = GetParam().seed;
    options.visibleHeight = GetParam().height;
    options.minutes = 5.0;
    const MonkeyReport report = runMonkey(options);
    EXPECT_TRUE(report.ok()) << report.summary(options);
    EXPECT_GE(report.simulatedSeconds, options.minutes * 60.0);
}

INSTANTIATE_TEST_SUITE_P(Runs, RestaurantMonkeyTest,
                         ::testing::Values(MonkeyRow{3, 640}, MonkeyRow{17, 640}, MonkeyRow{29, 852}),
                         [](const auto& info) {
                             return "Seed" + std::to_string(info.param.seed) + "Height" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
