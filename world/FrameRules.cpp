/*
 * Plain calculations for the world frame; only stepLookAhead keeps state, in the LookAhead its
 * caller passes.
 */
#include "world/FrameRules.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

void stepLookAhead(LookAhead& f, float x, float y, uint32_t ticks) {
    if (f.lastTicks != 0) {
        // Unsigned subtraction keeps the difference right when the tick counter wraps.
        const float dt = static_cast<float>(ticks - f.lastTicks) / 1000.0f;
        const float dx = x - f.lastX, dy = y - f.lastY;
        if (dt > 0 && dt < 0.5f && std::hypot(dx, dy) < 4.0f) {
            // The blend follows elapsed time: 16 ms moves the velocity 4% toward the new speed,
            // 400 ms or more replaces it.
            const float k = std::min(dt * 2.5f, 1.0f);
            f.vx += k * (dx / dt - f.vx);
            f.vy += k * (dy / dt - f.vy);
        }
    }
    f.lastX = x;
    f.lastY = y;
    f.lastTicks = ticks == 0 ? 1 : ticks;  // 0 means "no previous frame"
}

float targetRingWidth(int32_t visualSize) {
    return std::clamp(0.95f * static_cast<float>(visualSize), 64.0f, 152.0f);
}

int32_t appearanceTint(uint32_t appearance) {
    const uint32_t top = appearance >> 28;
    return top >= 6 && top <= 11 ? static_cast<int32_t>(top) - 5 : 0;
}

}  // namespace kovrane
