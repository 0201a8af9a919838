/*
 * Feeds hand-built notices through Game::onPacket and checks what they leave in LegionStorage,
 * then calls the request functions and compares the packets caught by the scripted link.
 * LegionWire writes a notice in the order the reader takes it: head, entries, name and rank, then
 * the size tail on a wide link. The width given to the builder has to agree with the one set on
 * the game's link. A test that replaces the fixture's game must install the link on the new one.
 * The size reader and the money helpers are called directly, without a game.
 */
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "tests/support/Harness.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/frame_support.h"
#include "trade/LegionStorage.h"
#include "trade/StorageSize.h"

#include <gtest/gtest.h>

// The legion storage: its size tail, the notice on narrow and wide links (whole, cut, replaced), the paced item
// moves, the money request and the status line.
namespace kovrane::test {
namespace {

// --- The size tail ---

std::vector<uint8_t> legionSizeTail(uint16_t open, uint16_t limit, uint64_t price, uint8_t flag) {
    // The writer starts with a message id byte, which is no part of the tail, so it is erased.
    // That leaves 13 bytes: two cell counts of 2 bytes each, the price as two 4-byte halves with
    // the low half first, and the flag.
    MessageWriter w(0);
    w.u16(open).u16(limit).u32(static_cast<uint32_t>(price)).u32(static_cast<uint32_t>(price >> 32)).u8(flag);
    w.bytes.erase(w.bytes.begin());
    return w.bytes;
}

// The open cells are brought into the range from the default to 1200, and the limit is then kept
// between the open cells and 1200. With 96 open and a limit of 60 both end as 96. A price with
// every bit set comes out as -1, the same value that stands for no price when the tail is missing.
TEST(LegionStorageSizeTail, CellsAreRaisedCappedAndThePriceIsSixtyFourBits) {
    struct Case {
        uint16_t open, limit;
        uint64_t price;
        uint8_t flag;
        int32_t defaultCells;
        StorageSize want;
    } cases[] = {
        {30, 30, 800, 1, 48, {48, 48, 800, true}},         // fewer than the default: the default
        {1500, 1500, 0, 0, 48, {1200, 1200, 0, false}},    // more than any storage: 1200
        {1200, 1201, 1, 1, 48, {1200, 1200, 1, true}},     // limit just over: capped
        {1199, 1200, 1, 1, 48, {1199, 1200, 1, true}},
        {96, 60, 5, 1, 48, {96, 96, 5, true}},             // limit below the open cells: raised to them
        {49, 49, 0x100000005ull, 2, 48, {49, 49, 0x100000005ll, true}},  // the high half counts; any flag byte
        {100, 160, 7, 0, 150, {150, 160, 7, false}},       // the shared storage's default
        {0xFFFF, 0xFFFF, UINT64_MAX, 1, 48, {1200, 1200, -1, true}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = legionSizeTail(c.open, c.limit, c.price, c.flag);
        PacketReader r(bytes.data(), bytes.size());
        // Starts with values that match no expected row, so a field the reader fails to write
        // shows up as 1, 2 or 3.
        StorageSize s{1, 2, 3, false};
        readStorageSize(s, r, c.defaultCells);
        EXPECT_EQ(s.openCells, c.want.openCells) << c.open << "/" << c.limit;
        EXPECT_EQ(s.cellLimit, c.want.cellLimit) << c.open << "/" << c.limit;
        EXPECT_EQ(s.expandPrice, c.want.expandPrice) << c.open << "/" << c.limit;
        EXPECT_EQ(s.expandable, c.want.expandable) << c.open << "/" << c.limit;
        EXPECT_EQ(r.remaining(), 0u);
    }
}

// The length is checked before the first field, so a short tail gives the default cells, no price
// and no expansion instead of half a size. Twelve bytes, one too few, count the same as none.
TEST(LegionStorageSizeTail, ATailShortOfThirteenBytesIsNotReadAtAll) {
    for (size_t cut : {0u, 1u, 4u, 12u}) {
        const std::vector<uint8_t> bytes = legionSizeTail(96, 200, 7, 1);
        PacketReader r(bytes.data(), cut);
        // Holds the very values the bytes encode, so both a partial read and a struct left
        // untouched would fail the checks below.
        StorageSize s{96, 200, 7, true};
        readStorageSize(s, r, 48);
        EXPECT_EQ(s.openCells, 48) << cut;
        EXPECT_EQ(s.cellLimit, 48) << cut;
        EXPECT_EQ(s.expandPrice, -1) << cut;
        EXPECT_FALSE(s.expandable) << cut;
        EXPECT_EQ(r.remaining(), cut) << cut << " bytes stay unread";
    }
}

// --- The notice ---

struct LegionWire {
    // The id byte comes first in the buffer and counts in the length sums of the cut test.
    MessageWriter w{msg::LegionStorageNotice};
    bool wide;
    explicit LegionWire(bool wideLink) : wide(wideLink) {}
    LegionWire& idx(uint16_t v) {
        // Only cell indexes and the entry count change width with the link; the item record after
        // an index is the same on both.
        if (wide)
            w.u16(v);
        else
            w.u8(static_cast<uint8_t>(v));
        return *this;
    }
    // Writes 17 bytes: 4 for the id, 2 for the count, then 2, 2 and 1, and six single zero bytes.
    // The cut test works with this number, so a change here must be made there as well.
    LegionWire& item(int32_t id, int16_t count) {
        w.u32(static_cast<uint32_t>(id)).u16(static_cast<uint16_t>(count)).u16(50).u16(0).u8(0);
        for (int i = 0; i < 6; ++i) w.u8(0);
        return *this;
    }
    LegionWire& head(uint8_t open, uint32_t funds, uint16_t count) {
        w.u8(open).u32(funds);
        return idx(count);
    }
    LegionWire& entry(uint16_t cell, int32_t id, int16_t count) { return idx(cell).item(id, count); }
    // The name goes out as a 2-byte length and its letters, the rank as one byte after it.
    LegionWire& tail(const std::string& name, uint8_t rank) {
        w.str(name).u8(rank);
        return *this;
    }
    LegionWire& size(uint16_t open, uint16_t limit, uint64_t price, uint8_t flag) {
        for (uint8_t b : legionSizeTail(open, limit, price, flag)) w.u8(b);
        return *this;
    }
};

struct LegionStorageNotices : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    DrivenClock clock;
    void SetUp() override { link.install(*g); }
    LegionStorage& s() { return g->trade.legionStorage; }
    // The width must be set before the packet is handed over, because the reader picks the index
    // size from the link and not from the bytes.
    void apply(bool wide, const std::vector<uint8_t>& m) {
        g->net.link.wideProtocol = wide;
        g->onPacket(m);
    }
    // Cell 47 is the last of the 48 default cells, and the 1500 in cell 7 is more than one move
    // can carry. Rank 2 makes the player the leader, which the tests that take items out depend
    // on.
    std::vector<uint8_t> openNotice(bool wide, uint32_t funds = 5000) {
        LegionWire m(wide);
        m.head(1, funds, 3).entry(0, 11, 2).entry(7, 12, 1500).entry(47, 13, 1).tail("Ravens", 2);
        if (wide) m.size(60, 120, 900, 1);
        return m.w.bytes;
    }
};

TEST_F(LegionStorageNotices, NarrowAndWideNoticesFillTheStorage) {
    for (bool wide : {false, true}) {
        // A new game for each width, so that the second pass is a first opening too and nothing
        // from the narrow pass can satisfy the wide checks.
        g = worldGame();
        link.install(*g);
        s().cells[30] = itemCell(99);  // from an earlier visit: no entry empties it
        apply(wide, openNotice(wide));
        EXPECT_TRUE(s().open) << wide;
        EXPECT_EQ(s().funds, 5000) << wide;
        EXPECT_EQ(s().legionName, "Ravens") << wide;
        EXPECT_EQ(s().rank, 2) << wide;
        EXPECT_EQ(s().cells[0].itemId, 11) << wide;
        EXPECT_EQ(s().cells[7].count, 1500) << wide;
        EXPECT_EQ(s().cells[47].itemId, 13) << wide;
        EXPECT_TRUE(s().cells[30].isEmpty()) << wide;
        EXPECT_EQ(s().size.openCells, wide ? 60 : 48) << wide;
        EXPECT_EQ(s().size.cellLimit, wide ? 120 : 48) << wide;
        EXPECT_EQ(s().size.expandPrice, wide ? 900 : -1) << wide;
        EXPECT_EQ(s().size.expandable, wide) << wide;
    }
}

TEST_F(LegionStorageNotices, ANarrowNoticeNeverReadsASizeTail) {
    LegionWire m(false);
    m.head(1, 10, 0).tail("A", 0).size(96, 200, 5, 1);  // bytes a wide notice would read as its size
    apply(false, m.w.bytes);
    EXPECT_TRUE(s().open);
    EXPECT_EQ(s().size.openCells, 48);
    EXPECT_EQ(s().size.cellLimit, 48);
    EXPECT_EQ(s().size.expandPrice, -1);
}

// The item record behind an unusable index still has to be consumed, or the next entry would start
// in the wrong place. Cell 1199 lies between two dropped entries and proves that the reader kept
// its step.
TEST_F(LegionStorageNotices, CellsOfTwelveHundredOrMoreAreReadAndDropped) {
    LegionWire m(true);
    m.head(1, 1, 3).entry(1200, 21, 1).entry(1199, 22, 1).entry(0xFFFF, 23, 1).tail("L", 1).size(48, 48, 0, 0);
    apply(true, m.w.bytes);
    EXPECT_TRUE(s().open) << "the entries after a dropped one are read in step";
    EXPECT_EQ(s().cells[1199].itemId, 22);
    EXPECT_EQ(s().rank, 1);
    // A dropped index must not turn up in a lower cell either, as it would if it were wrapped or
    // clamped.
    for (size_t i = 0; i < 1199; ++i) EXPECT_TRUE(s().cells[i].isEmpty()) << i;
}

TEST_F(LegionStorageNotices, NameAndRankAreOptional) {
    struct Case {
        std::vector<uint8_t> extra;
        std::string name;
        int32_t rank;
    } cases[] = {
        {{}, "", 0},
        {{2}, "", 2},              // one byte: the rank alone
        {{0, 0}, "", 0},           // an empty name, no rank
        {{1, 0, 'X', 1}, "X", 1},
    };
    // The name needs at least its 2-byte length. With a single byte left there is no name and that
    // byte is the rank, so {2} gives rank 2; with {0, 0} both bytes go to an empty name and the
    // rank falls back to 0.
    for (const Case& c : cases) {
        // Old values are put back before each case, because a missing name or rank has to
        // overwrite them and not keep them.
        s().rank = 7;
        s().legionName = "old";
        LegionWire m(false);
        m.head(1, 3, 0);
        for (uint8_t b : c.extra) m.w.u8(b);
        apply(false, m.w.bytes);
        EXPECT_EQ(s().legionName, c.name) << c.extra.size();
        EXPECT_EQ(s().rank, c.rank) << c.extra.size();
    }
}

TEST_F(LegionStorageNotices, ACutNoticeChangesNothingButTheMoveWait) {
    for (bool wide : {false, true}) {
        g = worldGame();
        link.install(*g);
        apply(wide, openNotice(wide, 5000));
        const LegionStorage before = s();
        LegionWire m(wide);
        m.head(1, 777, 2).entry(3, 31, 4).entry(9, 32, 4).tail("Other", 0);
        if (wide) m.size(96, 200, 5, 1);
        const std::vector<uint8_t> whole = m.w.bytes;
        // Cut inside the head, inside the entries (whole items read), in the name: each one is dropped whole. The
        // cut after the name leaves the rank and size to their fallbacks, which is a whole notice.
        const size_t entryBytes = (wide ? 2 : 1) + 17;
        const size_t head = 1 + 1 + 4 + (wide ? 2 : 1);
        // On a narrow link the head is 7 bytes and the lengths are 3, 6, 25, 42 and 46. At 25 the
        // first entry is complete and the second missing; 46 ends after the name's length and one
        // of its letters.
        for (size_t len : {size_t{3}, head - 1, head + entryBytes, head + 2 * entryBytes - 1, head + 2 * entryBytes + 3}) {
            g->items.storageMoveTicks = 1234;
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len));
            apply(wide, cut);
            EXPECT_EQ(g->items.storageMoveTicks, 0u) << "cleared before the read; len " << len;
            EXPECT_EQ(s().funds, before.funds) << len;
            EXPECT_EQ(s().legionName, before.legionName) << len;
            EXPECT_EQ(s().rank, before.rank) << len;
            EXPECT_EQ(s().cells[0].itemId, 11) << len;
            // Cell 3 is in the first entry, which several cuts contain whole. It stays empty
            // because entries reach the storage only once the name has been read.
            EXPECT_TRUE(s().cells[3].isEmpty()) << len;
            EXPECT_EQ(s().size.openCells, before.size.openCells) << len;
        }
    }
}

