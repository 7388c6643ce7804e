#pragma once
// The serving table that ends every recipe: the portions go from the tray onto the plate (where a
// recipe has a tray), stickers from a scrolling strip decorate the dish, the next button brings the
// finish with its confetti and a result panel with a praise text and voice, and OK returns to the
// restaurant. Closing requests the close advert; every way out leads to the restaurant.
//
// The three serving tables differ in data (`Style`) and in the dish each builds (`buildDish`).

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/ClippingNode.h"
#include "scenes/common/StepScene.h"

class ServingScene : public StepScene {
public:
    static constexpr int kDecorations = 24;
    static constexpr int kPortions = 4;

    // What the serving tables differ in, besides their dish.
    struct Style {
        bool bannerToTop = true;  // the banner moves to the top when the scene is created
        bool plating = true;      // false: the dish is on its plate from the start
        float nextButtonX = 1077.f;
        float centreShift = -342.f;    // how far the plated dish slides to the middle
        std::string subtitleSound;     // "" for none
        std::string finishBackground;  // the background during the finish
        int stripZ = 4, confettiZ = 5, resultZ = 8, popupZ = 9, barsZ = 10, menuZ = 8;
        int stickerLiftZ = 4, stickerRestZ = 3;  // a touched sticker is given these in turn
    };

protected:
    // One portion of the dish. `onPlate` is what the finger drags and what lands on the plate: a
    // twin of `onTray` that takes its place, or `onTray` itself.
    struct Portion {
        eng::Sprite* onTray = nullptr;
        eng::Sprite* onPlate = nullptr;
        eng::Sprite* shadow = nullptr;  // shown under the portion once it is plated
        eng::Vec2 traySlot;             // where a dragged portion goes back to (already offset)
        eng::Vec2 landing;              // where it lands on the plate (already offset)
        bool twinned() const { return onTray != onPlate; }
    };

    explicit ServingScene(Style style) : style_(std::move(style)) {}

    // Creates and adds the dish in drawing order and fills `trayParts_`, `portions_` and `plate_`;
    // stickers stay where they touch `stickerTargets_` (the plated portions when left empty).
    virtual void buildDish() = 0;

    std::string backgroundPicture() const override { return "gfx/BG.jpg"; }
    bool isServingScene() const override { return true; }
    int menuZOrder() const override { return style_.menuZ; }
    int popupZOrder() const override { return style_.popupZ; }
    int barsZOrder() const override { return style_.barsZ; }

    std::vector<eng::Node*> trayParts_;  // slide in and out with the tray
    std::vector<Portion> portions_;
    eng::Sprite* plate_ = nullptr;
    std::vector<eng::Node*> stickerTargets_;

private:
    void buildScene() final;
    void openScene() final;
    void afterOpening() final;
    bool declinesTouches() const final { return StepScene::declinesTouches() || finished_; }

    // Whether `point` lies strictly inside the sprite's unscaled picture around its position, in
    // whole numbers.
    static bool isTouches(const eng::Sprite* sprite, eng::Vec2 point);

    // The board: the portions (plating), the strip's icons and the strip itself, each placed sticker.
    void declarePortions();
    void declareStrip();
    void declareSticker(std::size_t index);
    void landPortion(std::size_t index);
    void portionMissed(std::size_t index);
    // The strip's own gesture, begun by any touch on its panel (one on a sticker there too): a drag
    // scrolls it, a tap on an icon gives a sticker, and it snaps back inside its limits.
    void stripBegan(eng::Vec2 point);
    void stripMoved(eng::Vec2 point);
    void stripEnded(eng::Vec2 point);
    int decorationAt(eng::Vec2 point) const;
    // The earliest placed sticker under `point`, or -1.
    int stickerAt(eng::Vec2 point) const;
    void placeSticker(int decoration);
    void snapStrip();
    void bringStripAndNext();
    void moveCenter();
    void ButtonNextCallback(eng::MenuItem* sender);
    void finish();
    void showParticle();
    void showPanelResult();
    void ButtonOkCallback(eng::MenuItem* sender);
    void subtitle();
    void soundEffect();
    void sReady();
    void sFinish();

    const Style style_;
    int phase = 1;                // 1 plating, 2 decorating
    bool stripTouched_ = false;   // a touch that began on the strip panel is under way
    int touchedDecoration_ = -1;  // the strip decoration where that touch began, -1 none
    eng::Vec2 touchStart_, touchLast_;
    bool platingDone_ = false;
    bool finished_ = false;

    eng::Sprite* stripPanel_ = nullptr;
    eng::ClippingRectangleNode* stripClip_ = nullptr;
    std::array<eng::Sprite*, kDecorations> decorations_{};
    std::vector<eng::RefPtr<eng::Sprite>> placedStickers_;
    eng::Sprite* resultOverlay_ = nullptr;
    eng::Sprite* rays_ = nullptr;
    eng::Sprite* resultPanel_ = nullptr;
    eng::Sprite* praiseText_ = nullptr;
    eng::MenuItemImage* buttonNext_ = nullptr;
    eng::MenuItemImage* buttonOk_ = nullptr;
    eng::Menu* buttons_ = nullptr;
};
