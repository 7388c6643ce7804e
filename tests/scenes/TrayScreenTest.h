#pragma once
// What the tests of the tray-and-cup-stack screens share: the tray's holes and the stacks' places
// as the screen itself declares them (its header's `kTray` and `kStackPlaces`, design points on
// the 640-high screen the tests use), and looking at what a hole shows.

#include <cstddef>
#include <string>

#include "scenes/KitchenTableTest.h"
#include "scenes/kitchen/CupStacks.h"

template <class Screen>
class TrayScreenTest : public KitchenTableTest {
protected:
    static constexpr const auto& kHoles = Screen::kTray.holeAt;
    static constexpr const auto& kCupHomes = Screen::kStackPlaces.cupAt;
    static constexpr const auto& kStackShadows = Screen::kStackPlaces.shadowAt;
    static constexpr eng::Vec2 kTrayBack = Screen::kTray.backAt;

    static eng::Vec2 hole(int k) { return kHoles[static_cast<std::size_t>(k)]; }
    static eng::Vec2 cupHome(int k) { return kCupHomes[static_cast<std::size_t>(k)]; }

    // Whether `picture` shows at hole `k`, `offset` from its centre.
    bool holeShows(const std::string& picture, int k, eng::Vec2 offset = {}) const {
        return shownAt(picture, hole(k) + offset) != nullptr;
    }
};
