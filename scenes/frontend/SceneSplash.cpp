/*
 * Plays the logo animation as one timed sequence and moves on to the loading screen. `init`
 * creates the nodes, starts the drop's fade and the mascot's frames at once, and queues `sPelto`,
 * `ShowParticle`, `ShowTitle` and `StartApp` on the layer's own action. The title and web pictures
 * are present from the start at scale 0 and grow only in `ShowTitle`. Each delay counts from the
 * step before it, so changing one shifts all later steps.
 */
#include "scenes/frontend/SceneSplash.h"

#include <vector>

#include "app/GlobalVar.h"
#include "engine/ParticleSystem.h"
#include "scenes/common/SceneRegistry.h"

QUILLOWEN_REGISTER_SCENE(SceneSplash);

namespace {

constexpr const char* kBackgroundPicture = "gfx/SceneSplash/BG113ALandscape.png";
constexpr const char* kDropPicture = "gfx/SceneSplash/DropPelto.png";
constexpr const char* kMascotSheet = "gfx/SceneSplash/AnimasiPelto.png";
constexpr const char* kTitlePicture = "gfx/SceneSplash/Title.png";
constexpr const char* kWebPicture = "gfx/SceneSplash/WebA.png";
constexpr const char* kLogoParticlePicture = "gfx/SceneSplash/LogoPeltoGames.png";
constexpr const char* kTaglineSound = "sfx/pelto_tagline";

constexpr eng::Vec2 kDropAt{568, 360};
constexpr eng::Vec2 kMascotAt{568, 360};
constexpr eng::Vec2 kTitleAt{568, 220};
constexpr eng::Vec2 kWebAt{568, 176};
constexpr eng::Vec2 kParticlesAt{568, 320};
constexpr int kSpriteZ = 1;
constexpr int kBarsZ = 2;

constexpr float kMascotFrameSize = 240.f;
constexpr float kMascotFrameSeconds = 0.1f;
// Top-left corners of the mascot's frames on its sheet, in playing order (27 frames).
struct FrameRun {
    float x, y;
    // How many frames in a row show the same cell: `{0, 0, 5}` holds the first one for 5 x 0.1 =
    // 0.5 s.
    int count;
};
constexpr FrameRun kMascotFrames[] = {{0, 0, 5},     {240, 0, 3},   {480, 0, 4}, {720, 0, 2},
                                      {0, 240, 2},   {240, 240, 2}, {0, 240, 2}, {240, 240, 2},
                                      {480, 240, 4}, {720, 240, 1}};

constexpr double kDropFadeSeconds = 0.5;
constexpr double kBeforeTagline = 0.5;
constexpr double kBeforeParticles = 2.4;
constexpr double kBeforeTitle = 0.6;
constexpr double kBeforeLoading = 1.2;
constexpr double kTitlePopSeconds = 0.5;

constexpr float kParticleSpeed = 200.f;
constexpr float kParticleSpeedVar = 20.f;
constexpr float kParticleEmitSeconds = 1.f;
constexpr float kParticleLife = 1.f;
constexpr float kParticleLifeVar = 0.1f;

}  // namespace

void SceneSplash::init() {
    soundsPlayedHere({kTaglineSound});
    GlobalVar::jniLogEvent(className());
    GlobalVar::jniHideBannerAds();

    eng::Animation* mascotAnimation = createMascotAnimation();
    computeVerticalOffset();
    createBackgroundAndBars(kBackgroundPicture);
    placeBackgroundAndBars();
    picturesShownLater({kLogoParticlePicture});
    drop_ = hold(eng::Sprite::create(kDropPicture));
    drop_->setPosition(at(kDropAt.x, kDropAt.y));
    // Created without a picture; the frames of its `Animate` action supply one.
    mascot_ = hold(eng::Sprite::create());
    mascot_->setPosition(at(kMascotAt.x, kMascotAt.y));
    title_ = hold(eng::Sprite::create(kTitlePicture));
    title_->setPosition(at(kTitleAt.x, kTitleAt.y));
    web_ = hold(eng::Sprite::create(kWebPicture));
    web_->setPosition(at(kWebAt.x, kWebAt.y));

    title_->setScale(0.f);
    web_->setScale(0.f);
    drop_->setOpacity(0);
    drop_->runAction(eng::FadeIn::create(kDropFadeSeconds));

    addChild(hold(background), 0);
    addChild(drop_, kSpriteZ);
    addChild(mascot_, kSpriteZ);
    addChild(title_, kSpriteZ);
    // Shares z 0 with the background but is added after it, so it lies above the background and
    // below the drop, mascot and title. The particles join z 0 later still and are drawn over it.
    addChild(web_, 0);
    addBars(kBarsZ);
    mascot_->runAction(eng::Animate::create(mascotAnimation));

    // Counted from the start: tagline at 0.5 s, particles at 2.9 s, title at 3.5 s, next screen at
    // 4.7 s. The mascot's 27 frames take 2.7 s, so they are over just before the particles appear.
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kBeforeTagline),
        eng::CallFunc::create([this] { sPelto(); }),
        eng::DelayTime::create(kBeforeParticles),
        eng::CallFunc::create([this] { ShowParticle(); }),
        eng::DelayTime::create(kBeforeTitle),
        eng::CallFunc::create([this] { ShowTitle(); }),
        eng::DelayTime::create(kBeforeLoading),
        eng::CallFunc::create([this] { StartApp(); }),
    }));
}

eng::Animation* SceneSplash::createMascotAnimation() const {
    std::vector<eng::SpriteFrame*> frames;
    for (const FrameRun& run : kMascotFrames) {
        // All frames last equally long, so a cell is held longer by adding it several times.
        for (int i = 0; i < run.count; ++i) {
            frames.push_back(eng::SpriteFrame::create(
                kMascotSheet, eng::Rect(run.x, run.y, kMascotFrameSize, kMascotFrameSize)));
        }
    }
    return eng::Animation::create(frames, kMascotFrameSeconds, 1);
}

void SceneSplash::sPelto() {
    GlobalVar::playEffect(kTaglineSound);
}

void SceneSplash::ShowParticle() {
    auto* particles = eng::ParticleSystem::createFlower();
    particles->setTextureFile(kLogoParticlePicture);
    particles->setPosition(at(kParticlesAt.x, kParticlesAt.y));
    particles->setSpeed(kParticleSpeed);
    particles->setSpeedVar(kParticleSpeedVar);
    // Emission stops after 1 s; a particle lives between 0.9 and 1.1 s.
    particles->setDuration(kParticleEmitSeconds);
    particles->setLife(kParticleLife);
    particles->setLifeVar(kParticleLifeVar);
    addChild(particles, 0);
}

void SceneSplash::ShowTitle() {
    // Both pictures reach full size after 0.5 s, which leaves 0.7 s of the 1.2 s pause to read
    // them.
    title_->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(kTitlePopSeconds, 1.f)));
    web_->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(kTitlePopSeconds, 1.f)));
}

void SceneSplash::StartApp() {
    if (!beginClosing()) return;
    // Zero seconds, so there is no fade. Unlike the other front screens, this one does not call
    // `stopLayerAndEffects` before handing over.
    handOverTo("SceneLoading", 0.f);
}
