// The legion storage window: its places as a table, the role gating of taking out, double-tap moves paced by the
// shared move stamp, the money dialog's keypad and cap, the sort lockout, the picked item's amount and move button,
// and drawn frames on a headless renderer (the status line's 4 s, the selected cell, the "+" cells).

#include "content/Module.h"
#include "items/BagTools.h"
#include "net/Messages.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/GeneratedWorld.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/window_support.h"
#include "trade/LegionStorage.h"
#include "trade/LegionStorageWindow.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

namespace kovrane::test {
namespace {

// --- Places ---

TEST(LegionWindowPlaces, TheSplitAndPitchesFollowTheSafeArea) {
    struct Case {
        int32_t left, right, width;
        bool sort;
        int32_t inner, split, rightX, rightW, buttons, cellPitch, bagPitch, buttonW;
    } cases[] = {
        // Wide enough that both pitches reach their caps of 58 and 62.
        {48, 1088, 1136, true, 984, 511, 611, 449, 3, 58, 62, 162},
        {48, 1088, 1136, false, 984, 511, 611, 449, 2, 58, 62, 249},
        // Bag pitch exactly at its cap: (364 + 8) / 6 = 62.
        {48, 912, 960, false, 808, 420, 520, 364, 2, 53, 62, 204},
        // Narrower: both pitches below their caps.
        {60, 900, 960, true, 784, 407, 519, 353, 3, 51, 60, 127},
    };
    for (const Case& c : cases) {
        const LegionWindowLayout l = legionWindowLayout(c.left, c.right, c.width, c.sort);
        SCOPED_TRACE(std::to_string(c.left) + "/" + std::to_string(c.right) + (c.sort ? " sort" : ""));
        EXPECT_EQ(l.inner, c.inner);
        EXPECT_EQ(l.split, c.split);
        EXPECT_EQ(l.rightX, c.rightX);
        EXPECT_EQ(l.rightW, c.rightW);
        EXPECT_EQ(l.buttons, c.buttons);
        EXPECT_EQ(l.cellPitch, c.cellPitch);
        EXPECT_EQ(l.bagPitch, c.bagPitch);
        EXPECT_EQ(l.buttonW, c.buttonW);
    }
}

// The storage grid has 8 cells in a row and the bag 6. Cell 47 is row 5, column 7: 76 + 7 * 58 =
// 482 and 232 + 5 * 58 = 522. Bag cell 23 is row 3, column 5: 611 + 5 * 62 = 921 and 134 + 3 * 62
// = 320. A storage cell is 6 smaller than its pitch and a bag cell 8. The dialog is centred on the
// full width: (1136 - 500) / 2 = 318.
TEST(LegionWindowPlaces, RectsOfTheWindowAtTheDesignWidth) {
    const LegionWindowLayout l = legionWindowLayout(48, 1088, 1136, true);
    struct Case {
        const char* what;
        Rect got, want;
    } cases[] = {
        {"window", legionWindowRect(l), {48, 8, 1040, 624}},
        {"funds", legionFundsRowRect(l), {76, 106, 511, 56}},
        {"deposit", legionMoneyButtonRect(l, 0), {76, 170, 162, 52}},
        {"sort", legionMoneyButtonRect(l, 2), {424, 170, 162, 52}},
        {"cell 0", legionStorageCellRect(l, 0), {76, 232, 52, 52}},
        {"cell 9", legionStorageCellRect(l, 9), {134, 290, 52, 52}},
        {"cell 47", legionStorageCellRect(l, 47), {482, 522, 52, 52}},
        {"status", legionStatusRect(l), {76, 584, 511, 38}},
        {"bag 0", legionBagCellRect(l, 0), {611, 134, 54, 54}},
        {"bag 23", legionBagCellRect(l, 23), {921, 320, 54, 54}},
        {"pill", legionBagPillRect(l), {871, 102, 104, 28}},
        {"box", legionSelectedBoxRect(l), {611, 390, 449, 102}},
        {"amount", legionAmountRowRect(l), {611, 500, 449, 50}},
        {"-10", legionStepButtonRect(l, 0), {703, 502, 62, 46}},
        {"-1", legionStepButtonRect(l, 1), {771, 502, 62, 46}},
        {"+1", legionStepButtonRect(l, 2), {930, 502, 62, 46}},
        {"+10", legionStepButtonRect(l, 3), {998, 502, 62, 46}},
        {"action", legionActionRect(l), {611, 558, 449, 58}},
        {"dialog", legionMoneyDialogRect(1136), {318, 70, 500, 520}},
        {"typed", legionMoneyAmountRect(1136), {346, 146, 444, 60}},
        {"key 0", legionMoneyKeyRect(1136, 0), {346, 238, 141, 44}},
        {"key 11", legionMoneyKeyRect(1136, 11), {648, 400, 141, 44}},
        {"confirm", legionMoneyConfirmRect(1136), {530, 504, 260, 58}},
        {"cancel", legionMoneyCancelRect(1136), {346, 504, 172, 58}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Keys are 141 by 44 and repeat every 151 across and 54 down, which leaves gaps of 10 that belong
// to no key. The right and bottom edges are outside: key 0 covers x 346 to 486 and y 238 to 281,
// so 487 and 282 already miss.
TEST(LegionWindowPlaces, KeypadKeysAndTheGapsBetweenThem) {
    struct Case {
        Point p;
        int32_t key;
    } cases[] = {
        {{346, 238}, 0},  {{486, 281}, 0}, {{487, 238}, -1}, {{345, 238}, -1}, {{346, 282}, -1},
        {{497, 238}, 1},  {{346, 292}, 3}, {{346, 400}, 9},  {{497, 400}, 10}, {{788, 443}, 11},
        {{789, 443}, -1}, {{788, 444}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(legionMoneyKeyAt(1136, c.p), c.key) << c.p.x << "," << c.p.y;
}

// A rank outside the three known ones, such as 3, is labelled as a plain member and may not take
// out.
TEST(LegionWindowPlaces, RoleLabelsAndTheLeadersRule) {
    struct Case {
        int32_t rank;
        const char *chinese, *korean;
        bool takesOut;
    } cases[] = {
        {2, "军团长", "군단장", true},
        {1, "副军团长", "부군단장", false},
        {0, "团员", "단원", false},
        {3, "团员", "단원", false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(legionRoleLabel(c.rank, true), c.chinese) << c.rank;
        EXPECT_STREQ(legionRoleLabel(c.rank, false), c.korean) << c.rank;
        EXPECT_EQ(legionMayTakeOut(c.rank), c.takesOut) << c.rank;
    }
    // One request moves at most 999 pieces; a larger stack needs several.
    EXPECT_EQ(legionMoveMaximum(998), 998);
    EXPECT_EQ(legionMoveMaximum(999), 999);
    EXPECT_EQ(legionMoveMaximum(1000), 999);
}

// --- Taps ---

Packet legWinSent(std::vector<uint8_t> payload) { return makePacket(msg::LegionStorageRequest, payload); }

// Fills the storage directly instead of sending a notice, then taps the window at the centres of
// rectangles taken from the layout. The layout in l must match the one the window works out for
// itself, so a test that changes whether sorting is enabled has to call relayout() before its next
// tap.
struct LegionWindowTaps : WindowFixture {
    DrivenClock clock;
    LegionWindowLayout l;

    void SetUp() override {
        WindowFixture::SetUp();
        // The same left edge that relayout() passes on. If the two differed, taps would land
        // beside the cells they are aimed at.
        ScreenMetrics::safeLeft = 48;
        // Puts the first move well clear of the 1500 ms wait when the move stamp is still 0.
        clock.advanceMs(10000);
        LegionStorage& s = g->trade.legionStorage;
        s.open = true;
        s.rank = legionLeaderRank;
        s.funds = 9000;
        s.legionName = "Ravens";
        s.size = StorageSize{48, 48, -1, false};
        // More than the 999 that one request carries, so taps on this cell show the cut.
        s.cells[7] = itemCell(12, 1500);
        s.cells[9] = itemCell(13, 4);
        g->items.bag[2] = itemCell(80, 5);
        g->items.bag[3] = itemCell(81, 1);
        g->items.money = 500;
        relayout();
    }
    void relayout() { l = legionWindowLayout(48, 1088, 1136, g->sortEnabled()); }
    LegionStorage& s() { return g->trade.legionStorage; }
    void tap(Rect r) { g->onLegionStorageClick(Point{r.x + r.w / 2, r.y + r.h / 2}); }
    // Two taps 100 ms apart.
    void twice(Rect r) {
        tap(r);
        clock.advanceMs(100);
        tap(r);
    }
    // The number is the key's place on the pad and not its digit: 0 to 8 are the digits 1 to 9, 9
    // is all, 10 is zero and 11 is delete.
    void key(int32_t k) { tap(legionMoneyKeyRect(1136, k)); }
};

// Runs the same taps for a member, a vice leader and the leader. The three ways of taking out, by
// double tap, by move button and by withdrawal, must be closed to the first two, while the ways of
// putting in work for each rank.
TEST_F(LegionWindowTaps, OnlyTheLeaderTakesItemsOrMoneyOut) {
    for (int32_t rank : {0, 1, 2}) {
        SCOPED_TRACE(rank);
        const bool leader = rank == 2;
        s().rank = rank;
        s().selection = -1;
        s().dnDialog = 0;
        // The bag move at the end of the previous pass left a stamp, which would make this pass's
        // first double tap too early.
        g->items.storageMoveTicks = 0;
        link.sent.clear();

        twice(legionStorageCellRect(l, 9));
        if (leader) {
            EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({2, 9, 0, 4, 0})});
            EXPECT_EQ(s().selection, -1);
        } else {
            EXPECT_TRUE(link.sent.empty());
            EXPECT_EQ(s().selection, 9) << "a double tap of a member only picks the cell";
        }

        link.sent.clear();
        // Keeps the next tap from pairing with the double tap above.
        clock.advanceMs(2000);
        // Set by hand because the leader's double tap dropped the pick, and the move button needs
        // one.
        s().selection = 9;
        s().amount = 3;
        tap(legionActionRect(l));
        if (leader)
            EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({2, 9, 0, 3, 0})});
        else
            EXPECT_TRUE(link.sent.empty());

        tap(legionMoneyButtonRect(l, 1));
        EXPECT_EQ(s().dnDialog, leader ? 4 : 0);
        // An open dialog takes the taps meant for the window, so it must be closed before the
        // cells are used again.
        s().dnDialog = 0;

        // Every member puts in: items and money.
        link.sent.clear();
        // Lets the 1500 ms wait run out, since putting in by double tap is paced just as taking
        // out is.
        clock.advanceMs(2000);
        twice(legionBagCellRect(l, 2));
        EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({1, 2, 0, 5, 0})});
        tap(legionMoneyButtonRect(l, 0));
        EXPECT_EQ(s().dnDialog, 3);
        EXPECT_TRUE(s().dnText.empty());
        s().dnDialog = 0;
    }
}

TEST_F(LegionWindowTaps, DoubleTapsArePacedByTheSharedMoveStamp) {
    twice(legionBagCellRect(l, 2));
    ASSERT_EQ(link.sent, std::vector<Packet>{legWinSent({1, 2, 0, 5, 0})});
    EXPECT_EQ(s().selection, -1);
    // The move is stamped at the second tap of the pair, so the waits below count from there: 1399
    // ms plus the 100 ms inside the next pair makes 1499.
    const uint32_t stamp = g->items.storageMoveTicks;
    EXPECT_EQ(stamp, clock.ticks());

    // The pair's second tap lands 1499 ms after the move: too soon, only the pick goes.
    clock.advanceMs(1399);
    twice(legionStorageCellRect(l, 7));
    // Still the single packet from the bag move. The stamp is shared by both directions, so a move
    // out of the bag holds back one out of the storage.
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(s().selection, -1);

    // At 1500 ms and after: a stack of 1500 moves 999.
    clock.advanceMs(1);
    twice(legionStorageCellRect(l, 7));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], legWinSent({2, 7, 0, 0xE7, 0x03}));

