#include "ui/Metrics.h"
#include "ui/Rect.h"

#include <algorithm>
#include <cmath>

// temporary until the HUD widgets' safe-area clamp lands
namespace kovrane::hud {
void clampIntoSafeArea(Rect& r, int32_t margin) {
    if (r.x < -8999 || r.y < -8999 || r.w <= 0) return;
    const float s = ScreenMetrics::uiScale;
    r.x = std::max(r.x, ScreenMetrics::safeLeft);
    const int32_t right = ScreenMetrics::width - ScreenMetrics::safeRight;
    if (r.x + r.w > right) r.x = right - r.w;
    r.y = std::max(r.y, static_cast<int32_t>(std::ceil(8 / s - 0.001f)));
    const int32_t bottom = ScreenMetrics::height - static_cast<int32_t>(std::ceil(14 / s - 0.001f));
    if (r.y + r.h + margin > bottom) r.y = bottom - r.h - margin;
}
}  // namespace kovrane::hud
