#include "hud/HudScale.h"

#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

void setUiScale(float scale) { ScreenMetrics::uiScale = std::clamp(scale, 0.5f, 2.0f); }

// The HUD itself comes with its subsystem; the pass already runs in UI units.
// The open windows draw between the UI scopes, in their own present scopes.
void Game::drawGameUi() {
    {
        UiRenderScope scope(*this);
        drawHud();
        drawNotReadyFlash();
        drawKeyHints();
    }
    drawHuntCheckPointer();
    drawWindows();
}

// Sending the typed line comes with chat (social); the input closes either way.
void Game::closeChatInput() {
    social.chatInputActive = false;
    social.chatInput.focused = false;
    social.chatInput.text.clear();
    social.chatInput.composition.clear();
    SDL_StopTextInput();
}

void Game::openChatInput() {
    social.chatInputActive = true;
    social.chatInput.focused = true;
    SDL_StartTextInput();
}

}  // namespace kovrane
