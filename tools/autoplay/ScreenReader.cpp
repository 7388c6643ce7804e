#include "ScreenReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "ScriptRunner.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Probe.h"
#include "scenes/common/Numbered.h"
#include "scenes/common/SceneBase.h"

namespace autoplay {

namespace {

// Buttons a player presses, by their picture: the screen they belong to ("" for any screen).
struct Button {
    const char* screen;
    const char* picture;
    const char* name;
    int rank;  // lower first when several are offered
    bool ordersDish;
    bool answersFrozen;  // pressed under a popup or during a finish; otherwise only on an open screen
};
constexpr Button kButtons[] = {
    {"SceneMenu", "gfx/Button/ButtonPlay1.png", "play", 0, false, true},
    {"SceneRestaurant", "gfx/Button/ButtonCook1.png", "cook", 0, true, true},
    // Sending the customer away, and saying yes to it.
    {"SceneRestaurant", "gfx/Button/ButtonLeave1.png", "leave", 0, false, true},
    {"SceneRestaurant", "gfx/Button/ButtonCeklist1.png", "yes", 0, false, true},
    // The serving table's next button does nothing while the table is frozen.
    {"", "gfx/Button/ButtonNext1.png", "next", 1, false, false},
    {"", "gfx/Button/ButtonOk1.png", "OK", 0, false, true},
};

constexpr const char* kDiningRoom = "SceneRestaurant";
constexpr const char* kOrderBubble = "gfx/SceneRestaurant/BallText.png";
// The order popup shows the ordered dish, numbered by recipe.
constexpr const char* kOrderedDish = "gfx/DialogKonfirmasi/Menu%d.png";
constexpr int kRecipes = 8;
constexpr const char* kSendAwayQuestion = "gfx/DialogKonfirmasi/Panel2.png";
// A customer who has walked in stands at the door on their walking sheet; one still waiting there
// when the room is built anew (after a meal) blinks, as the seated customers do, but by the door,
// left of the room's first chair. Sheets are numbered 1 to 4.
constexpr const char* kStandingCustomer = "gfx/SceneRestaurant/Anim/AnimChara%dJalan.png";
constexpr const char* kBlinkingCustomer = "gfx/SceneRestaurant/Anim/AnimChara%dKedip.png";
constexpr float kDoorMostX = 250.f;
constexpr int kCustomerKinds = 4;
constexpr int kBubbleRank = 1;
constexpr int kDoorRank = 2;

// How long a button or a person must stand still before a player would touch them.
constexpr double kStillSeconds = 0.3;
constexpr float kRestingSizeChange = 0.1f;

std::uint64_t mix(std::uint64_t digest, std::uint64_t value) {
    return (digest ^ value) * 1099511628211ull;
}
std::uint64_t mix(std::uint64_t digest, const std::string& text) {
    return mix(digest, std::hash<std::string>{}(text));
}

bool insideScreen(eng::Vec2 p) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    return p.x >= 0 && p.y >= 0 && p.x <= visible.width && p.y <= visible.height;
}

// Where a finger can touch `node`: its anchor when that is on the screen, else the nearest point
// of its box that is (a ladle parked low with its handle showing). False when none of it shows.
constexpr float kReachInset = 4.f;
bool reachable(const eng::Node* node, eng::Vec2* at) {
    *at = eng::probe::worldPosition(node);
    if (insideScreen(*at)) return true;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Rect box = eng::probe::worldBoundingBox(node);
    const float left = std::max(box.minX(), 0.f) + kReachInset;
    const float right = std::min(box.maxX(), visible.width) - kReachInset;
    const float bottom = std::max(box.minY(), 0.f) + kReachInset;
    const float top = std::min(box.maxY(), visible.height) - kReachInset;
    if (left > right || bottom > top) return false;
    *at = {std::clamp(at->x, left, right), std::clamp(at->y, bottom, top)};
    return true;
}

bool enabled(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (const auto* item = eng::asMenuItem(node)) return item->isEnabled();
    }
    return true;
}

