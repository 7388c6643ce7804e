#pragma once
// The two stacks of two paper cups beside a baking tray: a stack gives its top cup first, wherever
// it is touched; the lower cup shows the stack's picture while it stands on it and its loose picture
// once taken (the stack's shadow and back go with it); a cup let go off the tray goes back onto its
// stack as it was; a cup let go over the tray goes to its own slot.
//
// The tray and the stacks are built once here (`addTray`, `addCupStacks`); a screen gives their
// pictures and design points from its constants block and keeps the nodes they make:
//
//     // the screen's header: the places, for its tests too
//     static constexpr kitchen::TrayDef kTray{.backAt = {323, 224}, ..., .holeAt = {...}};
//     // its constants block: what each hole shows, back to front, and the stacks' pictures
//     const std::array<kitchen::HoleLayer<TrayCup>, 2> kTrayCupLayers{{
//         {&TrayCup::back, kPurpleCupBack, kBlueCupBack},
//         {&TrayCup::filling, kFilling, nullptr, {0, -7}},
//     }};
//     // buildScene
//     tray_ = kitchen::addTray(put, verticalOffset, kTray, trayCups_, kTrayCupLayers);
//     kitchen::addCupStacks(put, verticalOffset, kStacks, cups_, stacks_);
//     kitchen::declareCups(drags(), {.cups = cups_, .stacks = stacks_, .tray = tray_.back, ...});

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "scenes/common/DragDrop.h"

namespace kitchen {

// How a builder puts a picture on the screen's table: created at `at` (a screen point, offset
// already), added to the screen and held by it (`SceneBase::addSprite`).
using PutSprite = std::function<eng::Sprite*(const std::string& picture, eng::Vec2 at)>;

// --- the tray: four holes in two rows, 0 and 1 the upper row, 2 and 3 the lower one. Holes 0 and
// 3 take purple cups, 1 and 2 blue ones.
constexpr int kTrayHoles = 4;
inline bool isPurpleHole(int hole) {
    return hole == 0 || hole == 3;
}

struct TrayDef {
    // Design points (y without the vertical offset).
    eng::Vec2 backAt, frontUpperAt, frontLowerAt;
    std::array<eng::Vec2, kTrayHoles> holeAt;
    const char* back = "gfx/LoyangBelakang.png";
    const char* frontUpper = "gfx/LoyangDepan2.png";  // covers the upper row's lower edge
    const char* frontLower = "gfx/LoyangDepan1.png";  // covers the lower row's
};

// One layer of what every hole shows (a paper cup's back or front, a filling), into member `part`
// of the screen's `Hole`: `picture` at the purple holes, `onBlue` at the blue ones (null: the same
// picture), `offset` from the hole's centre. Hidden until the screen shows it; a `seeThrough` layer
// is shown at opacity 0 instead (a film that fades in).
template <class Hole>
struct HoleLayer {
    eng::Sprite* Hole::*part = nullptr;
    const char* picture = nullptr;
    const char* onBlue = nullptr;
    eng::Vec2 offset{};
    bool seeThrough = false;
};

struct Tray {
    eng::Sprite* back = nullptr;
    eng::Sprite* frontUpper = nullptr;
    eng::Sprite* frontLower = nullptr;
    std::array<eng::Vec2, kTrayHoles> holeAt{};  // screen points

    std::vector<eng::Node*> nodes() const { return {back, frontUpper, frontLower}; }
};

// Adds the tray's back, the upper row's holes, its upper front edge, the lower row's holes and its
// lower front edge, in that order, so each row sits behind its front edge; each hole's layers in
// the order given.
Tray addTray(const PutSprite& put, int verticalOffset, const TrayDef& def,
             const std::function<void(int hole, eng::Vec2 at)>& addHole);

template <class Hole, std::size_t N>
Tray addTray(const PutSprite& put, int verticalOffset, const TrayDef& def,
             std::array<Hole, kTrayHoles>& holes, const std::array<HoleLayer<Hole>, N>& layers) {
    return addTray(put, verticalOffset, def, [&](int k, eng::Vec2 at) {
        Hole& hole = holes[static_cast<std::size_t>(k)];
        for (const HoleLayer<Hole>& layer : layers) {
            const char* picture = isPurpleHole(k) || !layer.onBlue ? layer.picture : layer.onBlue;
            eng::Sprite* sprite = put(picture, at + layer.offset);
            if (layer.seeThrough) {
                sprite->setOpacity(0);
            } else {
                sprite->setVisible(false);
            }
            hole.*layer.part = sprite;
        }
    });
}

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

// Where the two stacks stand, in design points (y without the vertical offset), left stack first.
// Cup 0 is the left stack's top, 1 its lower cup; 2 and 3 likewise on the right.
struct CupStackPlaces {
    std::array<eng::Vec2, 2> shadowAt, backAt;
    std::array<eng::Vec2, kTrayHoles> cupAt;
};

// The two stacks: the left one of blue cups with a purple cup on top, the right one of purple cups
// with a blue one on top. Every tray screen draws them with the same picture names in its own
// folder: a screen gives its folder, and a picture's name only where its own differs.
struct CupStacksDef {
    const char* folder = "";  // "gfx/<screen>/", in which the pictures below are
    const char* shadow = "PaperCupBayangan.png";
    const char* blueBack = "PaperCupBiru1Belakang.png";  // behind the left stack's lower cup
    const char* blueFront = "PaperCupBiru1Depan.png";    // the left stack's lower cup on its stack
    const char* purpleBack = "PaperCupUngu1Belakang.png";
    const char* purpleFront = "PaperCupUngu1Depan.png";
    // A cup on its own: the other stack's top, and a stack's lower cup once taken.
    const char* blueLoose = "PaperCupBiru2.png";
    const char* purpleLoose = "PaperCupUngu2.png";
    CupStackPlaces places;
};

// Adds both shadows, then per stack its back and its two cups, and fills `cups` and `stacks`.
void addCupStacks(const PutSprite& put, int verticalOffset, const CupStacksDef& def,
                  std::array<eng::Sprite*, kTrayHoles>& cups, std::array<CupStack, 2>& stacks);

// What comes onto the table and goes with the cups: the cups, then each stack's back and shadow.
std::vector<eng::Node*> cupsAndStacks(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks);

// The cup's way into its slot: over it by `above`, then down by `drops` while it tips by `tilt`
// degrees, then `landed` (its sound, its hiding). The slot's own cup shows a second after the drop.
eng::Action* cupIntoSlot(eng::Vec2 slot, float above, eng::Vec2 drops, float tilt,
                         std::initializer_list<eng::Action*> landed);
void showSlotCup(eng::Sprite* back, eng::Sprite* front);

}  // namespace kitchen
