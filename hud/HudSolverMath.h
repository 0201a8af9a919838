#pragma once
// Rectangle arithmetic shared by the HUD's geometry solvers (UI units).

#include "hud/HudLayout.h"
#include "ui/Metrics.h"
#include "ui/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kovrane::hud::geom {

inline constexpr Rect hiddenRect{-10000, -10000, 0, 0};

// Anything with x or y below -8999 stands for a piece that is not shown.
inline bool shown(const Rect& r) { return r.x >= -8999 && r.y >= -8999; }
// Shown and with an area: the test an obstacle passes before it counts.
inline bool solid(const Rect& r) { return shown(r) && r.w > 0 && r.h > 0; }
inline bool hidden(const Rect& r) { return !shown(r); }

inline int32_t W() { return ScreenMetrics::width; }
inline int32_t H() { return ScreenMetrics::height; }

using ::kovrane::intersects;

inline Rect unite(const Rect& a, const Rect& b) {
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// m more on every side, and extra more at the bottom (room for a label).
inline Rect grown(const Rect& r, int32_t m, int32_t extra = 0) {
    return {r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m + extra};
}

// The upper bound wins when both apply (hi may be below lo).
inline int32_t clampHiFirst(int32_t v, int32_t lo, int32_t hi) {
    if (v > hi) return hi;
    if (v < lo) return lo;
    return v;
}

// Halves away from zero.
inline int32_t nearest(double v) { return static_cast<int32_t>(std::lround(v)); }

// Safe area in UI units (the callers run inside a UiScaleScope).
inline int32_t safeLeft() { return safeArea().left; }
inline int32_t safeRight() { return safeArea().right; }
inline int32_t safeTop() { return safeArea().top; }
inline int32_t safeBottom() { return safeArea().bottom; }

// The HUD caches' key: FNV-1a style over signed 64-bit values, from the HUD's own start value.
struct KeyHash {
    uint64_t h = 1469598103934665603ull;
    void add(int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; }
    void add(const Rect& r) {
        add(r.x);
        add(r.y);
        add(r.w);
        add(r.h);
    }
};

}  // namespace kovrane::hud::geom

namespace kovrane::hud {
// Back to the start values: the chat folded, no ticker offset, the chip-count and
// nearby-list caches empty. Tests call it between cases.
void resetSolvers();
}  // namespace kovrane::hud
