/*
 * Turns the safe area into one InviteLayout, then draws the window and tests taps against the
 * rects derived from it, so a button is tested exactly where it is drawn. What is shown comes from
 * social.invite: whether a code can still be entered, the milestones, the invited friends with the
 * current page, and the last result text. Drawing goes from the frame to the left column and then
 * the right one. A tap first settles the keyboard focus of the code field, then goes to the first
 * button that contains it. Copying, sharing and sending are handed to other Game methods; only the
 * page of the friends list is changed right here.
 */
#include "social/InviteWindow.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "social/FriendInvite.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Scopes.h"
#include "ui/TextField.h"
#include "ui/ValueWidgets.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"
#include "ui/TextEntries.h"

#include <SDL.h>

#include <algorithm>

// The friend invitation window: the own code with copy and share, the code entry or the code entered earlier,
// the reward table, the invited friends with their milestones, and the ticket totals. Modal while open.
namespace kovrane {

// Both columns follow from the safe area. For edges 0 and 1136 the window is capped at M = 1000
// and centred at X0 = 68; C = 944 * 46 / 100 = 434, B = 96, XR = 554 and RR = 1040. The gap
// between the columns, XR - (B + C), is 24 at any width.
InviteLayout inviteLayout(int32_t safeLeft, int32_t safeRight) {
    InviteLayout l;
    const int32_t span = safeRight - safeLeft;
    l.M = std::min(span, 1000);
    l.X0 = (safeLeft + safeRight - l.M) / 2;
    // Always M less a margin of 28 on both sides: 944 is 1000 - 56, and a narrower window uses its
    // own span.
    const int32_t inner = span < 1000 ? span - 56 : 944;
    l.C = inner * 46 / 100;
    l.B = l.X0 + 28;
    l.XR = l.X0 + l.C + 52;
    l.RR = l.X0 + l.M - 28;
    return l;
}

InviteLayout inviteLayout() { return inviteLayout(safeLeftEdge(), safeRightEdge()); }

Rect inviteWindowRect(const InviteLayout& l) { return Rect{l.X0, 20, l.M, 600}; }
// The two 96-wide buttons stand 8 apart, and the share button ends at X0 + C + 28, which is the
// left column's right edge B + C.
Rect inviteButtonRect(const InviteLayout& l, int32_t button) {
    return Rect{l.X0 + l.C + (button == 0 ? -172 : -68), 114, 96, 56};
}
// The width is taken from the copy button's x, so the box ends 8 units before it. Moving the
// buttons resizes the box with them.
Rect inviteCodeBoxRect(const InviteLayout& l) { return Rect{l.B, 114, inviteButtonRect(l, 0).x - l.X0 - 36, 56}; }
// Ends at X0 + C - 100, 8 units before the enter button. The field and that button together fill
// the same width as the entered row, which takes their place once no code can be entered.
Rect inviteCodeFieldRect(const InviteLayout& l) { return Rect{l.B, 204, l.C - 128, 56}; }
Rect inviteEnterButtonRect(const InviteLayout& l) { return Rect{l.X0 + l.C - 92, 204, 120, 56}; }
Rect inviteEnteredRowRect(const InviteLayout& l) { return Rect{l.B, 204, l.C, 56}; }
Rect inviteResultRect(const InviteLayout& l) { return Rect{l.B, 264, l.C, 26}; }
// The columns cover 40 to 70 and 70 to 100 percent of the left column, leaving the first 40
// percent for the row labels. With C = 434 they start 173 and 303 units after B and are 130 wide.
Rect inviteTicketColumnRect(const InviteLayout& l, int32_t column) {
    return Rect{l.B + l.C * (column == 0 ? 40 : 70) / 100, 300, l.C * 30 / 100, 26};
}
Rect invitePageButtonRect(const InviteLayout& l, int32_t button) {
    switch (button) {
    case 0: return Rect{l.RR - 204, 86, 64, 52};
    case 1: return Rect{l.RR - 140, 86, 76, 52};
    default: return Rect{l.RR - 64, 86, 64, 52};
    }
}
Rect inviteFriendRowRect(const InviteLayout& l, int32_t k) { return Rect{l.XR, 146 + 64 * k, l.RR - l.XR, 58}; }
Rect inviteTotalRowRect(const InviteLayout& l, int32_t i) { return Rect{l.XR, 474 + 52 * i, l.RR - l.XR, 46}; }

// The entry row makes the divisor at least 1. Three milestones give 264 / 4 = 66, cut to 64; five
// give 44; ten give 24, raised to 30, so that table is 330 units high and runs past the 264 it is
// meant to share.
int32_t inviteTicketRowHeight(size_t milestones) {
    const size_t rows = milestones + 1;
    return static_cast<int32_t>(std::clamp<size_t>(264 / rows, 30, 64));
}

int32_t inviteTicketRowY(size_t milestones, int32_t row) { return 330 + inviteTicketRowHeight(milestones) * row; }

// Rounds up: no friends give 0 pages, 5 give 1 and 6 give 2. Callers must therefore not assume
// that page 0 exists.
int32_t inviteFriendPages(size_t friends) {
    return static_cast<int32_t>((friends + inviteFriendsPerPage - 1) / inviteFriendsPerPage);
}

// Size 16 is returned without being measured, so a very long code may still be wider than the box.
int32_t inviteCodeTextSize(const std::function<int32_t(int32_t size)>& widthAt, int32_t boxWidth) {
    int32_t size = 28;
    while (size > 16 && widthAt(size) > boxWidth - 24) --size;
    return size;
}

// The tickets text ends 16 units before RR, so the labels end 14 units left of it. Texts narrower
// than 44 count as 44, which keeps the labels of different rows aligned: with RR = 1040, widths 30
// and 44 both give 966.
int32_t inviteMilestoneLabelsRight(const InviteLayout& l, int32_t ticketsWidth) {
    return l.RR - std::max(ticketsWidth, 44) - 30;
}

namespace {

// Text whose top goes at that y for the text's height to sit centred in a box of height h.
int32_t centredTextTop(int32_t y, int32_t h, int32_t size) { return y + (h - 4 * size / 3) / 2; }

// The empty box is drawn even while the code is still empty; only the text is skipped.
void drawInviteCodeBox(Game& g, const InviteLayout& l) {
    const Rect box = inviteCodeBoxRect(l);
    g.drawListRow(box, false);
    const std::string& code = g.social.invite.myCode;
    if (code.empty()) return;
    RawTextScope raw(g.assets.traditionalState);
    TextStyle style;
    style.color = unpackTextColor(textGold);
    style.align = textAlignCentre;
    // The measuring lambda overwrites style.size on each try, so the result has to be stored back:
    // when the search ends at 16, the last size measured was 17.
    style.size = inviteCodeTextSize(
        [&](int32_t size) {
            style.size = size;
            return g.assets.measureStyledText(code, style);
        },
        box.w);
    g.assets.drawStyledText(code, box.x + box.w / 2, centredTextTop(box.y, box.h, style.size), style);
}

// Draws one of three states in the same place: the field with its button, the code entered
// earlier, or a line of text when entering is over and no code is known.
void drawInviteEntry(Game& g, const InviteLayout& l) {
    const FriendInvite& f = g.social.invite;
    TextField& field = g.social.inviteCodeField;
    if (f.canEnter) {
        g.drawWindowTextField(field, inviteCodeFieldRect(l), 20, nullptr);
        // The button is enabled only with some text in the field and no request under way.
        g.windowButton(inviteEnterButtonRect(l), pickLanguage(g.language, "입력", "输入"), true,
                       !f.submitting && !field.text.empty());
        return;
    }
    g.drawListRow(inviteEnteredRowRect(l), false);
    if (!f.enteredCode.empty()) {
        g.assets.drawText(pickLanguage(g.language, "입력한 코드", "已输入的邀请码"), l.X0 + 44, 221, tradecolour::grey, 16);
        RawTextScope raw(g.assets.traditionalState);
        drawTextRightAligned(g.assets, f.enteredCode, l.X0 + l.C + 12, 219, tradecolour::grey, 20);
    } else {
        g.drawTextFit(g.inviteResultText(7, 0), Rect{l.X0 + 44, 204, l.C - 32, 56}, 16, tradecolour::grey, 0, 12);
    }
}

// Row 0 is the reward for entering a code, and row i is milestone i - 1. The rect helpers take the
// milestone count, not the row count, since they add the entry row themselves.
void drawInviteTicketTable(Game& g, const InviteLayout& l) {
    const FriendInvite& f = g.social.invite;
    g.assets.drawText(pickLanguage(g.language, "뽑기권", "抽取券"), l.X0 + 32, 304, tradecolour::paleBlue, 15);
    g.drawTextFit(pickLanguage(g.language, "초대한 사람", "邀请人"), inviteTicketColumnRect(l, 0), 15, tradecolour::paleBlue, 1, 12);
    g.drawTextFit(pickLanguage(g.language, "초대받은 사람", "被邀请人"), inviteTicketColumnRect(l, 1), 15, tradecolour::paleBlue, 1,
                  12);
    const int32_t h = inviteTicketRowHeight(f.milestones.size());
    const int32_t rows = static_cast<int32_t>(f.milestones.size()) + 1;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t y = inviteTicketRowY(f.milestones.size(), i);
        if (y >= ScreenMetrics::height) break;  // the rest lies below the view
        // Six units less than the row step, which leaves a gap between rows. The ticket cells use
        // the same height.
        g.drawListRow(Rect{l.B, y, l.C, h - 6}, false);
        const std::string label = i == 0 ? std::string(pickLanguage(g.language, "코드 입력", "输入邀请码"))
                                         : formatText(pickLanguage(g.language, "레벨 %d", "等级 %d"),
                                                      f.milestones[static_cast<size_t>(i - 1)].level);
        g.assets.drawText(label, l.X0 + 44, y + (h - 28) / 2, tradecolour::white, 16);
        // Only x and width are taken from the header's rects, so the numbers stay under their
        // headings; y and height come from the row.
        const Rect inviter = inviteTicketColumnRect(l, 0), invited = inviteTicketColumnRect(l, 1);
        // Entering a code rewards only the invited side, so the inviter's cell of row 0 shows a
        // dash.
        const int32_t inviterTickets = i == 0 ? 0 : f.milestones[static_cast<size_t>(i - 1)].inviterTickets;
        const int32_t inviteeTickets = i == 0 ? f.enterTickets : f.milestones[static_cast<size_t>(i - 1)].inviteeTickets;
        g.drawTicketCell(inviterTickets, Rect{inviter.x, y, inviter.w, h - 6});
        g.drawTicketCell(inviteeTickets, Rect{invited.x, y, invited.w, h - 6});
    }
}

// Works from the right edge inward: the tickets text is drawn first because its width decides
// where the labels end, and the name gets what the labels leave.
void drawInviteFriendRow(Game& g, const InviteLayout& l, const InvitedFriend& one, Rect row) {
    const FriendInvite& f = g.social.invite;
    g.drawListRow(row, false);
    const std::string tickets = "+" + std::to_string(one.tickets);
    const int32_t ticketsWidth = drawTextRightAligned(g.assets, tickets, l.RR - 16, row.y + 16,
                                                      one.tickets >= 1 ? tradecolour::gold : tradecolour::grey, 20);
    // Milestone labels from the last to the first, right to left.
    int32_t right = inviteMilestoneLabelsRight(l, ticketsWidth);
    // The index is unsigned, so it is tested before it is lowered; the loop ends after milestone 0
    // and does not run for an empty list.
    for (size_t m = f.milestones.size(); m-- > 0;) {
        const std::string label = formatText("Lv %d", f.milestones[m].level);
        const uint32_t colour = inviteMilestoneReached(one.reachedBits, m) ? tradecolour::green : tradecolour::grey;
        // The helper's result serves as the width drawn. A label 40 wide that ends at 966 puts the
        // end of the next one at 914.
        right -= drawTextRightAligned(g.assets, label, right, row.y + 19, colour, 15) + 12;
    }
    // The name keeps at least 40 units even when the labels take up the whole row, so its rect can
    // then reach under them.
    g.drawTextFit(one.name, Rect{l.XR + 16, row.y, std::max(right - l.XR - 16, 40), 58}, 18, tradecolour::white, 0,
                  12);
}

void drawInviteFriends(Game& g, const InviteLayout& l) {
    const FriendInvite& f = g.social.invite;
    g.assets.drawText(formatText(pickLanguage(g.language, "친구 %d / %d", "好友 %d / %d"), f.friendCount, f.friendLimit), l.XR + 4,
                      100, tradecolour::paleBlue, 18);
    const int32_t pages = inviteFriendPages(f.friends.size());
    if (pages > 1) {
        // The arrows are disabled at the first and the last page, matching the bounds
        // onInviteClick checks before it turns a page.
        g.windowButton(invitePageButtonRect(l, 0), "<", false, f.friendsPage > 0);
        g.windowButton(invitePageButtonRect(l, 2), ">", false, f.friendsPage + 1 < pages);
        g.drawTextFit(std::to_string(f.friendsPage + 1) + " / " + std::to_string(pages), invitePageButtonRect(l, 1), 17,
                      tradecolour::paleBlue, 1, 12);
    }
    if (f.friends.empty()) {
        // The placeholder takes the place of the first friend row.
        g.drawTextFit(pickLanguage(g.language, "아직 없음", "暂无"), inviteFriendRowRect(l, 0), 17, tradecolour::grey, 1, 17);
        return;
    }
    for (int32_t k = 0; k < inviteFriendsPerPage; ++k) {
        // On page 2 the row k = 1 shows friend 2 * 5 + 1 = 11. The check below ends the loop on a
        // last page that is not full.
        const size_t index = static_cast<size_t>(f.friendsPage) * inviteFriendsPerPage + static_cast<size_t>(k);
        if (index >= f.friends.size()) break;
        drawInviteFriendRow(g, l, f.friends[index], inviteFriendRowRect(l, k));
    }
}

void drawInviteTotals(Game& g, const InviteLayout& l) {
    const FriendInvite& f = g.social.invite;
    const int64_t values[2] = {f.ticketsEarned, f.ticketsOwned};
    // Each pair holds the Chinese text first, while pickLanguage takes the Korean one first; that
    // is why the call below passes index 1 before index 0.
    const char* labels[2][2] = {{"获得的抽取券", "받은 뽑기권"}, {"我的抽取券", "내 뽑기권"}};
    for (int32_t i = 0; i < 2; ++i) {
        g.drawListRow(inviteTotalRowRect(l, i), false);
        g.assets.drawText(pickLanguage(g.language, labels[i][1], labels[i][0]), l.XR + 16, 486 + 52 * i, tradecolour::paleBlue, 16);
        drawTextRightAligned(g.assets, formatNumber(values[i]), l.RR - 16, 484 + 52 * i, tradecolour::gold, 20);
    }
}

}  // namespace

