#include "assets/Text.h"
#include "core/Game.h"
#include "hud/HudBanner.h"
#include "hud/HudFrame.h"
#include "hud/HudWidgets.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"

// The in-game UI pass over the world: the brightness dim, the HUD in UI units, the windows, then the
// death window, the chat input and the notice strip above them; and the game screen's tap dispatch.
namespace kovrane {

namespace {

constexpr uint32_t frameNoticeOutline = packTextColor(10, 10, 14);
constexpr uint32_t frameNoticeGold = packTextColor(255, 217, 102);
constexpr uint32_t frameNoticeBack = packTextColor(0, 0, 0, 200);

}  // namespace

void Game::drawGameUi() {
    // Only the world is dimmed: everything after this is drawn at full brightness.
    if (const int32_t alpha = hud::dimAlpha(options.bright); alpha > 0)
        fillRectBlended(renderer, Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height},
                        static_cast<uint32_t>(alpha) << 24);
    {
        UiRenderScope scope(*this);
        drawHud();
        drawNotReadyFlash();
        drawFortressWarHud();
        drawKeyHints();
    }
    drawHuntCheckPointer();
    drawWindows();
    {
        UiRenderScope scope(*this);
        drawRevive();
        drawChatInput();
        drawNoticeStrip();
    }
}

// The centred notice: at the top strip, or in the middle of the screen over an open window.
void Game::drawNoticeStrip() {
    if (noticeText.empty() || !noticeCentred) return;
    int32_t size = 22;
    int32_t tw = assets.measureText(noticeText, size);
    if (hud::noticeTextSize(tw, hud::noticeSpan()) != size) {
        size = 17;
        tw = assets.measureText(noticeText, size);
    }
    Rect r = hud::noticeRect(tw);
    if (anyWindowOpen()) {
        r.x = ScreenMetrics::width / 2 - r.w / 2;
        r.y = ScreenMetrics::height / 2 - r.h / 2;
        // Over a window's text the notice is never bare: without the toast piece a dark box stands in.
        const Rect back{r.x - 6, r.y - 9, r.w + 12, r.h + 18};
        const bool toast = kitHasPiece(ui.kit, "win_toast");
        if (toast) drawShadow(back, false, 255);
        if (!toast || !ui.kit.draw("win_toast", back, 255, hud::white))
            fillRectBlended(renderer, back, frameNoticeBack);
    }
    const int32_t cx = r.x + r.w / 2;
    const int32_t ty = r.y + (r.h - 4 * size / 3) / 2;
    for (const Point d : {Point{-1, 0}, Point{1, 0}, Point{0, -1}, Point{0, 1}})
        assets.drawText(noticeText, cx + d.x, ty + d.y, frameNoticeOutline, size, true, false);
    assets.drawText(noticeText, cx, ty, frameNoticeGold, size, true, true);
}

// Revive first while dead, then the open windows (the HUD gets nothing while one is open), then the HUD.
bool Game::onGameTap(Point p) {
    if (isDead()) {
        UiScaleScope units;
        if (tapRevive(pixelsToUnits(p))) return true;
    }
    if (anyWindowOpen()) return onWindowClick(packClick(p.x, p.y));
    UiScaleScope units;
    return tapHud(pixelsToUnits(p));
}

}  // namespace kovrane
