/*
 * Draws the picker page by page from a MarkPickerLayout built anew on each call. Cells and page
 * pill use kit pieces where these are present and simpler shapes otherwise. The picker's state is
 * only read, except that the clamped page is written back.
 */
#include "social/MarkPicker.h"
#include "core/Language.h"

#include "core/Game.h"
#include "social/GuildCreate.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/Widgets.h"

#include <string>

// The mark picker window, drawn from the same layout its taps read (social/GuildCreate.cpp).
namespace kovrane {

namespace {

constexpr uint32_t pickerSelectedTint = packTextColor(255, 210, 120);
constexpr uint32_t pickerSelectedFill = withAlpha(textGold, 70);
constexpr uint32_t pickerPillFill = packTextColor(6, 12, 22, 170);

}  // namespace

void Game::drawGuildMarkPicker() {
    SocialState& s = social;
    const std::vector<int32_t>* ids = guildMarkIds(*this);
    // Without a mark table nothing is drawn, not even the window.
    if (!ids) return;
    const MarkPickerLayout l = markPickerLayout(ScreenMetrics::width, *ids, s.markPickerPage);
    // Stores the clamped page, so that later steps to the next or previous page start from the one
    // really shown.
    s.markPickerPage = l.page;
    const int32_t L = (ScreenMetrics::width - 1136) / 2;
    const int32_t lang = language;
    drawModalWindow(l.window, pickLanguage(lang, "길드 마크", "军团标志"), 80);

    float markW = 0, markH = 0;
    // Gives the mark's size at scale 3, the same scale drawGuildMark gets below; both must agree
    // for the mark to sit centred in its 88-unit cell.
    guildMarkSize(3, markW, markH);
    // The selected cell is shown in one of three ways: the kit's own selected piece, the normal
    // kit slot with a tint, or the plain picture with a translucent fill. The selected piece
    // counts only when the normal slot piece and the window panel are there too.
    const bool kitCells = hasWinPanel() && kitHasPiece(ui.kit, "hud_potion_slot");
    const bool kitSelected = kitHasPiece(ui.kit, "win_slot_sel");
    for (const MarkPickerCell& cell : l.cells) {
        const Rect& r = cell.cell;
        // A choice of 0 selects the no-mark cell, which is on the first page.
        const bool selected = cell.mark == s.markPickerChoice;
        Rect hit = cell.tap;
        PressScope press(*this, r, 0, hit);
        if (kitCells) {
            if (selected && kitSelected)
                drawKitPiece("win_slot_sel", r);
            else
                drawKitPiece("hud_potion_slot", r, 255, selected ? pickerSelectedTint : textWhite);
        } else {
            drawMobilePicture("item_slot", r);
            if (selected) fillRectBlended(renderer, {r.x + 3, r.y + 3, 82, 82}, pickerSelectedFill);
        }
        if (cell.mark > 0)
            drawGuildMark(cell.mark, static_cast<float>(r.x) + (88 - markW) / 2,
                          static_cast<float>(r.y) + (88 - markH) / 2, 3);
        else
            drawTextFit(pickLanguage(lang, "없음", "无"), r, 17, s.markPickerChoice == 0 ? textGold : textGrey,
                        textAlignCentre, 12);
    }

    if (kitHasPiece(ui.kit, "win_page_pill"))
        drawKitPiece("win_page_pill", l.pill);
    else if (hasWinPanel())
        drawSectionPanel(l.pill, false);
    else
        fillRectBlended(renderer, l.pill, pickerPillFill);
    // L + 284 is the middle of the pill: 202 + 164 / 2. Pages are counted from 0 but shown from 1.
    assets.drawText(std::to_string(l.page + 1) + " / " + std::to_string(l.pages), L + 284, 539, textWhite, 16, true,
                    true);
    // At either end of the list the arrow stays visible but is drawn passive.
    arrowButton(l.leftArrow, false, l.leftTap, l.firstPage ? Passive : 0);
    arrowButton(l.rightArrow, true, l.rightTap, l.lastPage ? Passive : 0);
    button(l.choose, pickLanguage(lang, "선택", "选择"), true);
    button(l.cancel, pickLanguage(lang, "취소", "取消"), false);
}

}  // namespace kovrane
