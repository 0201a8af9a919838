/*
 * Draws the guild house window and answers its taps: a list of houses on the left and, for the
 * selected one, a panel with its price, state and action. The text and rect helpers only compute;
 * drawing and houseTapAt share the rects and the rent rules, so a button can be tapped where it is
 * shown. Renting takes two steps: the action button sets confirming, and only the confirm button
 * sends the request. The window does not change the houses itself; new flags and times come with
 * the server's next list.
 */
#include "social/GuildHouseWindow.h"

#include "assets/Traditional.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "social/GuildHouse.h"
#include "trade/TradeWidgets.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <algorithm>

namespace kovrane {

Rect houseListRect() { return Rect{33, 4, 439, 632}; }
Rect houseCloseRect() { return Rect{332, 18, 118, 50}; }
// Rows are 64 high in steps of 72, leaving gaps of 8 where a tap hits no row.
Rect houseRowRect(int32_t i) { return Rect{63, 112 + 72 * i, 379, 64}; }
// The panel is placed from the right screen edge while the list stays fixed at the left, so a
// wider screen only widens the space between them.
int32_t housePanelLeft(int32_t w) { return w - 536; }
Rect housePanelRect(int32_t w) { return Rect{housePanelLeft(w), 4, 439, 632}; }
Rect houseConfirmBoxRect(int32_t w) { return Rect{w - 512, 424, 391, 120}; }
Rect houseConfirmRect(int32_t w) { return Rect{w - 506, 564, 182, 56}; }
Rect houseCancelRect(int32_t w) { return Rect{w - 310, 564, 182, 56}; }
// Covers the same strip as the confirm and cancel buttons together, so drawing and taps must look
// at confirming to know which of them is there.
Rect houseActionRect(int32_t w) { return Rect{w - 506, 564, 379, 56}; }

namespace {

bool houseRented(const GuildHouseEntry& h) { return (h.flags & houseflag::rented) != 0; }
bool houseOwn(const GuildHouseEntry& h) { return (h.flags & houseflag::own) != 0; }

// "7天 1,500 DN" / "7일에 1,500 DN": the rent days and the price of one period.
std::string daysAndPrice(const GuildHouse& house, const GuildHouseEntry& h, bool chinese) {
    // The bool stands in for the language number, where 1 is Chinese; the Korean text is the first
    // of the pair.
    return std::to_string(house.rentDays) + pickLanguage(chinese, "일에 ", "天 ") + groupDigits64(h.price) + " DN";
}

}  // namespace

std::string houseHeaderText(const GuildHouse& house, bool chinese) {
    // Without a guild there is no name or fund to show, so the header gives the condition for
    // renting instead.
    if (!(house.guildFlags & houseflag::inGuild)) return pickLanguage(chinese, "길드에 들어가야 빌릴 수 있어요", "加入军团后才能租用");
    return pickLanguage(chinese, "우리 길드: ", "本军团：") + house.ownGuild + pickLanguage(chinese, "  ·  창고 ", "  ·  仓库 ") +
           groupDigits64(house.funds) + " DN";
}

std::string houseSizeLabel(int32_t size, bool chinese) {
    if (size == 1) return pickLanguage(chinese, "큰 하우스", "大型基地");
    if (size == 2) return pickLanguage(chinese, "중간 하우스", "中型基地");
    // Anything from 3 up counts as small; 0 and negative sizes get an empty label.
    if (size >= 3) return pickLanguage(chinese, "작은 하우스", "小型基地");
    return "";
}

std::string houseStateText(const GuildHouseEntry& h, bool chinese) {
    // Tested first because a free house has no tenant to name; only then does own or foreign
    // matter.
    if (!houseRented(h)) return pickLanguage(chinese, "비어 있음", "空闲");
    if (houseOwn(h)) return pickLanguage(chinese, "우리 길드", "本军团");
    return h.rentedBy;
}

std::string houseRowDetail(const GuildHouse& house, const GuildHouseEntry& h, int64_t secondsLeft, bool chinese) {
    // A rented house shows its time left, a free one the price of a rental period.
    if (houseRented(h)) return pickLanguage(chinese, "남은 기간 ", "剩余 ") + formatRemaining(secondsLeft, chinese);
    return daysAndPrice(house, h, chinese);
}

std::string housePanelPriceLine(const GuildHouse& house, const GuildHouseEntry& h, bool chinese) {
    return houseSizeLabel(h.size, chinese) + "  ·  " + daysAndPrice(house, h, chinese);
}

std::string houseActionLabel(const GuildHouse& house, bool renew, bool chinese) {
    if (!renew) return pickLanguage(chinese, "빌리기", "租用");
    const std::string days = std::to_string(house.rentDays);
    // With rentDays 7 the label ends in "(+7일)" or "（+7天）": the days that one renewal adds.
    return chinese ? "续租（+" + days + "天）" : "기간 늘리기 (+" + days + "일)";
}

std::string houseConfirmLabel(bool renew, bool chinese) {
    return renew ? pickLanguage(chinese, "늘리기", "续租") : pickLanguage(chinese, "빌리기", "租用");
}

std::string houseConfirmPrice(const GuildHouseEntry& h, bool chinese) {
    // The two languages put the amount in different places, so each sentence is built separately.
    if (chinese) return "用军团仓库资金 " + groupDigits64(h.price) + " DN";
    return "길드 창고 돈 " + groupDigits64(h.price) + " DN" + "으로";
}

std::string houseConfirmQuestion(const GuildHouse& house, bool renew, bool chinese) {
    const std::string days = std::to_string(house.rentDays);
    if (renew) return days + pickLanguage(chinese, "일 늘릴까요?", "天，确定续租吗？");
    return days + pickLanguage(chinese, "일 빌릴까요?", "天，确定租用吗？");
}

// Meant for a house that can be neither rented nor renewed. The order decides which reason is
// told: a plain member (guild flags 1) gets 2 for another guild's house but 3 for a free one. What
// remains for 5 is a leader without a fortress looking at a free house, which is refused only
// because the guild already has one.
int32_t houseRefusal(const GuildHouse& house, const GuildHouseEntry& h) {
    if (!(house.guildFlags & houseflag::inGuild)) return 1;
    if (houseRented(h) && !houseOwn(h)) return 2;
    if (!(house.guildFlags & houseflag::leader)) return 3;
    if (house.guildFlags & houseflag::holdsFortress) return 4;
    return 5;
}

std::string houseRefusalText(int32_t reason, bool chinese) {
    switch (reason) {
    case 1: return pickLanguage(chinese, "길드에 들어가야 빌릴 수 있어요", "加入军团后才能租用");
    case 2: return pickLanguage(chinese, "다른 길드가 빌린 하우스예요", "其他军团已租用");
    case 3: return pickLanguage(chinese, "길드장만 빌리거나 늘릴 수 있어요", "只有军团长可以租用或续租");
    case 4: return pickLanguage(chinese, "포트리스를 가진 길드는 못 빌려요", "占领要塞的军团不能租用");
    default: return pickLanguage(chinese, "우리 길드는 이미 하우스가 있어요", "本军团已有基地");
    }
}

// Funds equal to the price are enough.
bool houseAffordable(const GuildHouse& house, const GuildHouseEntry& h) { return house.funds >= h.price; }

HouseTapHit houseTapAt(const GuildHouse& house, int32_t w, Point p) {
    const auto in = [&](Rect r) { return r.contains(p.x, p.y); };
    if (in(houseCloseRect())) return {HouseTap::close};
    // Houses past houseRowsShown get no row, though one can still be selected when the list opens
    // the window on the guild's own house.
    const int32_t rows = std::min<int32_t>(houseRowsShown, static_cast<int32_t>(house.houses.size()));
    for (int32_t i = 0; i < rows; ++i)
        if (in(houseRowRect(i))) return {HouseTap::row, i};
    const GuildHouseEntry* h = selectedHouse(house);
    // With no house selected the right panel is not drawn, so nothing there can be hit.
    if (!h) return {};
    // Checked before the action button, whose rect lies under both of these: otherwise a tap on
    // cancel would count as asking again. A tap beside the two buttons leaves the question open.
    if (house.confirming) {
        if (in(houseConfirmRect(w))) return {HouseTap::confirm};
        if (in(houseCancelRect(w))) return {HouseTap::cancel};
        return {};
    }
    // The same rules as in drawHouseAction, so where the refusal text stands a tap does nothing.
    if ((guildHouseCanRent(house, *h) || guildHouseCanRenew(house, *h)) && in(houseActionRect(w))) return {HouseTap::ask};
    return {};
}

namespace {

void drawHouseRows(Game& g, bool chinese) {
    const GuildHouse& house = g.social.guildHouse;
    const int32_t rows = std::min<int32_t>(houseRowsShown, static_cast<int32_t>(house.houses.size()));
    for (int32_t i = 0; i < rows; ++i) {
        const GuildHouseEntry& h = house.houses[static_cast<size_t>(i)];
        const Rect r = houseRowRect(i);
        PressScope press(g, r);
        // Compared by id, so rows sharing an id would all light up, while selectedHouse takes the
        // last of them.
        const bool selected = h.id == house.selectedId;
        if (g.hasWinPanel())
            g.drawSectionPanel(r, selected);
        else
            fillRectBlended(g.renderer, r, selected ? withAlpha(textGold, 60) : packTextColor(0, 0, 0, 120));
        g.assets.drawText(h.name, 77, r.y + 8, tradecolour::white, 16, false, true);
        {
            // The state text can be another guild's name. The braces end the scope before the
            // detail line, which is drawn in the usual way.
            RawTextScope raw(g.assets.traditionalState);
            const uint32_t colour = !houseRented(h) ? tradecolour::green : houseOwn(h) ? tradecolour::gold : tradecolour::grey;
            drawTextRightAligned(g.assets, houseStateText(h, chinese), 428, r.y + 9, colour, 15);
        }
        // Worked out anew on each draw, so the time runs down without further messages.
        const int64_t left = houseSecondsLeft(h, house.receivedAt, g.now);
        g.assets.drawText(houseRowDetail(house, h, left, chinese), 77, r.y + 37, tradecolour::grey, 14, false, true);
    }
}

void drawHouseAction(Game& g, const GuildHouseEntry& h, int32_t w, bool chinese) {
    const GuildHouse& house = g.social.guildHouse;
    // At most one of these is true, so from here on !canRent means a renewal.
    const bool canRent = guildHouseCanRent(house, h), canRenew = guildHouseCanRenew(house, h);
    // The rules are asked again besides confirming, so the question shows only while the house can
    // still be rented or renewed.
    if (house.confirming && (canRent || canRenew)) {
        const Rect box = houseConfirmBoxRect(w);
        if (g.hasWinPanel())
            g.drawSectionPanel(box, true);
        else
            fillRectBlended(g.renderer, box, packTextColor(0, 0, 0, 200));
        // w - 317 is the middle of both the question box and the button strip: w - 506 plus half
        // of 379.
        g.assets.drawText(houseConfirmPrice(h, chinese), w - 317, 454, tradecolour::white, 17, true, true);
        g.assets.drawText(houseConfirmQuestion(house, !canRent, chinese), w - 317, 490, tradecolour::gold, 18, true,
                          true);
        g.button(houseConfirmRect(w), houseConfirmLabel(!canRent, chinese), true);
        g.button(houseCancelRect(w), pickLanguage(chinese, "그만두기", "取消"), false);
        return;
    }
    if (canRent || canRenew) {
        // The last argument makes the button stand out only when the guild's funds cover the
        // price.
        g.button(houseActionRect(w), houseActionLabel(house, !canRent, chinese), houseAffordable(house, h));
        return;
    }
    g.assets.drawText(houseRefusalText(houseRefusal(house, h), chinese), w - 317, 584, tradecolour::grey, 15, true,
                      true);
}

void drawHousePanel(Game& g, const GuildHouseEntry& h, int32_t w, bool chinese) {
    const GuildHouse& house = g.social.guildHouse;
    const Rect panel = housePanelRect(w);
    const int32_t x = panel.x + 34;
    g.panel(panel);
    g.titleBar(panel, h.name);
    g.assets.drawText(housePanelPriceLine(house, h, chinese), x, 78, tradecolour::white, 16, false, true);
    // Where the description starts. A rented house has an extra line for the time left at 134, so
    // its description moves down by 28.
    int32_t y0 = 144;
    if (houseRented(h)) {
        {
            // The tenant's name is part of this text; the scope ends before the countdown line.
            RawTextScope raw(g.assets.traditionalState);
            if (houseOwn(h))
                g.assets.drawText(pickLanguage(chinese, "우리 길드 하우스예요", "本军团的基地"), x, 106, tradecolour::gold, 16,
                                  false, true);
            else
                g.assets.drawText(h.rentedBy + pickLanguage(chinese, " 길드가 빌렸어요", " 军团已租用"), x, 106,
                                  tradecolour::grey, 16, false, true);
        }
        const int64_t left = houseSecondsLeft(h, house.receivedAt, g.now);
        g.assets.drawText(pickLanguage(chinese, "남은 기간 ", "剩余租期 ") + formatRemaining(left, chinese), x, 134,
                          tradecolour::white, 16, false, true);
        y0 = 172;
    } else {
        g.assets.drawText(pickLanguage(chinese, "비어 있어요", "目前空闲"), x, 106, tradecolour::green, 16, false, true);
    }
    g.assets.drawText(pickLanguage(chinese, "이 하우스에서는", "在军团基地里"), x, y0, tradecolour::grey, 15, false, true);
    // Each pair is Korean first, then Chinese, in the order pickLanguage takes them.
    const char* const lines[4][2] = {
        {"· 우리 길드원만 들어갈 수 있어요", "· 只有本军团成员可以进入"},
        {"· 길드 게시판, 길드 창고, 은행이 있어요", "· 有军团公告板、军团仓库和银行"},
        {"· 마을 귀환과 부활이 하우스로 와요", "· 回城和复活会回到基地"},
        {"· 문은 들판의 길드 하우스 거리에 있어요", "· 大门在原野的军团基地街"},
    };
    for (int32_t k = 0; k < 4; ++k)
        g.assets.drawText(pickLanguage(chinese, lines[k][0], lines[k][1]), x, y0 + 27 * (k + 1), tradecolour::white, 15, false,
                          true);
    const std::string days = std::to_string(house.maxDays);
    // The fifth line of the list, kept apart because it holds a number: 135 is 5 steps of 27,
    // following the four lines above.
    g.assets.drawText(chinese ? "· 租期最多可预付" + days + "天" : "· 기간은 " + days + "일까지 미리 낼 수 있어요", x,
                      y0 + 135, tradecolour::white, 15, false, true);
    drawHouseAction(g, h, w, chinese);
}

}  // namespace

void Game::drawGuildHouse() {
    const GuildHouse& house = social.guildHouse;
    if (!house.open) return;
    const int32_t w = ScreenMetrics::width;
    const bool chinese = language == 1;
    drawModalWindow(houseListRect(), pickLanguage(chinese, "길드 하우스", "军团基地"), 80);
    {
        // The header contains the player's guild name, so it gets the same treatment as the tenant
        // names.
        RawTextScope raw(assets.traditionalState);
        const bool inGuild = (house.guildFlags & houseflag::inGuild) != 0;
        assets.drawText(houseHeaderText(house, chinese), 67, 78, inGuild ? tradecolour::white : tradecolour::grey, 15,
                        false, true);
    }
    drawHouseRows(*this, chinese);
    assets.drawText(pickLanguage(chinese, "길드장이 길드 창고 돈으로 빌려요", "由军团长用军团仓库资金租用"), 252, 564,
                    tradecolour::grey, 14, true, true);
    assets.drawText(pickLanguage(chinese, "한 길드에 한 곳 · 포트리스를 가진 길드는 못 빌려요",
                         "每个军团一处 · 占领要塞的军团不能租用"),
                    252, 590, tradecolour::grey, 13, true, true);
    if (const GuildHouseEntry* h = selectedHouse(house)) drawHousePanel(*this, *h, w, chinese);
}

// The window takes every tap while it is open.
bool Game::onGuildHouseClick(Point p) {
    GuildHouse& house = social.guildHouse;
    if (!house.open) return false;
    // Uses the same screen width as drawGuildHouse, since the panel's rects depend on it.
    const HouseTapHit hit = houseTapAt(house, ScreenMetrics::width, p);
    switch (hit.tap) {
    case HouseTap::close:
        // Goes through closeGuildHouse so that the server is told as well.
        closeGuildHouse();
        break;
    case HouseTap::row:
        // houseTapAt limits the row to the size of the list, so the index is valid here.
        house.selectedId = house.houses[static_cast<size_t>(hit.row)].id;
        // A question belongs to the house it was asked about; keeping it would let the next
        // confirm rent a different one.
        house.confirming = false;
        break;
    case HouseTap::confirm: {
        // houseTapAt gives confirm only after selectedHouse found a house, and nothing has changed
        // the list since, so the pointer is not null.
        const GuildHouseEntry& h = *selectedHouse(house);
        // The question was opened only for a house that can be rented or renewed, so not rentable
        // means extend.
        const uint8_t sub = guildHouseCanRent(house, h) ? housesub::rent : housesub::extend;
        send(makePacket(msg::GuildHouseRequest, guildHousePayload(sub, h.id)));
        // Cleared right after sending, so a second tap in the same place does not send the request
        // again.
        house.confirming = false;
        break;
    }
    case HouseTap::cancel:
        house.confirming = false;
        break;
    case HouseTap::ask:
        // Sends nothing yet; the next draw puts the question and its two buttons in place of this
        // one.
        house.confirming = true;
        break;
    case HouseTap::none:
        break;
    }
    return true;
}

}  // namespace kovrane