// Every picture the reader looks for, by path.
const std::unordered_set<std::string>& picturesLookedFor() {
    static const std::unordered_set<std::string> pictures = [] {
        std::unordered_set<std::string> all{kOrderBubble, kSendAwayQuestion};
        for (const Button& b : kButtons) all.insert(b.picture);
        for (int kind = 1; kind <= kCustomerKinds; ++kind) {
            all.insert(numbered(kStandingCustomer, kind));
            all.insert(numbered(kBlinkingCustomer, kind));
        }
        for (int recipe = 1; recipe <= kRecipes; ++recipe) all.insert(numbered(kOrderedDish, recipe));
        return all;
    }();
    return pictures;
}

// A cheap first test of a node's picture before the set is asked: its length and last eight
// characters, which every picture looked for has apart from the screen's hundred others.
std::uint64_t tailKey(const std::string& picture) {
    std::uint64_t tail = 0;
    const std::size_t n = std::min<std::size_t>(picture.size(), sizeof tail);
    std::memcpy(&tail, picture.data() + picture.size() - n, n);
    return tail ^ (static_cast<std::uint64_t>(picture.size()) << 56);
}
const std::vector<std::uint64_t>& tailKeysLookedFor() {
    static const std::vector<std::uint64_t> keys = [] {
        std::vector<std::uint64_t> all;
        for (const std::string& picture : picturesLookedFor()) all.push_back(tailKey(picture));
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return keys;
}
bool mayBeLookedFor(const std::string& picture) {
    const auto& keys = tailKeysLookedFor();
    return std::binary_search(keys.begin(), keys.end(), tailKey(picture));
}

// Their folders: most pictures on a screen are in none of them, and are passed over at once.
}  // namespace

// One walk over the running scene a frame, in drawing order, for all the pictures looked for.
void ScreenReader::indexPictures() {
    for (auto& [picture, nodes] : pictures_) nodes.clear();
    const auto& wanted = picturesLookedFor();
    const auto visit = [&](auto& self, eng::Node* node) -> void {
        const auto& children = node->getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) self(self, children[i].get());
        const std::string& picture = node->picturePath();
        if (!picture.empty() && mayBeLookedFor(picture) && wanted.contains(picture))
            pictures_[picture].push_back(node);
        if (eng::Node* stencil = node->getStencil()) self(self, stencil);
        for (; i < children.size(); ++i) self(self, children[i].get());
    };
    if (eng::Node* scene = eng::Director::getInstance()->getRunningScene()) visit(visit, scene);
}

const std::vector<eng::Node*>& ScreenReader::showing(const std::string& picture) const {
    static const std::vector<eng::Node*> none;
    const auto found = pictures_.find(picture);
    return found == pictures_.end() ? none : found->second;
}

bool ScreenReader::standsStill(const void* node, eng::Rect box, double now, double seconds) {
    const eng::Vec2 at{box.midX(), box.midY()};
    Watched seen{node, at, box.size, now};
    for (const Watched& w : watched_) {
        // A size within a tenth of the one it had when it came to rest is still at rest: a button
        // that only pulses stands still, one still growing in does not.
        const bool sameSize =
            std::fabs(box.size.width - w.size.width) <= kRestingSizeChange * w.size.width &&
            std::fabs(box.size.height - w.size.height) <= kRestingSizeChange * w.size.height;
        if (w.node == node && w.at.distance(at) < 0.5f && sameSize) seen = w;
    }
    seenThisFrame_.push_back(seen);
    return now - seen.since >= seconds;
}