// The storage is still closed when the notice arrives, and that is what makes it an opening. The
// same notice on an open storage is an update and leaves amount, dialog and text alone.
TEST_F(LegionStorageNotices, FirstOpeningResetsTheVisitAndClosesWhatCoversIt) {
    s().selection = 7;
    s().amount = 40;
    s().dnDialog = 3;
    s().statusText = "old";
    s().grid.scroll = 120;
    g->items.inventoryWindow.open = true;
    g->hud.moreMenuOpen = true;
    g->items.expandSentAt = 55;
    apply(true, openNotice(true));
    EXPECT_EQ(s().selection, -1);
    EXPECT_EQ(s().amount, 1);
    EXPECT_EQ(s().dnDialog, 0);
    EXPECT_TRUE(s().statusText.empty());
    EXPECT_EQ(s().grid.scroll, 0);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->hud.moreMenuOpen);
    EXPECT_EQ(g->items.expandSentAt, 0u);
}

TEST_F(LegionStorageNotices, AnUpdateKeepsTheVisitUnlessTheSelectedCellEmptied) {
    // Bag cells are selected as 100000 plus their index, so this one is 100004. Storage cells use
    // their plain index from 0 to 1199.
    g->items.bag[4] = itemCell(70, 3);
    struct Case {
        int32_t selection, want;
    } cases[] = {
        {7, 7},            // still holds its stack
        {3, -1},           // storage cell now empty
        {100004, 100004},  // a bag cell with an item
        {100005, -1},      // an empty bag cell
        {100600, -1},      // past the bag
        {5000, 5000},      // neither kind: left alone
    };
    apply(true, openNotice(true));
    // The selection is checked against the new contents after each notice. 100600 means bag index
    // 600, which has to be range checked before the cell is looked at, and 5000 falls between the
    // two ranges.
    for (const Case& c : cases) {
        s().selection = c.selection;
        s().amount = 12;
        s().dnDialog = 4;
        s().dnText = "15";
        apply(true, openNotice(true));
        EXPECT_EQ(s().selection, c.want) << c.selection;
        EXPECT_EQ(s().amount, 12) << c.selection;
        EXPECT_EQ(s().dnDialog, 4) << c.selection;
        EXPECT_EQ(s().dnText, "15") << c.selection;
    }
}

