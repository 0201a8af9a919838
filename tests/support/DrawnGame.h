#pragma once
// A game that draws on a headless renderer: its pictures, the UI kit and the UI scale of 1
// set up as the program does before its first frame.

#include "core/Game.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace kovrane::test {

inline void drawOn(Game& g, SDL_Renderer* renderer) {
    g.renderer = renderer;
    g.assets.renderer = renderer;
    g.assets.syncLoadBudget = ~0ull;  // every picture loads in the frame that asks for it
    g.ui.kit.assets = &g.assets;
    g.ui.kit.renderer = renderer;
    g.uiScale = 1;
}

// A window test's game: drawn as above, with sharp scaling, fonts ready and windows fully shown.
inline void drawWindowsOn(Game& g, SDL_Renderer* renderer) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (!TTF_WasInit()) TTF_Init();
    drawOn(g, renderer);
    g.ui.appearFactor = 1;
}

// The start of a window test's frame: no tap boxes or item tip of the last one, a black screen.
inline void startWindowFrame(Game& g, SDL_Renderer* renderer) {
    g.ui.tapBoxes.clear();
    g.ui.itemTip.shown = false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

}  // namespace kovrane::test
