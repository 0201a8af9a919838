// The chrome the feature windows share: the framed and the older modal
// window, the close button, the window button, the text-input box and the
// list row. Like the widgets, each picks its look on every call and keeps no
// state; click handlers test the same rects (closeButtonRect).

#include "assets/Assets.h"
#include "core/Language.h"
#include "assets/Draw.h"
#include "assets/TextFit.h"
#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/TextField.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace kovrane {

// The frame's title style: the glass title's values at size 24, left-aligned.
TextStyle& windowTitle(TextStyle& style) {
    // The whole style is overwritten, so changes of the caller's own must follow this call, as
    // drawWindowFrame does with the alignment.
    style = windowTitleStyle(24, packTextColor(244, 247, 250));
    style.align = textAlignLeft;
    return style;
}

// For a window at x = 100 and 800 wide the square spans 828 to 884, which leaves 16 pixels to the
// right edge.
Rect closeButtonRect(Rect window) { return Rect{window.x + window.w - 72, window.y + 8, 56, 56}; }

// Works from back to front: backdrop, tap blocking, body, title, then the close button, so that
// each step lies over the ones before it.
void Game::drawWindowFrame(Rect rect, const std::string& title) {
    drawBackdrop(150);
    blockTaps(Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height});
    // Needed for the glass look, which is drawn directly here; panel would register the rect by
    // itself.
    blockTaps(rect);
    if (hasWinPanel())
        drawGlassPanel(rect, true);
    else
        panel(rect);

    // The strip is at most 440 wide and leaves at least 80 pixels on either side: a window of 500
    // gets a strip of 340.
    int32_t c = std::min(rect.w - 160, 440);
    Rect strip{rect.x + (rect.w - c) / 2, rect.y + 10, c, 46};
    // The kit's draw reports whether it drew, so a kit without the title piece ends up with the
    // older title bar.
    if (ui.kit.draw("win_title", strip)) {
        TextStyle style;
        windowTitle(style).align = textAlignCentre;
        assets.drawStyledText(title, strip.x + c / 2, rect.y + (hasGlassPanel() ? 24 : 17), style);
    } else {
        titleBar(rect, title);
    }

    // Only the 56 x 56 square reacts, whatever the fallback draws inside it.
    Rect hit;
    PressScope press(*this, closeButtonRect(rect), 0, hit);
    // The 50 x 50 picture sits 3 pixels inside the tap square on each side: 72 - 69 and 11 - 8.
    if (!ui.kit.draw("win_close", Rect{rect.x + rect.w - 69, rect.y + 11, 50, 50}))
        closeButton(Rect{rect.x + rect.w - 134, rect.y + 11, 118, 50});
}

// Unlike drawWindowFrame it leaves both the body and the close button to the shared panel and
// closeButton, which choose their own looks. The margin matters for the glass title alone.
void Game::drawModalWindow(Rect rect, const std::string& title, int32_t margin) {
    if (hasGlassPanel())
        drawGlassBackdrop();
    else
        fillRectBlended(renderer, Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height}, packTextColor(0, 0, 0, 140));
    blockTaps(Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height});
    panel(rect);
    if (hasWinPanel())
        drawGlassTitle(rect, title, margin, packTextColor(244, 247, 250));
    else
        titleBar(rect, title);
    closeButton(Rect{rect.x + rect.w - 140, rect.y + 14, 118, 50});
}

void Game::closeButton(Rect rect) {
    Rect hit;
    PressScope press(*this, rect, 0, hit);
    if (hasWinPanel() && kitHasPiece(ui.kit, "win_close")) {
        // The picture keeps its 50 x 50 size whatever the rect: in a rect 118 wide it starts 66
        // pixels in and ends 2 before the right edge.
        ui.kit.draw("win_close", Rect{rect.x + rect.w - 52, rect.y - 3, 50, 50});
        return;
    }
    // Having the piece is not enough here; without fromBase the text button below is used instead.
    if (const KitPiece* piece = ui.kit.find("btn_close"); piece && piece->fromBase) {
        drawKitPiece("btn_close", Rect{rect.x + rect.w - rect.h - 2, rect.y, rect.h, rect.h});
        return;
    }
    button(rect, pickLanguage(language, "닫기", "关闭"), false);
}

