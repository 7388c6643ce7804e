#pragma once
// What a player can do on the running screen now, read as a player reads it: the front end's and
// the dining room's buttons and people by their pictures, and on a kitchen screen its declared
// draggables (which can be taken now and where each may go). Nothing private to a screen is read.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"

namespace eng {
class Node;
}

namespace autoplay {

// One legal gesture on the running screen.
struct Move {
    enum class Kind {
        Tap,     // a button, a person, a draggable's first touch that only prepares it
        Carry,   // take at `from`, let go at `to`
        Circle,  // take at `from`, round and round inside `zone`
        Sweep,   // take at `from`, back and forth across `zone`
        Hold,    // take at `from`, kept over `zone`
    };
    Kind kind = Kind::Tap;
    std::string name;  // "play", "customer at the door", "toast"
    eng::Vec2 from;
    eng::Vec2 to;
    eng::Rect zone;
    bool ordersDish = false;     // the order popup's cook button: the customer's order starts here
    int rank = 0;                // where several kinds are offered, only the lowest rank is
    bool gives = false;          // a touch that gives a thing to place (a strip's icon: a sticker)
    bool finishes = false;       // the next button, offered beside things a player may still do
    int recipe = 0;              // the order popup's cook and leave: the dish it shows (0: none seen)
    bool seatsCustomer = false;  // the customer at the door: a new customer
};

class ScreenReader {
public:
    // The legal moves on the running screen now (empty while nothing can be done: a fade, a
    // frozen screen, a customer still walking in). Call once a frame: some readings need to see a
    // thing stand still (a customer at the door, a button slid into place).
    std::vector<Move> read(double now);
    // A digest of what the screen offers now; a screen whose offer stays the same while moves are
    // played makes no progress.
    std::uint64_t offerDigest() const { return digest_; }

private:
    // Where each watched node was last seen (its box's middle), its size when it came to rest there,
    // and since when it has stood there.
    struct Watched {
        const void* node;
        eng::Vec2 at;
        eng::Size size;
        double since;
    };
    bool standsStill(const void* node, eng::Rect box, double now, double seconds);
    void readBoard(std::vector<Move>& moves);
    // The nodes showing each picture the reader looks for, found once a frame.
    void indexPictures();
    const std::vector<eng::Node*>& showing(const std::string& picture) const;
    // The recipe whose dish the dining room's order popup shows on the screen, 0 for none.
    int orderShown() const;
    std::vector<Watched> watched_;
    std::vector<Watched> seenThisFrame_;
    std::uint64_t digest_ = 0;
    std::unordered_map<std::string, std::vector<eng::Node*>> pictures_;
};

}  // namespace autoplay
