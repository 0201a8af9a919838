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

// The power-saving screen never shows until auto-hunt is built.
bool Game::handleSaverEvent(const SDL_Event&) { return false; }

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

// Every live press of the touch interface: the scroll regions and the item grids see it
// first; true when a grid took it (it only stopped a glide, or the detail text has it).
bool Game::pressAt(Point p) {
    if (ui.press.replaying) return false;  // a replayed click is no new press
    pressScrollRegion(p);
    return pressItemGrid(p);
}

// The touch interface comes with player control; until then it carries the scroll
// regions and the item grids: a press takes them, motion drags them, the release lets go.
// In the world the fingers drive them and SDL's touch-made mouse events are left out.
void Game::onTouchEvent(const SDL_Event& event) {
    const bool inWorld = screen == 3;
    Point p;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (inWorld && event.motion.which == SDL_TOUCH_MOUSEID) return;
        dragScrollRegion(toViewPoint(event.motion.x, event.motion.y));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) return;
        if (inWorld && event.button.which == SDL_TOUCH_MOUSEID) return;
        p = toViewPoint(event.button.x, event.button.y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        if (!inWorld) return;
        p = toViewPoint(static_cast<int32_t>(windowW * event.tfinger.x), static_cast<int32_t>(windowH * event.tfinger.y));
        if (event.type == SDL_FINGERMOTION) {
            dragScrollRegion(p);
            return;
        }
        break;
    default:
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN) {
        pressAt(p);
        return;
    }
    ui.scrollPressIndex = -1;  // the pressed region's next registration takes this as the release
    releaseItemGrid();
}

}  // namespace kovrane
