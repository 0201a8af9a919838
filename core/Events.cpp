#include "control/InputMode.h"
#include "core/Game.h"
#include "improve/ImproveTicks.h"
#include "ui/TextEntries.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace kovrane {

namespace {

bool isPointerOrTyping(uint32_t type) {
    switch (type) {
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return true;
    default:
        return false;
    }
}

}  // namespace

void Game::handleEvent(const SDL_Event& event) {
    routeEvent(event);
    settleKeys(*this);  // a window the event shut takes its entry's keys with it
}

// Routes one SDL event, in a fixed order of precedence; the first handler that
// consumes it ends the routing. Keeps no state, so the press replay may nest here.
void Game::routeEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quitRequested = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        windowW = event.window.data1;
        windowH = event.window.data2;
    }
    if (handleSaverEvent(event)) return;
    if (handlePointer(event)) return;

    switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        onBackground();
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        onResume();
        return;
    case SDL_APP_WILLENTERFOREGROUND:
        return;
    case SDL_RENDER_DEVICE_RESET:
        assets.onDeviceReset();
        [[fallthrough]];
    case SDL_RENDER_TARGETS_RESET:
        destroyFrameTarget();
        destroyAuraSheets();
        releasePkOutline();
        destroyRuneTextures();
        return;
    default:
        break;
    }

    if (onQuitPromptEvent(event)) return;
    if (screen != 3) {
        // The pre-game screens' input decides the mode the world opens in.
        noteInputMode(control.mouseInUse, event, keysHolder(*this) != TextEntry::none);
        onLoginSceneKey(event);
        return;
    }

    // While the entry gate covers the world only the back keys and non-input events pass.
    if (world.worldGate.alpha >= 0.5f) {
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym != SDLK_ESCAPE && event.key.keysym.sym != SDLK_AC_BACK)
            return;
        if (isPointerOrTyping(event.type)) return;
    }

    if (event.type == SDL_KEYDOWN && travel.rankingsOpen && onRankingsKey(event.key.keysym.sym)) return;

    if (onGuildTextEvent(event) || onSavedPlaceText(event) || onMailTextInput(event) || onBoardTextEvent(event) ||
        onExchangeKey(event) || onInviteTextEvent(event) || onSupportTextEvent(event))
        return;
    // An entry with the focus keeps every key it is given, also one its handler left: none reaches a shortcut.
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && windowEntryFocused(*this)) return;

    if (event.type == SDL_TEXTINPUT && social.chatInputActive &&
        (std::strchr(event.text.text, '\n') || std::strchr(event.text.text, '\r'))) {
        closeChatInput();
        return;
    }
    social.chatInput.handleEvent(event);

    if (event.type == SDL_MOUSEWHEEL) {
        routePointer(event);
        wheelScroll(static_cast<float>(event.wheel.y));
        return;
    }
    if (routePointer(event)) return;

    if (event.type == SDL_KEYDOWN) {
        SDL_Keycode key = event.key.keysym.sym;
        if (onEscape(key)) return;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            if (social.chatInputActive)
                closeChatInput();
            else if (!anyWindowOpen())
                openChatInput();
        } else if (key == SDLK_ESCAPE && !event.key.repeat && social.chatInputActive) {
            onBackKey();
        } else if (key == SDLK_TAB && !event.key.repeat && !social.chatInputActive) {
            requestWeaponSwap();
        }
    }
    onTouchEvent(event);
}

}  // namespace kovrane
