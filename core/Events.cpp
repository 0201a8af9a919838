#include "core/Game.h"

#include <SDL.h>

namespace kovrane {

// Routes one window event. Screens, windows and the world join as they are built.
void Game::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            windowW = event.window.data1;
            windowH = event.window.data2;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        assets.dropTextures();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        inBackground = true;
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        inBackground = false;
        break;
    default:
        break;
    }
}

}  // namespace kovrane
