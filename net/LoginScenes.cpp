#include "assets/Draw.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"

#include <SDL.h>

namespace kovrane {

// The login screens' input: the four text fields take their events; the back key steps back.
void Game::onLoginSceneKey(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
        onBackKey();
        return;
    }
    for (TextField& field : loginFields) field.handleEvent(event);
}

// Until the login scenes are built, the pre-game screens show their backdrop only.
void Game::drawLoginScene() {
    SDL_Rect view{0, 0, logicalW, logicalH};
    setDrawColor(renderer, 18, 24, 38, 255);
    SDL_RenderFillRect(renderer, &view);
}

// The server-select screen keeps the link alive at the character screens' pace.
void Game::tickServerSelect(float) {
    if (screen != 4 || !linkConnected()) return;
    uint32_t t = clock::ticks();
    if (static_cast<uint32_t>(t - lastKeepAliveTicks) > 20000) {
        send(makeEmptyPacket(msg::KeepAliveRequest));
        lastKeepAliveTicks = t;
    }
}

}  // namespace kovrane
