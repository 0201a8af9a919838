#include "core/Game.h"
#include "ui/Metrics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The status window and the equipment/inventory pages drawn shrunk beside the world.
namespace kovrane {

namespace {

SDL_Rect toSdl(Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// Draws a window at its own coordinates so that its rect R lands on the target P at scale s.
float drawScaled(SDL_Renderer* r, Rect& viewport, Assets& a, float u, float offsetX, float offsetY, float margin,
                 Rect target, Rect windowRect, float s, Game& g, void (Game::*drawer)()) {
    const Rect saved = viewport;
    const float S = u * s;
    if (r) SDL_RenderSetScale(r, S, S);
    Rect vp;
    vp.x = static_cast<int32_t>(std::lround((offsetX + margin + u * (target.x - s * windowRect.x)) / S));
    vp.y = static_cast<int32_t>(std::lround((offsetY + margin + u * (target.y - s * windowRect.y)) / S));
    vp.w = 2 * ScreenMetrics::width;
    vp.h = 2 * ScreenMetrics::height;
    viewport = vp;
    SDL_Rect sdlVp = toSdl(vp), clip = toSdl(windowRect);
    if (r) {
        SDL_RenderSetViewport(r, &sdlVp);
        SDL_RenderSetClipRect(r, &clip);
    }
    if (S > 0.1f) {
        // No text may end up below 10 points on screen.
        a.textScale = S;
        a.minTextSize = std::max(0, static_cast<int32_t>(std::ceil(10.0f / s - 0.001f)));
    } else {
        a.textScale = a.textScaleBase;
        a.minTextSize = 0;
    }
    (g.*drawer)();
    SDL_Rect back = toSdl(saved);
    if (r) {
        SDL_RenderSetScale(r, u, u);
        SDL_RenderSetViewport(r, &back);
        SDL_RenderSetClipRect(r, nullptr);
    }
    viewport = saved;
    a.textScale = a.textScaleBase;
    a.minTextSize = 0;
    return a.textScale;
}

}  // namespace

float Game::drawStatusScaled(SDL_Renderer* r, Rect& viewport, Assets& a, float uiScale, float offsetX, float offsetY,
                             float margin, Rect target, Rect windowRect, float scale, Game& g) {
    return drawScaled(r, viewport, a, uiScale, offsetX, offsetY, margin, target, windowRect, scale, g,
                      &Game::drawStatusWindow);
}

float Game::drawInventoryScaled(SDL_Renderer* r, Rect& viewport, Assets& a, float uiScale, float offsetX,
                                float offsetY, float margin, Rect target, Rect windowRect, float scale, Game& g) {
    return drawScaled(r, viewport, a, uiScale, offsetX, offsetY, margin, target, windowRect, scale, g,
                      &Game::drawInventory);
}

bool Game::drawStatusSidePanel() {
    if (!classicStatusWindow.open || !sidePanelsAllowed()) return false;
    statusInPanel = true;
    const Rect rect = statusWindowRect();
    const float s = std::min(static_cast<float>(ScreenMetrics::height - 16) / static_cast<float>(std::max(rect.h, 1)),
                             0.8f);
    drawStatusScaled(renderer, worldViewport, assets, uiScale, static_cast<float>(viewOffsetX),
                     static_cast<float>(viewOffsetY), static_cast<float>(frameMargin), sidePanelRect(2), rect, s,
                     *this);
    statusInPanel = false;
    return true;
}

bool Game::drawInventorySidePanels() {
    if (!inventoryWindow.open || !sidePanelsAllowed()) return false;
    const bool statusShown = classicStatusWindow.open;  // side panels are allowed here
    const bool bagOnly = inventorySecondPage && bagToolKind == 0 && boardPick < 0 && !identifyBar && !stoneBar;
    for (int32_t page = (statusShown || bagOnly) ? 1 : 0; page <= 1; ++page) {
        drawInventoryScaled(renderer, worldViewport, assets, uiScale, static_cast<float>(viewOffsetX),
                            static_cast<float>(viewOffsetY), static_cast<float>(frameMargin), sidePanelRect(page),
                            equipPanelRect(page), 0.8f, *this);
    }
    return true;
}

}  // namespace kovrane
