/*
 * Drives a shared item storage from both ends: hand-built notices go in through `Game::onPacket`,
 * and the requests that picks and buttons cause are read back from `link.sent`. The first tests
 * call the payload and clamping helpers directly, with no game. The rest use a fixture that holds
 * a game, a scripted link and a test-driven clock, and usually open the storage with one stock
 * notice before touching it. The selection, the stepper quantity and the move wait live in the
 * game between calls, so the order of steps inside a test matters.
 */
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "tests/support/Harness.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/frame_support.h"
#include "trade/SharedStorage.h"
#include "ui/ItemGrid.h"

#include <gtest/gtest.h>

// The shared storage: its requests byte for byte, the open-cell rule, the notice on narrow and wide links (whole,
// cut, replaced, closing), the paced double-tap put and the picked-stack moves.
namespace kovrane::test {
namespace {

// Wraps an expected payload the way it should appear in `link.sent`. The first payload byte is the
// action: 0 closes, 1 puts a bag cell, 2 takes cells or money, 3 deposits money.
Packet sharedSent(const std::vector<uint8_t>& payload) { return makePacket(msg::SharedStorageRequest, payload); }

// Numbers go out low byte first: bag cell 599 is 0x0257, sent as 57 02. A take carries a 16-bit
// cell count, then a 16-bit cell and 16-bit quantity per entry, then 32 bits of money, so money
// alone has a count of 0. A deposit above 4294967295 is pinned to that value; plain truncation
// would turn 4294967296 into 0.
TEST(SharedStorageRequests, EachRequestIsByteExact) {
    struct Case {
        const char* what;
        std::vector<uint8_t> got, want;
    } cases[] = {
        {"put bag 599 x 999", sharedPutPayload(599, 999), {1, 0x57, 0x02, 0xE7, 0x03}},
        {"put: low 16 bits of the cell", sharedPutPayload(0x10005, 2), {1, 0x05, 0x00, 0x02, 0x00}},
        {"take one cell", sharedTakePayload({{1199, 25}}, 0), {2, 1, 0, 0xAF, 0x04, 25, 0, 0, 0, 0, 0}},
        {"take all money", sharedTakePayload({}, 70000), {2, 0, 0, 0x70, 0x11, 0x01, 0x00}},
        {"take two cells and DN", sharedTakePayload({{3, 1}, {300, 2}}, 1),
         {2, 2, 0, 3, 0, 1, 0, 0x2C, 0x01, 2, 0, 1, 0, 0, 0}},
        {"put DN", sharedDepositPayload(1234), {3, 0xD2, 0x04, 0, 0}},
        {"put DN at the wire's most", sharedDepositPayload(4294967295ll), {3, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"put DN past the wire's most", sharedDepositPayload(4294967296ll), {3, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The result is clamped at both ends: a reported 0 still gives 150 cells, and 1201 gives 1200 with
// the limit at 1200. The neighbours of each bound are listed so an off-by-one shows up.
TEST(SharedStorageCells, OpenCellsStayWithinOneFiftyAndTwelveHundred) {
    struct Case {
        int32_t open;
        int32_t want;
    } cases[] = {{0, 150}, {149, 150}, {150, 150}, {151, 151}, {1199, 1199}, {1200, 1200}, {1201, 1200}};
    for (const Case& c : cases) EXPECT_EQ(sharedStorageOpenCells(StorageSize{c.open, 1200, -1, false}), c.want) << c.open;
}

// The quantity is held between 1 and the stack size. A stepper at 26 over a stack of 25 moves 25,
// while 0 or -3 still moves 1.
TEST(SharedStorageCells, AMoveTakesTheWholeStackWhenTheStepperAsksForMore) {
    struct Case {
        int32_t quantity, held, want;
    } cases[] = {{26, 25, 25}, {25, 25, 25}, {24, 25, 24}, {1, 25, 1}, {0, 25, 1}, {-3, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(sharedStorageMoveCount(c.quantity, c.held), c.want) << c.quantity << "/" << c.held;
}

// --- The notice ---

struct SharedWire {
    MessageWriter w{msg::SharedStorageNotice};
    bool wide;
    explicit SharedWire(bool wideLink) : wide(wideLink) {}
    // Cell numbers and the entry count share this width: two bytes on a wide link, one on a narrow
    // one. The narrow form keeps only the low 8 bits, so 300 would be written as 44; narrow
    // notices have to stay at 255 or below.
    SharedWire& idx(uint16_t v) {
        if (wide)
            w.u16(v);
        else
            w.u8(static_cast<uint8_t>(v));
        return *this;
    }
    // `count` is written as given and not checked against the entries that follow, so a caller has
    // to add exactly that many `entry` calls.
    SharedWire& head(uint8_t open, uint32_t dn, uint32_t fee, uint16_t count) {
        w.u8(open).u32(dn).u32(fee);
        return idx(count);
    }
    // After the index comes a fixed 17-byte body: 4 for the id, 2 for the count, 2 + 2 + 1 for the
    // next fields and 6 zero bytes. The cut-notice test relies on that 17, so a change here must
    // be made there too.
    SharedWire& entry(uint16_t cell, int32_t id, int16_t count) {
        idx(cell);
        w.u32(static_cast<uint32_t>(id)).u16(static_cast<uint16_t>(count)).u16(50).u16(0).u8(0);
        for (int i = 0; i < 6; ++i) w.u8(0);
        return *this;
    }
    // The tail that only wide links read. The 64-bit price goes out as two 32-bit halves, low half
    // first; a caller passing -1 gets all bits set in both.
    SharedWire& size(uint16_t open, uint16_t limit, uint64_t price, uint8_t flag) {
        w.u16(open).u16(limit).u32(static_cast<uint32_t>(price)).u32(static_cast<uint32_t>(price >> 32)).u8(flag);
        return *this;
    }
};

struct SharedStorageNotices : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    DrivenClock clock;
    // Hooks the link to the current game only. A test that replaces `g` has to install the link
    // again, or it would be left attached to the old game.
    void SetUp() override { link.install(*g); }
    SharedStorage& s() { return g->trade.sharedStorage; }
    // The link width is set before the packet is handed over, because the same bytes split
    // differently with one-byte and two-byte indexes.
    void apply(bool wide, const std::vector<uint8_t>& m) {
        g->net.link.wideProtocol = wide;
        g->onPacket(m);
    }
    // The stock contents that later tests lean on: cell 0 holds 2 of item 11, cell 7 holds 25 of
    // item 12, cell 149 holds 1 of item 13. On a wide link 156 of 300 cells are open and the
    // storage can grow.
    std::vector<uint8_t> openNotice(bool wide, uint32_t dn = 5000) {
        SharedWire m(wide);
        m.head(1, dn, 300, 3).entry(0, 11, 2).entry(7, 12, 25).entry(149, 13, 1);
        if (wide) m.size(156, 300, 900, 1);
        return m.w.bytes;
    }
};

TEST_F(SharedStorageNotices, NarrowAndWideNoticesFillTheStorage) {
    for (bool wide : {false, true}) {
        // A fresh game for each width, so the wide pass can't succeed on cells or sizes left by
        // the narrow one.
        g = worldGame();
        link.install(*g);
        apply(wide, openNotice(wide, 3000000000u));
        EXPECT_TRUE(s().open) << wide;
        EXPECT_EQ(s().dn, 3000000000ll) << "u32 DN stays positive; wide " << wide;
        EXPECT_EQ(s().takeFee, 300) << wide;
        EXPECT_EQ(s().cells[0].itemId, 11) << wide;
        EXPECT_EQ(s().cells[7].count, 25) << wide;
        EXPECT_EQ(s().cells[149].itemId, 13) << wide;
        EXPECT_TRUE(s().cells[1].isEmpty()) << wide;
        if (wide) {
            EXPECT_EQ(s().size.openCells, 156);
            EXPECT_EQ(s().size.cellLimit, 300);
            EXPECT_EQ(s().size.expandPrice, 900);
            EXPECT_TRUE(s().size.expandable);
        } else {
            EXPECT_EQ(s().size.openCells, 150);
            EXPECT_EQ(s().size.cellLimit, 150);
            EXPECT_EQ(s().size.expandPrice, -1);
            EXPECT_FALSE(s().size.expandable);
        }
    }
}

// The extra tail claims 600 open cells out of 1200. If a narrow link read it, the counts below
// would leave 150.
TEST_F(SharedStorageNotices, ANarrowEmptyStorageShowsNoneOfOneFiftyWithoutAPlusRow) {
    SharedWire m(false);
    m.head(1, 0, 150, 0).size(600, 1200, 10, 1);  // tail bytes a narrow link never reads
    apply(false, m.w.bytes);
    const int32_t open = sharedStorageOpenCells(s().size);
    EXPECT_EQ(open, 150);
    EXPECT_EQ(sharedStorageUsedCells(s(), open), 0);
    int32_t capacity = 0, shown = 0;
    storageGridCells(s().size, sharedStorageDefaultCells, capacity, shown);
    EXPECT_EQ(shown, 150) << "a narrow storage cannot grow";
}

// With 1194 cells open the grid shows 6 more, ending at 1200, which is also the limit. A price of
// 0 doesn't stop the plus cells while the flag is set.
TEST_F(SharedStorageNotices, AWideStorageThatCanGrowShowsOneRowOfPlusCells) {
    SharedWire m(true);
    m.head(1, 0, 150, 1).entry(1199, 5, 1).size(1194, 1200, 0, 1);
    apply(true, m.w.bytes);
    int32_t capacity = 0, shown = 0;
    storageGridCells(s().size, sharedStorageDefaultCells, capacity, shown);
    EXPECT_EQ(capacity, 1194);
    EXPECT_EQ(shown, 1200);
    EXPECT_EQ(sharedStorageUsedCells(s(), sharedStorageOpenCells(s().size)), 0) << "cell 1199 is past the open ones";
}

TEST_F(SharedStorageNotices, CellTwelveHundredIsReadAndDropped) {
    // Only a wide index can name cell 1200.
    SharedWire m(true);
    m.head(1, 0, 150, 3).entry(1199, 21, 1).entry(1200, 22, 1).entry(0, 23, 4).size(1200, 1200, UINT64_MAX, 0);
    apply(true, m.w.bytes);
    EXPECT_EQ(s().cells[1199].itemId, 21);
    EXPECT_EQ(s().cells[0].itemId, 23) << "the entry after the dropped one is read in place";
    EXPECT_EQ(s().size.openCells, 1200) << "the tail after it is read too";
    // Counts filled cells over the whole array, so an item stored under some other index would be
    // caught as well: three entries were sent and two may remain.
    int32_t listed = 0;
    for (const ItemRecord& c : s().cells) listed += c.isEmpty() ? 0 : 1;
    EXPECT_EQ(listed, 2);
}

TEST_F(SharedStorageNotices, ACutNoticeChangesNothingButTheMoveWait) {
    for (bool wide : {false, true}) {
        g = worldGame();
        link.install(*g);
        apply(wide, openNotice(wide, 5000));
        SharedWire m(wide);
        m.head(1, 777, 9, 2).entry(3, 31, 4).entry(9, 32, 4);
        if (wide) m.size(200, 300, 5, 1);
        const std::vector<uint8_t> whole = m.w.bytes;
        const size_t entryBytes = (wide ? 2 : 1) + 17;
        const size_t head = 1 + 1 + 4 + 4 + (wide ? 2 : 1);
        // Cuts fall inside the head, one byte short of the head, after the first whole entry, and
        // one byte short of the second. On a narrow link that is 3, 10, 29 and 46 bytes. At 29 the
        // entry for cell 3 is complete, yet the cell must stay empty: nothing is applied until the
        // entire notice has been read.
        for (size_t len : {size_t{3}, head - 1, head + entryBytes, head + 2 * entryBytes - 1}) {
            g->items.storageMoveTicks = 1234;
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len));
            apply(wide, cut);
            EXPECT_EQ(g->items.storageMoveTicks, 0u) << "an answer, even cut; len " << len;
            EXPECT_EQ(s().dn, 5000) << len;
            EXPECT_EQ(s().takeFee, 300) << len;
            EXPECT_EQ(s().cells[0].itemId, 11) << len;
            EXPECT_TRUE(s().cells[3].isEmpty()) << len;
            EXPECT_EQ(s().size.openCells, wide ? 156 : 150) << len;
        }
    }
}

// The storage is still closed when these leftovers are planted, so the notice counts as an opening
// and not as an update.
TEST_F(SharedStorageNotices, FirstOpeningResetsTheVisitAndClosesWhatCoversIt) {
    s().selected = 7;
    s().grid.scroll = 120;
    g->items.quantity = 40;
    g->items.inventoryWindow.open = true;
    g->travel.npcTalkWindow.open = true;
    g->items.expandSentAt = 55;
    apply(true, openNotice(true));
    EXPECT_EQ(s().selected, -1);
    EXPECT_EQ(s().grid.scroll, 0);
    EXPECT_EQ(g->items.quantity, 1);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_EQ(g->items.expandSentAt, 0u);
}

TEST_F(SharedStorageNotices, AnUpdateKeepsTheVisitUnlessTheSelectedCellEmptied) {
    apply(true, openNotice(true));
    s().selected = 7;
    s().grid.scroll = 120;
    g->items.quantity = 10;
    apply(true, openNotice(true));
    EXPECT_EQ(s().selected, 7);
    EXPECT_EQ(s().grid.scroll, 120);
    EXPECT_EQ(g->items.quantity, 10);

    // A notice replaces the full contents. Cell 7 isn't listed here, so it becomes empty and the
    // selection pointing at it is dropped.
    SharedWire m(true);
    m.head(1, 0, 150, 1).entry(0, 11, 2).size(150, 150, -1, 0);
    apply(true, m.w.bytes);
    EXPECT_EQ(s().selected, -1) << "cell 7 emptied";

    // Bag and storage picks share one field, with bag cells offset by `slotSelectionBase`. The
    // same notice that cleared a storage pick must leave this one alone.
    g->items.bag[4] = itemCell(80, 3);
    s().selected = slotSelectionBase + 4;
    apply(true, m.w.bytes);
    EXPECT_EQ(s().selected, slotSelectionBase + 4) << "a picked bag cell is the bag's business";
}

// Kind 2 is the expand panel belonging to this storage, so closing resets it to 0. Kind 3 stands
// for a panel it doesn't own and has to survive.
TEST_F(SharedStorageNotices, ACloseNoticeClosesOnlyItsOwnExpandPanel) {
    for (int32_t kind : {2, 3}) {
        apply(true, openNotice(true));
        g->items.expandPanelKind = kind;
        SharedWire m(true);
        m.head(0, 0, 150, 0).size(150, 150, -1, 0);
        apply(true, m.w.bytes);
        EXPECT_FALSE(s().open);
        EXPECT_EQ(g->items.expandPanelKind, kind == 2 ? 0 : 3) << kind;
    }
}

// --- Moves and money ---

TEST_F(SharedStorageNotices, DoubleTapPutsArePacedFifteenHundredMilliseconds) {
    apply(true, openNotice(true));
    g->items.bag[2] = itemCell(80, 5);
    g->items.bag[3] = itemCell(81, 1);
    clock.advanceMs(10000);
    g->pickSharedBagCell(2, true);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], sharedSent({1, 2, 0, 5, 0})) << "the whole stack";

    s().selected = slotSelectionBase + 3;
    g->items.quantity = 7;
    clock.advanceMs(1000);
    g->pickSharedBagCell(3, true);
    EXPECT_EQ(link.sent.size(), 1u) << "1 s after the last put";
    EXPECT_EQ(s().selected, -1);
    EXPECT_EQ(g->items.quantity, 1);

    clock.advanceMs(499);
    g->pickSharedBagCell(3, true);
    EXPECT_EQ(link.sent.size(), 1u) << "1499 ms after the last put";

    // The server's answer ends the wait at once.
    apply(true, openNotice(true));
    g->pickSharedBagCell(3, true);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], sharedSent({1, 3, 0, 1, 0}));

    clock.advanceMs(1500);
    // Bag cell 2 can be sent a second time because the first put didn't empty it locally.
    g->pickSharedBagCell(2, true);
    EXPECT_EQ(link.sent.size(), 3u) << "1500 ms after the last put";
}

TEST_F(SharedStorageNotices, SingleTapsPickWithTheWholeStackAsQuantity) {
    apply(true, openNotice(true));
    g->items.bag[5] = itemCell(80, 9);
    struct Case {
        bool bag;
        int32_t cell;
        int32_t wantSelected, wantQuantity;
    } cases[] = {
        {false, 7, 7, 25}, {false, 0, 0, 2}, {false, 149, 149, 1}, {false, 1, -1, 1},
        {true, 5, slotSelectionBase + 5, 9}, {true, 6, -1, 1},
    };
    for (const Case& c : cases) {
        // Starting values that no case expects, so a tap that did nothing would fail, even on the
        // empty cells that should give -1 and 1.
        s().selected = 42;
        g->items.quantity = 77;
        if (c.bag)
            g->pickSharedBagCell(c.cell, false);
        else
            g->pickSharedStorageCell(c.cell);
        EXPECT_EQ(s().selected, c.wantSelected) << c.bag << " " << c.cell;
        EXPECT_EQ(g->items.quantity, c.wantQuantity) << c.bag << " " << c.cell;
    }
    g->pickSharedBagCell(6, true);
    EXPECT_TRUE(link.sent.empty()) << "a double tap on an empty bag cell sends nothing";
}

TEST_F(SharedStorageNotices, APlusCellOpensTheExpandPanel) {
    apply(true, openNotice(true));  // 156 open cells
    // Cells count from 0, so 155 is the last of the 156 open ones and 156 is the first plus cell.
    // Tapping an open cell that is empty must not bring up the panel.
    g->pickSharedStorageCell(155);
    EXPECT_EQ(g->items.expandPanelKind, 0);
    g->pickSharedStorageCell(156);
    EXPECT_EQ(g->items.expandPanelKind, 2);
}

TEST_F(SharedStorageNotices, TheActionButtonMovesTheStackUnlessTheStepperLowersIt) {
    apply(true, openNotice(true));
    g->items.bag[4] = itemCell(80, 6);
    struct Case {
        bool bag;
        int32_t cell, stepper;
        Packet want;
    } cases[] = {
        {false, 7, -1, sharedSent({2, 1, 0, 7, 0, 25, 0, 0, 0, 0, 0})},
        {false, 7, 10, sharedSent({2, 1, 0, 7, 0, 10, 0, 0, 0, 0, 0})},
        {true, 4, -1, sharedSent({1, 4, 0, 6, 0})},
        {true, 4, 2, sharedSent({1, 4, 0, 2, 0})},
    };
    for (const Case& c : cases) {
        link.sent.clear();
        if (c.bag)
            g->pickSharedBagCell(c.cell, false);
        else
            g->pickSharedStorageCell(c.cell);
        // A stepper of -1 leaves the quantity as the pick set it, which is the whole stack. It has
        // to be changed after the pick, since picking overwrites it.
        if (c.stepper > 0) g->items.quantity = c.stepper;
        g->sharedStorageMovePicked();
        ASSERT_EQ(link.sent.size(), 1u) << c.bag << " " << c.cell;
        EXPECT_EQ(link.sent[0], c.want) << c.bag << " " << c.cell << " " << c.stepper;
        EXPECT_EQ(s().selected, -1);
        EXPECT_EQ(g->items.quantity, 1);
    }
    link.sent.clear();
    // The last move cleared the selection, so this call has nothing to act on.
    g->sharedStorageMovePicked();
    EXPECT_TRUE(link.sent.empty()) << "nothing picked";
}

TEST_F(SharedStorageNotices, MoneyButtonsSendOnlyWhatIsHeld) {
    apply(true, openNotice(true, 0));
    g->items.money = 0;
    g->sharedStorageDepositAll();
    g->sharedStorageTakeAllMoney();
    EXPECT_TRUE(link.sent.empty()) << "no DN on either side";

    // The deposit names all 70000 held in the bag. The take names the 1 DN from the notice: the
    // deposit just sent hasn't raised it, and the fee of 300 isn't subtracted from it.
    apply(true, openNotice(true, 1));
    g->items.money = 70000;
    g->sharedStorageDepositAll();
    g->sharedStorageTakeAllMoney();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], sharedSent({3, 0x70, 0x11, 0x01, 0x00}));
    EXPECT_EQ(link.sent[1], sharedSent({2, 0, 0, 1, 0, 0, 0}));
}

// The window closes as soon as the request is sent, with no notice needed to confirm it.
TEST_F(SharedStorageNotices, TheCloseButtonTellsTheServerAndDropsThePanel) {
    apply(true, openNotice(true));
    s().selected = 7;
    g->items.expandPanelKind = 2;
    g->closeSharedStorage();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], sharedSent({0}));
    EXPECT_FALSE(s().open);
    EXPECT_EQ(s().selected, -1);
    EXPECT_EQ(g->items.expandPanelKind, 0);
}

}  // namespace
}  // namespace kovrane::test