    // Taps 301 ms apart are two single taps.
    clock.advanceMs(5000);
    tap(legionBagCellRect(l, 2));
    clock.advanceMs(301);
    tap(legionBagCellRect(l, 2));
    EXPECT_EQ(link.sent.size(), 2u);
    // The second single tap leaves the picked cell picked; it does not switch the pick off.
    EXPECT_EQ(s().selection, 100002);
}

// A pick sets the amount to the whole stack, but at most 999: cell 7 holds 1500 and gives 999, bag
// cell 2 holds 5 and gives 5. No packet goes out for a single tap.
TEST_F(LegionWindowTaps, ASingleTapPicksACellWithItsAmountAndAnEmptyCellDropsThePick) {
    tap(legionStorageCellRect(l, 7));
    EXPECT_EQ(s().selection, 7);
    EXPECT_EQ(s().amount, 999);
    // A full second between the taps rules out a double tap.
    clock.advanceMs(1000);
    tap(legionBagCellRect(l, 2));
    EXPECT_EQ(s().selection, 100002);
    EXPECT_EQ(s().amount, 5);
    clock.advanceMs(1000);
    tap(legionStorageCellRect(l, 8));
    EXPECT_EQ(s().selection, -1);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(LegionWindowTaps, BagTapsFollowTheBagScrollAndStopAtTheOpenRows) {
    // The offset is divided into rows by this height, so it has to equal the pitch of the layout
    // before a scroll of one pitch means one row.
    g->items.bagScroll.rowHeight = l.bagPitch;
    g->items.bagScroll.scroll = static_cast<float>(l.bagPitch);  // one row down: cell 0 shows bag cell 6
    g->items.bag[6] = itemCell(90, 2);
    g->items.bag[29] = itemCell(91, 2);
    tap(legionBagCellRect(l, 0));
    EXPECT_EQ(s().selection, 100006);
    clock.advanceMs(1000);
    // Scrolled by one row, the visible cell 23 is bag cell 29. Five rows of six hold cells 0 to
    // 29, so it is the last cell that can be picked; with four rows the last would be 23.
    g->items.bagRows = 5;
    tap(legionBagCellRect(l, 23));
    EXPECT_EQ(s().selection, 100029) << "the fifth row is open";
    clock.advanceMs(1000);
    g->items.bagRows = 4;
    tap(legionBagCellRect(l, 23));
    EXPECT_EQ(s().selection, 100029) << "a cell past the open rows takes no tap";
}

// The move button differs from the double tap in three ways: it sends the chosen amount and not
// the whole stack, it ignores the move stamp and leaves it as it is, and it keeps the pick so that
// the player can move more from the same cell.
TEST_F(LegionWindowTaps, TheAmountStepsWithinTheStackAndTheMoveKeepsThePick) {
    g->items.bag[4] = itemCell(82, 1500);
    tap(legionBagCellRect(l, 4));
    ASSERT_EQ(s().amount, 999);
    tap(legionStepButtonRect(l, 3));  // +10 at the top stays
    EXPECT_EQ(s().amount, 999);
    // One step of -10 and one of -1 from 999 give 988, which is 0x03DC and goes out as DC 03.
    tap(legionStepButtonRect(l, 0));
    tap(legionStepButtonRect(l, 1));
    EXPECT_EQ(s().amount, 988);
    g->items.storageMoveTicks = clock.ticks();  // a double-tap move just went out
    tap(legionActionRect(l));
    EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({1, 4, 0, 0xDC, 0x03})}) << "the button does not wait";
    EXPECT_EQ(s().selection, 100004);
    EXPECT_EQ(g->items.storageMoveTicks, clock.ticks()) << "nor stamp the move";

    // A single item: no stepper, one moves.
    link.sent.clear();
    clock.advanceMs(1000);
    tap(legionBagCellRect(l, 3));
    // With a single item the +10 place takes no tap, so the amount stays at 1.
    tap(legionStepButtonRect(l, 3));
    EXPECT_EQ(s().amount, 1);
    tap(legionActionRect(l));
    EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({1, 3, 0, 1, 0})});
}