// Zero and negative counts show a grey dash; a positive count shows in gold with a plus sign.
void Game::drawTicketCell(int32_t count, Rect rect) {
    if (count <= 0)
        drawTextFit("-", rect, 17, tradecolour::grey, 1, 12);
    else
        drawTextFit("+" + std::to_string(count), rect, 19, tradecolour::gold, 1, 12);
}

void Game::drawInvite() {
    // Reported before the open check, so the report is made for a closed window too.
    reportWindowDraw("invite");
    const FriendInvite& f = social.invite;
    if (!f.open) return;
    const InviteLayout l = inviteLayout();
    drawWindowFrame(inviteWindowRect(l), pickLanguage(language, "친구 초대", "邀请好友"));

    assets.drawText(pickLanguage(language, "내 코드", "我的邀请码"), l.X0 + 32, 90, tradecolour::paleBlue, 15);
    drawInviteCodeBox(*this, l);
    windowButton(inviteButtonRect(l, 0), textByLanguage("복사", "复制", "複製"), false, true);
    // Enabled only when there is a text to share in the current language.
    windowButton(inviteButtonRect(l, 1), pickLanguage(language, "공유", "分享"), true, !inviteShareText(language == 1).empty());

    assets.drawText(pickLanguage(language, "친구 코드", "好友邀请码"), l.X0 + 32, 180, tradecolour::paleBlue, 15);
    drawTextRightAligned(assets,
                         formatText(pickLanguage(language, "레벨 %d 미만 · %d일 안", "%d级以下 · %d天内"), f.levelLimit,
                                    f.dayLimit),
                         l.B + l.C - 4, 181, tradecolour::grey, 14);
    drawInviteEntry(*this, l);

    // The result line is hidden once 4 units of game time have passed since resultAt. The text
    // itself stays stored, so a new result must set resultAt again to be seen.
    if (!f.resultText.empty() && now - f.resultAt < 4.0f)
        drawTextFit(f.resultText, inviteResultRect(l), 17, f.resultOk ? tradecolour::green : tradecolour::red, 1, 12);

    drawInviteTicketTable(*this, l);
    drawInviteFriends(*this, l);
    drawInviteTotals(*this, l);
}

