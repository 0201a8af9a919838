#include "assets/Draw.h"
#include "core/Game.h"
#include "net/ServerList.h"
#include "net/ServerListScreen.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

namespace {

int32_t viewWidth(const Game& g) { return std::max(960, g.logicalW); }
constexpr uint32_t rgb(uint32_t r, uint32_t gr, uint32_t b) { return r | gr << 8 | b << 16 | 0xFF000000u; }

bool inside(int32_t v, int32_t from, int32_t to) { return v >= from && v <= to; }  // both ends included
bool within(int32_t v, int32_t from, int32_t to) { return v >= from && v < to; }   // the end excluded

void setFieldRect(TextField& f, Rect r) {
    f.x = r.x;
    f.y = r.y;
    f.w = r.w;
    f.h = r.h;
}

// The fields that may take the focus on a screen: account and password, or the new name.
bool focusable(int32_t screen, size_t field) {
    if (screen == 0) return field == 0 || field == 1;
    if (screen == 2) return field == 3;
    return false;
}

}  // namespace

void Game::onLoginSceneKey(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
        onBackKey();
        return;
    }
    for (TextField& field : loginFields) field.handleEvent(event);
    if (event.type == SDL_TEXTINPUT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE))
        playUiSound("LoginPressKey");

    if (event.type == SDL_KEYDOWN) {
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_TAB && screen == 0) {
            const bool toPassword = loginFields[0].focused;
            loginFields[0].focused = !toPassword;
            loginFields[1].focused = toPassword;
            loginFields[0].composition.clear();
            loginFields[1].composition.clear();
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            if (screen == 0) connectAndLogin();
            else if (screen == 4) enterSelectedServer();
            else if (screen == 1) sendEnterGame();
            else if (screen == 2) sendCreateCharacter();
        }
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        const float scale = uiScale > 0 ? uiScale : 1.0f;
        const int32_t x = static_cast<int32_t>((event.button.x - viewOffsetX) / scale);
        const int32_t y = static_cast<int32_t>((event.button.y - viewOffsetY) / scale);
        onLoginSceneTap(x, y);
    }
}

void Game::onLoginSceneTap(int32_t x, int32_t y) {
    bool anyFocused = false;
    for (size_t i = 0; i < loginFields.size(); ++i) {
        TextField& f = loginFields[i];
        const bool hit = focusable(screen, i) && Rect{f.x, f.y, f.w, f.h}.contains(x, y);
        if (!hit) f.composition.clear();
        f.focused = hit;
        anyFocused = anyFocused || hit;
    }
    if (anyFocused)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();

    const int32_t W = viewWidth(*this);
    const int32_t m = serverLayoutMargin(W);
    const int32_t c = (W - 137) / 2;

    if (screen == 4) {
        onServerSelectTap(x, y);
        return;
    }
    if (screen == 0) {
        if (within(x, m + 432, m + 694) && inside(y, 430, 497)) {
            connectAndLogin();
        } else if (within(x, m + 455, m + 681) && inside(y, 356, 405)) {
            // Korean, Simplified, Traditional, and round again.
            if (language != 1) {
                language = 1;
                traditional = false;
            } else if (!traditional) {
                traditional = true;
            } else {
                language = 0;
                traditional = false;
            }
            statusText.clear();
        } else if (inside(x, m + 800, m + 870) && inside(y, 100, 169)) {
            quitRequested = true;
        }
        return;
    }
    if (screen == 1) {
        const int32_t n = static_cast<int32_t>(characters.size());
        if (n > 1 && inside(y, 486, 549)) {
            if (within(x, c - 170, c - 114)) {
                selectedCharacter = (std::clamp(selectedCharacter, 0, n - 1) + n - 1) % n;
                return;
            }
            if (within(x, c + 114, c + 170)) {
                selectedCharacter = (std::clamp(selectedCharacter, 0, n - 1) + 1) % n;
                return;
            }
        }
        const bool side = inside(x, 0, 213);
        if (side && inside(y, 120, 173)) {
            sendEnterGame();
            return;
        }
        if ((side && inside(y, 224, 277)) || serverChipRect(W).contains(x, y)) {
            openServerSelect();
            return;
        }
        if (side && inside(y, 328, 381)) pressNewCharacter();
        else if (side && inside(y, 431, 484)) pressDeleteCharacter();
        return;
    }
    if (screen == 2) {
        if (inside(y, 522, 560)) {
            for (int32_t k = 0; k < 4; ++k) {
                if (inside(x, 22 + 100 * k, 114 + 100 * k)) {
                    if (createClass != k) {
                        createClass = k;
                        sendRollAbilities();
                    }
                    return;
                }
            }
        }
        if (inside(x, 133, 301) && inside(y, 425, 479)) {
            sendRollAbilities();
            return;
        }
        if (inside(y, 118, 173)) {
            if (within(x, W - 292, W - 176)) createLooks[0] = 0;
            else if (within(x, W - 162, W - 46)) createLooks[0] = 1;
        }
        for (int32_t k = 0; k < 5; ++k) {
            if (!within(y, 222 + 52 * k, 274 + 52 * k)) continue;
            if (within(x, W - 404, W - 348)) createLooks[k + 1] = stepLook(k + 1, createLooks[k + 1], -1);
            else if (within(x, W - 99, W - 43)) createLooks[k + 1] = stepLook(k + 1, createLooks[k + 1], 1);
        }
        if (within(x, m + 490, m + 655) && inside(y, 441, 498)) {
            checkCharacterName();
        } else if (within(x, m + 490, m + 655) && inside(y, 522, 576)) {
            screen = 1;
            statusText.clear();
        } else if (within(x, W - 300, W - 134) && inside(y, 483, 528)) {
            sendCreateCharacter();
        }
    }
}

