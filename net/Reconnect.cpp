#include "core/Game.h"
#include "core/Clock.h"
#include "net/Messages.h"

#include <SDL.h>

namespace kovrane {

// Reconnecting comes with the server link: until then a lost link always sends
// the player back to the login screen.
bool Game::onLinkLost(const std::string&, bool) {
    screen = 0;
    return false;
}

void Game::tickReconnect() {}  // no reconnect is ever running yet

void Game::onBackground() {
    inBackground = true;
    replyWaitStart = 0;
    resetPress();
    scrollPressIndex = -1;
}

// Back in front: a link that survived the background is asked for a sign of life,
// which the update's reply wait then expects within 5 s.
void Game::onResume() {
    inBackground = false;
    if (screen == 3 && linkConnected()) {
        send(makePacket(msg::BackgroundReport, std::vector<uint8_t>{0}));
        send(makeEmptyPacket(msg::KeepAliveRequest));
        uint32_t t = clock::ticks();
        lastKeepAliveTicks = t;
        replyWaitStart = t;
        lastPacketTicks = t;
    }
}

// The quit prompt's yes and no areas come with its drawing; Escape steps back, Enter quits.
bool Game::onQuitPromptEvent(const SDL_Event& event) {
    if (!quitPromptOpen || event.type != SDL_KEYDOWN) return false;
    SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        onBackKey();
        return true;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        quitRequested = true;
        return true;
    }
    return false;
}

void Game::drawReconnectOverlay() {}  // no reconnect band to show yet
void Game::drawQuitDialog() {}        // drawn with the login scenes' pictures, not built yet

}  // namespace kovrane
