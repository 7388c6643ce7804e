#pragma once
// The application delegate: surface attributes, start-up (design resolution, frame rate, content
// scale, the first scene) and the sound around background periods.
//
// The application knows no screen: whoever starts it (the simulator, the desktop game, the device
// shell) names the first scene's factory, `SceneSplash::createScene` for the game.

#include <functional>

#include "engine/Director.h"

class AppDelegate : public eng::Application {
public:
    using SceneFactory = std::function<eng::Scene*()>;
    explicit AppDelegate(SceneFactory firstScene);
    ~AppDelegate() override;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    bool isMusicPausedInBackground() const { return musicPausedInBackground; }

private:
    SceneFactory firstScene_;
    bool musicPausedInBackground = false;
};
