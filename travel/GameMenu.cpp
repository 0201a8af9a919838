/*
 * Draws the settings window and answers its clicks from coordinates written out in both places
 * relative to X0, so a control moved in drawGameMenu has to move in onGameMenuClick too; the
 * switch rows share settingsRowRect instead. Clicks change options in place and save them, and a
 * few choices also go to the server. The UI size bar spans several events: onUiSliderPointer notes
 * who pressed, onGameMenuClick starts the drag, motions move the bar, and the release or
 * endUiSliderDragIfClosed saves.
 */
#include "content/Content.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "sound/Audio.h"
#include "travel/GameMenuRules.h"
#include "core/Language.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The game menu: sliders, view distance, the switches, the language and the account buttons.
namespace kovrane {

namespace {

constexpr uint32_t menuLight = textPaleBlue;
constexpr uint32_t menuWhite = packTextColor(255, 255, 255);
constexpr uint32_t menuCyan = packTextColor(80, 200, 220);
constexpr uint32_t menuAmber = packTextColor(230, 190, 80);

bool menuInX(int32_t x, int32_t a, int32_t b) { return x >= a && x < b; }   // [a, b)
bool menuInY(int32_t y, int32_t a, int32_t b) { return y >= a && y <= b; }  // [a, b]

// Folds both language fields into the codes 0, 1 and 2 that setLanguage takes; traditional is
// ignored while language is 0.
int32_t shownLanguage(const Game& g) { return g.language == 0 ? 0 : g.traditional ? 2 : 1; }

bool menuSwitchOn(const Game& g, int32_t kind) {
    switch (kind) {
    case -3: return g.options.shake;
    case -4: return g.options.lessMotion;
    case -1: return g.options.saver;
    case -2: return g.options.mdata == 1;
    case -5: return g.options.translate;
    case -6: return g.items.equipView.visibleToOthers;
    default: return kind >= 0 && kind <= 4 && g.options.toggles[kind] != 0;
    }
}

void drawMenuSwitchRow(Game& g, Rect r, const SettingsRow& row) {
    PressScope press(g, r);
    // Kind 4 has a settings button before its switch, so its label must end 216 units from the
    // right edge instead of 116.
    const int32_t right = row.kind == 4 ? r.x + r.w - 216 : r.x + r.w - 106 - 10;
    const std::string label = pickLanguage(g.language, row.ko, row.zh);
    const int32_t size = switchLabelSize([&](int32_t s) { return g.cachedTextWidth(label, s); }, right - (r.x + 10));
    g.assets.drawText(label, r.x + 10, r.y + (54 - size) / 2 - 3, menuWhite, size, false, true);
    if (row.kind == 4)
        g.button(Rect{r.x + r.w - 210, r.y + 7, 92, 40}, pickLanguage(g.language, "설정", "设置"), false);
    g.toggleSwitch(Rect{r.x + r.w - 106, r.y + 13, 96, 28}, menuSwitchOn(g, row.kind));
}

// Cases that break share the save at the end; those that return have saved already, leave the work
// to a Game method or change no option.
void menuSwitchClick(Game& g, int32_t kind, Rect row, int32_t x) {
    Options& o = g.options;
    switch (kind) {
    case 4:
        // The split at 116 from the right falls between the settings button, which ends at 118,
        // and the switch, which starts at 106. The label counts as part of the button.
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
    case -5:
        o.translate = !o.translate;
        o.save();
        g.sendTranslateOption();
        g.notify(
            o.translate
                ? pickLanguage(g.language, "다른 언어 채팅을 번역해 보여줘요 (게임 서버 안에서 번역, 밖으로 안 나가요)",
                               "其他语言的聊天将翻译显示（在游戏服务器内翻译，不会外传）")
                : pickLanguage(g.language, "채팅 번역을 껐어요. 원문 그대로 보여요", "已关闭聊天翻译，显示原文"),
            2.5f);
        return;
    case -4: o.lessMotion = !o.lessMotion; break;
    case -3: o.shake = !o.shake; break;
    case -1: o.saver = !o.saver; break;
    case -2:
        // Any value but 1 counts as off, as in menuSwitchOn, so a click on such a value turns the
        // switch on.
        o.mdata = o.mdata == 1 ? 0 : 1;
        o.save();
        if (phone::remoteContentOn()) {
            phone::setMobileDataAnswer(o.mdata);
            if (o.mdata == 1) {
                // Pictures and sounds found missing so far are tried again.
                g.assets.forgetMissing();
                Audio::retryMissing();
            }
        }
        g.notify(o.mdata == 1
                     ? pickLanguage(g.language, "모바일 데이터로도 그림을 받아요", "使用移动数据时也会下载图片")
                     : pickLanguage(g.language, "새 그림은 와이파이에서만 받아요", "新图片仅在Wi-Fi下下载"),
                 2.5f);
        return;
    default:
        if (kind < 0 || kind > 3) return;
        o.toggles[kind] = o.toggles[kind] ? 0 : 1;
        o.save();
        // Kinds 1 and 3 have a request in sendOptionFlag; 0 and 2 are only saved.
        if (kind == 1 || kind == 3) g.sendOptionFlag(kind);
        return;
    }
    o.save();
}

}  // namespace

void Game::drawGameMenu() {
    reportWindowDraw("menu");
    const int32_t X0 = gameMenuLeft(ScreenMetrics::width);
    const Rect window = gameMenuRect(ScreenMetrics::width);
    drawModalWindow(window, pickLanguage(language, "설정", "设置"), 80);

    static const char* const sliderZh[3] = {"音效", "音乐", "亮度"};
    static const char* const sliderKo[3] = {"효과음", "음악", "밝기"};
    const float values[3] = {options.sfx, options.music, options.bright};
    for (int32_t j = 0; j < 3; ++j) {
        const int32_t y = 77 + 54 * j;
        assets.drawText(pickLanguage(language, sliderKo[j], sliderZh[j]), X0 + 200, y + 6, menuLight, 18, false, true);
        // The last rect is the press area: in the first row it starts at 77 - 9 = 68 and is 54
        // high, the same band 68..121 that onGameMenuClick tests.
        arrowButton(Rect{X0 + 280, y, 40, 36}, false, Rect{X0 + 274, y - 9, 52, 54});
        drawSlider(Rect{X0 + 330, y + 10, 190, 16}, values[j], menuCyan);
        arrowButton(Rect{X0 + 530, y, 40, 36}, true, Rect{X0 + 524, y - 9, 52, 54});
    }

    assets.drawText(pickLanguage(language, "UI 크기", "UI大小"), X0 + 200, 245, menuLight, 18, false, true);
    arrowButton(Rect{X0 + 280, 239, 40, 36}, false, Rect{X0 + 274, 230, 52, 54});
    drawSlider(Rect{X0 + 330, 249, uiBarWidth, 16}, uiBarFraction(uiFactor), menuAmber);
    // Darkens the bar above the allowed maximum. A maximum of 1.1 gives an offset of 0.3 * 190 /
    // 0.5 = 114 and leaves 76 units dark. Comparing with 1.299 keeps float rounding from counting
    // a maximum of 1.3 as a limit.
    if (uiFactorMax < 1.299f) {
        const int32_t k = uiBarLimitOffset(uiFactorMax);
        fillRectBlended(renderer, Rect{X0 + 330 + k, 249, uiBarWidth - k, 16}, packTextColor(0, 0, 0, 140));
    }
    if (uiFactorMin > 0.801f)
        fillRectBlended(renderer, Rect{X0 + 330, 249, uiBarLimitOffset(uiFactorMin), 16}, packTextColor(0, 0, 0, 140));
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(std::lround(uiFactor * 100.0f)));
    assets.drawText(percent, X0 + 425, 230, menuWhite, 14, true, true);
    arrowButton(Rect{X0 + 530, 239, 40, 36}, true, Rect{X0 + 524, 230, 52, 54});