TEST_F(LegionStorageNotices, ACloseNoticeKeepsTheContentsAndTakesTheSize) {
    apply(true, openNotice(true, 5000));
    s().selection = 7;
    s().dnDialog = 3;
    s().dnText = "100";
    // Kind 3 is the expansion panel of this storage, so it closes together with it.
    g->items.expandPanelKind = 3;
    LegionWire m(true);
    // The funds, the entry and the name differ from the opening notice, so any of them leaking
    // through a close would show.
    m.head(0, 1, 1).entry(0, 50, 1).tail("Gone", 0).size(96, 96, 0, 0);
    apply(true, m.w.bytes);
    EXPECT_FALSE(s().open);
    EXPECT_EQ(s().selection, -1);
    EXPECT_EQ(s().dnDialog, 0);
    EXPECT_TRUE(s().dnText.empty());
    EXPECT_EQ(g->items.expandPanelKind, 0);
    EXPECT_EQ(s().size.openCells, 96) << "the size is taken also when closing";
    EXPECT_EQ(s().funds, 5000);
    EXPECT_EQ(s().legionName, "Ravens");
    EXPECT_EQ(s().cells[0].itemId, 11);

    g->items.expandPanelKind = 1;  // the bank's panel stays
    apply(true, m.w.bytes);
    EXPECT_EQ(g->items.expandPanelKind, 1);
}

