#pragma once
// Particle systems, simulated every frame of a running scene: emission at `emissionRate` particles
// a second while the emitter is active (for `duration` seconds, -1 = for ever), up to
// `totalParticles` alive at once, each living life +- lifeVar seconds, moving at speed +- speedVar
// along angle +- angleVar (degrees, 0 = +x, counter-clockwise), with gravity. When the duration
// is over and the last particle has died, an auto-removing system removes itself from its parent.
// Particles are drawn with their own position (in the system's space), size, colour and alpha.
// The engine's own random generator drives them, never the game's.

#include <random>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // Stock presets with their own default values.
    static ParticleSystem* createFlower();
    static ParticleSystem* createSmoke();
    static ParticleSystem* createFireworks();
    static ParticleSystem* create(int totalParticles);

    const char* kindName() const override { return "ParticleSystem"; }
    const std::string& picturePath() const override { return texture_ ? texture_->path() : noPicture(); }

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float life = 0.f;       // seconds left
        float totalLife = 0.f;  // seconds at birth
        float size = 0.f;
        float endSize = 0.f;
        Color4F color;
        Color4F endColor;
        float rotation = 0.f;
    };

    void setTexture(Texture* texture) { texture_ = texture; }
    void setTextureFile(const std::string& picturePath);
    Texture* getTexture() const { return texture_.get(); }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setAngle(float v) { angle_ = v; }
    float getAngle() const { return angle_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setLife(float v) { life_ = v; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setDuration(float v) { duration_ = v; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float v) { emissionRate_ = v; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return total_; }
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    void setStartSize(float v) { startSize_ = v; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    void setEndSize(float v) { endSize_ = v; }
    void setPosVar(Vec2 v) { posVar_ = v; }
    // Sets start and end colours alike.
    void setColor(Color4F c) {
        startColor_ = c;
        endColor_ = c;
        startColorVar_ = {0, 0, 0, 0};
        endColorVar_ = {0, 0, 0, 0};
    }
    void setStartColor(Color4F c) { startColor_ = c; }
    void setEndColor(Color4F c) { endColor_ = c; }
    Color4F getStartColor() const { return startColor_; }
    void setBlendAdditive(bool on) { additive_ = on; }
    bool isBlendAdditive() const { return additive_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // Whether the emitter still emits (its duration not yet over).
    bool isActive() const { return active_; }
    void stopSystem() { active_ = false; }
    void resetSystem();
    int liveParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seeds the engine's particle generator (shared by all systems); tests use it for repeatable runs.
    static void seedGenerator(unsigned seed);

protected:
    void updateSelf(float dt) override;

private:
    struct Preset;
    static ParticleSystem* createFromPreset(const Preset& preset);
    ParticleSystem() : Node(NodeKind::ParticleSystem) {}
    void emitOne();

    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    int total_ = 100;
    float speed_ = 0.f, speedVar_ = 0.f, angle_ = 90.f, angleVar_ = 0.f;
    float life_ = 1.f, lifeVar_ = 0.f, duration_ = -1.f, emissionRate_ = 10.f;
    float startSize_ = 30.f, startSizeVar_ = 0.f, endSize_ = -1.f;
    Vec2 gravity_, posVar_;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_{1, 1, 1, 0}, endColorVar_{0, 0, 0, 0};
    bool additive_ = false, autoRemove_ = false, active_ = true;
    double elapsed_ = 0.0, emitCounter_ = 0.0;
};

}  // namespace eng