    assets.drawText(pickLanguage(language, "시야", "视野"), X0 + 200, 299, menuLight, 18, false, true);
    static const char* const viewZh[3] = {"标准", "较远", "最远"};
    static const char* const viewKo[3] = {"기본", "넓게", "아주 넓게"};
    for (int32_t i = 0; i < 3; ++i) {
        Rect hit{X0 + 274 + 102 * i, 284, 98, 54};
        PressScope press(*this, Rect{X0 + 274 + 102 * i, 291, 98, 40}, 0, hit);
        tabButton(Rect{X0 + 274 + 102 * i, 291, 98, 40}, pickLanguage(language, viewKo[i], viewZh[i]),
                  options.zoom == i);
    }

    for (size_t i = 0; i < settingsRows.size(); ++i)
        drawMenuSwitchRow(*this, settingsRowRect(window, static_cast<int32_t>(i)), settingsRows[i]);

    button(Rect{X0 + 588, 400, 367, 54}, languageButtonLabel(shownLanguage(*this)), false);
    button(Rect{X0 + 588, 456, 367, 54}, pickLanguage(language, "다시 접속", "重新登录"), false);
    button(Rect{X0 + 588, 512, 367, 54}, pickLanguage(language, "게임 종료", "退出游戏"), false);
    button(Rect{X0 + 588, 568, 179, 54}, pickLanguage(language, "친구 초대", "邀请好友"), false);
    button(Rect{X0 + 775, 568, 179, 54}, textByLanguage("고객센터", "联系客服", "聯繫客服"), false);

