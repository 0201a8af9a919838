#pragma once
// A game that draws on a headless renderer: its pictures, the UI kit and the UI scale of 1
// set up as the program does before its first frame.

#include "core/Game.h"

#include <SDL.h>

namespace kovrane::test {

inline void drawOn(Game& g, SDL_Renderer* renderer) {
    g.renderer = renderer;
    g.assets.renderer = renderer;
    g.assets.syncLoadBudget = ~0ull;  // every picture loads in the frame that asks for it
    g.ui.kit.assets = &g.assets;
    g.ui.kit.renderer = renderer;
    g.uiScale = 1;
}

}  // namespace kovrane::test
