#pragma once
// The worked examples' phone screen and a clean store, hud:: flags and solver caches per case.

#include "hud/HudLayout.h"
#include "hud/HudRects.h"
#include "hud/HudSolverMath.h"
#include "tests/hud/hud_support.h"

namespace kovrane {

inline constexpr Rect hiddenRect{-10000, -10000, 0, 0};

struct HudGeometry : test::HudGeometryTest {
    uint8_t savedPc = pcLayout;

    static void resetAll() {
        hud::resetLayoutState();
        hud::resetSolvers();
        hud::buffRows = 1;
    }
    void SetUp() override {
        resetAll();
        touch(862, 485);
    }
    void TearDown() override {
        resetAll();
        pcLayout = savedPc;
        test::HudGeometryTest::TearDown();
    }
    // Insets 37 and UI scale 1.32 (TI 7, tap size 40), profile phone_landscape.
    static void touch(int32_t w, int32_t h) {
        metrics(w, h, 37, 1.32f);
        pcLayout = 0;
        HudLayout::setProfile(0);
    }
    static void pc(int32_t w, int32_t h) {
        metrics(w, h, 0, 1.0f);
        pcLayout = 1;
        HudLayout::setProfile(2);
    }
    static HudPlacement& placement(const char* id) {
        return HudLayout::placement(HudLayout::profile(), HudLayout::pieceIndex(id));
    }
    static void gone(const char* id) { placement(id).gone = true; }
    // Moved with anchors (0, 0): the piece's left top at (safe left + x, top inset + y).
    static void moveTo(const char* id, float x, float y, float s = 1.0f) {
        placement(id) = HudPlacement{true, 0, 0, x, y, s, false};
    }
};

}  // namespace kovrane
