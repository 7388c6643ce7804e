#pragma once
// Stirring a frying pan with the spatula: what was poured in fades with the stir level and
// shrinks a little at every move inside the pan, never below nothing, until the level has dropped
// to its end; then the contents are hidden and the spatula goes away down the screen.

#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "scenes/common/DragDrop.h"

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

// The pours that fill the pan. `entered` runs once the pouring is over (the ingredient-in sound,
// an unfreeze); `pieceSound` as each piece lands.

// A copy of `like` placed at `at` above what is in the pan, and stirred with it.
eng::Sprite* addToPan(eng::Node* scene, PanStirring& pan, eng::Sprite* like, eng::Vec2 at, float scale);

// The beef container moves over `over`, tips and shakes its beef out and slides away; the beef in
// it fades and the pieces in the pan show one after another.
void pourBeef(eng::Sprite* container, eng::Sprite* beefInside, std::span<eng::Sprite* const> pieces,
              eng::Vec2 over, PanStirring& pan, std::function<void()> entered,
              std::function<void()> pieceSound);

// The onion bowl moves over the pan at `panAt`, tips its pieces out and goes back to `home`, then
// away to the right; each piece slides out of the bowl and a copy lands at a random place in the pan.
void pourOnion(eng::Node* scene, int verticalOffset, eng::Sprite* bowl, std::span<eng::Sprite* const> pieces,
               eng::Vec2 panAt, eng::Vec2 home, PanStirring& pan, std::function<void()> entered,
               std::function<void()> pieceSound);

// A shaker moves over the pan at `panAt`, tips and shakes, goes back to `home` and then `away` to
// the right; its powder shows in the pan and a puff rises from it.
void pourShaker(eng::Node* scene, eng::Sprite* shaker, eng::Sprite* powder, eng::Vec2 panAt, eng::Vec2 home,
                float away, std::function<void()> tipped, std::function<void()> entered);

// An ingredient dragged into the pan: taken by the picking rule (or `hit`), lifted, its shadow
// hidden; over the pan it is marked used and `onDrop` runs; anywhere else it goes back at once.
drag::DraggableDef panIngredient(std::string name, eng::Sprite* item, eng::Sprite* shadow,
                                 const eng::Node* pan, std::function<bool()> takesTouches,
                                 std::function<void()> onDrop);
// The spatula: once taken it stays in hand between touches, and every move stirs (`onStir`), until
// the screen lets it go with `DragBoard::release`. It is stirred round inside `pan`.
drag::DraggableDef panSpatula(eng::Sprite* spatula, const eng::Node* pan, bool lifts,
                              std::function<bool()> takesTouches, std::function<void(eng::Vec2)> onStir);

}  // namespace kitchen