    if (social.supportChat.unread) {
        // A cycle of 1.2 seconds: 0.9 bright, then 0.3 dim.
        const bool bright = std::fmod(now, 1.2f) < 0.9f;
        if (!drawSkinPiece("hud_badge_dot", Rect{X0 + 942, 564, 14, 14}, bright ? 255 : 150)) {
            TextStyle style;
            windowTitle(style);
            style.fontKind = 3;
            style.size = 20;
            style.color = bright ? TextColor{255, 45, 35, 255} : TextColor{150, 25, 20, 255};
            style.outlineWidth = 2;
            style.outlineColor = TextColor{0, 0, 0, 255};
            style.align = textAlignLeft;
            assets.drawStyledText("!", X0 + 944, 560, style);
        }
    }
}

// Returns true on every path, so a click on an empty part of the menu is used up as well.
bool Game::onGameMenuClick(Point p) {
    const int32_t X0 = gameMenuLeft(ScreenMetrics::width), x = p.x, y = p.y;
    if (menuInX(x, X0 + 835, X0 + 953) && menuInY(y, 14, 63)) {
        travel.menuWindow.open = false;
        return true;
    }
    for (int32_t j = 0; j < 3; ++j) {
        if (y < 68 + 54 * j || y >= 122 + 54 * j) continue;
        const int32_t part = menuInX(x, X0 + 274, X0 + 326) ? 0 : menuInX(x, X0 + 524, X0 + 576) ? 1
                           : menuInX(x, X0 + 326, X0 + 524) ? 2 : -1;
        // The right column's switch rows lie at these same heights, so a click beside the sliders
        // must go on to the tests below.
        if (part < 0) continue;
        float& v = j == 0 ? options.sfx : j == 1 ? options.music : options.bright;
        // Brightness stops at 0.3 while the two sound values reach 0. A press on the bar at X0 +
        // 349 gives 19 / 190 = 0.1, which brightness raises to 0.3.
        v = sliderClickValue(v, part, x, X0, j == 2 ? 0.3f : 0.0f);
        options.save();
        return true;
    }
    if (menuInY(y, 230, 283)) {
        if (menuInX(x, X0 + 274, X0 + 326)) return stepUiScale(-0.05f), true;
        if (menuInX(x, X0 + 524, X0 + 576)) return stepUiScale(0.05f), true;
        if (menuInX(x, X0 + 326, X0 + 524)) {
            // The pointer goes on moving the bar while it is held; the options are saved when it lets go.
            travel.uiSliderDrag = true;
            // Applied at the press too, so a tap without movement already sets the size.
            setUiScaleFromSlider(x);
            return true;
        }
    }
    if (menuInY(y, 284, 337))
        for (int32_t i = 0; i < 3; ++i)
            if (menuInX(x, X0 + 274 + 102 * i, X0 + 372 + 102 * i)) return setViewZoom(i), true;
    const Rect window = gameMenuRect(ScreenMetrics::width);
    for (size_t i = 0; i < settingsRows.size(); ++i) {
        const Rect row = settingsRowRect(window, static_cast<int32_t>(i));
        if (row.contains(x, y)) return menuSwitchClick(*this, settingsRows[i].kind, row, x), true;
    }
    if (menuInX(x, X0 + 588, X0 + 955)) {
        if (menuInY(y, 400, 453)) return setLanguage(nextLanguage(shownLanguage(*this)), true), true;
        if (menuInY(y, 456, 509)) {
            travel.menuWindow.open = false;
            // The link is closed before the switch to screen 0, and statusText is cleared after
            // it, so no text set up to then is left over.
            closeLink();
            screen = 0;
            statusText.clear();
            return true;
        }
        if (menuInY(y, 512, 565)) {
            quitRequested = true;
            return true;
        }
    }
    if (menuInY(y, 568, 621)) {
        if (menuInX(x, X0 + 775, X0 + 954)) requestSupport();
        else if (menuInX(x, X0 + 588, X0 + 767)) openInvite();
    }
    return true;
}

