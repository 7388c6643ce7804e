#include "desktop/DesktopDemo.h"

#ifdef QUILLOWEN_HAVE_AUTOPLAY
#include <SDL.h>

#include <iostream>

#include "desktop/WindowDriver.h"
#include "tools/autoplay/Autoplayer.h"

namespace {

// A person's touch waiting in the window's queue (looked at before the frame takes it).
bool personTouched() {
    SDL_PumpEvents();
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FINGERDOWN, SDL_FINGERDOWN) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}

}  // namespace

int runDemo(eng::SdlPlatform& platform, unsigned seed) {
    WindowDriver driver(platform);
    autoplay::Autoplayer player(driver, {seed, 30.0});
    player.onServed = [](const autoplay::Served& s) {
        std::cout << "served " << s.number << " recipe " << s.recipe << ' ' << s.recipeName
                  << " order-to-meal " << sim::formatTime(s.orderToMeal) << " gestures " << s.gestures
                  << '\n';
    };
    const auto outcome = player.play(0, [] { return !personTouched(); });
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
