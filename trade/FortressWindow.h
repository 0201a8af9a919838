#pragma once
// The fortress window's layout, texts and requests as plain functions over FortressState, so the
// drawer, the click handler and the tests share one copy. Rects are in logical units, centred on
// W2, half the logical view width.

#include "trade/FortressState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// Where everything of the three pages lies for a view of width viewWidth.
struct FortressWindowLayout {
    int32_t w2 = 0;
    // Pages 3 (war application) and 5 (war date): the modal window.
    Rect modal, modalClose, modalConfirm, modalCancel, dateMinus, datePlus;
    // Page 4 (tax rates): the framed window.
    Rect tax, taxClose, taxConfirm, taxCancel;
    Rect rateRow(int32_t i) const;    // the row's background
    Rect rateMinus(int32_t i) const;
    Rect ratePlus(int32_t i) const;
    static int32_t rateTop(int32_t i) { return 211 + 80 * i; }
};
FortressWindowLayout fortressWindowLayout(int32_t viewWidth);

// The fortress's shown name: its Chinese or Korean name, or the id in decimal when it is not listed.
std::string fortressShownName(const Fortress* fortress, int32_t id, int32_t language);

// Page 3's lines.
std::string fortressOwnerLine(int32_t language, const std::string& shownName, const std::string& ownerLegion);
std::string fortressWarTimeLine(int32_t language, const Fortress& fortress);

// One rate row of the tax page: which value it edits, its label, its value text and its bounds.
enum class FortressRate { permille, shop, exchange };
struct FortressRateRow {
    FortressRate rate = FortressRate::permille;
    std::string label;
    std::string value;  // the value in decimal and its suffix
    int32_t low = 0, high = 0;
};
// One row without an exchange rate, two with one.
std::vector<FortressRateRow> fortressRateRows(const FortressState& state, int32_t language);
// Minus (step -1) or plus (+1) on a row: the value moves by one within the row's bounds.
void stepFortressRate(FortressState& state, const FortressRateRow& row, int32_t step);

// The lines under the rate rows; empty when their value was not sent.
std::string fortressFundsLine(int32_t language, int64_t legionFunds);
std::string fortressPendingTaxLine(int32_t language, int64_t pendingTax, int32_t minutes);

// The war date page's date: the base date plus dayOffset days at 12:00 local time, normalised by
// the C library (day 32 is the next month's first).
struct FortressDate {
    int32_t year = 0, month = 0, day = 0;
    bool operator==(const FortressDate&) const = default;
};
FortressDate fortressWarDate(int32_t baseYear, int32_t baseMonth, int32_t baseDay, int32_t dayOffset);
std::string fortressDateLine(int32_t language, const FortressDate& date);
inline constexpr int32_t fortressDayOffsetMax = 7;
inline constexpr int32_t fortressWarHour = 21;

// The payloads of FortressRequest after its opcode: the tax page's confirm (2, 4 or 5 by what was
// offered), the war application (1) and the war date (3).
std::vector<uint8_t> fortressTaxConfirmPayload(const FortressState& state);
std::vector<uint8_t> fortressApplyPayload(int32_t fortressId);
std::vector<uint8_t> fortressDatePayload(int32_t fortressId, const FortressDate& date);

}  // namespace kovrane
