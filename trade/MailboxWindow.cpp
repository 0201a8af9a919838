/*
 * Draws the mailbox window and the HUD mail button, and turns taps on them into requests or
 * changes to trade.mail. Drawing and tap handling call the same rect and rule functions, so a
 * change to one of those moves both. The list stands at fixed places on the left; the side panel
 * is placed from the view's width and shows the compose view, the reading view or nothing, by
 * composing and selectedId. Row and page taps only send a request: the new content arrives through
 * Game::onMailList and shows on a later draw.
 */
#include "trade/MailboxWindow.h"
#include "core/Language.h"

#include "assets/Text.h"
#include "assets/Traditional.h"
#include "core/Game.h"
#include "hud/HudRects.h"
#include "items/ItemTypes.h"
#include "trade/Mail.h"
#include "trade/PostTime.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWindow.h"
#include "trade/TradeWidgets.h"
#include "ui/Fill.h"
#include "ui/ItemGrid.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/Widgets.h"
#include "ui/TextEntries.h"

#include <SDL.h>

#include <algorithm>

// The mailbox window (the list of five, the mail being read, the mail being written) and the HUD mail
// button that opens it.
namespace kovrane {

Rect mailWindowRect() { return Rect{33, 4, 439, 632}; }
Rect mailCloseRect() { return Rect{332, 18, 118, 50}; }
// Rows are 68 high on a pitch of 76, which leaves a gap of 8: row 0 ends at 152 and row 1 starts
// at 160. The fifth row ends at 456, above the page buttons at 474.
Rect mailRowRect(int32_t k) { return Rect{63, 84 + 76 * k, 379, 68}; }
Rect mailPrevRect() { return Rect{63, 474, 96, 44}; }
Rect mailNextRect() { return Rect{346, 474, 96, 44}; }
Rect mailWriteRect() { return Rect{63, 564, 182, 56}; }
// The side panel hangs from the right edge: its own right edge is at w - 97, so a view 1280 wide
// puts it from 744 to 1183. The rects below that take w move with it.
Rect mailSideRect(int32_t w) { return Rect{w - 536, 4, 439, 632}; }
Rect mailRecipientRect(int32_t w) { return Rect{w - 506, 74, 379, 46}; }
Rect mailBodyRect(int32_t w) { return Rect{w - 506, 128, 379, 100}; }
// Six cells to a row, j counted from the top left: j = 7 is column 1 of row 1, at x = w - 436 and
// y = 294. j may run past the visible cells, which drawMailBag uses for a row scrolled partly into
// view.
Rect mailBagCellRect(int32_t w, int32_t j) { return Rect{w - 496 + 60 * (j % 6), 236 + 58 * (j / 6), 54, 54}; }
Rect mailDnButtonRect(int32_t w, int32_t k) { return Rect{w - 506 + 86 * k, 504, 80, 46}; }
Rect mailSendRect(int32_t w) { return Rect{w - 506, 570, 379, 54}; }
Rect mailAttachSlotRect(int32_t w) { return Rect{w - 502, 444, 56, 56}; }
// This place and mailDeleteRect serve twice: while a discard is being confirmed, this one confirms
// and the other cancels.
Rect mailActionRect(int32_t w) { return Rect{w - 506, 564, 182, 56}; }
Rect mailDeleteRect(int32_t w) { return Rect{w - 310, 564, 182, 56}; }
Rect mailConfirmBoxRect(int32_t w) { return Rect{w - 512, 304, 391, 130}; }

// A start of 5 with a total of 11 gives "2 / 3". An empty mailbox still reads "1 / 1".
std::string mailPageText(int32_t pageStart, int32_t total) {
    // 64 bits: a total near the i32 limit must not wrap when rounded up to whole pages.
    const int64_t page = int64_t{pageStart} / mailsPerPage + 1;
    const int64_t pages = std::max<int64_t>(1, (int64_t{total} + mailsPerPage - 1) / mailsPerPage);
    return std::to_string(page) + " / " + std::to_string(pages);
}

// Stops at the first entry: a start of 3 gives 0, not -2. On the first page it returns 0 again, so
// the tap asks for the same page anew.
uint32_t mailPrevIndex(int32_t pageStart) {
    const int64_t previous = int64_t{pageStart} - mailsPerPage;
    return previous > 0 ? static_cast<uint32_t>(previous) : 0;
}

// With a total of 11, start 5 leads to 10, and 10 stays at 10 because 15 is past the end. The sum
// is done in 64 bits so that a start near the 32-bit limit cannot overflow.
uint32_t mailNextIndex(int32_t pageStart, int32_t total) {
    const int64_t next = int64_t{pageStart} + mailsPerPage;
    return static_cast<uint32_t>(next < total ? next : pageStart);
}

// Repeated taps on one cell count up through its stack: for a stack of 3 the count goes 1, 2, 3
// and then the attachment is dropped. A tap on another filled cell moves the attachment there with
// a count of 1, and a tap on an empty cell changes nothing. If the attached stack has since shrunk
// to the chosen count or below, the next tap also drops it.
MailAttach mailAttachTap(MailAttach now, int32_t n, int32_t cellItemId, int32_t cellCount) {
    if (n == now.cell) {
        if (now.count < cellCount) return MailAttach{n, now.count + 1};
        return MailAttach{};  // at the full count the next tap takes it off
    }
    if (cellItemId >= 0 && cellCount > 0) return MailAttach{n, 1};
    return now;
}

int32_t mailDnTap(int32_t composeDn, int64_t money, int32_t k) {
    // k = 3 is the "0" button of mailDnLabel and clears the DN, as does a k outside the table.
    if (k < 0 || k > 2) return 0;
    // The trade's DN row: the same steps, the money held and 32 bits as its caps.
    return dnAfterAmountButton(composeDn, money, k);
}

// actions is a set of bits, and the order of the tests settles which single button shows: 9, take
// and discard together, gives take. mailCameBack offers no button by itself; it only changes the
// note in mailReadLine.
MailActionButton mailActionButton(bool hasAttachment, bool taken, int32_t actions) {
    if (!hasAttachment || taken) return MailActionButton::none;
    if (actions & mailTake) return MailActionButton::take;
    if (actions & mailReturn) return MailActionButton::giveBack;
    if (actions & mailDiscard) return MailActionButton::discard;
    return MailActionButton::none;
}

std::string mailTitleText(int32_t unread, bool chinese) {
    return formatText(chinese ? "邮件（新 %d）" : "우편 (새 우편 %d)", unread);
}

std::string mailComposeLine(int32_t attachCell, int32_t attachCount, int32_t composeDn, bool chinese) {
    std::string item;
    if (attachCell < 0)
        item = chinese ? "无附件" : "물건 없음";
    else
        item = formatText(chinese ? "附件 %d个" : "물건 %d개", attachCount);
    // item is a local and the moneyText temporary lives until the full expression ends, so both
    // c_str pointers are valid throughout the call.
    return formatText("%s · DN %s", item.c_str(), moneyText(composeDn).c_str());
}

std::string mailReadLine(int32_t attachedDn, bool taken, int32_t actions, bool chinese) {
    const char* note = "";
    // Taken comes first: a returned attachment that has been collected reads as received, not as
    // returned.
    if (taken)
        note = chinese ? "（已领取）" : "(받았어요)";
    else if (actions & mailCameBack)
        note = chinese ? "（退回的附件）" : "(돌아온 물건)";
    return formatText("DN %s  %s", moneyText(attachedDn).c_str(), note);
}

std::string mailButtonLabel(int32_t unread, bool chinese) {
    if (unread > 0) return formatText(chinese ? "邮件 %d" : "우편 %d", unread);
    return chinese ? "邮件" : "우편";
}

// At most three characters for counts from 0 up: 99 stays "99" and 100 becomes "99+".
// drawMailButton picks its smaller text size by that length.
std::string mailBadgeText(int32_t unread) { return unread < 100 ? std::to_string(unread) : "99+"; }

const char* mailDnLabel(int32_t k, bool chinese) {
    static const char* const chineseLabels[4] = {"+1万", "+10万", "+100万", "0"};
    static const char* const koreanLabels[4] = {"+1만", "+10만", "+100만", "0"};
    // Keeps the index inside both tables, whose order must match the k that mailDnTap takes.
    const int32_t i = std::clamp(k, 0, 3);
    return pickLanguage(chinese, koreanLabels[i], chineseLabels[i]);
}

// The drawing and the tap test both ask this, so the button takes taps only when it is shown. With
// no mail at all it stays hidden, even though it is also the way to writing one.
bool mailButtonShown(bool mailboxOpen, int32_t total, int32_t screen, bool anyWindowOpen) {
    return !mailboxOpen && total > 0 && screen == 3 && !anyWindowOpen;
}

namespace {

constexpr uint32_t mailYellow = packTextColor(255, 210, 90);
constexpr uint32_t mailNearWhite = packTextColor(244, 247, 250);

void drawMailList(Game& g) {
    Mailbox& m = g.trade.mail;
    const bool winPanel = g.hasWinPanel();
    // The server's count byte can announce more entries than there are rows, and a last page can
    // hold fewer, so the smaller number rules. onMailboxClick uses the same limit.
    const int32_t rows = std::min<int32_t>(mailRowsShown, static_cast<int32_t>(m.entries.size()));
    for (int32_t k = 0; k < rows; ++k) {
        const MailEntry& e = m.entries[static_cast<size_t>(k)];
        const Rect row = mailRowRect(k);
        // selectedId is set when the opened mail arrives, so the row lights up with the reply and
        // not with the tap.
        const bool shown = e.id == m.selectedId;
        PressScope press(g, row);
        if (winPanel)
            g.drawSectionPanel(row, shown);
        else
            fillRectBlended(g.renderer, row, shown ? withAlpha(textGold, 60) : packTextColor(0, 0, 0, 120));
        // The text starts 8 units below the row's top, so the 84 and 76 of mailRowRect must change
        // together with these numbers.
        const int32_t y = 92 + 76 * k;
        g.drawTextShrunk(e.sender, 77, y, 281, 18, e.read ? textGrey : textWhite, 13);
        g.assets.drawText(formatPostTime(e.time), 77, y + 30, textGrey, 14);
        if (e.hasAttachment) drawTextRightAligned(g.assets, pickLanguage(g.language, "[물건]", "[附件]"), 428, y, textGold, 15);
        if (!e.read) drawTextRightAligned(g.assets, pickLanguage(g.language, "새 우편", "新"), 428, y + 30, textGreen, 14);
    }
    if (m.entries.empty()) g.assets.drawText(pickLanguage(g.language, "우편이 없어요", "没有邮件"), 252, 204, textGrey, 18, true);
    g.button(mailPrevRect(), pickLanguage(g.language, "이전", "上页"), false);
    g.button(mailNextRect(), pickLanguage(g.language, "다음", "下页"), false);
    g.assets.drawText(mailPageText(m.pageStart, m.total), 252, 486, textGrey, 15, true);
    g.button(mailWriteRect(), pickLanguage(g.language, "쓰기", "写邮件"), m.composing);
}

void drawMailBag(Game& g, int32_t w) {
    const Mailbox& m = g.trade.mail;
    const int32_t offset =
        g.beginBagGrid(mailBagCellRect(w, 0), mailBagCellRect(w, 6), mailBagCellRect(w, mailBagVisible - 1));
    ItemGridLayout bag;
    gridScrollLayout(g.items.bagScroll, 6, bag);
    const int32_t open = g.items.usableBagCells();
    // One row more than shows, for a row half scrolled in.
    for (int32_t j = 0; j < mailBagVisible + 6; ++j) {
        const int32_t cell = bag.first + j;
        // Cells are in order, so the first one past the usable cells ends the grid. The loop
        // leaves by break and not by return, so that endBagGrid still runs. The bagCells test
        // bounds the index into the bag whatever usableBagCells gives.
        if (cell >= open || cell >= bagCells) break;
        Rect rect = mailBagCellRect(w, j);
        // The rects are those of an unscrolled grid; taking off the offset slides them up by the
        // part of a row already scrolled away.
        rect.y -= offset;
        if (g.cellClippedOut(rect)) continue;
        const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
        PressScope press(g, rect);
        // An empty cell is passed as item -1. With nothing attached, attachCell is -1 and matches
        // no cell, so none is marked.
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count, cell == m.attachCell);
    }
    g.endBagGrid();
}

void drawMailCompose(Game& g, int32_t w) {
    Mailbox& m = g.trade.mail;
    g.titleBar(mailSideRect(w), pickLanguage(g.language, "우편 쓰기", "写邮件"));
    g.drawTextField(m.recipientField, mailRecipientRect(w), 18, pickLanguage(g.language, "받는 사람", "收件人"));
    g.drawTextField(m.bodyField, mailBodyRect(w), 16, pickLanguage(g.language, "내용", "内容"));
    drawMailBag(g, w);
    g.assets.drawText(mailComposeLine(m.attachCell, m.attachCount, m.composeDn, g.language == 1), w - 502, 474,
                      textGold, 15);
    for (int32_t k = 0; k < 4; ++k) g.button(mailDnButtonRect(w, k), mailDnLabel(k, g.language == 1), false);
    // Lit by the same condition that lets a tap send: there must be a recipient, while the body
    // may be empty.
    g.button(mailSendRect(w), pickLanguage(g.language, "보내기", "发送"), !m.recipientField.text.empty());
}

void drawMailReading(Game& g, int32_t w) {
    Mailbox& m = g.trade.mail;
    g.titleBar(mailSideRect(w), m.sender);
    g.assets.drawText(formatPostTime(m.time), w - 502, 74, textGrey, 15);
    {
        // The sender's own words: no conversion to Traditional characters.
        RawTextScope raw(g.assets.traditionalState);
        const std::vector<std::string> lines = wrapText(g.assets, m.body, mailBodyWrapWidth, 17);
        // The first line stands at y = 104. Once a line would start below mailBodyLastLineY the
        // loop stops, so the rest of a long body is not drawn.
        for (size_t k = 0; k < lines.size(); ++k) {
            const int32_t y = 104 + mailBodyLineHeight * static_cast<int32_t>(k);
            if (y > mailBodyLastLineY) break;
            g.assets.drawText(lines[k], w - 502, y, textWhite, 17);
        }
    }
    if (m.hasAttachment) {
        // A mail that carries only DN has an empty item record. The slot then gets nullptr, and
        // the line beside it still gives the amount.
        g.drawWindowItemSlot(mailAttachSlotRect(w), m.attachment.isEmpty() ? nullptr : &m.attachment, false);
        g.assets.drawText(mailReadLine(m.attachedDn, m.taken, m.actions, g.language == 1), w - 432, 460, textGold, 17);
    }
    const MailActionButton action = mailActionButton(m.hasAttachment, m.taken, m.actions);
    // While the discard waits for its second tap, the confirm and cancel buttons take the places
    // of the usual two. The early return keeps those from being drawn over them.
    if (action == MailActionButton::discard && m.discardConfirm) {
        const Rect box = mailConfirmBoxRect(w);
        if (g.hasWinPanel())
            g.drawSectionPanel(box, true);
        else
            fillRectBlended(g.renderer, box, packTextColor(0, 0, 0, 200));
        // w - 317 is the middle of the box: w - 512 plus half its width of 391, rounded.
        g.assets.drawText(pickLanguage(g.language, "정말 버릴까요?", "确定要丢弃吗？"), w - 317, 357, textWhite, 18, true);
        g.button(mailActionRect(w), pickLanguage(g.language, "버리기", "丢弃"), true);
        g.button(mailDeleteRect(w), pickLanguage(g.language, "그만두기", "取消"), false);
        return;
    }
    if (action == MailActionButton::take) g.button(mailActionRect(w), pickLanguage(g.language, "받기", "领取"), true);
    if (action == MailActionButton::giveBack) g.button(mailActionRect(w), pickLanguage(g.language, "돌려보내기", "退回"), true);
    if (action == MailActionButton::discard) g.button(mailActionRect(w), pickLanguage(g.language, "버리기", "丢弃"), false);
    g.button(mailDeleteRect(w), pickLanguage(g.language, "지우기", "删除"), false);
}

}  // namespace

