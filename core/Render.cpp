#include "core/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

// One frame: the 640-high logical view, at least 960 wide, scaled to the window.
void Game::render() {
    if (!renderer) return;
    int w = windowW, h = windowH;
    if (window) SDL_GetWindowSize(window, &w, &h);
    windowW = w;
    windowH = h;
    logicalH = 640;
    logicalW = std::max(960, static_cast<int>(std::lround(static_cast<double>(w) * 640.0 / std::max(1, h))));
    uiScale = std::min(static_cast<float>(w) / logicalW, static_cast<float>(h) / logicalH);
    viewOffsetX = (w - static_cast<int>(logicalW * uiScale)) / 2;
    viewOffsetY = (h - static_cast<int>(logicalH * uiScale)) / 2;

    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect view{viewOffsetX, viewOffsetY, static_cast<int>(logicalW * uiScale), static_cast<int>(logicalH * uiScale)};
    SDL_SetRenderDrawColor(renderer, 18, 24, 38, 255);
    SDL_RenderFillRect(renderer, &view);
    SDL_RenderPresent(renderer);
}

}  // namespace kovrane
