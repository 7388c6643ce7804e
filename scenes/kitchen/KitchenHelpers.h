#pragma once
// What the kitchen step scenes share: the picking rule (an object can be taken only inside its
// bounding box, only while it runs no action and only while it is not used yet, tag 100), position
// tables and the short actions every sub-step strings together.

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "scenes/common/DragDrop.h"

namespace kitchen {

// The picking rule, shared with the drag board.
using drag::contains;
using drag::isIdle;
using drag::isUsed;
using drag::kUsedTag;
using drag::overlaps;

// A knife as the cutting steps take it: where it lies (not lifted), whatever its tag, with its
// shadow hidden until the screen sends it home itself.
inline drag::DraggableDef knifeTool(eng::Node* knife, eng::Node* shadow) {
    drag::DraggableDef def;
    def.name = "knife";
    def.node = knife;
    def.shadow = shadow;
    def.shadowReturns = false;
    def.pick.whileUnused = false;
    def.lifts = false;
    return def;
}

// A spray can as the greasing steps hold it: taken tilted by `tilt` at z `heldZ`, its shadow
// hidden; let go over `target` it stays there, still tilted, elsewhere it goes back upright to
// `home` beside its shadow. The screen adds what its moves spray and what a lifted finger stops.
inline drag::DraggableDef sprayCan(eng::Sprite* can, eng::Sprite* shadow, const eng::Node* target, float tilt,
                                   int heldZ, eng::Vec2 home) {
    drag::DraggableDef def;
    def.name = "spray";
    def.node = can;
    def.shadow = shadow;
    def.liftZ = heldZ;
    def.onTake = [can, tilt](eng::Vec2) { can->setRotation(tilt); };
    def.targets = {drag::onto(target, [] {})};
    def.home = [home] { return home; };
    def.onMiss = [can] { can->setRotation(0.f); };
    def.motion = drag::Motion::Hold;
    def.zone = target;
    return def;
}

// The index of the first object, in index order, under `point` that is idle and not used; -1 if none.
template <class T, std::size_t N>
int pickFree(const std::array<T*, N>& nodes, eng::Vec2 point) {
    for (std::size_t i = 0; i < N; ++i) {
        const T* node = nodes[i];
        if (contains(node, point) && isIdle(node) && !isUsed(node)) return static_cast<int>(i);
    }
    return -1;
}

template <class T, std::size_t N>
bool allUsed(const std::array<T*, N>& nodes) {
    for (const T* node : nodes)
        if (!isUsed(node)) return false;
    return true;
}

// Entry n of a table of design points, with `verticalOffset` added to y; (0, 0) for an index
// outside the table.
template <std::size_t N>
eng::Vec2 tablePoint(const std::array<eng::Vec2, N>& table, int n, int verticalOffset) {
    if (n < 0 || n >= static_cast<int>(N)) return {};
    return {table[n].x, table[n].y + static_cast<float>(verticalOffset)};
}

// The 1 s horizontal slide that brings things in and takes them away.
inline eng::Action* slideBy(float dx, double seconds = 1.0) {
    return eng::MoveBy::create(seconds, {dx, 0});
}
// Every node slides by `dx` at once.
inline void slideAll(const std::vector<eng::Node*>& nodes, float dx, double seconds = 1.0) {
    for (eng::Node* n : nodes) n->runAction(slideBy(dx, seconds));
}
inline eng::Action* seq(std::initializer_list<eng::Action*> actions) {
    return eng::Sequence::create(actions);
}
// "z-order 1, then 0": drawn above every z-0 sibling.
inline void bringToFront(eng::Node* node) {
    node->setLocalZOrder(1);
    node->setLocalZOrder(0);
}
inline eng::Action* call(std::function<void()> f) {
    return eng::CallFunc::create(std::move(f));
}
inline eng::Action* delay(double seconds) {
    return eng::DelayTime::create(seconds);
}

// A sprite that plays the frames cut from `sheet` at `frames` (texture rectangles), `secondsPerFrame`
// each, for ever; it is created hidden, as the pouring streams are.
inline eng::Sprite* loopingStream(const std::string& sheet, const std::vector<eng::Rect>& frames,
                                  float secondsPerFrame) {
    std::vector<eng::SpriteFrame*> cut;
    for (const eng::Rect& r : frames) cut.push_back(eng::SpriteFrame::create(sheet, r));
    auto* stream = eng::Sprite::createWithSpriteFrame(cut.front());
    stream->setVisible(false);
    stream->runAction(
        eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(cut, secondsPerFrame))));
    return stream;
}

// The white puff of a shaker over a bowl or pan: a second of a few smoke particles at `at`,
// removed when done.
inline void puffSmoke(eng::Node* parent, eng::Vec2 at) {
    auto* smoke = eng::ParticleSystem::createSmoke();
    smoke->setPosition(at);
    smoke->setScale(2.f);
    smoke->setDuration(1.f);
    smoke->setLife(1.f);
    smoke->setSpeed(100.f);
    smoke->setTotalParticles(5);
    smoke->setBlendAdditive(true);
    smoke->setColor({1.f, 1.f, 1.f, 1.f});
    smoke->setAutoRemoveOnFinish(true);
    parent->addChild(smoke);
}

// The spray can's mist: fireworks of `film` from the nozzle (`nozzleAt`, in the can's own space),
// emitting nothing until the can sprays.
inline eng::ParticleSystem* addSprayMist(eng::Sprite* can, const char* film, eng::Vec2 nozzleAt) {
    auto* mist = eng::ParticleSystem::createFireworks();
    mist->setTextureFile(film);
    mist->setDuration(-1.f);
    mist->setSpeed(200.f);
    mist->setAngle(250.f);
    mist->setLife(1.f);
    mist->setBlendAdditive(true);
    mist->setAutoRemoveOnFinish(true);
    mist->setEmissionRate(0.f);
    mist->setPosition(nozzleAt);
    can->addChild(mist);
    return mist;
}
// Whether the nozzle of the can standing at `canAt` (a strip at its top left) is over `target`.
inline bool nozzleOver(const eng::Sprite* can, eng::Vec2 canAt, const eng::Node* target) {
    const eng::Size size = can->getContentSize();
    const eng::Rect nozzle(canAt.x, canAt.y + 0.5f * size.height, 0.125f * size.width, 0.25f * size.height);
    return nozzle.intersectsRect(target->getBoundingBox());
}
// The mist flows at full rate while spraying.
inline void sprayMist(eng::ParticleSystem* mist) {
    mist->setEmissionRate(static_cast<float>(mist->getTotalParticles()) / mist->getLife());
}
}  // namespace kitchen
