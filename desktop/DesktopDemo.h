#pragma once
// `quillowen --demo`: the game plays itself in the window (the autoplayer), customer after
// customer, until a person touches the window (a click, a finger, a key) or closes it.

namespace eng {
class SdlPlatform;
}

// Returns the exit status: 0 when a person ended it or the game ended, 1 when a screen was stuck.
int runDemo(eng::SdlPlatform& platform, unsigned seed);
