#pragma once
// A player that needs no script: each frame it reads the running screen (its buttons and people
// by picture, a kitchen screen's declared draggables), chooses a legal gesture and plays it as
// touches through a `sim::GameDriver`, with a person's timing (a drag takes 0.3-0.8 s, a pause
// between gestures). It seats the customer at the door, opens the order, cooks, serves and starts
// again, and says when a screen offers nothing new for too long (stuck).
//
// Its own choices and timing come from its own random source, so the game's random source (and so
// a seed's customers and orders) is the same as when a person plays.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "Gesture.h"
#include "ScreenReader.h"

namespace sim {
class GameDriver;
}

namespace autoplay {

// One customer served: ordered in the dining room, cooked, and back in the dining room.
struct Served {
    int number = 0;          // 1 for the first customer of the run
    int recipe = 0;          // 1 to 8, from the first kitchen's name
    std::string recipeName;  // "BechamelEggMuffin"
    double orderToMeal = 0;  // game seconds from the cook button to the dining room again
    int gestures = 0;        // since the customer before was served: seating, order, cooking, serving
};

class Autoplayer {
public:
    struct Options {
        unsigned seed = 1;           // the player's own choices and timing
        double stuckSeconds = 30.0;  // game seconds without anything new on a screen
        // A screen that goes round in circles offers something new now and then but never lets
        // the game move on: these bound the game time on one screen, and from one customer served
        // (or the start) to the next. Each is well above the longest a screen or an order takes.
        double screenSeconds = 300.0;
        double customerSeconds = 900.0;
        // The recipes the player cooks; a customer who orders another is sent away. Empty: every
        // recipe.
        std::vector<int> recipes = {};
    };
    enum class Outcome {
        Served,     // as many customers as asked for were served
        Stuck,      // a screen offered nothing new, or the game did not move on, for too long
        GameEnded,  // the game ended itself
        Stopped,    // the caller said stop
    };

    Autoplayer(sim::GameDriver& driver, Options options);

    // One frame: the gesture under way goes on, or after a pause a new one starts; then the game
    // runs one frame.
    void frame();
    // Plays until `customers` are served (0: without end), stuck, the game ends, or `keepGoing`
    // (checked every frame) says no.
    Outcome play(int customers, const std::function<bool()>& keepGoing = {});
    // Lets go of whatever the finger holds: a caller that drives `frame` itself and stops there.
    void stop() { player_.cancel(driver_); }

    bool isStuck() const { return stuck_; }
    // The screen that was stuck, and the game time it was found stuck at.
    const std::string& stuckScreen() const { return stuckScreen_; }
    double stuckAt() const { return stuckAt_; }
    // Why it was found stuck: "nothing new offered for 30 s", "on one screen for 300 s", ...
    const std::string& stuckReason() const { return stuckReason_; }
    int servedCount() const { return served_; }
    int gesturesPlayed() const { return gestures_; }
    // Called for each customer served, and for each gesture as it starts.
    std::function<void(const Served&)> onServed;
    std::function<void(const Gesture&)> onGesture;

private:
    void noteScreen(const std::string& screen, double now);
    void chooseGesture(const std::vector<Move>& moves, double now);
    double uniform(double low, double high);
    Gesture continuous(const Move& m, eng::Vec2 from);
    std::vector<Move> decorating(const std::vector<Move>& moves);
    // Cook or send away, by the dish the order shows and the recipes the player cooks.
    std::vector<Move> ordering(std::vector<Move> moves) const;
    void goOnWhileHeld(double now);
    void checkStuck(double now);

    sim::GameDriver& driver_;
    Options options_;
    std::mt19937 random_;
    ScreenReader reader_;
    GesturePlayer player_;
    double nextGestureAt_ = 0;
    bool continuing_ = false;  // the gesture under way is a stirring, a grating or a spraying
    Move continued_;

    std::string screen_;
    std::unordered_set<std::uint64_t> offersSeen_;  // on this screen since it started
    std::unordered_set<std::string> placed_;        // carried once on this screen
    int givesTaken_ = 0, givesWanted_ = 1;
    bool decorated_ = false;  // the next button beside the given things was pressed
    double progressAt_ = 0;
    double screenSince_ = 0;
    double lastServedAt_ = 0;  // or the start of the run
    bool stuck_ = false;
    std::string stuckScreen_;
    std::string stuckReason_;
    double stuckAt_ = 0;

    int served_ = 0;
    int gestures_ = 0;
    int gesturesForCustomer_ = 0;
    double orderedAt_ = -1;  // the cook button's time, -1 when no order is under way
    int recipe_ = 0;
    std::string recipeName_;
};

}  // namespace autoplay
