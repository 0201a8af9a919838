#include "content/Content.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "sound/Audio.h"
#include "travel/TravelWindows.h"
#include "ui/Metrics.h"
#include "ui/WindowTable.h"

#include <algorithm>
#include <cmath>

// Hands each click to exactly one window: the first open one in the window table's click order. The game
// menu, map, NPC conversation and shop have no handler of their own: their clicks are here.
namespace kovrane {

namespace {

bool inX(int32_t x, int32_t a, int32_t b) { return x >= a && x < b; }          // [a, b)
bool inY(int32_t y, int32_t a, int32_t b) { return y >= a && y <= b; }         // [a, b]
bool inYOpen(int32_t y, int32_t a, int32_t b) { return y >= a && y < b; }      // [a, b)

// --- Game menu and settings ---

struct SettingsRow {
    const char* ko;
    const char* zh;
    int32_t kind;
    int32_t column;
};
// The menu drawer uses the same table.
constexpr SettingsRow settingsRows[11] = {
    {"화면 흔들림", "屏幕震动", -3, 0},
    {"움직임 줄이기", "减少动效", -4, 0},
    {"절전 모드", "省电模式", -1, 0},
    {"모바일 데이터로 그림 받기", "用流量下载图片", -2, 0},
    {"채팅 자동 번역", "聊天自动翻译", -5, 0},
    {"시스템 알림", "电子公告", 0, 0},
    {"귓속말 받기", "耳语", 1, 0},
    {"몬스터 생명 바", "生命血条", 2, 0},
    {"거래·선물 받기", "允许交易", 3, 0},
    {"자동 사냥", "自动打怪", 4, 0},
    {"내 장비 보이기", "显示我的装备", -6, 0},
};

std::string byLanguage(const Game& g, const char* zh, const char* ko) { return g.language == 1 ? zh : ko; }

void settingsSwitch(Game& g, int32_t kind, Rect row, int32_t x) {
    Options& o = g.options;
    switch (kind) {
    case -3: o.shake = !o.shake; break;
    case -4: o.lessMotion = !o.lessMotion; break;
    case -1: o.saver = !o.saver; break;
    case -2:
        o.mdata = o.mdata == 1 ? 0 : 1;
        o.save();
        if (phone::remoteContentOn()) {
            phone::setMobileDataAnswer(o.mdata);
            if (o.mdata == 1) {
                g.assets.forgetMissing();
                Audio::retryMissing();
            }
        }
        g.notify(o.mdata == 1 ? byLanguage(g, "使用移动数据时也会下载图片", "모바일 데이터로도 그림을 받아요")
                              : byLanguage(g, "新图片仅在Wi-Fi下下载", "새 그림은 와이파이에서만 받아요"),
                 2.5f);
        return;
    case -5:
        o.translate = !o.translate;
        o.save();
        g.sendTranslateOption();
        g.notify(o.translate ? byLanguage(g, "其他语言的聊天将翻译显示（在游戏服务器内翻译，不会外传）",
                                          "다른 언어 채팅을 번역해 보여줘요 (게임 서버 안에서 번역, 밖으로 안 나가요)")
                             : byLanguage(g, "已关闭聊天翻译，显示原文", "채팅 번역을 껐어요. 원문 그대로 보여요"),
                 2.5f);
        return;
    case 4:
        if (x < row.x + row.w - 116) {
            g.travel.menuWindow.open = false;
            g.setAutoHuntPanelPage(0);
            g.control.autoHuntPanelOpen = true;
        } else if (g.showAutoHuntIntroOnce()) {
            g.travel.menuWindow.open = false;
        } else {
            g.toggleAutoHunt();
        }
        return;
    case -6: g.toggleEquipVisibility(); return;
    default:
        o.toggles[kind] = o.toggles[kind] ? 0 : 1;
        o.save();
        if (kind == 1 || kind == 3) g.sendOptionFlag(kind);
        return;
    }
    o.save();
}

void gameMenuClick(Game& g, Point p) {
    const int32_t G = windowFrameLeft(), x = p.x, y = p.y;
    if (inX(x, G + 835, G + 953) && inY(y, 14, 63)) {
        g.travel.menuWindow.open = false;
        return;
    }
    for (int32_t j = 0; j < 3; ++j) {
        if (!inYOpen(y, 68 + 54 * j, 122 + 54 * j)) continue;
        float& v = j == 0 ? g.options.sfx : j == 1 ? g.options.music : g.options.bright;
        const float low = j == 2 ? 0.3f : 0.0f;
        if (inX(x, G + 274, G + 326))
            v = std::max(v - 0.1f, low);
        else if (inX(x, G + 524, G + 576))
            v = std::min(v + 0.1f, 1.0f);
        else if (inX(x, G + 326, G + 524))
            v = std::clamp(static_cast<float>(x - G - 330) / 190.0f, low, 1.0f);
        else
            continue;
        g.options.save();
        return;
    }
    if (inY(y, 230, 283)) {
        if (inX(x, G + 274, G + 326)) return g.stepUiScale(-0.05f);
        if (inX(x, G + 524, G + 576)) return g.stepUiScale(0.05f);
        if (inX(x, G + 326, G + 524)) {
            // The touch handler goes on moving the slider while the pointer is held and saves on release.
            g.travel.uiSizeDragging = true;
            float t = std::clamp(static_cast<float>(x - G - 330) / 190.0f, 0.0f, 1.0f);
            float f = std::round((0.8f + t * 0.49999994f) * 100.0f) / 100.0f;
            g.options.uiFactor = std::clamp(f, g.uiFactorMin, g.uiFactorMax);
            return;
        }
    }
    if (inY(y, 284, 337)) {
        for (int32_t j = 0; j < 3; ++j)
            if (inX(x, G + 274 + 102 * j, G + 372 + 102 * j)) return g.setViewZoom(j);
    }
    for (int32_t i = 0; i < 11; ++i) {
        Rect row = settingsRowRect(i);
        if (row.contains(x, y)) return settingsSwitch(g, settingsRows[i].kind, row, x);
    }
    if (inX(x, G + 588, G + 955)) {
        if (inY(y, 400, 453)) {
            int32_t code = g.language == 0 ? 1 : (g.traditional ? 0 : 2);
            return g.setLanguage(code, true);
        }
        if (inY(y, 456, 509)) {
            g.travel.menuWindow.open = false;
            g.closeLink();
            g.screen = 0;
            g.statusText.clear();
            return;
        }
        if (inY(y, 512, 565)) {
            g.quitRequested = true;
            return;
        }
    }
    if (inY(y, 568, 621)) {
        if (inX(x, G + 775, G + 954)) return g.requestSupport();
        if (inX(x, G + 588, G + 767)) return g.openInvite();
    }
}

}  // namespace

bool clickGameMenu(Game& g, uint64_t packed) { return gameMenuClick(g, unpackClick(packed)), true; }
bool clickNpcTalk(Game& g, uint64_t packed) { return g.onNpcTalkClick(packed); }
bool clickShop(Game& g, uint64_t packed) { return g.onShopClick(unpackClick(packed)); }

bool Game::onWindowClick(uint64_t packed) {
    for (const WindowRow& row : windowTable())
        if (row.isOpen(*this)) return row.click(*this, packed);
    return false;
}

}  // namespace kovrane
