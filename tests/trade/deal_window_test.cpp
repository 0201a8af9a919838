// The trade window and the trade request popup: the amount row in 64 bits, the remaining counts, the taps and
// the TradeRequest bytes they send; the family frame's routing, the world tap and the back key.

#include "hud/HudPieceRects.h"
#include "net/Messages.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/window_support.h"
#include "trade/SharedStorageWindow.h"
#include "trade/TradeFamily.h"
#include "trade/TradeWindow.h"
#include "ui/Scopes.h"

#include <climits>

namespace kovrane::test {
namespace {

// Expected frame of a trade request. The first payload byte is the command: 2 accept, 3 decline,
// 10 cancel, 11 confirm, 12 put an item, 13 put money.
Packet twTrade(std::initializer_list<uint8_t> payload) { return frameOf(msg::TradeRequest, payload); }

// --- Plain rules ---

TEST(DealAmountRow, FourButtonsSixtyWideThenTheFifthTakesTheRest) {
    for (const int32_t w : {960, 1136, 1600}) {
        // The row hangs on the right edge, so its x moves with the width: 454 at 960, 630 at 1136
        // and 1094 at 1600.
        const Rect row = dealAmountRowRect(w);
        EXPECT_EQ(row, (Rect{w - 506, 572, 379, 52}));
        // A step of 66 is a 60-wide button and a gap of 6. Four steps use 264 of the 379 units,
        // which leaves 115 for the fifth button at w - 242.
        for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(amountRowButtonRect(row, k), (Rect{w - 506 + 66 * k, 572, 60, 52}));
        EXPECT_EQ(amountRowButtonRect(row, 4), (Rect{w - 242, 572, 115, 52}));
    }
}

TEST(DealAmountRow, TapsAreHalfOpenAndTheGapsHitNothing) {
    const Rect row = dealAmountRowRect(1136);  // x 630
    // The first button covers x 630 to 689, the gap 690 to 695, and the second starts at 696. The
    // row ends at 630 + 379 = 1009, which is already outside, and y runs from 572 to 623.
    struct Case {
        int32_t x, y, button;
    } cases[] = {{630, 572, 0},  {689, 600, 0},  {690, 600, -1}, {695, 600, -1}, {696, 600, 1}, {629, 600, -1},
                 {894, 600, 4},  {1008, 623, 4}, {1009, 600, -1}, {894, 624, -1}, {894, 571, -1}, {893, 600, -1}};
    for (const Case& c : cases) EXPECT_EQ(amountRowButtonAt(row, Point{c.x, c.y}), c.button) << c.x << "," << c.y;
}

TEST(DealAmountRow, StepsAreCappedByTheMoneyHeldInSixtyFourBits) {
    // Buttons 0 to 2 add 10000, 100000 and 1000000, 3 clears, 4 changes nothing. The sum is capped
    // by the purse and by INT32_MAX: 2147000000 + 1000000 is 2148000000, past 2147483647, so it
    // must be formed in 64 bits before it is cut.
    struct Case {
        const char* what;
        int32_t amount;
        int64_t money;
        int32_t button, after;
    } cases[] = {
        {"a whole step", 0, 25000, 0, 10000},
        {"the third step stops at the purse", 20000, 25000, 0, 25000},
        {"at the purse already", 25000, 25000, 0, 25000},
        {"+10万", 5, 1000000, 1, 100005},
        {"+100万", 0, 5000000, 2, 1000000},
        {"zero", 777, 5000000, 3, 0},
        {"the fifth button leaves it", 777, 5000000, 4, 777},
        {"sum past 32 bits, purse bigger", INT32_MAX - 5, INT64_MAX, 2, INT32_MAX},
        {"sum past 32 bits, purse just past 32 bits", 2147000000, int64_t{INT32_MAX} + 1, 2, INT32_MAX},
        {"sum past 32 bits, purse at 32 bits", 2147000000, INT32_MAX, 2, INT32_MAX},
        {"purse just under the sum", 2146000000, int64_t{2146000000} + 999999, 2, 2146999999},
        {"no money", 0, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(dnAfterAmountButton(c.amount, c.money, c.button), c.after) << c.what;
}

TEST(DealRules, RemainingCountsPutCountsAndTheCountdown) {
    // Two offers come from cell 5, so their counts add up: 10 - 3 - 7 leaves 0.
    const std::vector<TradeOffer> offers = {{5, itemCell(80, 3)}, {6, itemCell(81, 2)}, {5, itemCell(80, 7)}};
    EXPECT_EQ(dealRemainingCount(itemCell(80, 10), 5, offers), 0);
    EXPECT_EQ(dealRemainingCount(itemCell(81, 2), 6, offers), 0);
    EXPECT_EQ(dealRemainingCount(itemCell(81, 4), 6, offers), 2);
    EXPECT_EQ(dealRemainingCount(itemCell(82, 4), 7, offers), 4) << "offers from other cells do not count";
    EXPECT_EQ(dealRemainingCount(itemCell(80, 10), 5, {{5, itemCell(80, 3)}}), 7);

    // The wanted count is held between 1 and what is left: 9 of 7 becomes 7, and 0 becomes 1.
    EXPECT_EQ(dealPutCount(9, 7), 7);
    EXPECT_EQ(dealPutCount(7, 7), 7);
    EXPECT_EQ(dealPutCount(3, 7), 3);
    EXPECT_EQ(dealPutCount(0, 7), 1);

    // The countdown rounds up, so 29.99 still shows 30 and the last fraction of a second shows 1
    // instead of 0.
    EXPECT_EQ(dealCountdownShown(30.0f), 30) << "at arrival";
    EXPECT_EQ(dealCountdownShown(29.99f), 30);
    EXPECT_EQ(dealCountdownShown(1.01f), 2);
    EXPECT_EQ(dealCountdownShown(1.0f), 1);
    EXPECT_EQ(dealCountdownShown(0.02f), 1) << "the last second";
}

TEST(DealRules, RequestsByteForByte) {
    EXPECT_EQ(dealCommandPacket(10), twTrade({10}));
    EXPECT_EQ(dealCommandPacket(11), twTrade({11}));
    // Cell and count are 16 bits each, low byte first; money takes 32 bits in the same order.
    EXPECT_EQ(dealPutPacket(0x0203, 0x0405), twTrade({12, 0x03, 0x02, 0x05, 0x04}));
    EXPECT_EQ(dealMoneyPacket(0x7FFFFFFF), twTrade({13, 0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST(DealFamilyRules, DrawOrderBottomFirstWithThePopupOnTop) {
    using P = TradeFamilyPart;
    TradeFamilyOpen all{true, true, true, true, true, true};
    // The list runs from bottom to top, so a later entry is drawn over an earlier one and the
    // request has to come last.
    EXPECT_EQ(tradeFamilyDrawOrder(all),
              (std::vector<P>{P::trade, P::sharedStorage, P::mailbox, P::board, P::guildHouse, P::request}));
    EXPECT_EQ(tradeFamilyDrawOrder(TradeFamilyOpen{false, false, true, false, false, true}),
              (std::vector<P>{P::mailbox, P::request}))
        << "the popup over an open mailbox";
    EXPECT_EQ(tradeFamilyDrawOrder(TradeFamilyOpen{false, false, false, true, false, true}),
              (std::vector<P>{P::board, P::request}));
    EXPECT_EQ(tradeFamilyDrawOrder(TradeFamilyOpen{false, false, false, false, false, true}), std::vector<P>{P::request})
        << "with none of the five open";
}

TEST(DealFamilyRules, TheTradeWindowClosesBeforeItsSubWindowsAndAWaitingRequestFirst) {
    using P = TradeFamilyPart;
    // Storage and mailbox are open here; the mailbox is drawn above the storage and so closes
    // first.
    TradeFamilyOpen o{false, true, true, false, false, false};
    EXPECT_EQ(tradeFamilyBackStep(o), P::mailbox);
    o.trade = true;
    // The trade window is drawn at the bottom yet owns the taps and closes before the windows
    // above it, so draw order alone cannot be used to pick the owner.
    EXPECT_EQ(tradeFamilyTapOwner(o), P::trade);
    EXPECT_EQ(tradeFamilyBackStep(o), P::trade);
    o.requestWaiting = true;
    EXPECT_EQ(tradeFamilyBackStep(o), P::request);
}

// --- The trade window's taps ---

struct DealWindowTaps : WindowFixture {
    int32_t w = 1600;
    // The base SetUp has to run first because the lines below write into g. The screen width must
    // equal w, since the tests compute their tap positions from w.
    void SetUp() override {
        WindowFixture::SetUp();
        ScreenMetrics::width = w;
        DealState& d = g->trade.deal;
        d.windowOpen = true;
        d.partnerName = "李";
        // Three own and two partner offers: indices 0 to 2 and 100 to 101 can be picked, higher
        // cells are empty.
        d.myOffers = {{9, itemCell(90, 1)}, {2, itemCell(82, 1)}, {11, itemCell(91, 4)}};
        d.partnerOffers = {itemCell(2001, 7), itemCell(2002, 1)};
        g->items.bagRows = 4;
        g->items.bag[5] = itemCell(80, 10);
        g->items.bag[2] = itemCell(82, 1);  // all of it offered already
        g->items.bag[13] = itemCell(85, 1);
        // Four open rows of six hold cells 0 to 23, so this stack lies outside them until a fifth
        // row opens.
        g->items.bag[29] = itemCell(86, 3);
        g->items.money = 25000;
    }
    DealState& d() { return g->trade.deal; }
    // Returns whether the windows took the click, which is separate from whether it did anything.
    bool at(int32_t x, int32_t y) { return g->onTradeWindowsClick(packClick(x, y)); }
    bool tap(Rect r) { return at(r.x + r.w / 2, r.y + r.h / 2); }
    // The server's answer to a put: the own offers as it now lists them.
    void offersNow(std::vector<TradeOffer> offers) { d().myOffers = std::move(offers); }
};

TEST_F(DealWindowTaps, CloseAndCancelAskTheServerAndTheWindowStays) {
    struct Case {
        // The points sit on the edges of the two buttons and one unit beyond: the close button
        // covers x 332 to 449 and y 18 to 67, the cancel button x 259 to 440 and y 564 to 619.
        // Both send the same command.
        int32_t x, y;
        bool sends;
    } cases[] = {{332, 18, true},  {449, 67, true},  {331, 40, false}, {450, 40, false}, {400, 17, false},
                 {400, 68, false}, {259, 564, true}, {440, 619, true}, {258, 590, false}, {441, 590, false},
                 {300, 563, false}, {300, 620, false}};
    for (const Case& c : cases) {
        link.sent.clear();
        EXPECT_TRUE(at(c.x, c.y)) << "every tap is taken while the window is open";
        EXPECT_EQ(link.sent, c.sends ? std::vector<Packet>{twTrade({10})} : std::vector<Packet>{}) << c.x << "," << c.y;
        EXPECT_TRUE(d().windowOpen) << "only the server closes it";
    }
}

TEST_F(DealWindowTaps, ConfirmGoesOutOnceConfirmedNoMore) {
    // Opposite corners of the confirm button, both still inside. Each tap sends, because a tap
    // does not set myConfirmed itself; that flag arrives with the server's state.
    at(63, 564);
    at(244, 619);
    at(62, 590);  // outside
    EXPECT_EQ(link.sent, (std::vector<Packet>{twTrade({11}), twTrade({11})}));
    link.sent.clear();
    d().myConfirmed = true;
    tap(dealConfirmRect());
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(DealWindowTaps, OfferCellsPickWhatExistsAndDropTheBagPick) {
    struct Case {
        Rect cell;
        int32_t picked;
    } cases[] = {{dealOwnOfferRect(0), 0},     {dealOwnOfferRect(2), 2},     {dealOwnOfferRect(3), -1},
                 {dealOwnOfferRect(17), -1},   {dealPartnerOfferRect(1), 101}, {dealPartnerOfferRect(0), 100},
                 {dealPartnerOfferRect(2), -1}};
    for (const Case& c : cases) {
        d().selectedBagCell = 5;
        // 55 is no expected result, so finding -1 afterwards proves that the tap on an empty cell
        // cleared the pick.
        d().selectedTradeCell = 55;
        tap(c.cell);
        EXPECT_EQ(d().selectedTradeCell, c.picked) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(d().selectedBagCell, -1);
    }
    EXPECT_EQ(dealOwnOfferRect(7), (Rect{137, 166, 52, 52}));
    EXPECT_EQ(dealPartnerOfferRect(17), (Rect{369, 446, 52, 52}));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(DealWindowTaps, PuttingThreeThenSevenFromOneStackLeavesNothingToPut) {
    tap(dealBagCellRect(w, 5));
    EXPECT_EQ(d().selectedBagCell, 5);
    g->items.quantity = 3;  // as the stepper leaves it
    tap(dealPutRect(w));
    // Command 12, then cell 5 and count 3 as 16-bit values.
    EXPECT_EQ(link.sent, std::vector<Packet>{twTrade({12, 5, 0, 3, 0})});
    // A put clears the pick and sets the quantity back to 1, so the next put needs a new pick and
    // does not inherit the old count.
    EXPECT_EQ(d().selectedBagCell, -1);
    EXPECT_EQ(d().selectedTradeCell, -1);
    EXPECT_EQ(g->items.quantity, 1);
    // The client does not add the offer itself. The test plays the server here, and the next
    // remaining count is taken from this list.
    offersNow({{5, itemCell(80, 3)}});

    link.sent.clear();
    tap(dealBagCellRect(w, 5));
    g->items.quantity = 9;  // more than the 7 left
    // 10 in the stack less 3 offered leaves 7, so the 9 asked for is cut to 7.
    tap(dealPutRect(w));
    EXPECT_EQ(link.sent, std::vector<Packet>{twTrade({12, 5, 0, 7, 0})});
    offersNow({{5, itemCell(80, 3)}, {5, itemCell(80, 7)}});

    link.sent.clear();
    tap(dealBagCellRect(w, 5));
    EXPECT_EQ(d().selectedBagCell, 5) << "the cell still holds its items";
    // The bag still holds 10 and the cell can be picked, but 3 + 7 are offered. With 0 left
    // neither the put button nor the stepper reacts.
    tap(dealPutRect(w));
    const Rect stepper = dealStepperRect(w);
    at(stepper.x + 2, stepper.y + stepper.h / 2);
    EXPECT_TRUE(link.sent.empty()) << "no put button with nothing left";
}

TEST_F(DealWindowTaps, APutOfOneNeedsNoStepperAndTheStepperRowIsNotAButtonThen) {
    // Cell 13 holds a single item, so there is no count to choose.
    tap(dealBagCellRect(w, 13));
    const Rect stepper = dealStepperRect(w);
    at(stepper.x + 2, stepper.y + stepper.h / 2);
    EXPECT_EQ(g->items.quantity, 1);
    EXPECT_TRUE(link.sent.empty());
    // The put button's edges: x W - 506 .. W - 128, y 486 .. 531.
    at(w - 129, 531);
    EXPECT_EQ(link.sent, std::vector<Packet>{twTrade({12, 13, 0, 1, 0})});
    link.sent.clear();
    // The put above cleared the pick, so the cell is picked again; otherwise the misses below
    // would send nothing for the wrong reason.
    tap(dealBagCellRect(w, 13));
    at(w - 127, 500);
    at(w - 300, 532);
    EXPECT_TRUE(link.sent.empty());
    at(w - 506, 486);
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(DealWindowTaps, BagTapsFollowTheScrollAndStopAtTheOpenRows) {
    tap(dealBagCellRect(w, 7));
    EXPECT_EQ(d().selectedBagCell, -1) << "an empty cell picks nothing";
    EXPECT_EQ(d().selectedTradeCell, -1);
    // Seeded so the next bag tap has something to undo: picking a bag cell drops the trade pick
    // and resets the quantity.
    d().selectedTradeCell = 1;
    g->items.quantity = 4;
    tap(dealBagCellRect(w, 13));
    EXPECT_EQ(d().selectedBagCell, 13);
    EXPECT_EQ(d().selectedTradeCell, -1);
    EXPECT_EQ(g->items.quantity, 1);

    // One row is 60 units and six cells, so the place of cell 7 now shows cell 13 and the place of
    // cell 23 shows cell 29.
    g->items.bagScroll.scroll = 60.0f;  // the second row on top
    tap(dealBagCellRect(w, 7));
    EXPECT_EQ(d().selectedBagCell, 13);
    tap(dealBagCellRect(w, 23));
    EXPECT_EQ(d().selectedBagCell, 13) << "cell 29 lies past the 4 open rows";
    // Five rows hold cells 0 to 29, so the same tap now reaches the stack.
    g->items.bagRows = 5;
    tap(dealBagCellRect(w, 23));
    EXPECT_EQ(d().selectedBagCell, 29);
}

TEST_F(DealWindowTaps, ThreeStepsOfTenThousandStopAtThePurseAndTheFifthButtonSendsIt) {
    const Rect row = dealAmountRowRect(w);
    tap(amountRowButtonRect(row, 4));
    EXPECT_TRUE(link.sent.empty()) << "nothing to put";
    // The amount goes 10000, 20000, then 25000 instead of 30000, because the purse holds 25000.
    for (int i = 0; i < 3; ++i) tap(amountRowButtonRect(row, 0));
    EXPECT_EQ(d().dnAmount, 25000);
    tap(amountRowButtonRect(row, 4));
    // 25000 is 0x61A8, sent as A8 61 00 00. The amount returns to 0 after sending, so a second tap
    // does not offer it twice.
    EXPECT_EQ(link.sent, std::vector<Packet>{twTrade({13, 0xA8, 0x61, 0, 0})});
    EXPECT_EQ(d().dnAmount, 0);
    tap(amountRowButtonRect(row, 1));
    tap(amountRowButtonRect(row, 3));
    EXPECT_EQ(d().dnAmount, 0);
}

TEST_F(DealWindowTaps, OnceConfirmedOnlyTheOffersCanBePicked) {
    d().myConfirmed = true;
    d().dnAmount = 5000;
    // After the own confirmation the bag, the amount row and the put button are all dead, so the
    // confirmed offer cannot be altered from here.
    tap(dealBagCellRect(w, 5));
    EXPECT_EQ(d().selectedBagCell, -1);
    tap(amountRowButtonRect(dealAmountRowRect(w), 0));
    tap(amountRowButtonRect(dealAmountRowRect(w), 4));
    EXPECT_EQ(d().dnAmount, 5000);
    // Set directly because a tap can no longer pick a bag cell, and the put button must refuse an
    // old pick too.
    d().selectedBagCell = 5;  // a pick from before the confirmation
    tap(dealPutRect(w));
    EXPECT_TRUE(link.sent.empty());
    tap(dealPartnerOfferRect(0));
    EXPECT_EQ(d().selectedTradeCell, 100);
}

// --- The family frame ---

TEST_F(DealWindowTaps, TheTradeWindowTakesTapsOverAnOpenMailbox) {
    g->trade.mail.open = true;
    tap(dealCancelRect());
    EXPECT_EQ(link.sent, std::vector<Packet>{twTrade({10})});
    // A tap that hits no button is still taken by the trade window and does not reach the mailbox
    // beneath it in the tap order.
    EXPECT_TRUE(at(5, 5));
    EXPECT_TRUE(g->trade.mail.open);
}

TEST_F(DealWindowTaps, TheMailboxBoardAndGuildHouseKeepTapsFromTheStorageUntilClosed) {
    // The trade window must be closed here, since it would take the taps before any of the covers.
    d().windowOpen = false;
    SharedStorage& s = g->trade.sharedStorage;
    s.open = true;
    s.cells[7] = itemCell(12, 25);
    // Pointers into the running game let one loop open and close each cover; g must not be
    // replaced while they are in use.
    bool* covers[] = {&g->trade.mail.open, &g->social.board.open, &g->social.guildHouse.open};
    for (bool* cover : covers) {
        *cover = true;
        tap(sharedStorageCellRect(7));
        EXPECT_EQ(s.selected, -1);
        *cover = false;
    }
    tap(sharedStorageCellRect(7));
    EXPECT_EQ(s.selected, 7) << "closing the cover hands the taps to the storage";
}

// --- The popup and the world tap (UI units) ---

struct DealPopupTaps : DealWindowTaps {
    void SetUp() override {
        DealWindowTaps::SetUp();
        d().windowOpen = false;
        // Four different bytes, so an answer with the id in the wrong order cannot pass.
        d().requesterId = 0x0A0B0C0D;
        d().requesterName = "Kim";
        d().requestSeconds = 12;
    }
    // Takes a point in UI units, unlike at(), which goes through packClick and the window click
    // path.
    bool world(int32_t x, int32_t y) { return g->onTradeRequestClick(Point{x, y}); }
    Point mailButton() const {
        // The rect is read while the scope is active, so the button's centre comes out in the UI
        // units that world() expects.
        UiScaleScope units;
        const Rect r = hud::mailButtonRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

TEST_F(DealPopupTaps, InsideThePanelIsTakenOutsideIsNot) {
    // The popup is laid out in a 1136-wide area centred on the screen: (1600 - 1136) / 2 = 232.
    // The panel then spans x 590 to 1009 and y 190 to 403, edges included.
    const int32_t x0 = (w - 1136) / 2;  // 232
    struct Case {
        int32_t x, y;
        bool taken;
    } cases[] = {{x0 + 358, 190, true}, {x0 + 777, 403, true},  {x0 + 357, 300, false},
                 {x0 + 778, 300, false}, {x0 + 500, 189, false}, {x0 + 500, 404, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(world(c.x, c.y), c.taken) << c.x << "," << c.y;
        EXPECT_EQ(d().requesterId, 0x0A0B0C0D);
    }
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(DealPopupTaps, AcceptAndDeclineAnswerWithTheRequestersId) {
    const int32_t x0 = (w - 1136) / 2;
    EXPECT_TRUE(world(x0 + 557, 385));  // the accept button's last unit
    EXPECT_EQ(link.sent, std::vector<Packet>{twTrade({2, 0x0D, 0x0C, 0x0B, 0x0A})});
    // The answer clears the request at once, without waiting for the server, which also removes
    // the popup.
    EXPECT_EQ(d().requesterId, 0);

    link.sent.clear();
    d().requesterId = 77;
    // The panel takes a tap in the gap but sends nothing, so the single packet below comes from
    // the decline button.
    EXPECT_TRUE(world(x0 + 558, 360));  // between the buttons
    EXPECT_TRUE(world(x0 + 578, 332));
    EXPECT_EQ(link.sent, std::vector<Packet>{twTrade({3, 77, 0, 0, 0})});
    EXPECT_EQ(d().requesterId, 0);
    EXPECT_FALSE(world(x0 + 578, 332)) << "answered: the popup is gone";
}

TEST_F(DealPopupTaps, TheHudMailButtonWaitsForTheRequest) {
    const Point mail = mailButton();
    // The mail button must lie outside the popup, or the panel and not the waiting request would
    // decide the result.
    ASSERT_FALSE(dealPopupRect(w).contains(mail.x, mail.y));
    g->screen = 3;  // in the world with mail: the button shows
    g->trade.mail.total = 2;
    EXPECT_FALSE(world(mail.x, mail.y)) << "a request waits";
    d().requesterId = 0;
    EXPECT_TRUE(world(mail.x, mail.y)) << "the mailbox takes its button's tap";
    g->trade.mail.open = true;
    EXPECT_FALSE(world(mail.x, mail.y)) << "an open mailbox gets its taps through the windows";
}

// --- The back key ---

TEST_F(DealWindowTaps, BackKeyDeclinesThenClosesOneWindowAPressWithTheTradeWindowLast) {
    d().requesterId = 0x01020304;
    // Everything is open together, so the sequence of presses shows the whole closing order.
    g->trade.sharedStorage.open = g->trade.mail.open = g->social.board.open = g->social.guildHouse.open = true;
    g->trade.sharedStorage.selected = 3;
    g->items.expandPanelKind = 2;  // the storage's expansion panel

    // The first press declines the request. The next two both send a cancel, because the trade
    // window stays open until the server ends the trade, and meanwhile no other window may close.
    const std::vector<Packet> steps[] = {
        {twTrade({3, 4, 3, 2, 1})},
        {twTrade({10})},
        {twTrade({10})},
    };
    for (const std::vector<Packet>& step : steps) {
        link.sent.clear();
        g->onBackKey();
        EXPECT_EQ(link.sent, step);
    }
    EXPECT_EQ(d().requesterId, 0);
    EXPECT_TRUE(d().windowOpen) << "the cancel waits for the server";
    EXPECT_TRUE(g->trade.mail.open && g->social.board.open && g->social.guildHouse.open && g->trade.sharedStorage.open);

    d().windowOpen = false;  // the server ended the trade
    // From here the presses go from the top of the draw order down: guild house, board, mailbox,
    // storage. The mailbox closes without a message; the other three tell the server with a 0.
    struct Close {
        bool* flag;
        std::vector<Packet> sent;
    } closes[] = {{&g->social.guildHouse.open, {frameOf(msg::GuildHouseRequest, {0})}},
                  {&g->social.board.open, {frameOf(msg::BoardRequest, {0})}},
                  {&g->trade.mail.open, {}},
                  {&g->trade.sharedStorage.open, {frameOf(msg::SharedStorageRequest, {0})}}};
    for (const Close& c : closes) {
        link.sent.clear();
        g->onBackKey();
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(link.sent, c.sent);
    }
    EXPECT_EQ(g->trade.sharedStorage.selected, -1);
    EXPECT_EQ(g->items.expandPanelKind, 0) << "the panel goes with its storage, as with the close button";
    EXPECT_FALSE(g->tradeWindowOpen());
    // The last press closed the storage, so none of the presses fell through to the quit prompt.
    EXPECT_FALSE(g->net.quitPromptOpen);
}

}  // namespace
}  // namespace kovrane::test
