/*
 * Lays out the baking tray and the two cup stacks, then turns the cups into draggables that
 * respect the stacking. The builders place sprites in drawing order and record in each CupStack
 * which cup is on top and which is below. The drag callbacks read those records: a touch is
 * resolved to one cup, taking it changes its stack, and a miss puts the stack back. The stacks
 * must therefore be filled before the cups are dragged.
 */
#include "scenes/kitchen/CupStacks.h"

#include <vector>

#include "scenes/kitchen/KitchenHelpers.h"

namespace kitchen {

namespace {
constexpr double kCupToSlot = 0.5, kCupTips = 0.5;
// Equal to kCupToSlot plus kCupTips, 0.5 + 0.5, so the slot's own cup appears just as a cup sent
// off at the same moment by cupIntoSlot has finished tipping.
constexpr double kSlotCupShows = 1.0;

eng::Vec2 onTable(eng::Vec2 design, int verticalOffset) {
    return {design.x, static_cast<float>(verticalOffset) + design.y};
}

eng::Sprite* cupAt(std::span<eng::Sprite* const> cups, int k) {
    return cups[static_cast<std::size_t>(k)];
}

// Cup `cup` leaves its stack: the last cup of a stack leaves nothing behind it.
void takeFromStack(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks, int cup) {
    for (const CupStack& s : stacks) {
        // A top cup's index matches no stack's lower one, so taking it changes no picture.
        if (cup != s.lower) continue;
        s.shadow->setVisible(false);
        s.back->setVisible(false);
        cupAt(cups, cup)->initWithFile(s.loosePicture);
    }
}

// Cup `k`, back at its place, goes back onto its stack as it was.
void restoreStack(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks, int k) {
    eng::Sprite* cup = cupAt(cups, k);
    for (const CupStack& s : stacks) {
        if (k == s.lower) {
            s.shadow->setVisible(true);
            s.back->setVisible(true);
            cup->initWithFile(s.stackedPicture);
        } else if (k == s.top) {
            // The top cup goes back behind the cup below it.
            cup->setLocalZOrder(0);
            // Both cups end at z-order 0, so only their order among siblings puts the lower one in
            // front, as addCupStacks first placed them.
            bringToFront(cupAt(cups, s.lower));
        }
    }
}
}  // namespace

Tray addTray(const PutSprite& put, int verticalOffset, const TrayDef& def,
             const std::function<void(int hole, eng::Vec2 at)>& addHole) {
    Tray tray;
    for (std::size_t k = 0; k < tray.holeAt.size(); ++k)
        tray.holeAt[k] = onTable(def.holeAt[k], verticalOffset);
    tray.back = put(def.back, onTable(def.backAt, verticalOffset));
    addHole(0, tray.holeAt[0]);
    addHole(1, tray.holeAt[1]);
    tray.frontUpper = put(def.frontUpper, onTable(def.frontUpperAt, verticalOffset));
    addHole(2, tray.holeAt[2]);
    addHole(3, tray.holeAt[3]);
    tray.frontLower = put(def.frontLower, onTable(def.frontLowerAt, verticalOffset));
    return tray;
}

void addCupStacks(const PutSprite& put, int verticalOffset, const CupStacksDef& def,
                  std::array<eng::Sprite*, kTrayHoles>& cups, std::array<CupStack, 2>& stacks) {
    auto in = [&](const char* picture) { return std::string(def.folder) + picture; };
    stacks[0] = {0, 1, nullptr, nullptr, in(def.blueLoose), in(def.blueFront)};
    stacks[1] = {2, 3, nullptr, nullptr, in(def.purpleLoose), in(def.purpleFront)};
    for (std::size_t s = 0; s < stacks.size(); ++s)
        stacks[s].shadow = put(in(def.shadow), onTable(def.places.shadowAt[s], verticalOffset));
    const std::array<const char*, kTrayHoles> standing{def.purpleLoose, def.blueFront, def.blueLoose,
                                                       def.purpleFront};
    const std::array<const char*, 2> backs{def.blueBack, def.purpleBack};
    for (std::size_t s = 0; s < stacks.size(); ++s) {
        stacks[s].back = put(in(backs[s]), onTable(def.places.backAt[s], verticalOffset));
        // Top before lower: the top cup comes between the stack's back picture and the lower cup's
        // front, so it looks set inside.
        for (int k : {stacks[s].top, stacks[s].lower}) {
            const auto i = static_cast<std::size_t>(k);
            cups[i] = put(in(standing[i]), onTable(def.places.cupAt[i], verticalOffset));
        }
    }
}

int cupTakenAt(std::span<const eng::Sprite* const> cups, std::span<const CupStack> stacks, eng::Vec2 p) {
    for (std::size_t i = 0; i < cups.size(); ++i) {
        const eng::Sprite* cup = cups[i];
        // A cup that is moving or used is passed over, and the search goes on to the next one
        // under the point.
        if (!contains(cup, p) || !isIdle(cup) || isUsed(cup)) continue;
        // A touch on a stack's lower cup takes the top cup while it is there.
        int taken = static_cast<int>(i);
        // With cup 0 unused, a touch on cup 1 becomes 0; once cup 0 is used it stays 1.
        for (const CupStack& s : stacks)
            if (taken == s.lower && !isUsed(cups[static_cast<std::size_t>(s.top)])) taken = s.top;
        // A top cup reached through its lower one has not been checked for movement yet; if it is
        // still sliding, nothing is taken.
        return isIdle(cups[static_cast<std::size_t>(taken)]) ? taken : -1;
    }
    return -1;
}

void declareCups(drag::DragBoard& board, const CupsDef& def) {
    for (std::size_t i = 0; i < def.cups.size(); ++i) {
        const int k = static_cast<int>(i);
        drag::DraggableDef cup;
        cup.name = "cup " + std::to_string(k + 1);
        cup.node = def.cups[i];
        // The stack rule checks idle and used itself.
        cup.pick.whileIdle = false;
        cup.pick.whileUnused = false;
        // Each draggable asks the same question about the whole set and accepts only its own
        // index, so one touch cannot match two cups. The captured spans still look at the screen's
        // arrays, so later changes are seen.
        cup.hit = [cups = def.cups, stacks = def.stacks, k](eng::Vec2 p) {
            return cupTakenAt({cups.data(), cups.size()}, stacks, p) == k;
        };
        cup.takesTouches = def.takesTouches;
        cup.onTake = [cups = def.cups, stacks = def.stacks, k](eng::Vec2) { takeFromStack(cups, stacks, k); };
        cup.usedOnDrop = def.usedOnDrop;
        cup.targets = {drag::onto(def.tray, [onDrop = def.onDrop, k] { onDrop(k); })};
        cup.onMiss = [cups = def.cups, stacks = def.stacks, k] { restoreStack(cups, stacks, k); };
        cup.afterRelease = def.afterRelease;
        board.add(std::move(cup));
    }
}

std::vector<eng::Node*> cupsAndStacks(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks) {
    std::vector<eng::Node*> nodes(cups.begin(), cups.end());
    // Backs and shadows are null until addCupStacks has run, so call this after it.
    for (const CupStack& s : stacks) {
        nodes.push_back(s.back);
        nodes.push_back(s.shadow);
    }
    return nodes;
}

eng::Action* cupIntoSlot(eng::Vec2 slot, float above, eng::Vec2 drops, float tilt,
                         std::initializer_list<eng::Action*> landed) {
    // With slot (400, 200), above 100 and drops (0, -60) the cup goes to (400, 300) and ends at
    // (400, 240); `landed` starts after 1 s.
    std::vector<eng::Action*> steps{
        eng::MoveTo::create(kCupToSlot, slot + eng::Vec2(0.f, above)),
        eng::Spawn::create({eng::RotateBy::create(kCupTips, tilt), eng::MoveBy::create(kCupTips, drops)}),
    };
    steps.insert(steps.end(), landed.begin(), landed.end());
    return eng::Sequence::create(steps);
}

void showSlotCup(eng::Sprite* back, eng::Sprite* front) {
    for (eng::Sprite* part : {back, front}) part->runAction(seq({delay(kSlotCupShows), eng::Show::create()}));
}

}  // namespace kitchen
