#pragma once
// The two stacks of two paper cups beside a baking tray: a stack gives its top cup first, wherever
// it is touched; the lower cup shows the stack's picture while it stands on it and its loose picture
// once taken (the stack's shadow and back go with it); a cup let go off the tray goes back onto its
// stack as it was; a cup let go over the tray goes to its own slot.

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "scenes/common/DragDrop.h"

namespace kitchen {

struct CupStack {
    int top = 0, lower = 1;  // indexes into the cups
    eng::Sprite* shadow = nullptr;
    eng::Sprite* back = nullptr;
    std::string loosePicture;    // the lower cup once off the stack
    std::string stackedPicture;  // the lower cup on the stack
};

// The cup a touch at `p` takes (the first free cup under it, or its stack's top cup while that is
// still there); -1 when it takes none (the cup it would take is still moving).
int cupTakenAt(std::span<const eng::Sprite* const> cups, std::span<const CupStack> stacks, eng::Vec2 p);

// The cups as draggables of a board: each taken from its stack by the rule above, dropped over the
// tray into its slot (`onDrop(k)`, the cup marked used first), back onto its stack on a miss.
struct CupsDef {
    std::span<eng::Sprite* const> cups;  // the screen's own arrays: they outlive the board
    std::span<const CupStack> stacks;
    const eng::Node* tray = nullptr;
    std::function<bool()> takesTouches;  // default: always
    std::function<void(int)> onDrop;
    std::function<void()> afterRelease;  // after every letting go of a cup
    bool usedOnDrop = true;
};
void declareCups(drag::DragBoard& board, const CupsDef& def);

// What comes onto the table and goes with the cups: the cups, then each stack's back and shadow.
std::vector<eng::Node*> cupsAndStacks(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks);

// The cup's way into its slot: over it by `above`, then down by `drops` while it tips by `tilt`
// degrees, then `landed` (its sound, its hiding). The slot's own cup shows a second after the drop.
eng::Action* cupIntoSlot(eng::Vec2 slot, float above, eng::Vec2 drops, float tilt,
                         std::initializer_list<eng::Action*> landed);
void showSlotCup(eng::Sprite* back, eng::Sprite* front);

}  // namespace kitchen