// composing is tested before selectedId, here and in onMailboxClick, so that taps go to the view
// being drawn. A change to one order needs the same change in the other.
void Game::drawMailbox() {
    const Mailbox& m = trade.mail;
    if (!m.open) return;
    const int32_t w = ScreenMetrics::width;
    drawModalWindow(mailWindowRect(), mailTitleText(m.unread, language == 1), 80);
    drawMailList(*this);
    if (!m.composing && m.selectedId == 0) return;  // nothing on the right
    panel(mailSideRect(w));
    if (m.composing)
        drawMailCompose(*this, w);
    else
        drawMailReading(*this, w);
}

namespace {


// onMailboxClick has already taken the keys from both entries, so a tap on an entry gives them
// back, and a tap elsewhere leaves the typing ended. The first place that contains the tap settles
// it.
void onMailComposeTap(Game& g, Point p, int32_t w) {
    Mailbox& m = g.trade.mail;
    if (mailRecipientRect(w).contains(p.x, p.y)) {
        giveKeys(g, TextEntry::mailRecipient);
        return;
    }
    if (mailBodyRect(w).contains(p.x, p.y)) {
        giveKeys(g, TextEntry::mailBody);
        return;
    }
    ItemGridLayout bag;
    gridScrollLayout(g.items.bagScroll, 6, bag);
    for (int32_t j = 0; j < mailBagVisible; ++j) {
        if (!mailBagCellRect(w, j).contains(p.x, p.y)) continue;
        const int32_t n = bag.first + j;
        // The place is visible but has no usable cell behind it. The tap ends here without
        // touching the attachment.
        if (n >= g.items.usableBagCells() || n >= bagCells) return;
        const ItemRecord& r = g.items.bag[static_cast<size_t>(n)];
        const MailAttach next = mailAttachTap(MailAttach{m.attachCell, m.attachCount}, n, r.itemId, r.count);
        m.attachCell = next.cell;
        m.attachCount = next.count;
        return;
    }
    for (int32_t k = 0; k < 4; ++k) {
        if (!mailDnButtonRect(w, k).contains(p.x, p.y)) continue;
        m.composeDn = mailDnTap(m.composeDn, g.items.money, k);
        return;
    }
    if (mailSendRect(w).contains(p.x, p.y) && !m.recipientField.text.empty()) g.sendMail();
}

void onMailReadingTap(Game& g, Point p, int32_t w) {
    Mailbox& m = g.trade.mail;
    const bool onAction = mailActionRect(w).contains(p.x, p.y);
    const bool onDelete = mailDeleteRect(w).contains(p.x, p.y);
    // The same rule chose the button that was drawn, so the tap means what its label said.
    switch (mailActionButton(m.hasAttachment, m.taken, m.actions)) {
    case MailActionButton::take:
        // Only the request goes out. The mail turns taken when the server's sub-type 5 notice
        // names it, so the button stays until then.
        if (onAction) g.send(mailIdPacket(6, m.selectedId));
        return;
    case MailActionButton::giveBack:
        if (onAction) g.send(mailIdPacket(7, m.selectedId));
        return;
    case MailActionButton::discard:
        // Two taps on the action button; the delete button's place cancels in between.
        if (onAction && !m.discardConfirm) {
            m.discardConfirm = true;
        } else if (onAction) {
            // The packet has to be built before selectedId is cleared below, since it carries that
            // id. Clearing it closes the reading view at once, without waiting for an answer.
            g.send(mailDiscardPacket(m.selectedId));
            m.discardConfirm = false;
            m.selectedId = 0;
        } else if (onDelete && m.discardConfirm) {
            m.discardConfirm = false;
        }
        return;
    case MailActionButton::none:
        // A live attachment the server offers nothing for keeps its mail: no plain delete.
        if (m.hasAttachment && !m.taken) return;
        if (onDelete) {
            g.send(mailIdPacket(4, m.selectedId));
            // Closes the reading view. The row stays in the list until the server's next page
            // replaces the entries.
            m.selectedId = 0;
        }
        return;
    }
}

}  // namespace

