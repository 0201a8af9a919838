#pragma once
// The HUD frame on a headless software renderer: the control world with a renderer, screen metrics
// of a phone (862 x 485 units at scale 1.32) or a pc (960 x 640 at scale 1), one frame of the
// in-game UI pass at a time, and the tap boxes it registered.

#include "tests/support/DrawnGame.h"
#include "tests/control/control_world.h"
#include "tests/hud/hud_support.h"
#include "tests/support/Harness.h"
#include "ui/TapBox.h"

#include <SDL_ttf.h>

#include <cmath>

namespace kovrane::test {

struct HudFrame : ControlWorld {
    HeadlessSdl sdl{1138, 640};
    DrivenClock clock;

    void SetUp() override {
        ControlWorld::SetUp();
        if (!TTF_WasInit()) TTF_Init();
        hud::resetLayoutState();
        test::drawOn(*g, sdl.renderer);
        clock.advanceMs(100000);
    }
    void TearDown() override {
        hud::resetLayoutState();
        ControlWorld::TearDown();
    }
    // The phone of the layout tables: 862 x 485 units, insets of 37 units, scale 1.32.
    void touchMetrics() {
        pcLayout = 0;
        g->control.mouseInUse = false;
        ScreenMetrics::width = 1138;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1.32f;
        g->worldViewport = Rect{0, 0, 1138, 640};
        HudLayout::setProfile(0);
    }
    void pcMetrics() {
        pcLayout = 1;
        g->control.mouseInUse = true;
        ScreenMetrics::width = 1138;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1.0f;
        g->worldViewport = Rect{0, 0, 1138, 640};
        HudLayout::setProfile(2);
    }
    // One in-game UI pass; the boxes it registered are in g->ui.tapBoxes until the next.
    void frame() {
        g->ui.tapBoxes.clear();
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        g->drawGameUi();
    }
    const TapBox* boxAt(Rect rect) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (b.rect == rect) return &b;
        return nullptr;
    }
    void advance(float seconds) { g->now += seconds; }
    // The pointer held at a point in UI units (the press point is in view pixels).
    void pointAt(Point units) {
        g->control.pressPoint[0] = static_cast<int32_t>(std::ceil(units.x * ScreenMetrics::uiScale));
        g->control.pressPoint[1] = static_cast<int32_t>(std::ceil(units.y * ScreenMetrics::uiScale));
    }
};

}  // namespace kovrane::test
