#include "core/Game.h"

#include <SDL.h>

namespace kovrane {

// A window point as a point of the logical view, truncated toward zero.
Point Game::toViewPoint(int32_t x, int32_t y) const {
    float s = uiScale > 0 ? uiScale : 1.0f;
    return {static_cast<int32_t>((x - viewOffsetX) / s), static_cast<int32_t>((y - viewOffsetY) / s)};
}

// The HUD's stick zone comes with the HUD; until then no press belongs to it.
bool Game::pointOnHud(Point) const { return false; }

// The world's mouse and touch routers come with player control; until then the
// pointer position is kept for the wheel and the event goes to the stand-in hook.
bool Game::routePointer(const SDL_Event& event) {
    if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
        int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
        Point p = toViewPoint(x, y);
        control.pointerPos[0] = p.x;
        control.pointerPos[1] = p.y;
    }
    return control.pointerRouteHook ? control.pointerRouteHook(event) : false;
}

}  // namespace kovrane
