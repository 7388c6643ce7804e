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

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    bool isHolding() const override { return dragIndex != -1 || dragging || spoonDragging_; }

private:
    void resetPisau();
    void ubahKentangPotong(int half);
    void bahanMasuk();
    void subtitle();
    void subtitle2();
    void sPotong();
    void sPindah();
    void sKerok();

    void dropPotato();
    void dropKnife();
    void cut(int line, bool last);
    void dropSpoon();
    void scrape(int line);

    int phase = 1;
    int dragIndex = -1;
    bool dragging = false;        // the knife
    bool spoonDragging_ = false;  // the spoon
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