// The cap is applied after each digit. For {8, 8, 8} the text grows to 9, then 99, and 999 becomes
// 500. So the pad replaces an amount that is too high by the cap, while legionMoneyAmount refuses
// one. All writes the cap itself, or no text when the cap is 0 or less.
TEST_F(LegionWindowTaps, TheMoneyKeypadIsCappedByWhatIsHeld) {
    struct Case {
        int32_t dialog;
        int64_t money, funds;
        std::vector<int32_t> keys;  // 0..8 digits 1..9, 9 all, 10 zero, 11 delete
        const char* text;
    } cases[] = {
        {3, 500, 0, {8, 8, 8}, "500"},           // 999 over 500 held: 500
        {3, 500, 0, {4, 10, 10}, "500"},         // just at the cap
        {3, 500, 0, {4, 10, 0}, "500"},          // 501: the cap
        {3, 500, 0, {9}, "500"},                 // all
        {4, 500, 9000, {9}, "9000"},             // a withdrawal's all is the funds
        {4, 500, 0, {9}, ""},                    // all with nothing there
        {4, 500, -20, {9}, ""},
        {3, 500, 0, {11}, ""},                   // delete on nothing
        {3, 500, 0, {0, 1, 11}, "1"},
        {3, 500, 0, {10}, ""},                   // a leading zero is nothing
        {3, 9999999999LL, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 0}, "1234567890"},  // the eleventh digit is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Money and funds are set for each case, because the cap comes from one or the other
        // depending on the dialog's kind.
        g->items.money = c.money;
        s().funds = c.funds;
        s().dnDialog = c.dialog;
        s().dnText.clear();
        for (int32_t k : c.keys) key(k);
        EXPECT_EQ(s().dnText, c.text);
        EXPECT_EQ(s().dnDialog, c.dialog);
    }
    EXPECT_TRUE(link.sent.empty());
}