// --- Requests ---

Packet legionSent(const std::vector<uint8_t>& payload) { return makePacket(msg::LegionStorageRequest, payload); }

// A request is a kind byte, 1 for bag to storage and 2 for storage to bag, then the cell and the
// count with the low byte first. 599 is 0x0257 and goes out as 57 02; 999 is 0x03E7 and goes out
// as E7 03.
TEST_F(LegionStorageNotices, MoveRequestsCarrySixteenBitCellsOnEitherLink) {
    for (bool wide : {false, true}) {
        link.sent.clear();
        g->net.link.wideProtocol = wide;
        g->sendLegionMove(msg::LegionStorageRequest, true, 599, 999);
        g->sendLegionMove(msg::LegionStorageRequest, false, 1199, 1);
        ASSERT_EQ(link.sent.size(), 2u) << wide;
        EXPECT_EQ(link.sent[0], legionSent({1, 0x57, 0x02, 0xE7, 0x03})) << wide;
        EXPECT_EQ(link.sent[1], legionSent({2, 0xAF, 0x04, 0x01, 0x00})) << wide;
    }
}

TEST_F(LegionStorageNotices, DoubleTapMovesArePacedFifteenHundredMilliseconds) {
    apply(true, openNotice(true));
    g->items.bag[2] = itemCell(80, 5);
    clock.advanceMs(10000);
    EXPECT_TRUE(g->legionDoubleTapMove(false, 7));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], legionSent({2, 7, 0, 0xE7, 0x03})) << "a stack of 1500 moves 999";

    s().selection = 100002;
    clock.advanceMs(1499);
    EXPECT_FALSE(g->legionDoubleTapMove(true, 2));
    EXPECT_EQ(link.sent.size(), 1u) << "1499 ms after the last move";
    EXPECT_EQ(s().selection, -1) << "a tap too soon only drops the selection";

    // Now exactly 1500 ms after the last move, which is enough: the limit itself is allowed.
    clock.advanceMs(1);
    EXPECT_TRUE(g->legionDoubleTapMove(true, 2));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], legionSent({1, 2, 0, 5, 0}));

    // The server's answer ends the wait at once.
    clock.advanceMs(100);
    // Only 100 ms have passed, so the next move would be refused if the notice did not set the
    // move stamp back to 0.
    apply(true, openNotice(true));
    EXPECT_TRUE(g->legionDoubleTapMove(false, 0));
    EXPECT_EQ(link.sent.size(), 3u);
}