// Returns whether the tap was used. An open mailbox uses up every tap, even one that hits nothing,
// so true does not mean that something changed.
bool Game::onMailboxClick(Point p) {
    Mailbox& m = trade.mail;
    if (!m.open) {
        // The HUD mail button: p is a world tap already in UI units, as the world tap handler gives it.
        if (!mailButtonShown(m.open, m.total, screen, anyWindowOpen())) return false;
        UiScaleScope units;
        if (!hitTapTarget(p, hud::mailButtonRect(), false)) return false;
        // This opens the list with no side panel: composeMailTo leaves composing false, and the
        // compose view waits for the write button.
        composeMailTo();
        return true;
    }
    const int32_t w = ScreenMetrics::width;
    // Typing ends before any place is tested, so no branch below, closing included, can leave an
    // entry holding the keys.
    endEntry(*this, TextEntry::mailRecipient);
    endEntry(*this, TextEntry::mailBody);
    if (mailCloseRect().contains(p.x, p.y)) {
        // The draft is left in the fields here; it is composeMailTo that clears it when the HUD
        // button opens the mailbox again.
        m.open = false;
        return true;
    }
    const int32_t rows = std::min<int32_t>(mailRowsShown, static_cast<int32_t>(m.entries.size()));
    for (int32_t k = 0; k < rows; ++k) {
        if (!mailRowRect(k).contains(p.x, p.y)) continue;
        // The side panel stays as it is until the opened mail arrives; only then does onMailList
        // leave the compose view.
        send(mailIdPacket(3, m.entries[static_cast<size_t>(k)].id));
        return true;
    }
    if (mailPrevRect().contains(p.x, p.y)) {
        send(mailListPacket(mailPrevIndex(m.pageStart)));
        return true;
    }
    if (mailNextRect().contains(p.x, p.y)) {
        send(mailListPacket(mailNextIndex(m.pageStart, m.total)));
        return true;
    }
    if (mailWriteRect().contains(p.x, p.y)) {
        // The draft is not cleared, so text left behind to read a mail is there again. Zeroing
        // selectedId below takes the highlight off the row that was being read.
        m.composing = true;
        m.selectedId = 0;
        return true;
    }
    if (m.composing)
        onMailComposeTap(*this, p, w);
    else if (m.selectedId != 0)
        onMailReadingTap(*this, p, w);
    return true;
}