// Tries the looks in turn: the "off" piece for a disabled button, then the common piece with a
// tint, then the plain button, which draws its own label and therefore returns early.
void Game::windowButton(Rect rect, const std::string& text, bool gold, bool enabled) {
    Rect hit;
    PressScope press(*this, rect, enabled ? 0 : Passive, hit);
    bool drawn = false;
    if (!enabled) {
        const char* off = gold && kitHasPiece(ui.kit, "win_btn_gold_off") ? "win_btn_gold_off" : "win_btn_off";
        // If the kit has no "off" piece, drawn stays false and the common piece is used, greyed
        // and at opacity 170.
        drawn = ui.kit.draw(off, rect);
    }
    if (!drawn) {
        uint32_t tint = !enabled ? packTextColor(150, 150, 150) : gold ? packTextColor(255, 236, 200) : 0xFFFFFFFFu;
        if (!ui.kit.draw("hud_more_item", rect, enabled ? 255 : 170, tint)) {
            // A disabled gold button passes false, so the fallback does not show it in gold.
            button(rect, text, gold && enabled);
            return;
        }
    }
    int32_t size = fitText(text, std::min(2 * rect.h / 5, 20), rect.w - 16);
    uint32_t colour = !enabled ? textGrey : gold ? textGold : textPaleBlue;
    assets.drawText(text, rect.x + rect.w / 2, rect.y + (rect.h - 4 * size / 3) / 2, colour, size, true, true);
}

void Game::drawWindowTextField(TextField& field, Rect rect, int32_t size, const char* placeholder) {
    // Tests for the last of the three bar pieces used below, so there is something to fall back on
    // when the window pieces are absent.
    if (!kitHasPiece(ui.kit, "hud_chat_bar")) {
        drawTextField(field, rect, size, placeholder);
        return;
    }
    // This path does not go through drawTextField, so the field has to be told here where it was
    // drawn.
    field.x = rect.x, field.y = rect.y, field.w = rect.w, field.h = rect.h;
    // The focus piece is tried first and for a focused field only; a missing piece falls through
    // to the next.
    if (!(field.focused && ui.kit.draw("win_input_focus", rect)) && !ui.kit.draw("win_input", rect))
        ui.kit.draw("hud_chat_bar", rect);
    std::string shown = field.displayText();
    // The caret shows while the doubled time is odd: hidden at 3.2 (6), shown at 3.7 (7).
    if (field.focused && static_cast<int64_t>(now * 2) % 2 != 0) shown += "|";
    int32_t y = rect.y + (rect.h - 4 * size / 3) / 2;
    // The placeholder needs an empty text, a non-null placeholder and no focus; a focused empty
    // field shows at most its caret.
    if (!shown.empty() || !placeholder || field.focused) {
        // The scope covers the typed text and ends with this branch, so the placeholder is drawn
        // outside it.
        RawTextScope raw(assets.traditionalState);
        assets.drawText(fitWithEllipsis(assets, shown, rect.w - 40, size), rect.x + 22, y, textWhite, size, false,
                        false);
    } else {
        assets.drawText(placeholder, rect.x + 22, y, textGrey, size, false, false);
    }
}

void Game::drawListRow(Rect rect, bool selected) {
    if (selected && kitHasPiece(ui.kit, "win_row_sel")) {
        ui.kit.draw("win_row_sel", rect);
        return;
    }
    // A selected row without its own piece is marked by a warm tint; the flat fill below is
    // reached when this piece is missing too.
    if (ui.kit.draw("win_row", rect, 255, selected ? packTextColor(255, 220, 160) : 0xFFFFFFFFu)) return;
    fillRectBlended(renderer, rect, selected ? packTextColor(60, 90, 140, 170) : packTextColor(0, 0, 0, 120));
}

}  // namespace kovrane