void Game::stepUiScale(float step) {
    options.uiFactor = uiFactorStep(options.uiFactor, step, uiFactorMin, uiFactorMax);
    options.save();
}

// Does not save, because it runs for each motion of a drag; the end of the drag does.
void Game::setUiScaleFromSlider(int32_t x) {
    options.uiFactor = uiFactorFromSlider(x, gameMenuLeft(ScreenMetrics::width), uiFactorMin, uiFactorMax);
}

// Follows the one pointer that owns the UI size drag; true means the event is used up. A press is
// only noted and passed on, and it has to come through here before onGameMenuClick sets
// uiSliderDrag, since the owner is not replaced while a drag is on.
bool Game::onUiSliderPointer(const SDL_Event& event) {
    bool mouse = false, release = false;
    int64_t finger = 0;
    int32_t x = 0;
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        finger = event.tfinger.fingerId;
        // SDL gives finger positions as fractions of the window, hence the factor windowW; y plays
        // no part in the drag.
        x = toViewPoint(static_cast<int32_t>(windowW * event.tfinger.x), 0).x;
        release = event.type == SDL_FINGERUP;
        if (event.type == SDL_FINGERDOWN) {
            // A press may start a drag: remember whose it is.
            if (!travel.uiSliderDrag) travel.uiSliderByMouse = false, travel.uiSliderFinger = finger;
            return false;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can repeat a touch as mouse events marked SDL_TOUCH_MOUSEID. Taking those would make
        // the mouse the owner of a finger's drag, and the finger's own motions would then be
        // refused.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) return false;
        mouse = true;
        x = toViewPoint(event.button.x, 0).x;
        release = event.type == SDL_MOUSEBUTTONUP;
        if (!release) {
            if (!travel.uiSliderDrag) travel.uiSliderByMouse = true, travel.uiSliderFinger = 0;
            return false;
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        mouse = true;
        x = toViewPoint(event.motion.x, 0).x;
        break;
    default:
        return false;
    }
    // A pointer that does not own the drag can neither move the bar nor end the drag.
    if (!travel.uiSliderDrag || mouse != travel.uiSliderByMouse || (!mouse && finger != travel.uiSliderFinger))
        return false;
    // The size stays where the last motion put it; the release position is not applied.
    if (release) {
        travel.uiSliderDrag = false;
        options.save();
        return false;  // the release still ends whatever else that pointer held
    }
    if (!travel.menuWindow.open) return false;
    setUiScaleFromSlider(x);
    return true;
}

// Covers a menu that closes while the bar is held: the size reached so far is saved, and a later
// release finds no drag to end.
void Game::endUiSliderDragIfClosed() {
    if (!travel.uiSliderDrag || travel.menuWindow.open) return;
    travel.uiSliderDrag = false;
    options.save();
}

// Kind 3 is inverted: the toggle means accepting trades while the packet carries a refusal, so a
// toggle that is on sends false. Kinds other than 1 and 3 send nothing.
void Game::sendOptionFlag(int32_t kind) {
    if (kind == 1) send(chatSettingRequest(options.toggles[1] ? 11 : 12));
    else if (kind == 3) send(tradeRefusalRequest(options.toggles[3] == 0));
}

void Game::sendTranslateOption() {
    // Outside the world nothing is sent; the choice is kept in the options alone.
    if (screen != 3 || !linkConnected()) return;
    send(chatSettingRequest(options.translate ? 15 : 16));
}

}  // namespace kovrane