TEST_F(LegionStorageNotices, OnlyTheLeaderTakesOutEveryMemberPutsIn) {
    LegionWire m(true);
    m.head(1, 100, 1).entry(7, 12, 3).tail("Ravens", 1).size(48, 48, 0, 0);
    apply(true, m.w.bytes);
    g->items.bag[0] = itemCell(80, 2);
    clock.advanceMs(5000);
    s().selection = 7;
    // The rank is checked before the wait and before the selection is touched. That is why this
    // refusal keeps the pick, while a tap that comes too soon drops it.
    EXPECT_FALSE(g->legionDoubleTapMove(false, 7));
    EXPECT_TRUE(link.sent.empty()) << "a vice leader takes nothing out";
    EXPECT_EQ(s().selection, 7) << "and the tap leaves the selection";
    // A refused move leaves no stamp behind, so the good move right after it goes through without
    // any wait.
    EXPECT_FALSE(g->legionDoubleTapMove(true, 1)) << "an empty bag cell";
    EXPECT_TRUE(g->legionDoubleTapMove(true, 0));
    EXPECT_EQ(link.sent.size(), 1u);
}

// Kind 3 is a deposit, limited by the money carried, and kind 4 a withdrawal, limited by the
// legion's funds; negative funds count as 0.
TEST(LegionStorageMoney, TheAmountIsCappedByWhatIsHeld) {
    EXPECT_EQ(legionMoneyCap(3, 500, 9000), 500);
    EXPECT_EQ(legionMoneyCap(4, 500, 9000), 9000);
    EXPECT_EQ(legionMoneyCap(4, 500, -20), 0);
    // A result of 0 means there is nothing to send. Text above the cap is refused and not cut down
    // to it, so 501 with a cap of 500 gives 0. The request has 32 bits for the amount, so
    // 4294967296 is refused even under a larger cap.
    struct Case {
        const char* text;
        int64_t cap;
        uint32_t want;
    } cases[] = {
        {"500", 500, 500}, {"501", 500, 0}, {"", 500, 0},        {"0", 500, 0},
        {"12a", 500, 0},   {"1", 0, 0},     {"4294967295", 5000000000, 4294967295u},
        {"4294967296", 5000000000, 0},      {"99999999999", 99999999999, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(legionMoneyAmount(c.text, c.cap), c.want) << c.text << " cap " << c.cap;
}

TEST_F(LegionStorageNotices, ConfirmSendsTheDialogsKindAndClosesItInEveryCase) {
    apply(true, openNotice(true, 800));
    // Less than the funds of 800, so the accepted 800 of the withdrawal proves that each kind uses
    // its own cap.
    g->items.money = 300;
    struct Case {
        int32_t dialog;
        const char* text;
        Packet sent;  // empty: nothing
    } cases[] = {
        {3, "300", legionSent({3, 0x2C, 0x01, 0, 0})},
        {3, "301", {}},
        {4, "800", legionSent({4, 0x20, 0x03, 0, 0})},
        {4, "801", {}},
        {4, "", {}},
    };
    for (const Case& c : cases) {
        link.sent.clear();
        s().dnDialog = c.dialog;
        s().dnText = c.text;
        g->confirmLegionMoney();
        if (c.sent.empty())
            EXPECT_TRUE(link.sent.empty()) << c.dialog << " " << c.text;
        else
            EXPECT_EQ(link.sent, std::vector<Packet>{c.sent}) << c.dialog << " " << c.text;
        // A refused amount closes the dialog as well, so the player has to open it again to
        // correct the number.
        EXPECT_EQ(s().dnDialog, 0) << c.text;
        EXPECT_TRUE(s().dnText.empty()) << c.text;
    }
}

// --- The status line ---

TEST_F(LegionStorageNotices, TheStatusLineShowsForFourSecondsOfGameTime) {
    g->now = 50.0f;
    EXPECT_FALSE(setLegionStatus(s(), "full", g->now)) << "closed: nothing to show it";
    EXPECT_TRUE(s().statusText.empty());
    apply(true, openNotice(true));
    ASSERT_TRUE(setLegionStatus(s(), "full", g->now));
    EXPECT_EQ(s().statusAt, 50.0f);
    // The line is shown while less than 4 seconds have passed since statusAt: 53.9 is 3.9 seconds
    // on and shown, 54.0 is exactly 4 and hidden.
    struct Case {
        float at;
        bool shown;
    } cases[] = {{50.0f, true}, {53.9f, true}, {54.0f, false}, {60.0f, false}};
    for (const Case& c : cases) EXPECT_EQ(legionStatusShown(s(), c.at), c.shown) << c.at;
    EXPECT_EQ(s().statusText, "full") << "hidden, not cleared";
    // The time alone would still show the line at 50.0, so this isolates the check for empty text.
    s().statusText.clear();
    EXPECT_FALSE(legionStatusShown(s(), 50.0f)) << "no text, no line";
}

}  // namespace
}  // namespace kovrane::test
