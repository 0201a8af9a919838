#pragma once
// A hidden window with the software renderer under the dummy video driver, for
// benchmarks that draw. Fonts come from the system only.

#include "content/Module.h"
#include "core/Game.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string>

namespace kovrane::bench {

struct HeadlessScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    HeadlessScreen(int w, int h) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (!TTF_WasInit()) TTF_Init();
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        phone::module().assetsFolder = "/nonexistent";  // the system fonts only
    }
    ~HeadlessScreen() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;
};

// The game on the world screen of this window, at its size, with the pictures and kit of content and
// the world's entry gate already open.
inline void startWorldScreen(Game& game, const HeadlessScreen& sdl, const std::string& content) {
    game.window = sdl.window;
    game.renderer = sdl.renderer;
    SDL_GetWindowSize(sdl.window, &game.windowW, &game.windowH);
    game.screen = 3;
    game.world.worldGate.alpha = 0;
    game.assets.start(sdl.renderer, content);
    game.ui.kit.load(game.assets, sdl.renderer);
}

}  // namespace kovrane::bench
