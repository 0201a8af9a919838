/*
 * Chooses which upgrade board to draw from the current mode and supplies the pieces the boards are
 * built from. Pictures go through drawUpgradePicture, whose false result tells the caller to draw
 * a plain panel or item slot instead, so a board stays usable without its artwork. The armed flag
 * set by the click code changes the confirm button's text here.
 */
#include "assets/Draw.h"
#include "core/Language.h"
#include "core/Game.h"
#include "improve/BoardLook.h"
#include "improve/Boards.h"
#include "items/ItemGrade.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/ItemSlots.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The frame every upgrade board shares: window, board picture, sockets, rows and buttons, and the grade ring.
namespace kovrane {

bool drawUpgradePicture(Game& g, const std::string& name, Rect rect) {
    Picture* p = g.assets.texture("ui_new/upgrade/" + name, false);
    if (!p || !p->texture) return false;
    const SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
    renderCopy(g.renderer, p->texture, nullptr, &dst);
    return true;
}

// The accessory board is tested before the shared one, so it wins if both report open. Without a
// match nothing is drawn.
void Game::drawUpgradeBoard() {
    if (items.bagToolKind == -1)
        drawEnhanceBoard();
    else if (items.bagToolKind == -2)
        drawGuardianBoard();
    else if (accessoryBoardOpen())
        drawAccessoryBoard();
    else if (sharedBoardOpen())
        drawArmourBoard();
}

void Game::drawBoardFrame(const std::string& title, bool ready) {
    drawModalWindow(boardWindowRect, title, 0);
    if (!drawUpgradePicture(*this, ready ? "up_board_lit.png" : "up_board.png", boardPictureRect))
        drawSectionPanel(boardPictureRect, false);
}

void Game::drawSmallSocketLabel(int32_t i, const std::string& label) {
    if (label.empty()) return;
    const Rect s = boardSmallSocket(i);
    // The inset of 6 on each side leaves a 60 by 60 text area in a 72 by 72 socket.
    drawTextBlock(label, Rect{s.x + 6, s.y + 6, s.w - 12, s.h - 12}, 14, boardLabelColour, textAlignCentre, 2, 10);
}

void Game::drawBoardButtons(bool ready, const std::string& armedText) {
    // An armed flag left over from earlier picks must not show the question while the board is not
    // ready.
    const bool armed = ready && improve.targetUseArmed;
    button(boardConfirmRect, armed ? armedText : pickLanguage(language, "확정", "确定"), ready);
    button(boardCancelRect, pickLanguage(language, "취소", "取消"), false);
}

void Game::drawUpgradeSocket(Rect rect, bool big, const ItemRecord* record, bool lit) {
    PressScope press(*this, rect);
    // An empty socket keeps the plain picture even when the board is ready.
    const std::string name =
        std::string(big ? "up_socket_big" : "up_socket") + (lit && record ? "_lit.png" : ".png");
    if (!drawUpgradePicture(*this, name, rect)) {
        drawItemSlot(rect, record ? record->itemId : -1, record ? record->count : 0, false);
        return;
    }
    if (record) drawSocketItem(*this, rect, *record);
}

void drawSocketItem(Game& g, Rect rect, const ItemRecord& record) {
    if (const ItemInfo* info = g.data.findItem(record.itemId)) {
        const std::string icon = itemPictureName(info->pic);
        Picture* p = g.assets.texture(icon, false);
        if (p && p->texture) {
            // A sixth is kept free on each side: a socket 100 wide gets an icon of 68 at offset
            // 16, one of 72 an icon of 48 at offset 12.
            const int32_t d = rect.w / 6;
            g.drawIcon(icon, rect.x + d, rect.y + d, rect.w - 2 * d, rect.h - 2 * d);
        } else {
            g.drawTextFit(g.itemName(record.itemId), Rect{rect.x + 4, rect.y, rect.w - 8, rect.h}, 13,
                          boardIconNameColour, textAlignCentre, 10);
        }
    }
    // Stands outside the item lookup, so an item missing from the table still shows its count.
    if (record.count > 1) {
        const std::string n = std::to_string(record.count);
        g.assets.drawText(n, rect.x + rect.w - 8 - g.assets.measureText(n, 14), rect.y + rect.h - 22,
                          packTextColor(255, 255, 255), 14);
    }
}

// Draws a pulsing ring in the grade's colour, for grades 3, 4, 5 and 12 only, and only when the
// glass panel is there.
void Game::drawSocketRing(Rect rect, int32_t grade) {
    if (!hasGlassPanel() || !(grade == 3 || grade == 4 || grade == 5 || grade == 12)) return;
    float a = 0.26f;
    if (!presentMotionOff()) {
        // The floor of 200 ms prevents a division by zero and limits the pulse to five a second.
        // With 2000 ms, one pulse takes two seconds of now, and the opacity swings between 0.12
        // and 0.32.
        const float period = std::max(ui.uiPresent.ringPulseMs, 200.0f);
        a = 0.22f + 0.1f * std::sin(now * 6.2832f * 1000.0f / period);
    }
    // The ring reaches a tenth beyond the socket on each side, so a width of 100 becomes 120.
    const int32_t d = rect.w / 10;
    const Rect ring{rect.x - d, rect.y - d, rect.w + 2 * d, rect.h + 2 * d};
    const auto alpha = static_cast<uint8_t>(std::clamp<long>(std::lround(a * 255.0f), 0, 255));
    ui.kit.draw("fx_ring", ring, alpha, itemGradeColor(grade));
}

}  // namespace kovrane