// Returns false only while the window is closed. An open window takes every tap, also those beside
// it, so nothing underneath reacts.
bool Game::onInviteClick(uint64_t packed) {
    FriendInvite& f = social.invite;
    if (!f.open) return false;
    reportWindowClick("invite");
    const Point p = unpackClick(packed);
    const InviteLayout l = inviteLayout();
    const bool onField = inviteCodeFieldRect(l).contains(p.x, p.y);
    // Done before any button is handled, so a tap off the field ends the typing whatever it hits.
    // When no code can be entered the field is not drawn, and its area must not keep the focus.
    if (!f.canEnter || !onField) endEntry(*this, TextEntry::inviteCode);

    if (closeButtonRect(inviteWindowRect(l)).contains(p.x, p.y)) {
        endInviteCodeEntry();
        return true;
    }
    if (inviteButtonRect(l, 0).contains(p.x, p.y)) {
        copyInviteCode();
        return true;
    }
    if (inviteButtonRect(l, 1).contains(p.x, p.y)) {
        shareInvite();
        return true;
    }
    // The entered row lies over the same area as the field and its button, so their rects count
    // only while they are drawn.
    if (f.canEnter) {
        if (onField) {
            giveKeys(*this, TextEntry::inviteCode);
            return true;
        }
        if (inviteEnterButtonRect(l).contains(p.x, p.y)) {
            sendInviteCode();  // the field keeps its focus
            return true;
        }
    }
    const int32_t pages = inviteFriendPages(f.friends.size());
    if (pages > 1) {
        // The bounds keep friendsPage within 0 to pages - 1. A tap on a disabled arrow changes
        // nothing but is still taken.
        if (invitePageButtonRect(l, 0).contains(p.x, p.y) && f.friendsPage > 0) --f.friendsPage;
        else if (invitePageButtonRect(l, 2).contains(p.x, p.y) && f.friendsPage < pages - 1) ++f.friendsPage;
    }
    return true;
}

}  // namespace kovrane
