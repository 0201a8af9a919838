#include "core/Game.h"

#include <SDL.h>

namespace kovrane {

// A window point as a point of the logical view, truncated toward zero.
Point Game::toViewPoint(int32_t x, int32_t y) const {
    float s = uiScale > 0 ? uiScale : 1.0f;
    return {static_cast<int32_t>((x - viewOffsetX) / s), static_cast<int32_t>((y - viewOffsetY) / s)};
}

}  // namespace kovrane