// While the money dialog is open it takes the taps for the whole screen. Only its keys, confirm,
// cancel and its own close button do anything.
TEST_F(LegionWindowTaps, TheDialogsButtonsSendCloseOrDoNothing) {
    const int32_t w = 1136;
    s().dnDialog = 3;
    // Keys 2, 10 and 10 type 300, which is 0x012C and goes out as 2C 01 00 00.
    key(2);
    key(10);
    key(10);
    tap(legionMoneyConfirmRect(w));
    EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({3, 0x2C, 0x01, 0, 0})});
    EXPECT_EQ(s().dnDialog, 0);
    EXPECT_TRUE(s().dnText.empty());

    // Empty: nothing goes out, the dialog closes all the same.
    link.sent.clear();
    s().dnDialog = 4;
    tap(legionMoneyConfirmRect(w));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(s().dnDialog, 0);

    // Cancel and the dialog's close button clear the text; other places in and behind it do nothing.
    for (Rect shut : {legionMoneyCancelRect(w), Rect{w / 2 + 178, 78, 56, 56}}) {
        s().dnDialog = 4;
        key(0);
        tap(legionMoneyAmountRect(w));
        tap(legionStorageCellRect(l, 9));  // beside the dialog
        tap(Rect{1088 - 72, 16, 56, 56});  // the window's own close button
        // The text, the pick and the open flag together show that none of the three taps reached
        // the window behind.
        EXPECT_EQ(s().dnDialog, 4);
        EXPECT_EQ(s().dnText, "1");
        EXPECT_EQ(s().selection, -1);
        EXPECT_TRUE(s().open);
        tap(shut);
        EXPECT_EQ(s().dnDialog, 0);
        EXPECT_TRUE(s().dnText.empty());
    }
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(LegionWindowTaps, ASortLocksTheCellsAndButtonsForThreeSeconds) {
    // Bit 11 of the features switches the sort button on. That makes three buttons where there
    // were two and narrows each of them, so the layout has to be worked out again.
    g->items.bagTools.features |= 1 << 11;
    relayout();
    ASSERT_EQ(l.buttons, 3);
    s().selection = 9;
    tap(legionMoneyButtonRect(l, 2));
    // A sort request is the kind byte 5 alone, with no cell or count. The pick is dropped, because
    // the item in that cell may be a different one afterwards.
    EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({5})});
    EXPECT_EQ(s().selection, -1);
    const uint32_t sortAt = clock.ticks();

    link.sent.clear();
    clock.advanceMs(2000);
    // With a stack picked, the stepper and the move button would act if the lock did not stop
    // them.
    s().selection = 100002;  // as if picked before
    tap(legionMoneyButtonRect(l, 0));
    twice(legionStorageCellRect(l, 7));
    twice(legionBagCellRect(l, 2));
    tap(legionStepButtonRect(l, 0));
    tap(legionActionRect(l));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(s().dnDialog, 0);
    EXPECT_EQ(s().selection, 100002);

    // The money dialog and the expansion panel still take their taps.
    s().dnDialog = 3;
    key(4);
    EXPECT_EQ(s().dnText, "5");
    tap(legionMoneyCancelRect(1136));
    EXPECT_EQ(s().dnDialog, 0);
    g->items.expandPanelKind = 3;
    tap(legionMoneyButtonRect(l, 0));
    // The tap is used up by the panel: it closes it but does not reach the deposit button
    // underneath, so no dialog opens.
    EXPECT_EQ(g->items.expandPanelKind, 0) << "a tap beside the panel's button closes it";
    EXPECT_EQ(s().dnDialog, 0);

    // The double taps above moved the clock too, so the rest is worked out from the sort time.
    // 2000 + 2 * 100 = 2200 ms have passed and 799 remain up to 2999.
    clock.advanceMs(2999 - (clock.ticks() - sortAt));
    tap(legionMoneyButtonRect(l, 0));
    EXPECT_EQ(s().dnDialog, 0) << "2999 ms after the sort";
    clock.advanceMs(1);  // 3000 ms: over
    tap(legionMoneyButtonRect(l, 0));
    EXPECT_EQ(s().dnDialog, 3);
    // Closed by hand, since an open dialog would swallow the taps on the sort and close buttons
    // that follow.
    s().dnDialog = 0;

    // The close button works during a sort too.
    tap(legionMoneyButtonRect(l, 2));
    link.sent.clear();
    tap(Rect{1088 - 72, 16, 56, 56});
    // Closing sends kind 0 and shuts the window at once, without waiting for a notice from the
    // server.
    EXPECT_EQ(link.sent, std::vector<Packet>{legWinSent({0})});
    EXPECT_FALSE(s().open);
}

