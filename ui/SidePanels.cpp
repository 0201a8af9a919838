#include "core/Game.h"
#include "ui/Metrics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The status window and the equipment/inventory pages drawn shrunk beside the world.
namespace kovrane {

namespace {

SDL_Rect toSdlRect(Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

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
    SDL_Rect sdlVp = toSdlRect(vp), clip = toSdlRect(windowRect);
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
    SDL_Rect back = toSdlRect(saved);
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

namespace {

// The scale the status window is drawn at in side panel 2.
float statusPanelScale(Rect rect) {
    return std::min(static_cast<float>(ScreenMetrics::height - 16) / static_cast<float>(std::max(rect.h, 1)), 0.8f);
}

}  // namespace

bool Game::drawStatusSidePanel() {
    if (!items.classicStatusWindow.open || !sidePanelsAllowed()) return false;
    items.statusAsSidePanel = true;
    const Rect rect = statusWindowRect();
    const float s = statusPanelScale(rect);
    drawStatusScaled(renderer, worldViewport, assets, uiScale, static_cast<float>(viewOffsetX),
                     static_cast<float>(viewOffsetY), static_cast<float>(frameMargin), sidePanelRect(2), rect, s,
                     *this);
    items.statusAsSidePanel = false;
    return true;
}

// The first inventory page shown in the side panels: 1 when the status window or the bag-only view takes the left.
int32_t Game::firstInventoryPanel() const {
    const bool statusShown = items.classicStatusWindow.open;
    const bool bagOnly = items.inventorySecondPage && items.bagToolKind == 0 && improve.targetUseCell < 0 && !items.identifyBar && !items.stoneBar;
    return (statusShown || bagOnly) ? 1 : 0;
}

bool Game::drawInventorySidePanels() {
    if (!items.inventoryWindow.open || !sidePanelsAllowed()) return false;
    for (int32_t page = firstInventoryPanel(); page <= 1; ++page) {
        drawInventoryScaled(renderer, worldViewport, assets, uiScale, static_cast<float>(viewOffsetX),
                            static_cast<float>(viewOffsetY), static_cast<float>(frameMargin), sidePanelRect(page),
                            equipPanelRect(page), 0.8f, *this);
    }
    return true;
}

// The side panel drawn under p and p in that panel's window coordinates (the inverse of
// the scaled drawing above); -1 and p unchanged when no panel is there.
int32_t Game::sidePanelAt(Point p, Point& local) const {
    local = p;
    if (!sidePanelsAllowed()) return -1;
    auto mapped = [&](int32_t index, Rect windowRect, float s) {
        const Rect target = sidePanelRect(index);
        if (!target.contains(p.x, p.y) || s <= 0) return false;
        local.x = windowRect.x + static_cast<int32_t>(static_cast<float>(p.x - target.x) / s);
        local.y = windowRect.y + static_cast<int32_t>(static_cast<float>(p.y - target.y) / s);
        return true;
    };
    if (items.classicStatusWindow.open && mapped(2, statusWindowRect(), statusPanelScale(statusWindowRect()))) return 2;
    if (items.inventoryWindow.open)
        for (int32_t page = 1; page >= firstInventoryPanel(); --page)
            if (mapped(page, equipPanelRect(page), 0.8f)) return page;
    local = p;
    return -1;
}

}  // namespace kovrane
