#pragma once
// Stirring a frying pan with the spatula: what was poured in fades with the stir level and
// shrinks a little at every move inside the pan, never below nothing, until the level has dropped
// to its end; then the contents are hidden and the spatula goes away down the screen.

#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace kitchen {

class PanStirring {
public:
    enum class Move { kOutside, kCounted, kDone };

    // `powder` only fades; `pieces` are stirred before the pan contents (a piece also added to the
    // contents is stirred twice per move).
    template <class Pieces>
    void setUp(eng::Sprite* spatula, eng::Sprite* powder, const Pieces& pieces) {
        spatula_ = spatula;
        powder_ = powder;
        pieces_.assign(std::begin(pieces), std::end(pieces));
    }
    // Something poured into the pan, stirred in the order it arrived; held until the scene goes.
    void add(eng::Sprite* sprite) { panContents.emplace_back(sprite); }

    // A move of the finger holding the spatula; `verticalOffset` lifts the stirring area.
    Move stir(eng::Vec2 p, int verticalOffset);
    // The end of the stirring: the spatula is used, the contents are hidden and the spatula moves
    // `parkedBelow` down over `seconds`, then `closing` runs.
    void finish(float parkedBelow, double seconds, std::function<void()> closing);

    std::uint8_t level() const { return stirLevel; }

private:
    eng::Sprite* spatula_ = nullptr;
    eng::Sprite* powder_ = nullptr;
    std::vector<eng::Sprite*> pieces_;
    std::vector<eng::RefPtr<eng::Sprite>> panContents;
    std::uint8_t stirLevel = 255;
};

}  // namespace kitchen