std::vector<Move> ScreenReader::read(double now) {
    std::vector<Move> moves;
    seenThisFrame_.clear();
    const std::string screen = sim::runningSceneName();
    auto* layer = asSceneBase(eng::probe::runningLayer());
    // Buttons answer while the screen is frozen (under a popup); nothing answers while it closes.
    const bool open = layer && !layer->isClosing() && !eng::Director::getInstance()->isInTransition();

    // A node a player would touch: shown, on the screen, enabled, standing still.
    auto touchable = [&](const eng::Node* node, eng::Vec2* at) {
        if (!eng::probe::isShown(node) || !enabled(node)) return false;
        const eng::Rect box = eng::probe::worldBoundingBox(node);
        if (box.size.width <= 0 || box.size.height <= 0) return false;
        *at = {box.midX(), box.midY()};
        return insideScreen(*at) && standsStill(node, box, now, kStillSeconds);
    };

    if (open) {
        indexPictures();
        for (const Button& b : kButtons) {
            if (*b.screen && screen != b.screen) continue;
            if (!b.answersFrozen && layer->isFrozen()) continue;
            for (eng::Node* node : showing(b.picture)) {
                if (!eng::asMenuItem(node)) continue;
                eng::Vec2 at;
                if (!touchable(node, &at)) continue;
                moves.push_back({Move::Kind::Tap, b.name, at, at, {}, b.ordersDish, b.rank});
                break;
            }
        }
        const bool ordering = std::any_of(
            moves.begin(), moves.end(), [](const Move& m) { return m.name == "cook" || m.name == "leave"; });
        if (ordering) {
            const int recipe = orderShown();
            for (Move& m : moves) {
                if (m.name == "cook" || m.name == "leave") m.recipe = recipe;
            }
            // Once the question whether to send the customer away comes in, it covers the order.
            const eng::Node* question = eng::probe::findByPicture(kSendAwayQuestion);
            if (question && eng::probe::isShown(question) &&
                insideScreen(eng::probe::worldPosition(question))) {
                std::erase_if(moves, [](const Move& m) { return m.name == "cook" || m.name == "leave"; });
            }
        }
        // Under the order popup the room behind it does not answer.
        if (screen == kDiningRoom && !layer->isFrozen()) {
            for (eng::Node* node : showing(kOrderBubble)) {
                eng::Vec2 at;
                if (touchable(node, &at))
                    moves.push_back({Move::Kind::Tap, "order bubble", at, at, {}, false, kBubbleRank});
            }
            for (int kind = 1; kind <= kCustomerKinds; ++kind) {
                for (const char* sheet : {kStandingCustomer, kBlinkingCustomer}) {
                    for (eng::Node* node : showing(numbered(sheet, kind))) {
                        eng::Vec2 at;
                        if (!touchable(node, &at)) continue;
                        if (sheet == kBlinkingCustomer && at.x > kDoorMostX) continue;
                        Move seat{Move::Kind::Tap, "customer at the door", at, at, {}, false, kDoorRank};
                        seat.seatsCustomer = true;
                        moves.push_back(seat);
                    }
                }
            }
        }
        if (!layer->isFrozen()) readBoard(moves);
    }
    watched_.swap(seenThisFrame_);

    // Where something is given to place (stickers), the next button is offered beside it: how much
    // to place is the player's choice.
    const bool gives = std::any_of(moves.begin(), moves.end(), [](const Move& m) { return m.gives; });
    for (Move& m : moves) {
        if (gives && m.name == "next") {
            m.finishes = true;
            m.rank = 0;
        }
    }
    // While a popup is open only its buttons count; a popup's button outranks the room behind it.
    if (!moves.empty()) {
        const int best = std::min_element(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
                             return a.rank < b.rank;
                         })->rank;
        std::erase_if(moves, [best](const Move& m) { return m.rank != best; });
    }

    std::uint64_t digest = mix(14695981039346656037ull, screen);
    for (const Move& m : moves) digest = mix(mix(digest, m.name), static_cast<std::uint64_t>(m.kind));
    if (layer) {
        const drag::DragBoard& board = layer->draggables();
        if (board.hasQuestion()) digest = mix(mix(digest, board.question().asked), board.question().answered);
        for (std::size_t i = 0; i < board.size(); ++i) {
            const drag::DraggableInfo info = board.info(i);
            const std::uint64_t flags = (info.takesTouches ? 1u : 0u) | (info.preparesFirst ? 2u : 0u) |
                                        (info.held ? 4u : 0u) | (drag::isUsed(info.node) ? 8u : 0u) |
                                        (eng::probe::isShown(info.node) ? 16u : 0u) |
                                        (info.targets.size() << 5);
            digest = mix(digest, flags);
        }
    }
    digest_ = digest;
    return moves;
}

