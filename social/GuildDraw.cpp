/*
 * Draws the guild window's page and the guild creation dialog from the social state on each call.
 * drawGuildPage ends early for a player without a guild; otherwise it goes from the header through
 * facts, notice and buttons to the member list and the actions on the selected member. Rank 2 gets
 * the leader's controls, and guildConfirm (1 leave, 2 disband, 3 remove a member) turns the
 * matching button into a question. Drawing also corrects state: guildPage is pulled back into the
 * range of existing pages.
 */
#include "social/GuildCreate.h"
#include "core/Language.h"
#include "social/GuildRules.h"
#include "ui/ValueWidgets.h"

#include "assets/Text.h"
#include "core/Game.h"
#include "items/StatusWindow.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Drawing of the guild window's page and of the guild creation dialog.
namespace kovrane {
namespace {

constexpr uint32_t guildOrange = packTextColor(255, 170, 70);
// The dots beside the member rows, drawn only when the window skin is missing.
constexpr uint32_t guildOnline = packTextColor(90, 220, 110);
constexpr uint32_t guildOffline = packTextColor(90, 96, 104);

}  // namespace

void Game::drawGuildPage() {
    SocialState& s = social;
    const int32_t w = ScreenMetrics::width;
    const int32_t L = guildLeft(w);
    const int32_t lang = language;
    drawModalWindow(guildWindowRect(w), pickLanguage(lang, "길드", "军团"), 80);

    if (s.guildId == 0) {
        assets.drawText(pickLanguage(lang, "아직 길드에 들어 있지 않아요", "你还没有加入军团"), L + 568, 243, textWhite, 22, true,
                        true);
        // A required level of 0 leaves the requirements line out.
        if (s.guildCreateLevel != 0) {
            char line[256];
            // The strings behind both c_str() calls are temporaries that live until this statement
            // ends. Keeping their pointers in variables first would leave them dangling.
            std::snprintf(line, sizeof line,
                          pickLanguage(lang, "길드 만들기: 레벨 %d · %s DN · 시민등급 %s", "建立军团：%d 级 · %s DN · 市民等级 %s"),
                          s.guildCreateLevel, formatNumber(s.guildCreateCost).c_str(),
                          citizenGradeName(s.guildCreateGrade, lang).c_str());
            assets.drawText(line, L + 568, 303, textGold, 17, true, true);
        }
        return;
    }

    // Header: the name, after the mark when one can be drawn; the leader's mark button.
    const bool markButton = s.guildRank == 2 && guildMarkIds(*this);
    // The width taken by the mark and its 8 pixel gap; it stays 0 when no mark can be drawn, so
    // the name then starts at the left edge.
    int32_t m = 0;
    if (guildMarkReady(s.guildMark)) {
        float markWidth = 0, markHeight = 0;
        guildMarkSize(2, markWidth, markHeight);
        drawGuildMark(s.guildMark, static_cast<float>(L + 200), 117 + (35 - markHeight) / 2, 2);
        m = static_cast<int32_t>(std::ceil(markWidth)) + 8;
    }
    const int32_t b = markButton ? 116 : 0;
    // The name gets what the mark and the button leave over: with a mark 30 wide (m = 38) and the
    // button (b = 116) that is 330 - 116 - 38 - 6 = 170, and with neither it is 324.
    drawTextShrunk(s.guildName, L + 200 + m, 117, 330 - b - m - 6, 26, guildOrange, 16);
    if (markButton) button(guildMarkButtonRect(w), pickLanguage(lang, "마크 변경", "更换标志"), false);

    // Facts.
    const int32_t online = static_cast<int32_t>(
        std::count_if(s.guildMembers.begin(), s.guildMembers.end(), [](const GuildMember& g) { return g.online; }));
    char count[128];
    std::snprintf(count, sizeof count, "%d / %d  (%s %d)", static_cast<int32_t>(s.guildMembers.size()), s.guildCapacity,
                  pickLanguage(lang, "접속", "在线"), online);
    // The values are std::string so that the table owns its texts, including those built on the
    // spot such as the rank name.
    const struct {
        const char* label;
        std::string value;
        uint32_t colour;
    } facts[4] = {
        {pickLanguage(lang, "길드장", "团长"), s.guildLeader, textGold},
        {pickLanguage(lang, "부길드장", "副团长"), s.guildViceLeader.empty() ? "-" : s.guildViceLeader, textPaleBlue},
        {pickLanguage(lang, "인원", "人数"), count, textWhite},
        {pickLanguage(lang, "내 직위", "我的职位"), guildRankName(s.guildRank, lang), textWhite},
    };
    for (int32_t k = 0; k < 4; ++k) {
        drawTextShrunk(facts[k].label, L + 200, 163 + 31 * k, 96, 17, textGrey, 12);
        drawTextShrunk(facts[k].value, L + 304, 163 + 31 * k, 226, 17, facts[k].colour, 12);
    }

    // The notice, or its editor.
    assets.drawText(pickLanguage(lang, "길드 공지", "军团公告"), L + 194, 309, textPaleBlue, 16, false, true);
    // Mode 2 is the notice editor, which takes the place of the notice text.
    if (s.guildEntryMode != 2) {
        const Rect box = guildNoticeRect(w);
        if (hasWinPanel()) drawSectionPanel(box, false);
        else fillRectBlended(renderer, box, packTextColor(0, 0, 0, 160));
        const bool empty = s.guildNotice.empty();
        const std::string text = empty ? pickLanguage(lang, "(공지가 없어요)", "（暂无公告）") : s.guildNotice;
        // A notice shows as its writer typed it.
        const bool savedTraditional = traditional;
        if (!empty) traditional = false;
        // Lines run from 345 in steps of 23, so six fit, the last at 460; a seventh would start at
        // 483 and is dropped with all after it.
        int32_t y = 345;
        for (const std::string& line : wrapText(assets, text, 306, 16)) {
            if (y >= 480) break;
            assets.drawText(line, L + 206, y, empty ? textGrey : textWhite, 16, false, true);
            y += 23;
        }
        // Must be reached on each path after the flag was changed: a return added above would
        // leave the conversion off for whatever is drawn next.
        traditional = savedTraditional;
    } else {
        drawTextField(s.guildNameField, guildNoticeEntryRect(w), 17, pickLanguage(lang, "공지", "公告"));
    }

    // Bottom buttons by rank.
    const bool noticeButton = guildShowsNoticeButton(s.guildRank);
    if (noticeButton)
        button(guildBottomButtonRect(w, 0),
               s.guildEntryMode == 2 ? pickLanguage(lang, "공지 저장", "保存公告") : pickLanguage(lang, "공지 수정", "修改公告"),
               s.guildEntryMode == 2);
    // Without a notice button the leave button moves into the first place, so no gap shows.
    const Rect leave = guildBottomButtonRect(w, noticeButton ? 1 : 0);
    // The leader disbands where others leave. The two questions have different guildConfirm
    // values, so one cannot show as the other.
    if (s.guildRank == 2)
        button(leave, s.guildConfirm == 2 ? pickLanguage(lang, "정말 해산?", "确定解散?") : pickLanguage(lang, "길드 해산", "解散军团"),
               s.guildConfirm == 2);
    else
        button(leave, s.guildConfirm == 1 ? pickLanguage(lang, "정말 탈퇴?", "确定退出?") : pickLanguage(lang, "길드 탈퇴", "退出军团"),
               s.guildConfirm == 1);

    // Members.
    const bool kit = hasWinPanel();
    if (!kit) fillRectBlended(renderer, {L + 548, 119, 396, 342}, packTextColor(0, 0, 0, 120));
    const int32_t members = static_cast<int32_t>(s.guildMembers.size());
    const int32_t pages = guildPages(s.guildMembers.size());
    // The list can shrink while a late page is open: page 2 becomes page 1 when two pages remain.
    // std::clamp needs a lower bound not above the upper one, so guildPages has to give at least 1
    // even for an empty list.
    s.guildPage = std::clamp(s.guildPage, 0, pages - 1);
    // Without the skin the rows need room for the online dot: it covers L + 560 to L + 570, and
    // the name starts at L + 580.
    const int32_t inset = kit ? 18 : 32;
    for (int32_t i = 0; i < guildRowsPerPage; ++i) {
        // k is the index in the whole list, not the row on this page, and guildSelected is
        // compared with it.
        const int32_t k = s.guildPage * guildRowsPerPage + i;
        if (k >= members) break;
        const GuildMember& member = s.guildMembers[static_cast<size_t>(k)];
        const Rect row = guildMemberRowRect(w, i);
        PressScope press(*this, row);
        if (kit) {
            drawListRow(row, s.guildSelected == k);
        } else {
            if (s.guildSelected == k) fillRectBlended(renderer, row, withAlpha(textGold, 60));
            fillRectBlended(renderer, {L + 560, 131 + 38 * i, 10, 10}, member.online ? guildOnline : guildOffline);
        }
        // The inset is added to the start and taken from the width, so the name's space ends at L
        // + 750 either way, clear of the rank at L + 758.
        drawTextShrunk(member.name, L + 548 + inset, 127 + 38 * i, 202 - inset, 17, member.online ? textWhite : textGrey,
                       12);
        // Ordinary members show no rank text.
        if (member.rank == 1 || member.rank == 2)
            drawTextShrunk(guildRankName(member.rank, lang), L + 758, 128 + 38 * i, 106, 15,
                           member.rank == 2 ? textGold : textPaleBlue, 11);
        const std::string level = "Lv " + std::to_string(member.level);
        // Subtracting the measured width lines the levels up on the right, whatever their number
        // of digits.
        assets.drawText(level, L + 944 - inset - assets.measureText(level, 15), 128 + 38 * i, textPaleBlue, 15, false,
                        true);
    }
    if (pages > 1) {
        button(guildPrevPageRect(w), pickLanguage(lang, "이전", "上页"), false);
        button(guildNextPageRect(w), pickLanguage(lang, "다음", "下页"), false);
        assets.drawText(std::to_string(s.guildPage + 1) + " / " + std::to_string(pages), L + 746, 473, textGrey, 15, true,
                        true);
    }

    // Actions on the selected member.
    if (s.guildSelected >= 0 && s.guildSelected < members) {
        // The selection may lie on a page that is not showing; its actions are still drawn. The
        // range test above keeps an index left over from a longer list from reading past the end.
        const GuildMember& member = s.guildMembers[static_cast<size_t>(s.guildSelected)];
        const auto actions = guildMemberActions(s.guildRank, ownName, !s.guildViceLeader.empty(), member);
        // Buttons are placed by their position in the list of allowed actions, so an action that
        // is not allowed leaves no hole.
        for (size_t place = 0; place < actions.size(); ++place) {
            const Rect r = guildActionRect(w, static_cast<int32_t>(place));
            switch (actions[place]) {
            case GuildAction::remove:
                // Removing a member is the only one of these three actions whose button has a
                // confirming label.
                button(r, s.guildConfirm == 3 ? pickLanguage(lang, "정말 추방?", "确定踢出?") : pickLanguage(lang, "추방", "踢出"),
                       s.guildConfirm == 3);
                break;
            case GuildAction::appoint: button(r, pickLanguage(lang, "부길드장 임명", "任命副团长"), false); break;
            case GuildAction::revoke: button(r, pickLanguage(lang, "부길드장 해제", "取消副团长"), false); break;
            }
        }
    }
}

void Game::drawGuildCreate() {
    SocialState& s = social;
    const int32_t w = ScreenMetrics::width;
    const int32_t L = guildLeft(w);
    const int32_t lang = language;
    drawBackdrop(120);
    // Covers the whole screen, not just the dialog's box.
    blockTaps({0, 0, w, ScreenMetrics::height});
    const Rect box = guildCreateRect(w);
    panel(box);
    titleBar(box, pickLanguage(lang, "길드 만들기", "建立军团"));
    assets.drawText(pickLanguage(lang, "길드 이름", "军团名称"), L + 388, 184, textPaleBlue, 18, false, true);
    drawTextField(s.guildNameField, guildCreateNameRect(w), 22, "");
    // The same test as in onGuildCreateClick, so the mark cell is drawn just when it can be
    // tapped.
    if (guildMarkIds(*this)) {
        assets.drawText(pickLanguage(lang, "길드 마크", "军团标志"), L + 388, 320, textPaleBlue, 18, false, true);
        const Rect cell = guildCreateMarkRect(w);
        PressScope press(*this, cell);
        // The plain slot picture is the fallback both when the skin is missing and when this piece
        // of it cannot be drawn.
        if (!(hasWinPanel() && drawSkinPiece("hud_potion_slot", cell))) drawMobilePicture("item_slot", cell);
        float mw = 0, mh = 0;
        guildMarkSize(3, mw, mh);
        // Centres the mark in the 96 by 88 cell, whose top is 288: a mark 48 wide starts 24 in
        // from the left. When drawGuildMark reports false, the cell says "none" instead.
        if (!drawGuildMark(s.guildCreateMark, cell.x + (96 - mw) / 2, 288 + (88 - mh) / 2, 3))
            drawTextFit(pickLanguage(lang, "없음", "无"), cell, 16, textGrey, 1, 12);
    }
    char cost[256];
    std::snprintf(cost, sizeof cost, pickLanguage(lang, "비용 %s DN  (지금 %s DN)", "费用 %s DN（现有 %s DN）"),
                  formatNumber(s.guildCreateCost).c_str(),
                  formatNumber(items.money).c_str());
    // Money equal to the cost is enough for gold.
    assets.drawText(cost, L + 568, 398, items.money >= s.guildCreateCost ? textGold : textRed, 17, true, true);
    // Lit by the same condition that lets the tap send the request: a name that is not empty.
    button(guildCreateOkRect(w), pickLanguage(lang, "만들기", "建立"), !s.guildNameField.text.empty());
    button(guildCreateCancelRect(w), pickLanguage(lang, "취소", "取消"), false);
}

}  // namespace kovrane
