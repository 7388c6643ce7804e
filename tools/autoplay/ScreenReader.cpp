#include "ScreenReader.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "ScriptRunner.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Probe.h"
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
};
constexpr Button kButtons[] = {
    {"SceneMenu", "gfx/Button/ButtonPlay1.png", "play", 0, false},
    {"SceneRestaurant", "gfx/Button/ButtonCook1.png", "cook", 0, true},
    {"", "gfx/Button/ButtonNext1.png", "next", 1, false},
    {"", "gfx/Button/ButtonOk1.png", "OK", 0, false},
};

constexpr const char* kDiningRoom = "SceneRestaurant";
constexpr const char* kOrderBubble = "gfx/SceneRestaurant/BallText.png";
// A customer standing (not jumping) shows their walking sheet; numbered 1 to 4.
constexpr const char* kStandingCustomer = "gfx/SceneRestaurant/Anim/AnimChara%dJalan.png";
constexpr int kCustomerKinds = 4;
constexpr int kBubbleRank = 1;
constexpr int kDoorRank = 2;

// How long a button or a person must stand still before a player would touch them.
constexpr double kStillSeconds = 0.3;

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

bool enabled(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (const auto* item = dynamic_cast<const eng::MenuItem*>(node)) return item->isEnabled();
    }
    return true;
}

}  // namespace

bool ScreenReader::standsStill(const void* node, eng::Vec2 at, double now, double seconds) {
    double since = now;
    for (const Watched& w : watched_) {
        if (w.node == node && w.at.distance(at) < 0.5f) since = w.since;
    }
    seenThisFrame_.push_back({node, at, since});
    return now - since >= seconds;
}

std::vector<Move> ScreenReader::read(double now) {
    std::vector<Move> moves;
    seenThisFrame_.clear();
    const std::string screen = sim::runningSceneName();
    auto* layer = dynamic_cast<SceneBase*>(eng::probe::runningLayer());
    // Buttons answer while the screen is frozen (under a popup); nothing answers while it closes.
    const bool open = layer && !layer->isClosing() && !eng::Director::getInstance()->isInTransition();

    // A node a player would touch: shown, on the screen, enabled, standing still.
    auto touchable = [&](const eng::Node* node, eng::Vec2* at) {
        if (!eng::probe::isShown(node) || !enabled(node)) return false;
        const eng::Rect box = eng::probe::worldBoundingBox(node);
        if (box.size.width <= 0 || box.size.height <= 0) return false;
        *at = {box.midX(), box.midY()};
        // The box's corner and size both: a button still growing in does not stand still.
        const eng::Vec2 shape{box.origin.x + box.size.width * 7.f, box.origin.y + box.size.height * 13.f};
        return insideScreen(*at) && standsStill(node, shape, now, kStillSeconds);
    };

    if (open) {
        for (const Button& b : kButtons) {
            if (*b.screen && screen != b.screen) continue;
            for (eng::Node* node : eng::probe::findAllByPicture(b.picture)) {
                if (!dynamic_cast<eng::MenuItem*>(node)) continue;
                eng::Vec2 at;
                if (!touchable(node, &at)) continue;
                moves.push_back({Move::Kind::Tap, b.name, at, at, {}, b.ordersDish, b.rank});
                break;
            }
        }
        // Under the order popup the room behind it does not answer.
        if (screen == kDiningRoom && !layer->isFrozen()) {
            for (eng::Node* node : eng::probe::findAllByPicture(kOrderBubble)) {
                eng::Vec2 at;
                if (touchable(node, &at))
                    moves.push_back({Move::Kind::Tap, "order bubble", at, at, {}, false, kBubbleRank});
            }
            for (int kind = 1; kind <= kCustomerKinds; ++kind) {
                char picture[96];
                std::snprintf(picture, sizeof picture, kStandingCustomer, kind);
                for (eng::Node* node : eng::probe::findAllByPicture(picture)) {
                    eng::Vec2 at;
                    if (touchable(node, &at))
                        moves.push_back(
                            {Move::Kind::Tap, "customer at the door", at, at, {}, false, kDoorRank});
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

void ScreenReader::readBoard(std::vector<Move>& moves) {
    auto* layer = dynamic_cast<SceneBase*>(eng::probe::runningLayer());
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
        const eng::Vec2 from = eng::probe::worldPosition(info.grip);
        // A thing parked off the screen (slid away once used) is out of a player's reach.
        if (!insideScreen(from)) continue;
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
