#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Director.h"

namespace eng {

namespace {
std::mt19937& generator() {
    static std::mt19937 g(20261223u);
    return g;
}
// Uniform in [-1, 1].
float randomMinus1To1() {
    return std::uniform_real_distribution<float>(-1.f, 1.f)(generator());
}
float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

void ParticleSystem::seedGenerator(unsigned seed) {
    generator().seed(seed);
}

ParticleSystem* ParticleSystem::create(int totalParticles) {
    auto* p = autoreleased(new ParticleSystem());
    p->total_ = std::max(1, totalParticles);
    p->anchor_ = {0.5f, 0.5f};
    return p;
}

// Stock presets. Sizes in design units, speeds in units per second, angles in degrees.
ParticleSystem* ParticleSystem::createFlower() {
    auto* p = create(250);
    p->duration_ = -1.f;
    p->speed_ = 80.f;
    p->speedVar_ = 10.f;
    p->angle_ = 90.f;
    p->angleVar_ = 360.f;
    p->life_ = 4.f;
    p->lifeVar_ = 1.f;
    p->startSize_ = 30.f;
    p->startSizeVar_ = 10.f;
    p->startColor_ = {0.5f, 0.5f, 0.5f, 1.f};
    p->startColorVar_ = {0.5f, 0.5f, 0.5f, 0.5f};
    p->endColor_ = {0.f, 0.f, 0.f, 1.f};
    p->emissionRate_ = p->total_ / p->life_;
    p->additive_ = true;
    return p;
}

ParticleSystem* ParticleSystem::createSmoke() {
    auto* p = create(200);
    p->duration_ = -1.f;
    p->speed_ = 25.f;
    p->speedVar_ = 10.f;
    p->angle_ = 90.f;
    p->angleVar_ = 5.f;
    p->posVar_ = {20.f, 0.f};
    p->life_ = 4.f;
    p->lifeVar_ = 1.f;
    p->startSize_ = 60.f;
    p->startSizeVar_ = 10.f;
    p->startColor_ = {0.8f, 0.8f, 0.8f, 1.f};
    p->startColorVar_ = {0.02f, 0.02f, 0.02f, 0.f};
    p->endColor_ = {0.f, 0.f, 0.f, 1.f};
    p->emissionRate_ = p->total_ / p->life_;
    return p;
}

ParticleSystem* ParticleSystem::createFireworks() {
    auto* p = create(1500);
    p->duration_ = -1.f;
    p->gravity_ = {0.f, -90.f};
    p->speed_ = 180.f;
    p->speedVar_ = 50.f;
    p->angle_ = 90.f;
    p->angleVar_ = 20.f;
    p->life_ = 3.5f;
    p->lifeVar_ = 1.f;
    p->startSize_ = 8.f;
    p->startSizeVar_ = 2.f;
    p->startColor_ = {0.5f, 0.5f, 0.5f, 1.f};
    p->startColorVar_ = {0.5f, 0.5f, 0.5f, 0.1f};
    p->endColor_ = {0.1f, 0.1f, 0.1f, 0.2f};
    p->endColorVar_ = {0.1f, 0.1f, 0.1f, 0.2f};
    p->emissionRate_ = p->total_ / p->life_;
    return p;
}

void ParticleSystem::setTextureFile(const std::string& picturePath) {
    texture_ = Director::getInstance()->getTextureCache()->addImage(picturePath);
}

void ParticleSystem::setTotalParticles(int n) {
    total_ = std::max(0, n);
    if (static_cast<int>(particles_.size()) > total_) particles_.resize(static_cast<std::size_t>(total_));
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0;
    emitCounter_ = 0.0;
    particles_.clear();
}

void ParticleSystem::emitOne() {
    Particle p;
    p.position = {posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1()};
    p.totalLife = p.life = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());
    const float a = (angle_ + angleVar_ * randomMinus1To1()) * std::numbers::pi_v<float> / 180.f;
    const float v = speed_ + speedVar_ * randomMinus1To1();
    p.velocity = {std::cos(a) * v, std::sin(a) * v};
    p.size = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
    p.endSize = endSize_ < 0.f ? p.size : endSize_;
    auto vary = [](Color4F c, Color4F var) {
        return Color4F{clamp01(c.r + var.r * randomMinus1To1()), clamp01(c.g + var.g * randomMinus1To1()),
                       clamp01(c.b + var.b * randomMinus1To1()), clamp01(c.a + var.a * randomMinus1To1())};
    };
    p.color = vary(startColor_, startColorVar_);
    p.endColor = vary(endColor_, endColorVar_);
    particles_.push_back(p);
}

void ParticleSystem::updateSelf(float dt) {
    if (active_) {
        elapsed_ += dt;
        if (emissionRate_ > 0.f) {
            emitCounter_ += emissionRate_ * dt;
            while (emitCounter_ >= 1.0 && static_cast<int>(particles_.size()) < total_) {
                emitOne();
                emitCounter_ -= 1.0;
            }
            // A full system does not save up particles for later.
            if (static_cast<int>(particles_.size()) >= total_) emitCounter_ = std::min(emitCounter_, 1.0);
        }
        if (duration_ >= 0.f && elapsed_ >= duration_) active_ = false;
    }
    for (auto& p : particles_) {
        p.life -= dt;
        p.velocity += gravity_ * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0.f; });
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

}  // namespace eng
