#pragma once
// Falling confetti for the end of a dish (oven and serving scenes): pieces of "gfx/Finish/%d.png"
// dropped from above the screen, some of them turning as they fall.

#include "engine/Node.h"

// The pieces' pictures, numbered from 1.
inline constexpr const char* kConfettiPictures = "gfx/Finish/%d.png";

struct ConfettiShower {
    int pieces = 50;
    int pictures = 6;        // pictures 1..pictures, drawn at random per piece
    int highestY = 1920;     // pieces start between 640 and this (design y, before the offset)
    float fall = 1950.f;     // how far each piece falls, in design units
    int turningPieces = 15;  // the first pieces also turn as they fall
    int zOrder = 0;
};

// Adds the pieces to `layer` with their moves, drawing picture, x and y in that order per piece
// from the game's random source. `verticalOffset` is the scene's.
void dropConfetti(eng::Node* layer, const ConfettiShower& shower, int verticalOffset);
