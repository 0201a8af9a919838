#include "assets/Draw.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "core/Log.h"
#include "core/Prefs.h"
#include "net/Messages.h"
#include "net/ServerList.h"
#include "net/ServerListScreen.h"
#include "platform/Files.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

Rect serverRowRect(int32_t i, int32_t n, int32_t viewWidth) {
    const int32_t m = serverLayoutMargin(viewWidth);
    const int32_t w = n <= 4 ? 480 : n <= 8 ? 318 : 290;
    const int32_t left = n <= 4 ? 326 : n <= 8 ? 238 : 266;
    const int32_t columns = n <= 4 ? 1 : 2;
    const int32_t c = i % columns, line = i / columns;
    const int32_t shown = n <= 4 ? n : (std::min(n, 8) + 1) / 2;
    return Rect{m + left + (w + 20) * c, 68 * line + 34 * (4 - shown) + 166, w, 56};
}

Rect serverChipRect(int32_t viewWidth) { return Rect{(viewWidth - 137) / 2 - 160, 32, 320, 48}; }

std::string lastLoginText(const std::string& account, const std::string& host, const std::string& key) {
    return account + "\n" + host + "\n" + key + "\n";
}

std::string lastLoginKey(const std::string& text) {
    size_t start = 0;
    for (int line = 0; line < 2; ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return {};
        start = end + 1;
    }
    if (start >= text.size()) return {};
    std::string third = text.substr(start, text.find('\n', start) - start);
    const char* space = " \t\r\n\f\v";
    size_t a = third.find_first_not_of(space);
    if (a == std::string::npos) return {};
    return third.substr(a, third.find_last_not_of(space) - a + 1);
}

namespace {

int32_t viewWidth(const Game& g) { return std::max(960, g.logicalW); }

void clampServerPage(Game& g) {
    const int32_t n = serverCount();
    g.serverIndex = std::clamp(g.serverIndex, 0, std::max(0, n - 1));
    g.serverPage = std::clamp(g.serverPage, 0, std::max(0, serverPageCount(n) - 1));
}

void goToCharacterList(Game& g) {
    g.screen = 1;
    g.statusText.clear();
    if (g.selectedCharacter >= static_cast<int32_t>(g.characters.size())) g.selectedCharacter = 0;
}

bool onConnectedServer(Game& g) { return g.serverIndex == g.connectedServer && g.linkConnected(); }

// RGBA packed red-lowest, as the fill wants it.
constexpr uint32_t rgb(uint32_t r, uint32_t gr, uint32_t b) { return r | gr << 8 | b << 16 | 0xFF000000u; }

}  // namespace

int32_t Game::effectiveServerStatus(int32_t index) {
    if (index == connectedServer && index >= 0 && linkConnected()) return serverSmooth;
    return serverStatus(index);
}

void Game::initServerSelect() {
    buildServerList(host, port, {});
    std::string text = platform::readWholeFile(prefsPath("last_login.txt"));
    std::string key = lastLoginKey(text);
    lastLoginServer = serverIndexOf(key);
    serverIndex = std::max(lastLoginServer, 0);
    serverPage = serverIndex / 8;
}

void Game::saveLastLogin() {
    const ServerEntry& entry = serverAt(serverIndex);
    const std::string& savedHost = entry.savedHost.empty() ? host : entry.savedHost;
    // Written whole under a temporary name and moved over the old file; the password never goes here.
    if (!platform::writeFileAtomic(prefsPath("last_login.txt"), lastLoginText(loginFields[0].text, savedHost, entry.key)))
        logLine("[net] last_login.txt could not be written");
}

void Game::resetServerSelect() {
    screen = 4;
    lastProbeTime = -100;
    const int32_t n = serverCount();
    serverPage = std::clamp(serverIndex, 0, std::max(0, n - 1)) / 8;
    kitPieceCache.clear();
    shownServerStatus = effectiveServerStatus(serverIndex);
    for (TextField& field : loginFields) {
        field.focused = false;
        field.composition.clear();
    }
    SDL_StopTextInput();
    lastKeepAliveTicks = clock::ticks();
}

void Game::openServerSelect() {
    deleteArmed = -1;
    statusText.clear();
    if (connectPhase[0]) {
        closeLink();
        screen = 0;
        return;
    }
    connectedServer = linkConnected() ? serverIndex : -1;
    resetServerSelect();
}

void Game::enterSelectedServer() {
    if (onConnectedServer(*this))
        goToCharacterList(*this);
    else
        connectAndLogin();
}

