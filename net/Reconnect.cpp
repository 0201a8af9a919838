#include "core/Game.h"
#include "core/Language.h"
#include "core/Clock.h"
#include "net/Messages.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

// A stay in the game survives a dropped link and the app going to the background:
// the link is reported, kept or closed, and a lost link logs in again and enters
// the same character.
namespace kovrane {

namespace {

constexpr uint32_t recentEntryMs = 60000;
constexpr uint32_t attemptLimitMs = 30001;
constexpr uint32_t giveUpMs = 300000;

const char* reenteringText(const Game& g) { return pickLanguage(g.language, "다시 들어가는 중…", "正在重新进入…"); }

}  // namespace

void Game::onBackground() {
    if (net.inBackground) return;
    net.inBackground = true;
    net.backgroundSince = clock::ticks();
    control.stickHeld = false;
    ui.scrollPressIndex = -1;
    resetPress();
    if (screen != 3 || !linkConnected()) return;
    stopAutoHuntForBackground();
    if (net.backgroundAllowance <= 0) {
        // The server would not keep the player: leave now and come back on the return.
        net.connectPhase[1] = true;
        net.resumeCharacter = ownName;
        closeLink();
        screen = 0;
        statusText = reenteringText(*this);
    } else {
        send(makePacket(msg::BackgroundReport, std::vector<uint8_t>{1}));
        net.backgroundLinkKept = true;
        net.replyWaitStart = 0;
    }
}

void Game::onResume() {
    if (!net.inBackground) return;
    net.inBackground = false;
    missingRetryIn = 0;  // what came meanwhile is looked for at once
    const uint32_t t = clock::ticks();
    if (!net.autoHuntResumeMark.name.empty()) net.autoHuntResumeMark.ticks = t;
    if (net.connectPhase[0]) {
        net.reconnectSince += t - net.backgroundSince;  // time in the background does not count toward giving up
        net.reconnectAttemptSince = t;
    }
    if (net.backgroundLinkKept) {
        net.backgroundLinkKept = false;
        if (screen == 3 && linkConnected()) {
            send(makePacket(msg::BackgroundReport, std::vector<uint8_t>{0}));
            send(makeEmptyPacket(msg::KeepAliveRequest));
            // A link that died meanwhile is closed by the reply wait 5 s from now.
            net.lastKeepAliveTicks = net.replyWaitStart = net.lastPacketTicks = t;
            if (!ownName.empty() && net.autoHuntResumeMark.name == ownName) {
                net.autoHuntResumeMark = {};
                reRequestAutoHunt("back from the background");
            }
        } else {
            net.resumeCharacter = ownName;
            if (!onLinkLost(reenteringText(*this), false)) {
                screen = 0;
                statusText = pickLanguage(language, "서버와 연결이 끊겼어요", "与服务器断开连接");
            }
        }
    } else if (net.connectPhase[1]) {
        net.connectPhase[1] = false;
        onLinkLost(reenteringText(*this), false);
    }
}

bool Game::onLinkLost(const std::string& text, bool checkRecentEntry) {
    const uint32_t t = clock::ticks();
    if (checkRecentEntry && !net.quickRelinkAllowed && net.lastReentryTicks != 0 && t - net.lastReentryTicks < recentEntryMs)
        return false;
    if (net.inBackground) {
        net.connectPhase[1] = true;
        if (net.resumeCharacter.empty()) net.resumeCharacter = ownName;
        screen = 0;
        statusText = text;
        return true;
    }
    std::string character = net.resumeCharacter.empty() ? ownName : net.resumeCharacter;
    if (net.loginFields[0].text.empty() || net.loginFields[1].text.empty() || character.empty()) return false;
    net.connectPhase[0] = true;
    net.connectPhase[1] = false;
    net.resumeCharacter = character;
    net.reconnectAttempts = 0;
    net.nextReconnectAt = now;  // the first attempt runs in this update
    net.reconnectSince = net.reconnectAttemptSince = t;
    screen = 0;
    statusText = text;
    return true;
}

void Game::tickReconnect() {
    if (!net.connectPhase[0] || net.inBackground || now < net.nextReconnectAt) return;
    if (screen == 3) {  // the remembered character is back in the world
        net.connectPhase[0] = net.connectPhase[1] = false;
        net.nextReconnectAt = 0;
        net.reconnectAttempts = 0;
        net.resumeCharacter.clear();
        net.reconnectSince = net.reconnectAttemptSince = 0;
        return;
    }
    const uint32_t t = clock::ticks();
    if (screen != 0) {
        // The login got past the login screen: give it 30 s to enter the character.
        if (t - net.reconnectAttemptSince < attemptLimitMs) return;
        closeLink();
        screen = 0;
    }
    if (linkConnected()) closeLink();
    if (t - net.reconnectSince < giveUpMs) {
        ++net.reconnectAttempts;
        net.reconnectAttemptSince = t;
        if (net.reconnectLogin) net.reconnectLogin();
        else connectAndLogin();
        net.nextReconnectAt = now + (linkConnected() ? 8.0f : static_cast<float>(std::min(2 * net.reconnectAttempts, 10)));
        char line[160];
        std::snprintf(line, sizeof line, pickLanguage(language, "다시 들어가는 중… (%d번째)", "正在重新进入…（第%d次）"),
                      net.reconnectAttempts);
        statusText = line;
    } else {
        net.connectPhase[0] = false;
        statusText = pickLanguage(language, "5분 동안 다시 들어가지 못했어요. 인터넷을 확인하고 로그인해 주세요", "5分钟内未能重新进入，请检查网络后登录");
    }
}

// The band over the login scene while a reconnect runs.
void Game::drawReconnectOverlay() {
    if (!net.connectPhase[0] || screen == 3 || !renderer) return;
    const int32_t w = ScreenMetrics::width, h = ScreenMetrics::height;
    fillRectBlended(renderer, Rect{0, h / 2 - 50, w, 100}, packTextColor(0, 0, 0, 170));
    const std::string& text = statusText.empty() ? std::string(reenteringText(*this)) : statusText;
    assets.drawText(text, w / 2, h / 2 - 34, textGold, 24, true, true);
    assets.drawText(net.resumeCharacter, w / 2, h / 2 + 6, textPaleBlue, 18, true, true);
}

// The quit question: a dimmed view, a blocker, a panel with a title bar and two buttons.
void Game::drawQuitDialog() {
    if (!net.quitPromptOpen || !renderer) return;
    const int32_t w = ScreenMetrics::width, h = ScreenMetrics::height;
    fillRectBlended(renderer, Rect{0, 0, w, h}, packTextColor(0, 0, 0, 150));
    blockTaps(Rect{0, 0, w, h});
    const Rect box{w / 2 - 240, 190, 480, 230};
    panel(box);
    titleBar(box, pickLanguage(language, "게임 끝내기", "退出游戏"));
    assets.drawText(pickLanguage(language, "게임을 끝낼까요?", "要退出游戏吗？"), w / 2, 266, packTextColor(255, 255, 255, 255), 22, true, true);
    button(Rect{w / 2 - 210, 340, 200, 56}, pickLanguage(language, "끝내기", "退出"), true);
    button(Rect{w / 2 + 10, 340, 200, 56}, pickLanguage(language, "계속하기", "继续"), false);
}

bool Game::onQuitPromptEvent(const SDL_Event& event) {
    if (!net.quitPromptOpen) return false;
    switch (event.type) {
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) quitRequested = true;
        else if (key == SDLK_ESCAPE && !event.key.repeat) onBackKey();
        return true;
    }
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
        return true;
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT) return false;
        Point p = toViewPoint(event.button.x, event.button.y);
        const int32_t cx = ScreenMetrics::width / 2;
        if (p.y >= 340 && p.y <= 395) {
            if (p.x >= cx - 210 && p.x < cx - 10) quitRequested = true;
            else if (p.x >= cx + 10 && p.x < cx + 210) net.quitPromptOpen = false;
        }
        return true;
    }
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return true;
    default:
        return false;
    }
}

}  // namespace kovrane
