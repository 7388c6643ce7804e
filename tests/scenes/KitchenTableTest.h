#pragma once
// What the oven and serving-table tests share: a stand-in dining room where the real one is not
// part of the build, the served customer's seat, and looking nodes up by picture and place.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/CustomVar.h"
#include "engine/Audio.h"
#include "engine/Probe.h"
#include "scenes/common/SceneBase.h"
#include "support/GameTest.h"

class KitchenTableTest : public GameTest {
protected:
    static constexpr int kSeat = 2;

    void SetUp() override {
        GameTest::SetUp();
        // A customer sits at seat 2 waiting for the dish.
        CustomVar::idxSelectedPelanggan = kSeat;
        CustomVar::kursiPelanggan[kSeat] = true;
    }

    // The first shown node with `picture` whose anchor is within 1 unit of `at`, or null.
    eng::Node* shownAt(const std::string& picture, eng::Vec2 at) const {
        for (eng::Node* node : findAll(picture)) {
            if (eng::probe::isShown(node) && screenPos(node).distance(at) < 1.f) return node;
        }
        return nullptr;
    }
    // How many times the effect last started with `path` was stopped by its id.
    int stopsOf(const std::string& path) const {
        unsigned id = 0;
        int stops = 0;
        for (const auto& e : platform_->audioLog().events()) {
            if (e.kind == eng::RecordingAudioEngine::Event::Kind::EffectPlay && e.path == path) id = e.id;
            if (e.kind == eng::RecordingAudioEngine::Event::Kind::EffectStop && id != 0 && e.id == id)
                ++stops;
        }
        return stops;
    }
    int countShown(const std::string& picture) const {
        int n = 0;
        for (eng::Node* node : findAll(picture)) n += eng::probe::isShown(node) ? 1 : 0;
        return n;
    }
    bool shown(const std::string& picture) const { return countShown(picture) > 0; }
    // Looped effects playing now.
    int loopsPlaying() const { return static_cast<int>(platform_->audioLog().activeLoops().size()); }
    // Confetti pieces in the scene, and how many of them have turned.
    int confettiPieces(int pictures, int* turning = nullptr) const {
        int n = 0, turned = 0;
        for (int i = 1; i <= pictures; ++i) {
            for (eng::Node* node : findAll("gfx/Finish/" + std::to_string(i) + ".png")) {
                ++n;
                turned += std::fabs(node->getRotation()) > 0.f ? 1 : 0;
            }
        }
        if (turning) *turning = turned;
        return n;
    }
    // The leave popup's buttons where they stand once it has slid in.
    void openLeavePopup() {
        back();
        wait(1.1);
    }
    void pressYes() { tap(screenPos(find("gfx/Button/ButtonCeklist1.png"))); }
    void pressNo() { tap(screenPos(find("gfx/Button/ButtonClose1.png"))); }

    // Leaves through the popup's tick: the customer gives up the seat and the dining room opens;
    // `closeAdverts` is how many close adverts that requests (the serving tables ask for one).
    void leaveThroughThePopup(int closeAdverts) {
        openLeavePopup();
        EXPECT_EQ(countEffect("sfx/feedback_are_you_sure.ogg"), 1);
        pressYes();
        EXPECT_FALSE(CustomVar::kursiPelanggan[kSeat]);
        EXPECT_EQ(countHost("showCloseAdsMust"), closeAdverts);
        expectInDiningRoom();
    }

    // After a hand-over to the dining room: the stand-in or the real one runs.
    void expectInDiningRoom() {
        wait(1.0);
        EXPECT_EQ(sceneName(), "SceneRestaurant");
    }
};
