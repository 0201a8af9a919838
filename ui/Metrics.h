#pragma once
// The screen metrics every drawer and hit test reads. Main thread only;
// unsynchronised on purpose.

#include <cstdint>

namespace kovrane {

struct UiScaleScope;

namespace ScreenMetrics {
inline int32_t width = 800;    // view pixels; UI units inside a UiScaleScope
inline int32_t height = 600;
inline int32_t safeLeft = 48;
inline int32_t safeRight = 48;
inline float uiScale = 1.0f;   // view pixels per UI unit (0.5..2.0)
inline uint8_t unitsActive = 0;
inline UiScaleScope* scopeHead = nullptr;
}  // namespace ScreenMetrics

inline uint8_t pcLayout = 0;      // mouse-and-keyboard layout: no minimum tap size
inline int32_t pressNesting = 0;  // open PressScopes that registered a box
// Beside them, kept by the draw wrappers and the start-up: drawDim, drawFade
// (assets/Draw.h) and fitVariantsOn (core/Entry.h).

}  // namespace kovrane
