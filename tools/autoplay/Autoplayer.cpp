#include "Autoplayer.h"

#include <algorithm>
#include <cctype>

#include "ScriptRunner.h"
#include "engine/Director.h"
#include "engine/Probe.h"
#include "scenes/common/SceneBase.h"

namespace autoplay {

namespace {

constexpr const char* kDiningRoom = "SceneRestaurant";
// Kitchen screens are named "SceneMenu<recipe><Name>Step<n>".
constexpr std::string_view kKitchenPrefix = "SceneMenu";

// A person's timing, in game seconds.
constexpr double kDragLeast = 0.3, kDragMost = 0.8;
constexpr double kTapLeast = 0.06, kTapMost = 0.15;
constexpr double kPauseLeast = 0.2, kPauseMost = 0.6;
constexpr double kStirLeast = 2.0, kStirMost = 3.0;
constexpr int kTurns = 3, kStrokes = 6;
// Stickers a player puts on a dish.
constexpr int kLeastGiven = 1, kMostGiven = 3;

// The recipe number and name of a kitchen screen ("SceneMenu4BechamelEggMuffinStep2": 4,
// "BechamelEggMuffin"); 0 for any other screen.
int kitchenRecipe(const std::string& screen, std::string* name) {
    if (screen.rfind(kKitchenPrefix, 0) != 0) return 0;
    std::size_t i = kKitchenPrefix.size();
    int recipe = 0;
    while (i < screen.size() && std::isdigit(static_cast<unsigned char>(screen[i])))
        recipe = recipe * 10 + (screen[i++] - '0');
    if (recipe == 0) return 0;
    if (name) *name = screen.substr(i, screen.rfind("Step") - i);
    return recipe;
}

double gameTime() {
    return eng::Director::getInstance()->getTotalTime();
}

}  // namespace

Autoplayer::Autoplayer(sim::GameDriver& driver, Options options)
    : driver_(driver), options_(options), random_(options.seed) {
    progressAt_ = screenSince_ = lastServedAt_ = gameTime();
}

double Autoplayer::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

void Autoplayer::noteScreen(const std::string& screen, double now) {
    if (screen == screen_) return;
    std::string name;
    const int recipe = kitchenRecipe(screen, &name);
    if (recipe != 0 && screen_ == kDiningRoom) {
        recipe_ = recipe;
        recipeName_ = name;
    }
    if (screen == kDiningRoom && kitchenRecipe(screen_, nullptr) != 0 && orderedAt_ >= 0) {
        Served served;
        served.number = ++served_;
        served.recipe = recipe_;
        served.recipeName = recipeName_;
        served.orderToMeal = now - orderedAt_;
        served.gestures = gesturesForCustomer_;
        gesturesForCustomer_ = 0;
        orderedAt_ = -1;
        lastServedAt_ = now;
        if (onServed) onServed(served);
    }
    screen_ = screen;
    offersSeen_.clear();
    placed_.clear();
    givesTaken_ = 0;
    decorated_ = false;
    givesWanted_ = std::uniform_int_distribution<int>(kLeastGiven, kMostGiven)(random_);
    progressAt_ = screenSince_ = now;
}

void Autoplayer::checkStuck(double now) {
    if (stuck_) return;
    const auto limit = [](const char* what, double seconds) {
        return std::string(what) + " for " + eng::probe::formatNumber(seconds) + " s";
    };
    if (now - progressAt_ >= options_.stuckSeconds) {
        stuckReason_ = limit("nothing new offered", options_.stuckSeconds);
    } else if (now - screenSince_ >= options_.screenSeconds) {
        stuckReason_ = limit("on one screen", options_.screenSeconds);
    } else if (now - lastServedAt_ >= options_.customerSeconds) {
        stuckReason_ = limit("no customer served", options_.customerSeconds);
    } else {
        return;
    }
    stuck_ = true;
    stuckScreen_ = screen_;
    stuckAt_ = now;
    player_.cancel(driver_);
}

// A stirring, a grating or a spraying is held longer than a carry: a few turns or strokes at a
// hand's pace.
Gesture Autoplayer::continuous(const Move& m, eng::Vec2 from) {
    const double frame = driver_.frameSeconds();
    const double seconds = uniform(kStirLeast, kStirMost);
    switch (m.kind) {
        case Move::Kind::Sweep:
            return Gesture::sweep("sweep " + m.name, from, m.zone, kStrokes, seconds, frame);
        case Move::Kind::Hold:
            return Gesture::hold("hold " + m.name, from, m.zone, seconds, frame);
        default:
            return Gesture::circle("stir " + m.name, from, m.zone, kTurns, seconds, frame);
    }
}

// A thing the screen keeps in hand until its work is done (a spatula through a whole stirring) is
// not let go: the finger goes on with the same motion while the screen still holds it.
void Autoplayer::goOnWhileHeld(double now) {
    if (!continuing_ || !player_.aboutToLetGo()) return;
    const auto* layer = asSceneBase(eng::probe::runningLayer());
    if (!layer) return;
    const drag::DragBoard& board = layer->draggables();
    const int held = board.heldIndex();
    if (held < 0 || !board.info(static_cast<std::size_t>(held)).staysTaken) return;
    const Gesture more = continuous(continued_, player_.fingerAt());
    player_.goOnWith(more, now);
    nextGestureAt_ = now + more.seconds() + uniform(kPauseLeast, kPauseMost);
}

// Where a screen gives things to place and offers its next button beside them (a serving table's
// stickers), a player places each thing given once, takes one to three, then goes on.
std::vector<Move> Autoplayer::decorating(const std::vector<Move>& moves) {
    // Once the player has gone on, the dish is done: what is still given or placed is let be.
    if (decorated_) {
        std::vector<Move> rest;
        for (const Move& m : moves) {
            if (!m.gives && m.kind != Move::Kind::Carry) rest.push_back(m);
        }
        return rest;
    }
    const bool finishes = std::any_of(moves.begin(), moves.end(), [](const Move& m) { return m.finishes; });
    if (!finishes) return moves;
    std::vector<Move> chosen;
    for (const Move& m : moves) {
        if (m.kind == Move::Kind::Carry && !placed_.contains(m.name)) chosen.push_back(m);
    }
    if (!chosen.empty()) return chosen;
    for (const Move& m : moves) {
        if (m.gives && givesTaken_ < givesWanted_) chosen.push_back(m);
    }
    if (!chosen.empty()) return chosen;
    for (const Move& m : moves) {
        if (m.finishes) chosen.push_back(m);
    }
    return chosen;
}

std::vector<Move> Autoplayer::ordering(std::vector<Move> moves) const {
    const auto cooks = [this](int recipe) {
        return options_.recipes.empty() ||
               std::find(options_.recipes.begin(), options_.recipes.end(), recipe) != options_.recipes.end();
    };
    std::erase_if(moves, [&](const Move& m) {
        // Until the popup's dish can be seen, neither: the player waits to see what was ordered.
        if (m.name == "cook") return m.recipe == 0 || !cooks(m.recipe);
        if (m.name == "leave") return m.recipe == 0 || cooks(m.recipe);
        return false;
    });
    return moves;
}

void Autoplayer::chooseGesture(const std::vector<Move>& offered, double now) {
    const std::vector<Move> moves = decorating(ordering(offered));
    if (moves.empty()) return;
    const Move& m = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random_)];
    if (m.gives) ++givesTaken_;
    if (m.finishes) decorated_ = true;
    if (m.kind == Move::Kind::Carry) placed_.insert(m.name);
    const double frame = driver_.frameSeconds();
    Gesture g;
    switch (m.kind) {
        case Move::Kind::Tap:
            g = Gesture::tap("tap " + m.name, m.from, uniform(kTapLeast, kTapMost));
            break;
        case Move::Kind::Carry:
            g = Gesture::drag("drag " + m.name, m.from, m.to, uniform(kDragLeast, kDragMost), frame);
            break;
        case Move::Kind::Circle:
        case Move::Kind::Sweep:
        case Move::Kind::Hold:
            g = continuous(m, m.from);
            break;
    }
    continuing_ = m.kind == Move::Kind::Circle || m.kind == Move::Kind::Sweep || m.kind == Move::Kind::Hold;
    if (continuing_) continued_ = m;
    if (m.ordersDish) orderedAt_ = now;
    // A new customer seated is the dining room moving on, though its offers come round again.
    if (m.seatsCustomer) offersSeen_.clear();
    nextGestureAt_ = now + g.seconds() + uniform(kPauseLeast, kPauseMost);
    if (onGesture) onGesture(g);
    player_.start(std::move(g), now);
    ++gestures_;
    ++gesturesForCustomer_;
}

void Autoplayer::frame() {
    const double now = gameTime();
    noteScreen(sim::runningSceneName(), now);

    const std::vector<Move> moves = reader_.read(now);
    if (!player_.busy()) {
        // Something the screen has not offered before since it started is progress; offers that
        // come round again (a dragged thing gone home) are not.
        if (offersSeen_.insert(reader_.offerDigest()).second) progressAt_ = now;
        if (now >= nextGestureAt_ && !moves.empty()) chooseGesture(moves, now);
    }
    goOnWhileHeld(now);
    player_.feed(driver_, now);

    checkStuck(now);
    driver_.step(driver_.frameSeconds());
}

Autoplayer::Outcome Autoplayer::play(int customers, const std::function<bool()>& keepGoing) {
    while (true) {
        if (customers > 0 && served_ >= customers) return Outcome::Served;
        if (stuck_) return Outcome::Stuck;
        if (driver_.gameEnded()) return Outcome::GameEnded;
        if (keepGoing && !keepGoing()) {
            player_.cancel(driver_);
            return Outcome::Stopped;
        }
        frame();
    }
}

}  // namespace autoplay
