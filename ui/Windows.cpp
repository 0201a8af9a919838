#include "core/Game.h"

#include <SDL.h>

namespace kovrane {

// The window manager's list grows with the feature windows; for now the classic
// windows and the rankings are all there is to be open.
bool Game::anyWindowOpen() const {
    return questWindow.open || helpWindow.open || npcTalkWindow.open || shopWindow.open || inventoryWindow.open ||
           bankWindow.open || mapWindow.open || menuWindow.open || rankingsOpen;
}

bool Game::onEscape(int32_t key) {
    if (key != SDLK_ESCAPE || chatInputActive) return false;
    onBackKey();
    return true;
}

namespace {
void unfocus(TextField& field) {
    field.focused = false;
    field.composition.clear();
    SDL_StopTextInput();
}
}  // namespace

// One back step closes exactly one thing. Only the steps whose state exists so far
// are here: the quit prompt, the text fields and the login screen's quit prompt.
bool Game::onBackKey() {
    if (quitPromptOpen) {
        quitPromptOpen = false;
        return true;
    }
    if (screen != 3) {
        for (TextField& field : loginFields) {
            if (field.focused) {
                unfocus(field);
                return true;
            }
        }
        if (screen == 0) quitPromptOpen = true;
        return true;
    }
    if (chatInputActive) {
        chatInputActive = false;
        unfocus(chatInput);
        return true;
    }
    return true;
}

}  // namespace kovrane
