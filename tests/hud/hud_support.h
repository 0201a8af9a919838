#pragma once
// HUD geometry tests: chosen screen metrics in UI units and a clean layout store per case.

#include "hud/HudLayout.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kovrane {
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
}  // namespace kovrane

namespace kovrane::test {

// A placement in force: anchors, offsets and size factor.
inline HudPlacement moved(HudAnchor ax, HudAnchor ay, float x, float y, float s) {
    HudPlacement p;
    p.moved = true;
    p.ax = ax;
    p.ay = ay;
    p.x = x;
    p.y = y;
    p.s = s;
    return p;
}

inline HudPlacement gone() {
    HudPlacement p;
    p.gone = true;
    return p;
}

struct HudGeometryTest : ::testing::Test {
    int32_t width = ScreenMetrics::width, height = ScreenMetrics::height;
    int32_t left = ScreenMetrics::safeLeft, right = ScreenMetrics::safeRight;
    float scale = ScreenMetrics::uiScale;

    void SetUp() override { hud::resetLayoutState(); }
    void TearDown() override {
        hud::resetLayoutState();
        ScreenMetrics::width = width;
        ScreenMetrics::height = height;
        ScreenMetrics::safeLeft = left;
        ScreenMetrics::safeRight = right;
        ScreenMetrics::uiScale = scale;
    }
    // Metrics as the piece-rect functions see them: already in UI units.
    static void metrics(int32_t w, int32_t h, int32_t inset, float uiScale) {
        ScreenMetrics::width = w;
        ScreenMetrics::height = h;
        ScreenMetrics::safeLeft = inset;
        ScreenMetrics::safeRight = inset;
        ScreenMetrics::uiScale = uiScale;
    }
    // The phone screen of the golden tables: TI 7, SB 474, SL 37, SR 825, tap size 40.
    static void phone() { metrics(862, 485, 37, 1.32f); }
};

}  // namespace kovrane::test