// Has three looks, by the pieces the kit holds: the full button with a number badge, a plain
// button with the mail icon, or a plain button with text alone.
void Game::drawMailButton() {
    const Mailbox& m = trade.mail;
    if (!mailButtonShown(m.open, m.total, screen, anyWindowOpen())) return;
    const Rect r = hud::mailButtonRect();
    const bool chinese = language == 1;
    const bool unread = m.unread > 0;
    const uint32_t labelColour = unread ? mailYellow : mailNearWhite;
    // The faded area reaches 8 units past the button at the top and the right, because the badge
    // sticks out there by 7 and 5. Its height grows by the same 8, so the bottom edge stays the
    // button's.
    UiFadeScope fade(*this, Rect{r.x, r.y - 8, r.w + 8, r.h + 8});
    if (kitHasPiece(ui.kit, "hud_mail_btn")) {
        PressScope press(*this, r);
        drawShadow(r, false, 255);
        ui.kit.draw("hud_mail_btn", r);
        const Rect icon{r.x + 9, r.y + 7, r.h - 12, r.h - 14};
        ui.kit.draw("hud_icon_mail", ui.kit.fitRect("hud_icon_mail", icon));
        // The label is centred in what is left beside a square of side r.h kept for the icon, then
        // moved 2 units left.
        assets.drawText(chinese ? "邮件" : "우편", r.x + r.h + (r.w - r.h) / 2 - 2, r.y + r.h / 2 - 9, labelColour, 14,
                        true, true);
        if (unread && kitHasPiece(ui.kit, "hud_badge_num")) {
            const Rect badge{r.x + r.w - 15, r.y - 7, 20, 20};
            ui.kit.draw("hud_badge_num", badge);
            const std::string count = mailBadgeText(m.unread);
            // "99+" needs the smaller size to fit the badge's 20 units. The text starts two thirds
            // of its size above the badge's middle: 8 units for size 12, 6 for size 9.
            const int32_t size = count.size() >= 3 ? 9 : 12;
            assets.drawText(count, badge.x + badge.w / 2, badge.y + badge.h / 2 - 2 * size / 3, textWhite, size, true);
        }
        return;
    }
    // The two simpler looks draw no badge, so their label carries the unread count itself.
    const std::string label = mailButtonLabel(m.unread, chinese);
    if (kitHasPiece(ui.kit, "hud_icon_mail")) {
        button(r, "", unread);
        const Rect icon{r.x + 6, r.y + 7, r.h - 12, r.h - 14};
        ui.kit.draw("hud_icon_mail", ui.kit.fitRect("hud_icon_mail", icon));
        assets.drawText(label, r.x + r.h + (r.w - r.h) / 2, r.y + r.h / 2 - 9, labelColour, 14, true, true);
        return;
    }
    button(r, label, unread);
}

}  // namespace kovrane