int ScreenReader::orderShown() const {
    for (int recipe = 1; recipe <= kRecipes; ++recipe) {
        for (const eng::Node* node : showing(numbered(kOrderedDish, recipe))) {
            if (eng::probe::isShown(node) && insideScreen(eng::probe::worldPosition(node))) return recipe;
        }
    }
    return 0;
}

void ScreenReader::readBoard(std::vector<Move>& moves) {
    auto* layer = asSceneBase(eng::probe::runningLayer());
    const drag::DragBoard& board = layer->draggables();
    if (board.heldIndex() >= 0) return;
    // A question is answered one button at a time: the next character the screen has not shown
    // answered yet.
    std::string keys, nextKey;
    if (board.hasQuestion()) {
        const drag::QuestionInfo question = board.question();
        keys = question.buttonPrefix;
        std::size_t done = question.answered.size();
        if (question.asked.compare(0, done, question.answered) != 0) done = 0;
        if (done < question.asked.size()) nextKey = keys + question.asked[done];
    }
    // Any other button a screen makes for play carries a name (a stove's switch: "power") and is
    // pressed whenever it is enabled.
    for (const eng::MenuItem* item : layer->enabledButtons()) {
        const std::string& name = item->getName();
        if (name.empty()) continue;
        if (!keys.empty() && name.rfind(keys, 0) == 0 && name != nextKey) continue;
        const eng::Rect box = eng::probe::worldBoundingBox(item);
        const eng::Vec2 at{box.midX(), box.midY()};
        moves.push_back({Move::Kind::Tap, name, at, at, {}, false, 0});
    }
    for (std::size_t i = 0; i < board.tapCount(); ++i) {
        const drag::TapInfo tap = board.tapInfo(i);
        if (!tap.takesTouches || !tap.node) continue;
        const eng::Vec2 at = eng::probe::worldPosition(tap.node);
        if (!insideScreen(at)) continue;
        moves.push_back({Move::Kind::Tap, tap.name, at, at, {}, false, 0});
    }
    for (std::size_t i = 0; i < board.size(); ++i) {
        const drag::DraggableInfo info = board.info(i);
        if (!info.takesTouches) continue;
        // A thing parked off the screen (slid away once used) is out of a player's reach.
        eng::Vec2 from;
        if (!reachable(info.grip, &from)) continue;
        if (info.preparesFirst) {
            moves.push_back({Move::Kind::Tap, info.name, from, from, {}, false, 0});
            continue;
        }
        if (info.motion == drag::Motion::Tap) {
            Move give{Move::Kind::Tap, info.name, from, from, {}, false, 0};
            give.gives = true;
            moves.push_back(give);
            continue;
        }
        // A strip scrolled by a sweep over itself is a way to find what it gives, not work.
        if (info.motion == drag::Motion::Sweep && info.zone == info.node) continue;
        if (info.motion != drag::Motion::Carry && info.zone) {
            const Move::Kind kind = info.motion == drag::Motion::Sweep  ? Move::Kind::Sweep
                                    : info.motion == drag::Motion::Hold ? Move::Kind::Hold
                                                                        : Move::Kind::Circle;
            const eng::Rect zone = eng::probe::worldBoundingBox(info.zone);
            moves.push_back({kind, info.name, from, {zone.midX(), zone.midY()}, zone, false, 0});
            continue;
        }
        for (const eng::Node* target : info.targets) {
            moves.push_back(
                {Move::Kind::Carry, info.name, from, eng::probe::worldPosition(target), {}, false, 0});
        }
    }
}

}  // namespace autoplay
