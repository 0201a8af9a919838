#include "core/Game.h"
#include "core/Clock.h"
#include "net/Messages.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"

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

const char* langText(const Game& g, const char* zh, const char* ko) { return g.language == 1 ? zh : ko; }
const char* reenteringText(const Game& g) { return langText(g, "正在重新进入…", "다시 들어가는 중…"); }

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

}  // namespace

void Game::onBackground() {
    if (inBackground) return;
    inBackground = true;
    backgroundSince = clock::ticks();
    stickHeld = false;
    scrollPressIndex = -1;
    resetPress();
    if (screen != 3 || !linkConnected()) return;
    stopAutoHuntForBackground();
    if (backgroundAllowance <= 0) {
        // The server would not keep the player: leave now and come back on the return.
        connectPhase[1] = true;
        resumeCharacter = ownName;
        closeLink();
        screen = 0;
        statusText = reenteringText(*this);
    } else {
        send(makePacket(msg::BackgroundReport, std::vector<uint8_t>{1}));
        backgroundLinkKept = true;
        replyWaitStart = 0;
    }
}

void Game::onResume() {
    if (!inBackground) return;
    inBackground = false;
    contentCheckDue = true;
    const uint32_t t = clock::ticks();
    if (!autoHuntResumeMark.name.empty()) autoHuntResumeMark.ticks = t;
    if (connectPhase[0]) {
        reconnectSince += t - backgroundSince;  // time in the background does not count toward giving up
        reconnectAttemptSince = t;
    }
    if (backgroundLinkKept) {
        backgroundLinkKept = false;
        if (screen == 3 && linkConnected()) {
            send(makePacket(msg::BackgroundReport, std::vector<uint8_t>{0}));
            send(makeEmptyPacket(msg::KeepAliveRequest));
            // A link that died meanwhile is closed by the reply wait 5 s from now.
            lastKeepAliveTicks = replyWaitStart = lastPacketTicks = t;
            if (!ownName.empty() && autoHuntResumeMark.name == ownName) {
                autoHuntResumeMark = {};
                reRequestAutoHunt("back from the background");
            }
        } else {
            resumeCharacter = ownName;
            if (!onLinkLost(reenteringText(*this), false)) {
                screen = 0;
                statusText = langText(*this, "与服务器断开连接", "서버와 연결이 끊겼어요");
            }
        }
    } else if (connectPhase[1]) {
        connectPhase[1] = false;
        onLinkLost(reenteringText(*this), false);
    }
}

bool Game::onLinkLost(const std::string& text, bool checkRecentEntry) {
    const uint32_t t = clock::ticks();
    if (checkRecentEntry && !quickRelinkAllowed && lastReentryTicks != 0 && t - lastReentryTicks < recentEntryMs)
        return false;
    if (inBackground) {
        connectPhase[1] = true;
        if (resumeCharacter.empty()) resumeCharacter = ownName;
        screen = 0;
        statusText = text;
        return true;
    }
    std::string character = resumeCharacter.empty() ? ownName : resumeCharacter;
    if (loginFields[0].text.empty() || loginFields[1].text.empty() || character.empty()) return false;
    connectPhase[0] = true;
    connectPhase[1] = false;
    resumeCharacter = character;
    reconnectAttempts = 0;
    nextReconnectAt = now;  // the first attempt runs in this update
    reconnectSince = reconnectAttemptSince = t;
    screen = 0;
    statusText = text;
    return true;
}

void Game::tickReconnect() {
    if (!connectPhase[0] || inBackground || now < nextReconnectAt) return;
    if (screen == 3) {  // the remembered character is back in the world
        connectPhase[0] = connectPhase[1] = false;
        nextReconnectAt = 0;
        reconnectAttempts = 0;
        resumeCharacter.clear();
        reconnectSince = reconnectAttemptSince = 0;
        return;
    }
    const uint32_t t = clock::ticks();
    if (screen != 0) {
        // The login got past the login screen: give it 30 s to enter the character.
        if (t - reconnectAttemptSince < attemptLimitMs) return;
        closeLink();
        screen = 0;
    }
    if (linkConnected()) closeLink();
    if (t - reconnectSince < giveUpMs) {
        ++reconnectAttempts;
        reconnectAttemptSince = t;
        if (reconnectLogin) reconnectLogin();
        else connectAndLogin();
        nextReconnectAt = now + (linkConnected() ? 8.0f : static_cast<float>(std::min(2 * reconnectAttempts, 10)));
        char line[160];
        std::snprintf(line, sizeof line, langText(*this, "正在重新进入…（第%d次）", "다시 들어가는 중… (%d번째)"),
                      reconnectAttempts);
        statusText = line;
    } else {
        connectPhase[0] = false;
        statusText = langText(*this, "5分钟内未能重新进入，请检查网络后登录",
                          "5분 동안 다시 들어가지 못했어요. 인터넷을 확인하고 로그인해 주세요");
    }
}

// The band over the login scene while a reconnect runs.
void Game::drawReconnectOverlay() {
    if (!connectPhase[0] || screen == 3 || !renderer) return;
    const int32_t w = ScreenMetrics::width, h = ScreenMetrics::height;
    fillRectBlended(renderer, Rect{0, h / 2 - 50, w, 100}, rgba(0, 0, 0, 170));
    const std::string& text = statusText.empty() ? std::string(reenteringText(*this)) : statusText;
    assets.drawText(text, w / 2, h / 2 - 34, rgba(255, 190, 40, 255), 24, true, true);
    assets.drawText(resumeCharacter, w / 2, h / 2 + 6, rgba(190, 230, 255, 255), 18, true, true);
}

// The quit question: a dimmed view, a blocker, a panel with a title bar and two buttons.
void Game::drawQuitDialog() {
    if (!quitPromptOpen || !renderer) return;
    const int32_t w = ScreenMetrics::width, h = ScreenMetrics::height;
    fillRectBlended(renderer, Rect{0, 0, w, h}, rgba(0, 0, 0, 150));
    blockTaps(Rect{0, 0, w, h});
    const Rect box{w / 2 - 240, 190, 480, 230};
    panel(box);
    titleBar(box, langText(*this, "退出游戏", "게임 끝내기"));
    assets.drawText(langText(*this, "要退出游戏吗？", "게임을 끝낼까요?"), w / 2, 266, rgba(255, 255, 255, 255), 22, true, true);
    button(Rect{w / 2 - 210, 340, 200, 56}, langText(*this, "退出", "끝내기"), true);
    button(Rect{w / 2 + 10, 340, 200, 56}, langText(*this, "继续", "계속하기"), false);
}

bool Game::onQuitPromptEvent(const SDL_Event& event) {
    if (!quitPromptOpen) return false;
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
            else if (p.x >= cx + 10 && p.x < cx + 210) quitPromptOpen = false;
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