// --- Drawn frames ---

struct LegionWindowDrawn : LegionWindowTaps {
    // The assets folder belongs to the one shared module, so it is saved before SetUp() replaces
    // it and put back in TearDown() for the tests that follow.
    std::string savedAssetsFolder = phone::module().assetsFolder;
    std::unique_ptr<HeadlessSdl> sdl;

    void SetUp() override {
        LegionWindowTaps::SetUp();
        phone::module().assetsFolder = generatedWorld();  // its fonts and slot pictures
        sdl = std::make_unique<HeadlessSdl>(1136, 640);
        drawWindowsOn(*g, sdl->renderer);
    }
    void TearDown() override {
        // The text textures belong to the renderer, so they are released here, while sdl still
        // holds it.
        g->assets.dropTextTextures();
        phone::module().assetsFolder = savedAssetsFolder;
    }
    void draw() {
        startWindowFrame(*g, sdl->renderer);
        UiScaleScope units;
        g->drawLegionStorageWindow();
    }
    // Pixels of exactly this colour inside the rect.
    int32_t legWinInk(uint32_t argbColour, Rect r) const {
        const std::vector<uint32_t> px = sdl->readPixels();
        int32_t n = 0;
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) n += px[static_cast<size_t>(y * 1136 + x)] == argbColour;
        return n;
    }
    // Null means that the last frame recorded no box at this rectangle.
    const TapBox* box(Rect r) const { return boxAt(r); }
};

