/*
 * Draws the fortress pages and turns clicks on them into state edits or FortressRequest packets.
 * The drawer and the click handler both rebuild the layout from the current view width and the
 * rate rows from trade.fortress, so no rectangles are stored between them. The page field picks
 * what is shown: 3 the war application, 4 the tax rates, 5 the war date, 0 nothing. Minus and plus
 * change only the local state; confirm packs that state into a payload, sends it and sets the page
 * to 0. Each payload starts with a byte for its kind, followed by little-endian fields.
 */
#include "trade/FortressWindow.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <ctime>

// The fortress window: the war application, tax rate and war date pages the server opens from an
// NPC conversation. It decides nothing: it shows the page's values and sends the player's choice.
namespace kovrane {

namespace {

// The low byte goes first: 300 is written as 2C 01. Bits above the low 16 are dropped, so callers
// must pass values that fit.
void putFortressI16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// Returns a reference into the state, so stepFortressRate can write through it. permille leaves
// the switch and takes the last return.
int32_t& fortressRateValue(FortressState& state, FortressRate rate) {
    switch (rate) {
    case FortressRate::shop: return state.shopRate;
    case FortressRate::exchange: return state.exchangeRate;
    case FortressRate::permille: break;
    }
    return state.taxPermille;
}

}  // namespace

// Row 0 has its top at 211, so its background spans 206 to 270 and row 1 starts at 286. Both
// buttons lie inside the background.
Rect FortressWindowLayout::rateRow(int32_t i) const { return {w2 - 302, rateTop(i) - 5, 604, 64}; }
Rect FortressWindowLayout::rateMinus(int32_t i) const { return {w2 + 46, rateTop(i), 64, 54}; }
Rect FortressWindowLayout::ratePlus(int32_t i) const { return {w2 + 230, rateTop(i), 64, 54}; }

FortressWindowLayout fortressWindowLayout(int32_t viewWidth) {
    FortressWindowLayout l;
    const int32_t w2 = viewWidth / 2;
    // The rate row methods compute their x from this field, so it must be set even though the
    // rects below use the local.
    l.w2 = w2;
    l.modal = {w2 - 250, 150, 500, 330};
    l.modalClose = {w2 + 110, 164, 118, 50};  // drawModalWindow's close button
    l.modalConfirm = {w2 - 210, 404, 200, 56};
    l.modalCancel = {w2 + 10, 404, 200, 56};
    l.dateMinus = {w2 - 190, 300, 80, 52};
    l.datePlus = {w2 + 110, 300, 80, 52};
    l.tax = {w2 - 330, 100, 660, 440};
    // Derived from the frame, so l.tax has to be set first.
    l.taxClose = closeButtonRect(l.tax);
    l.taxConfirm = {w2 - 302, 454, 292, 58};
    l.taxCancel = {w2 + 10, 454, 292, 58};
    return l;
}

std::string fortressShownName(const Fortress* fortress, int32_t id, int32_t language) {
    if (!fortress) return std::to_string(id);
    return pickLanguage(language, fortress->name, fortress->nameZh);
}

// An empty legion name means no owner and gives the unowned text without brackets. Language 1 is
// Chinese; any other value gives Korean.
std::string fortressOwnerLine(int32_t language, const std::string& shownName, const std::string& ownerLegion) {
    const std::string owner = ownerLegion.empty() ? pickLanguage(language, "주인 없음", "无主") : "[" + ownerLegion + "]";
    return language == 1 ? formatText("%s要塞  %s", shownName.c_str(), owner.c_str())
                         : formatText("%s 포트리스  %s", shownName.c_str(), owner.c_str());
}

std::string fortressWarTimeLine(int32_t language, const Fortress& f) {
    return language == 1 ? formatText("%d月 %d日 %d时 开战", f.warMonth, f.warDay, f.warHour)
                         : formatText("%d월 %d일 %d시", f.warMonth, f.warDay, f.warHour);
}

std::vector<FortressRateRow> fortressRateRows(const FortressState& s, int32_t language) {
    std::vector<FortressRateRow> rows;
    // A negative shop rate means none was offered, and the per-mille rate takes its row. The shop
    // row's low bound is 0, so the minus button cannot push the rate below 0 and switch the row's
    // kind.
    if (s.shopRate < 0)
        rows.push_back({FortressRate::permille, pickLanguage(language, "상점 세율", "商店税率"), std::to_string(s.taxPermille),
                        1, 30});
    else
        rows.push_back({FortressRate::shop, pickLanguage(language, "상점 세율 (사는 값에 더함)", "商店税率（加在买价上）"),
                        std::to_string(s.shopRate) + "%", 0, s.shopRateMax});
    // 0 means no exchange rate was offered. The low bound of 1 keeps stepping from reaching 0,
    // which would make the row vanish and change the kind of payload sent.
    if (s.exchangeRate != 0)
        rows.push_back({FortressRate::exchange,
                        pickLanguage(language, "거래소 세율 (판 사람 몫에서)", "交易所税率（从卖家所得扣除）"),
                        std::to_string(s.exchangeRate) + "%", 1, 10});
    return rows;
}

// Only the sign of step matters. The row's value text is not updated here; the next
// fortressRateRows call rebuilds it from the state.
void stepFortressRate(FortressState& state, const FortressRateRow& row, int32_t step) {
    int32_t& value = fortressRateValue(state, row.rate);
    // With bounds 1 and 30, minus at 1 stays 1 and plus at 30 stays 30.
    value = step < 0 ? std::max(row.low, value - 1) : std::min(row.high, value + 1);
}

std::string fortressFundsLine(int32_t language, int64_t legionFunds) {
    // 0 is a real amount and still gives a line; only a negative value gives none.
    if (legionFunds < 0) return {};
    return pickLanguage(language, "군단 창고 돈  ", "军团仓库资金  ") + moneyText(legionFunds) + " DN";
}

std::string fortressPendingTaxLine(int32_t language, int64_t pendingTax, int32_t minutes) {
    if (pendingTax < 0) return {};
    const std::string money = moneyText(pendingTax);
    return language == 1 ? formatText("累计税金 %s DN · %d分钟后存入军团仓库", money.c_str(), minutes)
                         : formatText("쌓인 세금 %s DN · %d분 뒤 군단 창고로", money.c_str(), minutes);
}

FortressDate fortressWarDate(int32_t baseYear, int32_t baseMonth, int32_t baseDay, int32_t dayOffset) {
    std::tm t{};
    t.tm_year = baseYear - 1900;
    t.tm_mon = baseMonth - 1;
    // The day may run past the month's end. Base 27 February 2024 with offset 3 gives day 30,
    // which mktime turns into 1 March.
    t.tm_mday = baseDay + dayOffset;
    t.tm_hour = 12;  // noon: a daylight saving change cannot move the date
    // Lets the library work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    // Called for its side effect: it normalises the fields of t in place, and the return below
    // reads them back.
    std::mktime(&t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

// The 21 in both texts is the hour fortressDatePayload sends as fortressWarHour; the two must
// change together.
std::string fortressDateLine(int32_t language, const FortressDate& d) {
    return language == 1 ? formatText("%d月 %d日 21时", d.month, d.day) : formatText("%d월 %d일 21시", d.month, d.day);
}

std::vector<uint8_t> fortressTaxConfirmPayload(const FortressState& s) {
    std::vector<uint8_t> out;
    // Fortress 3 with shop rate 5 and exchange rate 2 gives 05 03 00 05 00 02 00.
    if (s.shopRate >= 0 && s.exchangeRate != 0) {
        out.push_back(5);
        putFortressI16(out, s.fortressId);
        putFortressI16(out, s.shopRate);
        putFortressI16(out, s.exchangeRate);
    } else if (s.exchangeRate != 0) {
        // An exchange rate without a shop rate: the per-mille value takes the place the shop rate
        // has in kind 5.
        out.push_back(4);
        putFortressI16(out, s.fortressId);
        putFortressI16(out, s.taxPermille);
        putFortressI16(out, s.exchangeRate);
    } else {
        out.push_back(2);
        putFortressI16(out, s.fortressId);
        putFortressI16(out, s.taxPermille);
    }
    return out;
}

std::vector<uint8_t> fortressApplyPayload(int32_t fortressId) {
    std::vector<uint8_t> out{1};
    putFortressI16(out, fortressId);
    return out;
}

// Eight bytes: the year takes two, month, day and hour one each. Fortress 7 on 1 March 2024 gives
// 03 07 00 E8 07 03 01 15.
std::vector<uint8_t> fortressDatePayload(int32_t fortressId, const FortressDate& date) {
    std::vector<uint8_t> out{3};
    putFortressI16(out, fortressId);
    putFortressI16(out, date.year);
    out.push_back(static_cast<uint8_t>(date.month));
    out.push_back(static_cast<uint8_t>(date.day));
    out.push_back(static_cast<uint8_t>(fortressWarHour));
    return out;
}

// Called every frame; it decides itself whether to draw.
void Game::drawFortressWindow() {
    reportWindowDraw("fortress");
    const FortressState& f = trade.fortress;
    if (f.page != 3 && f.page != 4 && f.page != 5) return;
    const FortressWindowLayout l = fortressWindowLayout(ScreenMetrics::width);
    const int32_t w2 = l.w2;
    // Null when the fortress is not listed: the name then falls back to the id, and page 3 leaves
    // out the war time.
    const Fortress* fortress = findFortress(f.fortressId);
    const std::string name = fortressShownName(fortress, f.fortressId, language);
    const auto text = [&](const std::string& s, int32_t x, int32_t y, uint32_t colour, int32_t size) {
        assets.drawText(s, x, y, colour, size, true, true);
    };

    if (f.page == 4) {
        drawWindowFrame(l.tax, pickLanguage(language, "세율 조정", "调整税率"));
        text(language == 1 ? formatText("%s要塞", name.c_str()) : formatText("%s 포트리스", name.c_str()), w2, 168,
             tradecolour::paleBlue, 18);
        // Rebuilt on every draw, so a rate stepped by a click shows its new value in the next
        // frame.
        const std::vector<FortressRateRow> rows = fortressRateRows(f, language);
        for (size_t k = 0; k < rows.size(); ++k) {
            const int32_t i = static_cast<int32_t>(k);
            const int32_t top = FortressWindowLayout::rateTop(i);
            drawListRow(l.rateRow(i), false);
            assets.drawText(rows[k].label, w2 - 282, top + 13, tradecolour::white, 21, false, true);
            windowButton(l.rateMinus(i), "-", false, true);
            windowButton(l.ratePlus(i), "+", false, true);
            // w2 + 170 is the middle of the gap between minus, which ends at w2 + 110, and plus,
            // which starts at w2 + 230.
            text(rows[k].value, w2 + 170, top + 9, tradecolour::gold, 26);
        }
        if (const std::string funds = fortressFundsLine(language, f.legionFunds); !funds.empty())
            text(funds, w2, 372, tradecolour::gold, 20);
        if (const std::string tax = fortressPendingTaxLine(language, f.pendingTax, f.pendingTaxMinutes); !tax.empty())
            text(tax, w2, 402, tradecolour::paleBlue, 18);
        windowButton(l.taxConfirm, pickLanguage(language, "정하기", "确定"), true, true);
        windowButton(l.taxCancel, pickLanguage(language, "취소", "取消"), false, true);
        return;
    }

    if (f.page == 3) {
        drawModalWindow(l.modal, pickLanguage(language, "포트리스전 신청", "要塞战申请"), 80);
        text(fortressOwnerLine(language, name, f.ownerLegion), w2, 246, tradecolour::gold, 22);
        if (fortress) text(fortressWarTimeLine(language, *fortress), w2, 290, tradecolour::paleBlue, 19);
        text(pickLanguage(language, "우리 길드가 이 포트리스를 공격할까요?", "我的军团要攻打这个要塞吗?"), w2, 334,
             tradecolour::white, 18);
        button(l.modalConfirm, pickLanguage(language, "신청", "申请"), true);
    } else {
        drawModalWindow(l.modal, pickLanguage(language, "포트리스전 날짜", "要塞战日程"), 80);
        text(language == 1 ? formatText("%s要塞战", name.c_str()) : formatText("%s 포트리스전", name.c_str()), w2, 246,
             tradecolour::paleBlue, 19);
        button(l.dateMinus, "-", false);
        button(l.datePlus, "+", false);
        // The state keeps only the base date and the offset. The click handler repeats this same
        // call on confirm, so the date sent is the date shown.
        const FortressDate date = fortressWarDate(f.baseYear, f.baseMonth, f.baseDay, f.dayOffset);
        text(fortressDateLine(language, date), w2, 310, tradecolour::gold, 24);
        button(l.modalConfirm, pickLanguage(language, "정하기", "确定"), true);
    }
    button(l.modalCancel, pickLanguage(language, "취소", "取消"), false);
}

// Returns true when the window took the click. It is false with no page open and for clicks
// outside the modal of pages 3 and 5.
bool Game::onFortressClick(uint64_t packed) {
    reportWindowClick("fortress");
    FortressState& f = trade.fortress;
    if (f.page == 0) return false;
    const Point p = unpackClick(packed);
    const FortressWindowLayout l = fortressWindowLayout(ScreenMetrics::width);
    const auto in = [&](Rect r) { return r.contains(p.x, p.y); };

    if (f.page == 4) {
        if (in(l.taxClose) || in(l.taxCancel)) {
            sendFortressRequest();
            return true;
        }
        const std::vector<FortressRateRow> rows = fortressRateRows(f, language);
        for (size_t k = 0; k < rows.size(); ++k) {
            const int32_t i = static_cast<int32_t>(k);
            if (in(l.rateMinus(i))) {
                stepFortressRate(f, rows[k], -1);
                // Returns at once, so one click moves one rate by one step.
                return true;
            }
            if (in(l.ratePlus(i))) {
                stepFortressRate(f, rows[k], 1);
                return true;
            }
        }
        if (in(l.taxConfirm)) {
            send(makePacket(msg::FortressRequest, fortressTaxConfirmPayload(f)));
            // With the page at 0 the next click leaves at the top of this method, so a second tap
            // cannot send the request again.
            f.page = 0;
        }
        return true;  // the tax page takes every click while it is open
    }
    if (f.page != 3 && f.page != 5) return false;

    if (in(l.modalClose) || in(l.modalCancel)) {
        sendFortressRequest();
        return true;
    }
    // Pages 3 and 5 share one layout, so the date button rects exist on page 3 too; without the
    // page test a click there would change the offset.
    if (f.page == 5 && in(l.dateMinus)) {
        // The offset stays between 1 and 7: with a base date of the 10th, the player can choose
        // the 11th to the 17th.
        f.dayOffset = std::max(1, f.dayOffset - 1);
        return true;
    }
    if (f.page == 5 && in(l.datePlus)) {
        f.dayOffset = std::min(fortressDayOffsetMax, f.dayOffset + 1);
        return true;
    }
    if (in(l.modalConfirm)) {
        if (f.page == 3)
            send(makePacket(msg::FortressRequest, fortressApplyPayload(f.fortressId)));
        else
            send(makePacket(msg::FortressRequest,
                            fortressDatePayload(f.fortressId,
                                                fortressWarDate(f.baseYear, f.baseMonth, f.baseDay, f.dayOffset))));
        f.page = 0;
        return true;
    }
    // A click on the modal's bare background is taken too, though it does nothing.
    return in(l.modal);
}

}  // namespace kovrane
