#pragma once
// Baked cheese potato, step 2: the two boiled potatoes go onto the cutting board (`phase` 1), the
// knife cuts each in half (2) and the spoon scrapes the flesh out of the four halves (3). Then the
// recipe fades on to the frying pan (step 3).

#include <array>
#include <string>

#include "scenes/common/StepScene.h"

class SceneMenu6BakedCheesePotatoStep2 : public StepScene {
public:
    static eng::Scene* createScene() { return SceneBase::create<SceneMenu6BakedCheesePotatoStep2>(); }
    const char* className() const override { return "SceneMenu6BakedCheesePotatoStep2"; }

protected:
    std::string backgroundPicture() const override;
    void buildScene() override;
    void openScene() override;
    void afterOpening() override;
    std::string nextSceneName() const override { return "SceneMenu6BakedCheesePotatoStep3"; }

private:
    void resetPisau();
    void ubahKentangPotong(int half);
    void bahanMasuk();
    void subtitle();
    void subtitle2();
    void sPotong();
    void sPindah();
    void sKerok();

    void declareDraggables();
    void afterPotato();
    void sendKnifeHome();
    void cut(int line, bool last);
    void sendSpoonHome();
    void scrape(int line);

    int phase = 1;
    std::array<eng::Vec2, 2> cuttingSpots_{};
    std::array<eng::Vec2, 2> potatoHomes_{};
    int scrapeCount_ = 0;

    eng::Sprite* board_ = nullptr;
    eng::Sprite* bowlBack_ = nullptr;
    std::array<eng::Sprite*, 2> potatoes_{};
    eng::Sprite* bowlFront_ = nullptr;
    std::array<eng::Sprite*, 2> cuttingLines_{};
    eng::Sprite* knifeShadow_ = nullptr;
    eng::Sprite* spoonShadow_ = nullptr;
    eng::Sprite* knife_ = nullptr;
    eng::Sprite* spoon_ = nullptr;
    eng::Sprite* spoonFilling_ = nullptr;
    std::array<eng::Sprite*, 4> halves_{};
    std::array<eng::Sprite*, 4> scrapingLines_{};
};