// Packs an opaque colour in the order of the pixels read back: 255, 190, 40 becomes 0xFFFFBE28.
constexpr uint32_t legWinArgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }
// These are the colours the tests look for: red in the status line, gold around the picked cell
// and grey in the \"+\" sign.
constexpr uint32_t legWinRed = legWinArgb(255, 120, 110);
constexpr uint32_t legWinGold = legWinArgb(255, 190, 40);
constexpr uint32_t legWinGrey = legWinArgb(178, 188, 202);

TEST_F(LegionWindowDrawn, TheStatusLineShowsForFourSecondsThenGoes) {
    s().statusText = "Storage full";
    s().statusAt = 50.0f;
    const Rect status = legionStatusRect(l);
    g->now = 53.9f;
    draw();
    EXPECT_GT(legWinInk(legWinRed, status), 20);
    // Exactly 4 seconds after statusAt, the first moment at which the line is no longer drawn.
    g->now = 54.0f;
    draw();
    EXPECT_EQ(legWinInk(legWinRed, status), 0);
    EXPECT_EQ(s().statusText, "Storage full") << "hidden, not cleared";
}

// Eight cells in a row and six rows are visible, so after a scroll of one row the visible cell i
// is storage cell i + 8. Six \"+\" cells follow the 48 open ones, although the limit of 60 would
// leave room for twelve.
TEST_F(LegionWindowDrawn, TheGridEndsWithARowOfPlusCellsThatOpensTheExpansion) {
    s().size = StorageSize{48, 60, 500, true};
    s().selection = 9;
    s().grid.rowHeight = l.cellPitch;
    s().grid.scroll = static_cast<float>(l.cellPitch);  // one row down: the last row shows cells 48..55
    draw();
    // Visible cell 1 is storage cell 9, picked: a gold frame; its neighbour has none.
    const Rect picked = legionStorageCellRect(l, 1), plain = legionStorageCellRect(l, 2);
    // The middle of the left edge, where the frame passes but the item picture does not reach.
    EXPECT_EQ(sdl->pixel(picked.x, picked.y + picked.h / 2), legWinGold);
    EXPECT_NE(sdl->pixel(plain.x, plain.y + plain.h / 2), legWinGold);
    // Cells 48..53 are "+" cells, cells 54 and 55 are not drawn; an open cell has no "+".
    for (int32_t i = 40; i < 46; ++i) {
        const Rect plus = legionStorageCellRect(l, i);
        EXPECT_GT(legWinInk(legWinGrey, plus), 10) << i;
        EXPECT_NE(box(plus), nullptr) << i;
    }
    EXPECT_EQ(box(legionStorageCellRect(l, 46)), nullptr);
    EXPECT_EQ(legWinInk(legWinGrey, legionStorageCellRect(l, 39)), 0);
    // The "+" cell is darker than an empty open cell at the same spot.
    const Rect open = legionStorageCellRect(l, 39), plus = legionStorageCellRect(l, 40);
    // A point 4 pixels in from the corner lies inside the frame and away from the sign, so only
    // the cell's background is compared.
    const uint32_t a = sdl->pixel(open.x + 4, open.y + 4), b = sdl->pixel(plus.x + 4, plus.y + 4);
    // Compares the blue channel: the \"+\" cell may have at most 60 percent of the open cell's
    // value. With 50 in the open cell the bound is 31, so 30 passes and 31 fails.
    EXPECT_LT(b & 0xFF, (a & 0xFF) * 6 / 10 + 1);

    tap(plus);
    EXPECT_EQ(g->items.expandPanelKind, 3);
    // Draws again because the panel's button has a box only in a frame made while the panel is
    // open.
    draw();
    EXPECT_NE(box(expandButtonRect(legionWindowRect(l))), nullptr) << "the panel over the window";
    tap(legionMoneyButtonRect(l, 0));
    EXPECT_EQ(s().dnDialog, 0) << "while the panel is open, other taps go to it";
    EXPECT_EQ(g->items.expandPanelKind, 0);
}

