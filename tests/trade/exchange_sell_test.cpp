// The exchange's sell tab, listing dialog and settlement box: the price keypad and its caps as
// tables, the layout at three view widths, the clicks as the requests they send byte for byte (and
// the state request alone outside a town), and the colours of a drawn dialog and rows.

#include "content/Module.h"
#include "net/Messages.h"
#include "trade/ExchangeSell.h"
#include "trade/TradeWidgets.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/GeneratedWorld.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/Widgets.h"

#include <climits>
#include <cstdlib>
#include <ctime>

namespace kovrane::test {
namespace {

// --- Price rules ---

// Keys by label: '1'..'9', '0', 'K' for "000", 'C' for clear.
int32_t exsellKeyOf(char c) {
    // Digits 1 to 9 are keys 0 to 8, so the label is one more than the index. Any character other
    // than a digit or K falls through to clear, so a mistyped key string in a test wipes the price
    // instead of failing.
    if (c >= '1' && c <= '9') return c - '1';
    if (c == '0') return keypadZero;
    return c == 'K' ? keypadSpecial : keypadDelete;
}

// Starts from an empty price and feeds each result back in as the next key's input. A refused key
// returns the text it was given, so the keys after it still act on the last accepted price.
std::string exsellTypeKeys(const std::string& keys, int64_t limit) {
    std::string text;
    for (char c : keys) text = pressListingPriceKey(text, exsellKeyOf(c), limit);
    return text;
}

// Two bounds are at work: the value limit and a length of ten digits. The LLONG_MAX rows take the
// value limit out of play so that the length alone decides. In 3KKK the price goes 3, 3000,
// 3000000, and the last key is refused because 3,000,000,000 is past 2,100,000,000. A refused
// "000" adds none of its zeros.
TEST(ExchangeSellPrice, KeySequencesAgainstTheLimit) {
    struct Case {
        const char* keys;
        int64_t limit;
        const char* text;
    } cases[] = {
        {"0", 2100000000, ""},                     // no price of 0
        {"K", 2100000000, ""},
        {"5K", 2100000000, "5000"},
        {"50", 2100000000, "50"},
        {"5C", 2100000000, ""},                    // clear takes the whole price
        {"123C4", 2100000000, "4"},
        {"2100000000", 2100000000, "2100000000"},  // ten digits, just at the cap
        {"2100000001", 2100000000, "210000000"},   // one past the cap: the last key does nothing
        {"3KKK", 2100000000, "3000000"},           // "000" that would pass the cap
        {"9999999999", LLONG_MAX, "9999999999"},   // ten digits beyond 32 bits
        {"99999999999", LLONG_MAX, "9999999999"},  // an eleventh digit is refused
        {"9999999K", LLONG_MAX, "9999999000"},     // "000" to ten digits
        {"99999999K", LLONG_MAX, "99999999"},      // "000" to eleven is refused
        {"300000000", 2100000000 / 7, "300000000"},  // unit price of 7 at the cap
        {"300000001", 2100000000 / 7, "30000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(exsellTypeKeys(c.keys, c.limit), c.text) << c.keys << " limit " << c.limit;
}

// Going to the whole price multiplies by the amount and caps the result: 150,000,000 x 20 is
// 3,000,000,000, which becomes 2,100,000,000. Going to the unit price divides and rounds down, and
// a result of 0 becomes the empty text, since a price of 0 cannot be typed either. The last row's
// product, 299,999,999,970,000, needs 64-bit arithmetic.
TEST(ExchangeSellPrice, ModeSwitchesConvertWithTheAmount) {
    struct Case {
        const char* text;
        int32_t amount;
        bool toUnit;
        const char* converted;
    } cases[] = {
        {"150000000", 10, false, "1500000000"},
        {"150000000", 20, false, "2100000000"},  // capped
        {"2100000000", 20, true, "105000000"},
        {"1000", 3, true, "333"},                // rounded down
        {"5", 10, true, ""},                     // below 1 clears
        {"", 4, false, ""},
        {"9999999999", 30000, false, "2100000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertListingPrice(c.text, c.amount, c.toUnit), c.converted) << c.text << " x " << c.amount;
}

// One state is carried through the whole test, so each block depends on the fields the block
// before it left behind.
TEST(ExchangeSellPrice, UnitAndWholePricesAndTheTax) {
    ExchangeState ex;
    ex.priceText = "150";
    ex.unitPriceMode = true;
    ex.listingAmount = 10;
    ListingPrice p = listingPrice(ex, ItemRecord{501, 20});
    EXPECT_EQ(p.amount, 10);
    EXPECT_TRUE(p.unit);
    EXPECT_EQ(p.typed, 150);
    EXPECT_EQ(p.total, 1500);
    // The keypad limit is the total cap divided by the amount, 2,100,000,000 / 10, so that a typed
    // unit price cannot take the total past the cap at the current amount.
    EXPECT_EQ(listingKeyLimit(p), 210000000);

    // The amount is clamped to between 1 and the stack when the price is worked out, so 50 counts
    // as 20 and 0 as 1. The stored listingAmount may be out of range, for instance when the stack
    // has shrunk.
    ex.listingAmount = 50;  // more than the stack
    EXPECT_EQ(listingPrice(ex, ItemRecord{501, 20}).amount, 20);
    ex.listingAmount = 0;
    EXPECT_EQ(listingPrice(ex, ItemRecord{501, 20}).amount, 1);

    // unitPriceMode is still true from above. The stack of one overrides it, so 150 is the total
    // and the keypad gets the full cap.
    ex.listingAmount = 1;
    p = listingPrice(ex, ItemRecord{501, 1});
    EXPECT_FALSE(p.unit) << "a single item has only the whole price";
    EXPECT_EQ(p.total, 150);
    EXPECT_EQ(listingKeyLimit(p), 2100000000);

    // In whole-price mode the typed number is the total, with no multiplication by 20. Nothing is
    // capped here either: refusing a total that is too high is left to listingTotalAllowed.
    ex.unitPriceMode = false;
    ex.listingAmount = 20;
    ex.priceText = "9999999999";
    EXPECT_EQ(listingPrice(ex, ItemRecord{501, 20}).total, 9999999999LL);

    // Both ends of the accepted range, 1 to 2,100,000,000, and the first value outside each.
    EXPECT_FALSE(listingTotalAllowed(0));
    EXPECT_TRUE(listingTotalAllowed(1));
    EXPECT_TRUE(listingTotalAllowed(2100000000));
    EXPECT_FALSE(listingTotalAllowed(2100000001));

    // The tax is total x rate / 100, rounded down: 7% of 999 is 69.93, which gives 69. The third
    // line takes a one-byte rate at its maximum and the largest ten-digit price times 32,767; the
    // product before the division is about 8.4e16, which a 64-bit integer holds but a 32-bit one
    // does not.
    EXPECT_EQ(listingTax(5, 2100000000), 105000000);
    EXPECT_EQ(listingTax(7, 999), 69);
    EXPECT_EQ(listingTax(255, 9999999999LL * 32767), 835558499916444LL);
    EXPECT_EQ(listingTax(0, 1000), 0);
}

// The count is rows / 5 rounded up, with a minimum of one page so that an empty list still has a
// page to show.
TEST(ExchangeSellPrice, PagesOfFiveRows) {
    const std::pair<size_t, int32_t> cases[] = {{0, 1}, {1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {255, 51}};
    for (const auto& [rows, pages] : cases) EXPECT_EQ(sellPageCount(rows), pages) << rows;
}

// The time zone for the scope, a POSIX rule so no zone database is needed.
struct ExsellZone {
    // The saved value is a copy because the pointer from getenv may stop being valid once setenv
    // changes the same variable. had tells a variable that was not set from one set to an empty
    // text, so the destructor can restore either.
    std::string saved;
    bool had = false;
    explicit ExsellZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) {
            had = true;
            saved = tz;
        }
        setenv("TZ", zone, 1);
        // The C library keeps the zone rules it has already read; tzset makes it read TZ again.
        // The destructor needs the same call, or later tests would go on in this zone.
        tzset();
    }
    ~ExsellZone() {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

// Pins the zone, since the expected texts depend on it and the machine's own zone could be
// anything.
TEST(ExchangeSellPrice, SettlementTimesInLocalTime) {
    {
        ExsellZone zone("UTC0");
        EXPECT_EQ(settlementTimeText(0), "01-01 00:00");
        // The instant is 23:59:59, so the text also shows that seconds are cut off and not rounded
        // up to the next minute.
        EXPECT_EQ(settlementTimeText(1767225599), "12-31 23:59");  // the last minute of 2025
    }
    {
        // POSIX writes the offset with its sign reversed, so KST-9 is nine hours ahead of UTC. The
        // same instant moves from 23:59 on 31 December to 08:59 on 1 January, which checks that
        // day and month follow local time and not just the hour.
        ExsellZone zone("KST-9");
        EXPECT_EQ(settlementTimeText(1767225599), "01-01 08:59");
        EXPECT_EQ(settlementTimeText(-60), "01-01 08:59") << "before 1970 still has a time";
    }
    // LLONG_MAX seconds is about 292 billion years, more than the int year of the C calendar
    // struct can hold. The conversion fails and the text must be empty rather than built from an
    // unfilled struct.
    EXPECT_EQ(settlementTimeText(LLONG_MAX), "") << "a year no calendar holds";
}

// --- Layout ---

TEST(ExchangeSellLayout, TheSplitAndTheBagCellAtThreeWidths) {
    struct Case {
        int32_t left, right;
        int32_t C, S, Xb, Wb, P;
    } cases[] = {
        {0, 960, 904, 506, 556, 376, 54},
        {0, 1088, 1032, 577, 627, 433, 63},
        {48, 1552, 1448, 810, 908, 616, 64},  // the cell stops growing at 64
    };
    for (const Case& c : cases) {
        // The right edge differs in each row, so it is enough to name the failing case.
        SCOPED_TRACE(c.right);
        const SellLayout l = sellLayout(c.left, c.right);
        EXPECT_EQ(l.C, c.C);
        EXPECT_EQ(l.S, c.S);
        EXPECT_EQ(l.Xb, c.Xb);
        EXPECT_EQ(l.Wb, c.Wb);
        EXPECT_EQ(l.P, c.P);
    }
    const SellLayout l = sellLayout(0, 1088);
    // The grid has six columns and a step of 73, the 63 of the cell plus a gap of 10. Cell 23 is 3
    // x 6 + 5, so it sits in row 3, column 5, the last cell of the fourth row.
    EXPECT_EQ(sellBagCellRect(l, 0), (Rect{627, 210, 63, 63}));
    EXPECT_EQ(sellBagCellRect(l, 23), (Rect{627 + 73 * 5, 210 + 73 * 3, 63, 63}));
    EXPECT_EQ(withdrawButtonRect(l, 4), (Rect{491, 523, 104, 52}));
    EXPECT_EQ(collectButtonRect(l, 2), (Rect{930, 385, 120, 52}));
    // Key 11 is row 3, column 2 of a three-column pad: two column steps of 94 make 188 and three
    // row steps of 60 make 180. The dialog is centred, so x is counted from 568, half of 1136.
    EXPECT_EQ(listingKeyRect(1136, 11), (Rect{568 + 62 + 188, 146 + 180, 86, 52}));
    EXPECT_EQ(closeButtonRect(listingDialogRect(1136)), (Rect{568 + 298, 78, 56, 56}));
}

// --- Clicks ---

Packet exsellFrame(std::initializer_list<uint8_t> payload) { return frameOf(msg::ExchangeRequest, payload); }
// A payload of the single byte 1. Trading taps outside a town send this in place of their own
// request.
const Packet kExsellStateRequest = exsellFrame({1});

// Calls the tab and dialog handlers directly with points and reads what they leave in link.sent.
// The handlers get no layout, so l has to be built from the same edges they use: left 0 as set in
// SetUp, and right 1136 - 48 = 1088.
struct ExchangeSellClicks : WindowFixture {
    SellLayout l;
    void SetUp() override {
        WindowFixture::SetUp();
        ScreenMetrics::safeLeft = 0;
        l = sellLayout(0, 1088);
        ExchangeState& ex = g->trade.exchange;
        ex.open = true;
        ex.tab = 1;
        g->now = 50;
        // Ten open rows are sixty cells, more than the four rows in view, so the tests can scroll.
        // A test that needs the bag's end in view lowers this.
        g->items.bagRows = 10;
    }
    ExchangeState& ex() { return g->trade.exchange; }
    static Point mid(Rect r) { return Point{r.x + r.w / 2, r.y + r.h / 2}; }
    void sellTap(Rect r) { g->onExchangeSellTabClick(mid(r)); }
    // Skips the choice by tab, so settlement taps work while ex.tab stays 1.
    void settlementTap(Rect r) { g->onExchangeSettlementClick(mid(r)); }
    void dialogTap(Rect r) { g->onListingDialogClick(mid(r)); }
    void dialogKeys(const std::string& keys) {
        // The dialog is placed by the screen's width of 1136, not by the sell layout, so its rects
        // take that number.
        for (char c : keys) dialogTap(listingKeyRect(1136, exsellKeyOf(c)));
    }
    void ownListings(int32_t n) {
        ex().ownListings.clear();
        for (int32_t i = 0; i < n; ++i) {
            ExchangeListing row;
            // Each byte of the id differs from the others, so a wrong byte order shows in the
            // packet. The lowest byte is the row's index, which tells the expected packets apart:
            // listing 5 starts with 0x05.
            row.id = 0x0102030405060700LL + i;
            row.item = ItemRecord{501, 1};
            ex().ownListings.push_back(row);
        }
    }
    void settlementRows(int32_t n) {
        ex().settlement.clear();
        for (int32_t i = 0; i < n; ++i) {
            SettlementRow row;
            // Byte values that do not occur in the listing ids, so a request built from the wrong
            // list cannot pass.
            row.id = 0x1122334455667700LL + i;
            row.kind = 1;
            ex().settlement.push_back(row);
        }
    }
};

TEST_F(ExchangeSellClicks, ABagTapOpensTheDialogOnTheScrolledCell) {
    g->items.bag[3] = ItemRecord{501, 20};
    g->items.bag[4] = ItemRecord{502, 1};
    g->items.bag[14] = ItemRecord{503, 7};
    // A price left over from an earlier listing, which opening the dialog must drop.
    ex().priceText = "77";
    sellTap(sellBagCellRect(l, 3));
    EXPECT_EQ(ex().listingCell, 3);
    EXPECT_EQ(ex().listingAmount, 20) << "the whole stack";
    EXPECT_EQ(ex().priceText, "");
    EXPECT_TRUE(ex().unitPriceMode);

    // The dialog for cell 3 is still open here. The tap reaches the tab all the same because the
    // fixture calls its handler directly, and the new cell replaces the old one.
    sellTap(sellBagCellRect(l, 4));
    EXPECT_EQ(ex().listingCell, 4);
    EXPECT_FALSE(ex().unitPriceMode) << "one item: the whole price";

    sellTap(sellBagCellRect(l, 5));
    EXPECT_EQ(ex().listingCell, 4) << "an empty cell opens nothing";

    // The scroll is in pixels, so two rows are two row heights. The third cell in view is then bag
    // cell 2 x 6 + 2 = 14.
    g->items.bagScroll.scroll = 2.0f * static_cast<float>(g->items.bagScroll.rowHeight);  // rows 2.. in view
    sellTap(sellBagCellRect(l, 2));
    EXPECT_EQ(ex().listingCell, 14);
    EXPECT_EQ(ex().listingAmount, 7);
}

// Four open rows are cells 0 to 23. With the bag scrolled by one row, cell 23 in view is bag cell
// 29 and cell 17 in view is bag cell 23. Both hold items, so the refusal of 29 comes from the row
// limit and not from an empty cell.
TEST_F(ExchangeSellClicks, CellsPastTheOpenRowsAndOutsideATownTakeNoTap) {
    g->items.bagRows = 4;
    g->items.bag[29] = ItemRecord{501, 2};
    g->items.bag[23] = ItemRecord{501, 2};
    g->items.bagScroll.scroll = static_cast<float>(g->items.bagScroll.rowHeight);
    sellTap(sellBagCellRect(l, 23));
    EXPECT_EQ(ex().listingCell, -1) << "cell 29 is past the four open rows";
    sellTap(sellBagCellRect(l, 17));
    EXPECT_EQ(ex().listingCell, 23) << "cell 23, the last open one";

    ex().listingCell = -1;
    ex().inTown = false;
    sellTap(sellBagCellRect(l, 17));
    EXPECT_EQ(ex().listingCell, -1);
    EXPECT_TRUE(link.sent.empty());
}

// The item id is wider than 16 bits to show that it is cut, and the unit price of 150 must leave
// as 150 x 10 = 1,500, that is 0x05DC with the low byte first.
TEST_F(ExchangeSellClicks, AUnitPriceListingGoesOutAsItsTotal) {
    g->items.bag[3] = ItemRecord{0x12345, 20};
    sellTap(sellBagCellRect(l, 3));
    dialogTap(listingStepRect(1136, 0));  // -10
    EXPECT_EQ(ex().listingAmount, 10);
    dialogKeys("150");
    dialogTap(listingSubmitRect(1136));
    // Cell 3, the item id's low 16 bits, 10 items, 1,500 DN.
    EXPECT_EQ(link.sent, (std::vector<Packet>{exsellFrame({3, 3, 0, 0x45, 0x23, 10, 0, 0xDC, 0x05, 0, 0})}));
    EXPECT_EQ(ex().listingCell, 3) << "the dialog waits for the server's answer";

    // The whole-stack price of the same listing is the same total.
    dialogTap(listingWholeModeRect(1136));
    EXPECT_FALSE(ex().unitPriceMode);
    EXPECT_EQ(ex().priceText, "1500");
    // Converting a second time would multiply 1500 by 10 again and list the items at 15,000.
    dialogTap(listingWholeModeRect(1136));
    EXPECT_EQ(ex().priceText, "1500") << "the mode already chosen changes nothing";
    dialogTap(listingSubmitRect(1136));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), link.sent.front());
    dialogTap(listingUnitModeRect(1136));
    EXPECT_EQ(ex().priceText, "150");
}

// 2,100,000,000 is 0x7D2B7500, sent low byte first. The second half shows why the submit button
// checks the total again: the keypad limit holds for the amount at the time of typing, and raising
// the amount afterwards leaves the typed price as it is.
TEST_F(ExchangeSellClicks, AWholePriceAtTheCapAndATotalPastItAfterTheAmountGrows) {
    g->items.bag[7] = ItemRecord{40, 1};
    sellTap(sellBagCellRect(l, 7));
    dialogKeys("2100000000");
    dialogTap(listingSubmitRect(1136));
    EXPECT_EQ(link.sent, (std::vector<Packet>{exsellFrame({3, 7, 0, 40, 0, 1, 0, 0x00, 0x75, 0x2B, 0x7D})}));

    g->items.bag[8] = ItemRecord{41, 20};
    sellTap(sellBagCellRect(l, 8));
    dialogTap(listingStepRect(1136, 0));
    dialogKeys("210000000");  // the unit cap of 10 items
    EXPECT_EQ(ex().priceText, "210000000");
    dialogTap(listingStepRect(1136, 3));  // +10: 20 items, 4,200,000,000 DN
    EXPECT_EQ(ex().listingAmount, 20);
    dialogTap(listingSubmitRect(1136));
    EXPECT_EQ(link.sent.size(), 1u) << "a total past the cap is not sent";
    dialogKeys("C");
    dialogTap(listingSubmitRect(1136));
    EXPECT_EQ(link.sent.size(), 1u) << "nor an empty price";
}

// Taps the places where the stepper and the unit mode would be for a stack. Neither the amount,
// the mode nor the typed price may move.
TEST_F(ExchangeSellClicks, ASingleItemHasNoStepperAndNoModes) {
    g->items.bag[2] = ItemRecord{501, 1};
    sellTap(sellBagCellRect(l, 2));
    dialogKeys("40");
    dialogTap(listingStepRect(1136, 3));
    dialogTap(listingUnitModeRect(1136));
    EXPECT_EQ(ex().listingAmount, 1);
    EXPECT_FALSE(ex().unitPriceMode);
    EXPECT_EQ(ex().priceText, "40");
}

TEST_F(ExchangeSellClicks, TheDialogClosesByCancelCloseOrALostItemAndSwallowsOtherTaps) {
    g->items.bag[3] = ItemRecord{501, 20};
    sellTap(sellBagCellRect(l, 3));
    dialogKeys("5K");
    EXPECT_EQ(ex().priceText, "5000");
    g->onListingDialogClick(Point{568 - 360, 560});  // inside the dialog, on nothing
    g->onListingDialogClick(Point{5, 5});            // outside it
    EXPECT_EQ(ex().listingCell, 3);
    EXPECT_EQ(ex().priceText, "5000");

    const Rect cancel = listingCancelRect(1136);
    // Rects are half open: x + w is already outside, while x + w - 1 and y + h - 1 are the last
    // pixel inside.
    g->onListingDialogClick(Point{cancel.x + cancel.w, cancel.y});  // just past cancel
    EXPECT_EQ(ex().listingCell, 3);
    g->onListingDialogClick(Point{cancel.x + cancel.w - 1, cancel.y + cancel.h - 1});
    EXPECT_EQ(ex().listingCell, -1);
    EXPECT_EQ(ex().priceText, "");

    sellTap(sellBagCellRect(l, 3));
    dialogKeys("7");
    dialogTap(closeButtonRect(listingDialogRect(1136)));
    EXPECT_EQ(ex().listingCell, -1);
    EXPECT_EQ(ex().priceText, "");

    sellTap(sellBagCellRect(l, 3));
    dialogKeys("7");
    // The dialog looks at its bag cell again on each click. With the cell empty it closes and
    // clears the price, and the key under the tap is not typed.
    g->items.bag[3] = ItemRecord{};  // sold or moved meanwhile
    dialogTap(listingKeyRect(1136, 0));
    EXPECT_EQ(ex().listingCell, -1);
    EXPECT_EQ(ex().priceText, "");
    EXPECT_TRUE(link.sent.empty());
}

// All trading taps outside a town share one pace. The first goes out at 50, the tap at 50.99 is
// held back and the one at 51.01 goes out. The steps of 1.5 after that let one request through
// each, which makes five.
TEST_F(ExchangeSellClicks, OutsideATownTradingTapsAskForTheStateOnceASecond) {
    g->items.bag[3] = ItemRecord{501, 20};
    sellTap(sellBagCellRect(l, 3));
    dialogKeys("100");
    ex().inTown = false;
    dialogTap(listingSubmitRect(1136));
    EXPECT_EQ(link.sent, (std::vector<Packet>{kExsellStateRequest}));
    ex().listingCell = -1;

    ownListings(1);
    g->now += 0.99f;
    sellTap(withdrawButtonRect(l, 0));
    EXPECT_EQ(link.sent.size(), 1u) << "paced";
    g->now += 0.02f;
    sellTap(withdrawButtonRect(l, 0));
    EXPECT_EQ(link.sent.size(), 2u);

    settlementRows(1);
    g->now += 1.5f;
    settlementTap(collectButtonRect(l, 0));
    g->now += 1.5f;
    settlementTap(collectAllRect(l));
    // In a town an empty box sends nothing. Here the town is tested before the rows, so the tap
    // still asks for the state.
    ex().settlement.clear();
    g->now += 1.5f;
    settlementTap(collectAllRect(l));
    EXPECT_EQ(link.sent, (std::vector<Packet>(5, kExsellStateRequest))) << "also with an empty box";
}

TEST_F(ExchangeSellClicks, WithdrawCollectAndCollectAllInATown) {
    ownListings(2);
    sellTap(withdrawButtonRect(l, 1));
    settlementRows(3);
    settlementTap(collectButtonRect(l, 2));
    settlementTap(collectAllRect(l));
    EXPECT_EQ(link.sent, (std::vector<Packet>{exsellFrame({4, 0x01, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}),
                                              exsellFrame({6, 0x02, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}),
                                              exsellFrame({7})}));
    // One past the end of each list: two listings and three settlement rows are in place.
    sellTap(withdrawButtonRect(l, 2));
    settlementTap(collectButtonRect(l, 3));
    ex().settlement.clear();
    settlementTap(collectAllRect(l));
    EXPECT_EQ(link.sent.size(), 3u) << "rows that are not there, and an empty box, send nothing";
}

// With five rows to a page, row r on page p is entry 5p + r. Six listings make two pages, so row 0
// of page 1 is listing 5 and row 1 is past the end. Eleven settlement rows make three pages; the
// third forward tap stops at page 2, whose row 0 is entry 10, or 0x0A.
TEST_F(ExchangeSellClicks, PagesStepWithinTheirCountAndRowsFollowThePage) {
    ownListings(6);
    sellTap(sellPageBackRect(l));
    EXPECT_EQ(ex().sellPage, 0);
    sellTap(sellPageForwardRect(l));
    EXPECT_EQ(ex().sellPage, 1);
    sellTap(sellPageForwardRect(l));
    EXPECT_EQ(ex().sellPage, 1) << "the last page";
    sellTap(withdrawButtonRect(l, 0));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), exsellFrame({4, 0x05, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01})) << "listing 5";
    sellTap(withdrawButtonRect(l, 1));
    EXPECT_EQ(link.sent.size(), 1u);
    sellTap(sellPageBackRect(l));
    EXPECT_EQ(ex().sellPage, 0);

    settlementRows(11);
    settlementTap(settlementPageForwardRect(l));
    settlementTap(settlementPageForwardRect(l));
    settlementTap(settlementPageForwardRect(l));
    EXPECT_EQ(ex().settlementPage, 2);
    settlementTap(collectButtonRect(l, 0));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), exsellFrame({6, 0x0A, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    settlementTap(settlementPageBackRect(l));
    EXPECT_EQ(ex().settlementPage, 1);

    // One page has no page buttons: their place is a row's button or nothing.
    ownListings(5);
    ex().sellPage = 0;
    sellTap(sellPageForwardRect(l));
    EXPECT_EQ(ex().sellPage, 0);
}

// --- Drawing, on the software renderer with the generated world's fonts ---

constexpr uint32_t kExsellGold = argb(255, 190, 40), kExsellRed = argb(255, 120, 110),
                   kExsellGreen = argb(130, 235, 140), kExsellPaleBlue = argb(190, 230, 255);

struct ExchangeSellDrawing : ExchangeSellClicks {
    // Read while the fixture is built, before SetUp points the module at the generated world, so
    // TearDown can put the real folder back.
    std::string savedAssetsFolder = phone::module().assetsFolder;
    std::unique_ptr<HeadlessSdl> sdl;
    void SetUp() override {
        ExchangeSellClicks::SetUp();
        phone::module().assetsFolder = generatedWorld();
        sdl = std::make_unique<HeadlessSdl>(1136, 640);
        drawWindowsOn(*g, sdl->renderer);
    }
    void TearDown() override {
        // Text textures belong to the renderer. They must go while it still exists, and sdl is
        // destroyed with the fixture, after TearDown.
        g->assets.dropTextTextures();
        phone::module().assetsFolder = savedAssetsFolder;
    }
    template <typename F>
    void draw(F drawer) {
        // Tests draw several times and then expect a colour to be absent, so each drawing needs a
        // new frame or the ink of the one before would be counted.
        startWindowFrame(*g, sdl->renderer);
        drawer();
    }
    // Pixels of exactly this colour in [x0, x1) x [y0, y1).
    int32_t inkIn(uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        // Reads the whole frame and steps through it with a row length of 1136, so it fits a
        // renderer of that width and a box inside 1136 x 640. Blended glyph edges are not an exact
        // match, which is why the tests ask for more than 5 pixels and not for an exact number.
        const std::vector<uint32_t> px = sdl->readPixels();
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) n += px[static_cast<size_t>(y * 1136 + x)] == colour;
        return n;
    }
};

TEST_F(ExchangeSellDrawing, TheTotalTurnsRedPastTheCapAndTheProceedsAreGreen) {
    g->items.bag[8] = ItemRecord{41, 20};
    sellTap(sellBagCellRect(l, 8));
    ex().listingAmount = 10;
    ex().priceText = "210000000";  // 2,100,000,000 in all
    draw([&] { g->drawListingDialog(); });
    // The total's line, right-aligned at 568 + 34, and the proceeds under it.
    EXPECT_GT(inkIn(kExsellGold, 568 - 200, 414, 602, 436), 5);
    EXPECT_EQ(inkIn(kExsellRed, 568 - 200, 414, 602, 436), 0);
    EXPECT_EQ(inkIn(kExsellGold, 602, 414, 650, 436), 0) << "nothing right of its end";
    EXPECT_GT(inkIn(kExsellGreen, 568 - 200, 446, 602, 476), 5);

    // Ten items at 210,000,000 are exactly 2,100,000,000 and stay gold. The eleventh makes
    // 2,310,000,000, past the cap.
    ex().listingAmount = 11;
    draw([&] { g->drawListingDialog(); });
    EXPECT_GT(inkIn(kExsellRed, 568 - 200, 414, 602, 436), 5);
    EXPECT_EQ(inkIn(kExsellGold, 568 - 200, 414, 602, 436), 0);

    ex().listingCell = -1;
    draw([&] { g->drawListingDialog(); });
    EXPECT_EQ(inkIn(kExsellGreen, 0, 0, 1136, 640), 0) << "no dialog while closed";
}

TEST_F(ExchangeSellDrawing, AWholeStackPriceShowsItsUnitPriceOnlyWhenItDividesEvenly) {
    constexpr uint32_t white = argb(255, 255, 255), grey = argb(178, 188, 202);
    g->items.bag[8] = ItemRecord{41, 5};
    sellTap(sellBagCellRect(l, 8));
    // Opening a stack chooses the unit price, so the test switches to the whole price by hand.
    // 1200 / 3 is 400 and is shown in white; 1000 / 3 leaves a remainder and gets the grey text.
    // Where unit prices are not allowed, the line has neither.
    ex().unitPriceMode = false;
    ex().unitPriceAllowed = true;
    ex().listingAmount = 3;
    ex().priceText = "1200";
    draw([&] { g->drawListingDialog(); });
    EXPECT_GT(inkIn(white, 568 - 200, 414, 602, 436), 5) << "400 DN";
    EXPECT_EQ(inkIn(grey, 568 - 200, 414, 602, 436), 0);
    ex().priceText = "1000";
    draw([&] { g->drawListingDialog(); });
    EXPECT_EQ(inkIn(white, 568 - 200, 414, 602, 436), 0);
    EXPECT_GT(inkIn(grey, 568 - 200, 414, 602, 436), 5) << "the whole-stack text instead";
    ex().unitPriceAllowed = false;
    draw([&] { g->drawListingDialog(); });
    EXPECT_EQ(inkIn(white, 568 - 200, 414, 602, 436) + inkIn(grey, 568 - 200, 414, 602, 436), 0);
}

TEST_F(ExchangeSellDrawing, TheTaxRowShowsOnlyWhereTradingIsAllowed) {
    // Under the bag: the first row at 210 + 73 * 3 + 63 + 26 = 518, its value ending at Xb + Wb - 16.
    const int32_t right = l.Xb + l.Wb - 16;
    draw([&] { g->drawExchangeSellTab(); });
    EXPECT_GT(inkIn(kExsellGold, right - 60, 517, right, 540), 5) << "5%";
    EXPECT_EQ(inkIn(kExsellGold, right, 517, right + 16, 540), 0);
    ex().inTown = false;
    draw([&] { g->drawExchangeSellTab(); });
    EXPECT_EQ(inkIn(kExsellGold, right - 60, 517, right, 540), 0);
    EXPECT_GT(inkIn(argb(255, 255, 255), right - 200, 517, right, 540), 5) << "the listing time moves up";
}

TEST_F(ExchangeSellDrawing, OwnListingPricesEndFourteenLeftOfTheirButton) {
    ownListings(2);
    ex().ownListings[1].price = 123456;
    draw([&] { g->drawExchangeSellTab(); });
    const Rect button = withdrawButtonRect(l, 1);
    const int32_t y = ownListingRowRect(l, 1).y;
    EXPECT_GT(inkIn(kExsellGold, button.x - 160, y + 9, button.x - 14, y + 30), 5);
    EXPECT_EQ(inkIn(kExsellGold, button.x - 14, y + 9, button.x, y + 30), 0);
    // The strip where a third row would be, one row step of 76 below the second.
    EXPECT_EQ(inkIn(kExsellGold, l.L + 28, 210 + 76 * 2, l.L + 28 + l.S, 210 + 76 * 3), 0) << "no third row";
}

// Cell 23 is empty and still has a tap box, so boxes follow the rows in view and not the items in
// them. Whether a tap opens anything is decided in the click handler.
TEST_F(ExchangeSellDrawing, BagCellsTakeTapsOnlyInATown) {
    g->items.bag[0] = ItemRecord{501, 3};
    draw([&] { g->drawExchangeSellTab(); });
    EXPECT_NE(boxAt(sellBagCellRect(l, 0)), nullptr);
    EXPECT_NE(boxAt(sellBagCellRect(l, 23)), nullptr);
    EXPECT_EQ(boxAt(sellBagCellRect(l, 24)), nullptr) << "the fifth row is clipped out at rest";
    ex().inTown = false;
    draw([&] { g->drawExchangeSellTab(); });
    EXPECT_EQ(boxAt(sellBagCellRect(l, 0)), nullptr);
}

// Each pass needs the new width in ScreenMetrics before drawing, since the drawing takes its
// layout from there. The test looks at tap boxes and reads no pixels, because inkIn assumes a
// width of 1136.
TEST_F(ExchangeSellDrawing, TheDrawnBagAndButtonsFollowTheSafeAreaAtEveryWidth) {
    ownListings(1);
    settlementRows(1);
    for (int32_t width : {960, 1136, 1600}) {
        SCOPED_TRACE(width);
        ScreenMetrics::width = width;
        g->assets.dropTextTextures();  // they belong to the renderer about to go
        sdl = std::make_unique<HeadlessSdl>(width, 640);
        drawWindowsOn(*g, sdl->renderer);
        const SellLayout at = sellLayout(0, width - 48);
        draw([&] { g->drawExchangeSellTab(); });
        EXPECT_NE(boxAt(sellBagCellRect(at, 0)), nullptr);
        EXPECT_NE(boxAt(sellBagCellRect(at, 23)), nullptr);
        EXPECT_NE(boxAt(withdrawButtonRect(at, 0)), nullptr);
        draw([&] { g->drawExchangeSettlementTab(); });
        EXPECT_NE(boxAt(collectAllRect(at)), nullptr);
        EXPECT_NE(boxAt(collectButtonRect(at, 0)), nullptr);
    }
}

TEST_F(ExchangeSellDrawing, SettlementKindsInTheirColoursAndTheHeaderSumsEveryPage) {
    settlementRows(7);
    ex().settlement[0].kind = 1;
    ex().settlement[0].amount = 950;
    ex().settlement[1].kind = 2;
    ex().settlement[2].kind = 3;
    draw([&] { g->drawExchangeSettlementTab(); });
    const Rect row0 = settlementRowRect(l, 0), row1 = settlementRowRect(l, 1), row2 = settlementRowRect(l, 2);
    // The strip of a row that holds the kind's label, kept clear of the amount further right,
    // which can have the same colour.
    auto labelInk = [&](uint32_t colour, Rect r) { return inkIn(colour, r.x + 80, r.y + 9, r.x + 180, r.y + 30); };
    EXPECT_GT(labelInk(kExsellGreen, row0), 5);
    EXPECT_EQ(labelInk(kExsellGold, row0), 0);
    EXPECT_GT(labelInk(kExsellGold, row1), 5);
    EXPECT_GT(labelInk(kExsellPaleBlue, row2), 5);
    EXPECT_EQ(labelInk(kExsellGreen, row2), 0);
    // The sold row's "+950 DN" ends 16 left of its button.
    const Rect button = collectButtonRect(l, 0);
    EXPECT_GT(inkIn(kExsellGreen, button.x - 120, row0.y + 8, button.x - 16, row0.y + 30), 5);
    EXPECT_EQ(inkIn(kExsellGreen, button.x - 16, row0.y + 8, button.x, row0.y + 30), 0);

    // The header counts all seven rows, two of them on the next page.
    const int32_t header = inkIn(kExsellPaleBlue, l.L + 32, 174, l.L + 500, 198);
    EXPECT_GT(header, 5);
    // Compares pixel counts in place of reading the text: a sum longer by several digits covers a
    // different number of pixels. Entry 6 is the second row of page 1, so the change cannot come
    // from the rows on show.
    ex().settlement[6].amount = 1000000;
    draw([&] { g->drawExchangeSettlementTab(); });
    EXPECT_NE(inkIn(kExsellPaleBlue, l.L + 32, 174, l.L + 500, 198), header) << "a row of page 2 changes the sum";
}

}  // namespace
}  // namespace kovrane::test