void Game::onServerSelectTap(int32_t x, int32_t y) {
    clampServerPage(*this);
    const int32_t n = serverCount();
    const int32_t W = viewWidth(*this);
    const int32_t m = serverLayoutMargin(W);
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t index = serverPage * 8 + i;
        if (index >= n) break;
        if (index == serverIndex) continue;
        if (serverRowRect(i, n, W).contains(x, y)) {
            serverIndex = index;
            statusText.clear();
            shownServerStatus = effectiveServerStatus(index);
            return;
        }
    }
    if (serverPageCount(n) > 1 && y >= 270 && y <= 321) {
        if (x >= m + 222 && x < m + 258) {
            serverPage = std::max(0, serverPage - 1);
            return;
        }
        if (x >= m + 875 && x < m + 911) {
            serverPage = std::min(serverPageCount(n) - 1, serverPage + 1);
            return;
        }
    }
    if (x >= m + 538 && x < m + 798 && y >= 440 && y < 500) {
        enterSelectedServer();
        return;
    }
    if (x >= m + 334 && x < m + 514 && y >= 446 && y <= 493) returnToLogin();
}

void Game::tickServerSelect(float) {
    if (screen != 4) return;
    if (connectedServer >= 0) {
        if (!linkConnected()) {
            setServerStatus(connectedServer, serverChecking);
            connectedServer = -1;
            lastProbeTime = -100;
        } else if (clock::ticks() - lastKeepAliveTicks > 20000) {
            send(makeEmptyPacket(msg::KeepAliveRequest));
            lastKeepAliveTicks = clock::ticks();
        }
    }
    if (now - lastProbeTime > 5) {
        lastProbeTime = now;
        for (int32_t i = 0; i < serverCount(); ++i)
            if (i != connectedServer) startServerProbes(i);
    }
    const int32_t s = effectiveServerStatus(serverIndex);
    if (s != shownServerStatus) {
        if (s == serverSmooth && (shownServerStatus == serverBusy || shownServerStatus == serverDown))
            statusText.clear();
        shownServerStatus = s;
    }
}

// Plain looks until the server skin and the login scenes' pictures come: rows, lamps and buttons
// as filled boxes in the places the taps expect.
void Game::drawServerSelect() {
    clampServerPage(*this);
    const int32_t n = serverCount();
    const int32_t W = viewWidth(*this);
    const int32_t m = serverLayoutMargin(W);
    fillRectBlended(renderer, Rect{m + 188, 90, 760, 460}, rgb(20, 28, 44));
    fillRectBlended(renderer, Rect{m + 338, 108, 457, 30}, rgb(60, 46, 14));
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t index = serverPage * 8 + i;
        if (index >= n) break;
        const Rect row = serverRowRect(i, n, W);
        const int32_t s = effectiveServerStatus(index);
        PressScope feedback(*this, row);
        uint32_t back = index == serverIndex ? rgb(120, 90, 20) : s == serverDown ? rgb(70, 70, 70) : rgb(40, 56, 84);
        fillRectBlended(renderer, row, back);
        const Rect lamp{row.x + 16, row.y + (row.h - 26) / 2, 26, 26};
        uint32_t lampColour = s == serverSmooth ? rgb(70, 255, 120) : s == serverBusy ? rgb(255, 177, 59) : rgb(90, 96, 104);
        fillRectBlended(renderer, lamp, lampColour);
        if (index == lastLoginServer) fillRectBlended(renderer, Rect{row.x + row.w - 12, row.y + 4, 8, 8}, rgb(178, 188, 202));
    }
    if (serverPageCount(n) > 1) {
        const bool first = serverPage == 0, last = serverPage == serverPageCount(n) - 1;
        fillRectBlended(renderer, Rect{m + 222, 270, 36, 52}, first ? rgb(60, 60, 60) : rgb(190, 230, 255));
        fillRectBlended(renderer, Rect{m + 875, 270, 36, 52}, last ? rgb(60, 60, 60) : rgb(190, 230, 255));
    }
    {
        PressScope feedback(*this, Rect{m + 334, 446, 180, 48});
        fillRectBlended(renderer, Rect{m + 334, 446, 180, 48}, rgb(40, 70, 110));
    }
    {
        PressScope feedback(*this, Rect{m + 538, 440, 260, 60});
        const int32_t s = effectiveServerStatus(serverIndex);
        // Gold to start, orange to reconnect to a busy or down server.
        fillRectBlended(renderer, Rect{m + 538, 440, 260, 60},
                        s == serverChecking || s == serverSmooth ? rgb(255, 190, 40) : rgb(255, 120, 40));
    }
    const int32_t s = effectiveServerStatus(serverIndex);
    if (!statusText.empty() || s == serverDown || s == serverBusy)
        fillRectBlended(renderer, Rect{ScreenMetrics::safeLeft, 556, W - ScreenMetrics::safeLeft - ScreenMetrics::safeRight, 34},
                        (rgb(255, 120, 110) & 0x00FFFFFFu) | 0x40000000u);
}

void Game::drawServerChip() {
    const Rect chip = serverChipRect(viewWidth(*this));
    PressScope feedback(*this, chip);
    fillRectBlended(renderer, chip, rgb(40, 56, 84));
}

}  // namespace kovrane