// A button that the rank forbids is still drawn and keeps its box, but the box is marked Passive.
// The stepper and the move button have no box at all when there is nothing for them to do.
TEST_F(LegionWindowDrawn, DisabledButtonsForAMemberAndTheStepperOnlyForAStack) {
    for (int32_t rank : {1, 2}) {
        SCOPED_TRACE(rank);
        s().rank = rank;
        s().selection = 7;
        draw();
        const TapBox* withdraw = box(legionMoneyButtonRect(l, 1));
        const TapBox* take = box(legionActionRect(l));
        ASSERT_NE(withdraw, nullptr);
        ASSERT_NE(take, nullptr);
        EXPECT_EQ((withdraw->flags & Passive) != 0, rank != 2);
        EXPECT_EQ((take->flags & Passive) != 0, rank != 2);
        EXPECT_EQ(box(legionMoneyButtonRect(l, 0))->flags & Passive, 0);
        // The stepper depends on the stack and not on the rank, so a vice leader sees it too.
        for (int32_t k = 0; k < 4; ++k) EXPECT_NE(box(legionStepButtonRect(l, k)), nullptr) << k;
    }
    // A single item: no stepper; nothing picked: no move button either.
    s().selection = 100003;
    draw();
    EXPECT_EQ(box(legionStepButtonRect(l, 0)), nullptr);
    EXPECT_EQ(box(legionActionRect(l))->flags & Passive, 0) << "every member puts in";
    s().selection = -1;
    draw();
    EXPECT_EQ(box(legionActionRect(l)), nullptr);
}

// The boxes are looked up by the same rectangle functions that the tap tests aim with, so drawing
// and tapping cannot drift apart unnoticed.
TEST_F(LegionWindowDrawn, TheMoneyDialogDrawsItsKeysWhereTheyAreTapped) {
    s().dnDialog = 3;
    s().dnText = "12";
    // Leaves the expansion panel open under the dialog, to check which of the two wins when both
    // are set.
    g->items.expandPanelKind = 3;
    s().size = StorageSize{48, 60, 500, true};
    draw();
    for (int32_t k = 0; k < 12; ++k) EXPECT_NE(box(legionMoneyKeyRect(1136, k)), nullptr) << k;
    EXPECT_NE(box(legionMoneyConfirmRect(1136)), nullptr);
    EXPECT_NE(box(legionMoneyCancelRect(1136)), nullptr);
    EXPECT_EQ(box(expandButtonRect(legionWindowRect(l))), nullptr) << "the panel hides behind the dialog";
}

}  // namespace
}  // namespace kovrane::test
