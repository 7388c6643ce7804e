/*
 * Lets the autoplayer play through a WindowDriver and turns the outcome into an exit status; a
 * build without the autoplayer only prints a message and returns 2.
 */
#include "desktop/DesktopDemo.h"

#ifdef QUILLOWEN_HAVE_AUTOPLAY
#include <iostream>

#include "desktop/WindowDriver.h"
#include "tools/autoplay/Autoplayer.h"

int runDemo(eng::SdlPlatform& platform, unsigned seed) {
    WindowDriver driver(platform);
    autoplay::Autoplayer player(driver, {seed, 30.0});
    // Set before play() starts, so that the first meal is reported too.
    player.onServed = [](const autoplay::Served& s) {
        std::cout << "served " << s.number << " recipe " << s.recipe << ' ' << s.recipeName
                  << " order-to-meal " << sim::formatTime(s.orderToMeal) << " gestures " << s.gestures
                  << '\n';
    };
    // The predicate turns false once a person's touch is waiting.
    const auto outcome = player.play(0, [] { return !personTouchWaiting(); });
    // Outcomes other than Stuck count as a normal end and return 0.
    if (outcome == autoplay::Autoplayer::Outcome::Stuck) {
        std::cerr << "quillowen: the demo is stuck on " << player.stuckScreen() << " at "
                  << sim::formatTime(player.stuckAt()) << " s of game time: " << player.stuckReason() << '\n';
        return 1;
    }
    return 0;
}

#else

#include <iostream>

int runDemo(eng::SdlPlatform&, unsigned) {
    std::cerr << "quillowen: this build has no autoplayer (--demo is not available)\n";
    return 2;
}

#endif