// Plain looks until the login scenes' pictures come: panels, fields and buttons as filled
// boxes in the places the taps expect, so every screen is usable.
void Game::drawLoginScene() {
    const int32_t W = viewWidth(*this);
    const int32_t m = serverLayoutMargin(W);
    const int32_t c = (W - 137) / 2;
    fillRectBlended(renderer, Rect{0, 0, W, 640}, rgb(18, 24, 38));
    if (screen == 4) {
        drawServerSelect();
        return;
    }
    const uint32_t panel = rgb(20, 28, 44), button = rgb(40, 70, 110), gold = rgb(255, 190, 40);
    const uint32_t field = rgb(8, 10, 16), focused = rgb(30, 40, 64);
    if (screen == 0) {
        fillRectBlended(renderer, Rect{m + 254, 90, 627, 460}, panel);
        setFieldRect(loginFields[0], Rect{m + 412, 210, 318, 60});
        setFieldRect(loginFields[1], Rect{m + 412, 282, 318, 60});
        for (int k = 0; k < 2; ++k) {
            const TextField& f = loginFields[k];
            fillRectBlended(renderer, Rect{f.x, f.y, f.w, f.h}, f.focused ? focused : field);
        }
        fillRectBlended(renderer, Rect{m + 455, 356, 226, 50}, button);
        fillRectBlended(renderer, Rect{m + 432, 430, 262, 68}, gold);
        fillRectBlended(renderer, Rect{m + 800, 100, 70, 70}, button);
    } else if (screen == 1) {
        static const int32_t sideY[4] = {120, 224, 328, 431};
        for (int k = 0; k < 4; ++k) fillRectBlended(renderer, Rect{0, sideY[k], 214, 54}, k == 0 ? gold : button);
        const int32_t n = static_cast<int32_t>(characters.size());
        if (n > 1) {
            fillRectBlended(renderer, Rect{c - 170, 486, 56, 64}, button);
            fillRectBlended(renderer, Rect{c + 114, 486, 56, 64}, button);
            for (int32_t k = 0; k < n; ++k)
                fillRectBlended(renderer, Rect{c + (2 * k - n) * 10 + 4, 522, 12, 12},
                                k == selectedCharacter ? rgb(255, 170, 0) : rgb(90, 96, 104));
        }
        fillRectBlended(renderer, Rect{W - 351, 123, 337, 402}, panel);
        if (selectedCharacter >= 0 && selectedCharacter < n) {
            const CharacterEntry& e = characters[selectedCharacter];
            static const uint32_t colours[5] = {rgb(255, 140, 0), rgb(240, 210, 0), rgb(60, 220, 100),
                                                rgb(60, 220, 220), rgb(50, 150, 255)};
            fillRectBlended(renderer, Rect{W - 270, 324, 170, 14}, rgb(80, 230, 40));
            for (int k = 0; k < 5; ++k) {
                const int32_t w = std::clamp(e.abilities[k] * 170 / 25, 0, 170);
                fillRectBlended(renderer, Rect{W - 270, 324 + 27 * (k + 1), w, 14}, colours[k]);
            }
        }
        drawServerChip();
    } else if (screen == 2) {
        fillRectBlended(renderer, Rect{13, 49, 418, 528}, panel);
        fillRectBlended(renderer, Rect{W - 423, 49, 412, 528}, panel);
        for (int k = 0; k < 4; ++k) fillRectBlended(renderer, Rect{22 + 100 * k, 522, 93, 39}, k == createClass ? gold : button);
        if (abilitiesRolled) {
            static const uint32_t colours[5] = {rgb(255, 140, 0), rgb(240, 210, 0), rgb(60, 220, 100),
                                                rgb(60, 220, 220), rgb(50, 150, 255)};
            for (int k = 0; k < 5; ++k)
                fillRectBlended(renderer, Rect{91, 263 + 28 * k + 6, std::clamp(rolledAbilities[k] * 188 / 25, 0, 188), 13},
                                colours[k]);
        }
        fillRectBlended(renderer, Rect{133, 425, 169, 55}, button);
        fillRectBlended(renderer, Rect{W - 282, 128, 36, 36}, createLooks[0] == 0 ? gold : button);
        fillRectBlended(renderer, Rect{W - 152, 128, 36, 36}, createLooks[0] == 1 ? gold : button);
        for (int k = 0; k < 5; ++k) {
            fillRectBlended(renderer, Rect{W - 396, 227 + 52 * k, 40, 42}, button);
            fillRectBlended(renderer, Rect{W - 91, 227 + 52 * k, 40, 42}, button);
        }
        setFieldRect(loginFields[3], Rect{m + 460, 357, 230, 39});
        const TextField& f = loginFields[3];
        fillRectBlended(renderer, Rect{f.x, f.y, f.w, f.h}, f.focused ? focused : field);
        fillRectBlended(renderer, Rect{m + 490, 441, 165, 58}, button);
        fillRectBlended(renderer, Rect{m + 490, 522, 165, 55}, button);
        fillRectBlended(renderer, Rect{W - 300, 483, 166, 46}, gold);
    }
}

}  // namespace kovrane
