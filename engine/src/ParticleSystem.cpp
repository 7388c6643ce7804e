/*
 * Emits, moves and retires particles. The create functions fill in the emission settings, either
 * plain or from a preset table, and updateSelf then does the work of each step: it turns elapsed
 * time into whole particles through emitCounter_, has emitOne roll their starting values, and ages
 * and moves those alive. Emission stops once duration_ has passed, unless that is negative. All
 * systems draw from one random generator, so the values one system gets depend on what the others
 * drew before.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Director.h"

namespace eng {

namespace {
// Starts from a fixed seed, so a program that draws in the same order gets the same particles in
// each run until seedGenerator is called.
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

// Raises the count to at least 1; setTotalParticles, by contrast, allows 0.
ParticleSystem* ParticleSystem::create(int totalParticles) {
    auto* p = autoreleased(new ParticleSystem());
    p->total_ = std::max(1, totalParticles);
    p->anchor_ = {0.5f, 0.5f};
    return p;
}

// Stock presets. Sizes in design units, speeds in units per second, angles in degrees. Each emits
// its whole count once per particle life, for ever.
struct ParticleSystem::Preset {
    // The presets below are filled by position, so the order of these fields must match their
    // initialisers.
    int total;
    float speed, speedVar, angle, angleVar, life, lifeVar, startSize, startSizeVar;
    Vec2 gravity, posVar;
    Color4F startColor, startColorVar, endColor, endColorVar;
    bool additive;
};

ParticleSystem* ParticleSystem::createFromPreset(const Preset& preset) {
    auto* p = create(preset.total);
    // A negative duration never ends the emission in updateSelf.
    p->duration_ = -1.f;
    p->speed_ = preset.speed;
    p->speedVar_ = preset.speedVar;
    p->angle_ = preset.angle;
    p->angleVar_ = preset.angleVar;
    p->life_ = preset.life;
    p->lifeVar_ = preset.lifeVar;
    p->startSize_ = preset.startSize;
    p->startSizeVar_ = preset.startSizeVar;
    p->gravity_ = preset.gravity;
    p->posVar_ = preset.posVar;
    p->startColor_ = preset.startColor;
    p->startColorVar_ = preset.startColorVar;
    p->endColor_ = preset.endColor;
    p->endColorVar_ = preset.endColorVar;
    // Spreads the full count over one mean life: 250 particles of 4 seconds give 62.5 a second, so
    // about as many die as are born once the system has filled up.
    p->emissionRate_ = static_cast<float>(p->total_) / p->life_;
    p->additive_ = preset.additive;
    return p;
}

// The angle variance of 360 degrees sends particles in all directions, and without gravity they
// fly straight. Their colour fades to black.
ParticleSystem* ParticleSystem::createFlower() {
    static const Preset flower{250,
                               80.f,
                               10.f,
                               90.f,
                               360.f,
                               4.f,
                               1.f,
                               30.f,
                               10.f,
                               {0.f, 0.f},
                               {0.f, 0.f},
                               {0.5f, 0.5f, 0.5f, 1.f},
                               {0.5f, 0.5f, 0.5f, 0.5f},
                               {0.f, 0.f, 0.f, 1.f},
                               {0.f, 0.f, 0.f, 0.f},
                               true};
    return createFromPreset(flower);
}

// A narrow stream, 90 degrees give or take 5, rising from a strip 40 units wide, since posVar
// reaches 20 to either side.
ParticleSystem* ParticleSystem::createSmoke() {
    static const Preset smoke{200,
                              25.f,
                              10.f,
                              90.f,
                              5.f,
                              4.f,
                              1.f,
                              60.f,
                              10.f,
                              {0.f, 0.f},
                              {20.f, 0.f},
                              {0.8f, 0.8f, 0.8f, 1.f},
                              {0.02f, 0.02f, 0.02f, 0.f},
                              {0.f, 0.f, 0.f, 1.f},
                              {0.f, 0.f, 0.f, 0.f},
                              false};
    return createFromPreset(smoke);
}

// A particle sent straight up at 180 against a gravity of -90 climbs for 2 seconds, to about 180
// units, before it falls.
ParticleSystem* ParticleSystem::createFireworks() {
    // A fountain falling under gravity.
    static const Preset fireworks{1500,
                                  180.f,
                                  50.f,
                                  90.f,
                                  20.f,
                                  3.5f,
                                  1.f,
                                  8.f,
                                  2.f,
                                  {0.f, -90.f},
                                  {0.f, 0.f},
                                  {0.5f, 0.5f, 0.5f, 1.f},
                                  {0.5f, 0.5f, 0.5f, 0.1f},
                                  {0.1f, 0.1f, 0.1f, 0.2f},
                                  {0.1f, 0.1f, 0.1f, 0.2f},
                                  false};
    return createFromPreset(fireworks);
}

void ParticleSystem::setTextureFile(const std::string& picturePath) {
    texture_ = Director::getInstance()->getTextureCache()->addImage(picturePath);
}

// Shrinking drops the newest particles, as new ones are appended at the end. The emission rate
// stays as it was.
void ParticleSystem::setTotalParticles(int n) {
    total_ = std::max(0, n);
    if (static_cast<int>(particles_.size()) > total_) particles_.resize(static_cast<std::size_t>(total_));
}

// Clears the live particles as well, so the effect starts again from nothing.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0;
    emitCounter_ = 0.0;
    particles_.clear();
}

void ParticleSystem::emitOne() {
    Particle p;
    p.position = {posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1()};
    // A variance larger than the life can give 0; such a particle is removed in the same update
    // that emits it.
    p.totalLife = p.life = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());
    const float a = (angle_ + angleVar_ * randomMinus1To1()) * std::numbers::pi_v<float> / 180.f;
    const float v = speed_ + speedVar_ * randomMinus1To1();
    p.velocity = {std::cos(a) * v, std::sin(a) * v};
    p.size = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
    // A negative endSize_ means that the particle keeps the size it started with.
    p.endSize = endSize_ < 0.f ? p.size : endSize_;
    auto vary = [](Color4F c, Color4F var) {
        // Each channel varies on its own and is then held to 0 to 1.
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
            // The fraction is carried over: at 62.5 a second and a step of 0.02 the counter gains
            // 1.25, so one particle comes out and 0.25 stays for the next step.
            emitCounter_ += emissionRate_ * dt;
            while (emitCounter_ >= 1.0 && static_cast<int>(particles_.size()) < total_) {
                emitOne();
                emitCounter_ -= 1.0;
            }
            // A full system does not save up particles for later.
            if (static_cast<int>(particles_.size()) >= total_) emitCounter_ = std::min(emitCounter_, 1.0);
        }
        // Tested after emitting, so a duration of 0 still gets one step of emission.
        if (duration_ >= 0.f && elapsed_ >= duration_) active_ = false;
    }
    // New particles take part at once, moving and ageing by the full step. Velocity is updated
    // before position, so gravity already affects this step's movement.
    for (auto& p : particles_) {
        p.life -= dt;
        p.velocity += gravity_ * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0.f; });
    // Kept as the last statement: the removal may destroy this object, so no member may be touched
    // after it.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

}  // namespace eng
