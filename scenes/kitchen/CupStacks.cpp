#include "scenes/kitchen/CupStacks.h"

#include <vector>

#include "scenes/kitchen/KitchenHelpers.h"

namespace kitchen {

namespace {
constexpr double kCupToSlot = 0.5, kCupTips = 0.5;
constexpr double kSlotCupShows = 1.0;

eng::Sprite* cupAt(std::span<eng::Sprite* const> cups, int k) {
    return cups[static_cast<std::size_t>(k)];
}

// The cup a touch on cup `hit` takes, made ready to drag; -1 while that cup is still moving.
int takeCup(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks, int hit) {
    int cup = hit;
    for (const CupStack& s : stacks)
        if (hit == s.lower && !isUsed(cupAt(cups, s.top))) cup = s.top;
    eng::Sprite* sprite = cupAt(cups, cup);
    if (!isIdle(sprite)) return -1;
    for (const CupStack& s : stacks) {
        if (cup != s.lower) continue;
        // The last cup of a stack leaves nothing behind it.
        s.shadow->setVisible(false);
        s.back->setVisible(false);
        sprite->initWithFile(s.loosePicture);
    }
    sprite->setLocalZOrder(1);
    return cup;
}
}  // namespace

int takeCupAt(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks, eng::Vec2 p) {
    for (std::size_t i = 0; i < cups.size(); ++i) {
        const eng::Sprite* cup = cups[i];
        if (contains(cup, p) && isIdle(cup) && !isUsed(cup))
            return takeCup(cups, stacks, static_cast<int>(i));
    }
    return -1;
}

std::vector<eng::Node*> cupsAndStacks(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks) {
    std::vector<eng::Node*> nodes(cups.begin(), cups.end());
    for (const CupStack& s : stacks) {
        nodes.push_back(s.back);
        nodes.push_back(s.shadow);
    }
    return nodes;
}

void putCupBack(std::span<eng::Sprite* const> cups, std::span<const CupStack> stacks, int k, eng::Vec2 home) {
    eng::Sprite* cup = cupAt(cups, k);
    cup->setPosition(home);
    for (const CupStack& s : stacks) {
        if (k == s.lower) {
            s.shadow->setVisible(true);
            s.back->setVisible(true);
            cup->initWithFile(s.stackedPicture);
        } else if (k == s.top) {
            // The top cup goes back behind the cup below it.
            cup->setLocalZOrder(0);
            bringToFront(cupAt(cups, s.lower));
        }
    }
}

eng::Action* cupIntoSlot(eng::Vec2 slot, float above, eng::Vec2 drops, float tilt,
                         std::initializer_list<eng::Action*> landed) {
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
