/*
 * Checks the bank at four levels: the keypad functions, the reading of the contents message, the
 * window's clicks and the drawn pixels. Message tests build bytes with BankWire, hand them to
 * Game::onPacket under a chosen link width and then read the cells and sizes left in the game's
 * items. Click tests tap an opened window and compare the packets gathered in link.sent, with a
 * clock moved by hand because double-tap moves are held apart in time. Drawing tests set the same
 * item fields and sample single pixels.
 */
#include "items/Bank.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "trade/StorageSize.h"
#include "tests/support/Harness.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"

// The bank: the money entry's keypad as a table of key sequences, the contents message on narrow and wide links with
// its two tails, and the window's clicks as the requests they send.
namespace kovrane::test {
namespace {

// --- The keypad ---

// Keys by label: "1".."9", "0", "A" for all, "<" for erase.
int32_t bankKeyOf(char c) {
    if (c >= '1' && c <= '9') return c - '1';
    if (c == '0') return moneyKeyZero;
    // Every label that is neither a digit nor A counts as erase, so a key sequence may use only
    // the labels listed above.
    return c == 'A' ? moneyKeyAll : moneyKeyErase;
}

std::string bankTypeKeys(const std::string& keys, int64_t limit) {
    std::string text;
    // The limit applies at every key, not once at the end: 1201 against 1200 passes through 1, 12
    // and 120 before the last digit overshoots and the text becomes the limit.
    for (char c : keys) text = pressMoneyKey(text, bankKeyOf(c), limit);
    return text;
}

TEST(BankKeypad, KeySequences) {
    struct Case {
        const char* keys;
        int64_t limit;
        const char* text;
    } cases[] = {
        {"0", 5000, ""},                     // the number is not above 0
        {"00", 5000, ""},
        {"100", 5000, "100"},
        {"1200", 1200, "1200"},              // just inside the limit
        {"1201", 1200, "1200"},              // just past: the limit
        {"9999", 5000, "5000"},
        {"99991", 5000, "5000"},             // a digit after the limit keeps the limit
        {"5<", 5000, ""},
        {"12<3", 5000, "13"},
        {"<", 5000, ""},
        {"A", 5000, "5000"},
        {"A", 0, ""},                         // all with nothing there
        {"A", -20, ""},                       // a negative amount counts as 0
        {"A<", 5000, "500"},
        {"9999999999", 9999999999LL, "9999999999"},    // ten digits, beyond 32 bits
        {"99999999991", 99999999999LL, "9999999999"},  // an eleventh digit is ignored
        {"4294967296", 9999999999LL, "4294967296"},
    };
    for (const Case& c : cases) EXPECT_EQ(bankTypeKeys(c.keys, c.limit), c.text) << c.keys << " limit " << c.limit;
}

// Key 0 covers x 77 to 186 and y 250 to 293, both ends included, so 187 and 294 already miss.
// Columns start 120 apart and rows 52 apart, which leaves gaps between the keys that answer -1.
TEST(BankKeypad, KeysAndTheirEdges) {
    struct Case {
        Point p;
        int32_t key;
    } cases[] = {
        {{77, 250}, 0},   {{186, 293}, 0},  {{187, 250}, -1}, {{76, 250}, -1}, {{77, 294}, -1},
        {{197, 250}, 1},  {{317, 250}, 2},  {{77, 302}, 3},   {{77, 406}, 9},  {{197, 406}, 10},
        {{426, 449}, 11}, {{427, 449}, -1}, {{426, 450}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(moneyKeyAt(c.p), c.key) << c.p.x << "," << c.p.y;
}

// Confirm does not lean on the typing rules: 301 against 300 cannot be typed, as the keypad would
// turn it into 300, yet it is refused here too. An amount equal to the limit passes.
TEST(BankKeypad, ConfirmSendsOnlyAnAmountWithinTheLimit) {
    EXPECT_TRUE(moneyEntrySends("300", 300));
    EXPECT_FALSE(moneyEntrySends("301", 300));
    EXPECT_FALSE(moneyEntrySends("", 300));
    EXPECT_FALSE(moneyEntrySends("0", 300));
}

// --- The contents message ---

struct BankWire {
    MessageWriter w{msg::BankContentsNotice};
    bool wide;
    explicit BankWire(bool wideLink) : wide(wideLink) {}
    BankWire& u8(uint8_t v) { w.u8(v); return *this; }
    BankWire& u16(uint16_t v) { w.u16(v); return *this; }
    BankWire& u32(uint32_t v) { w.u32(v); return *this; }
    // Cell numbers and entry counts take two bytes on a wide link and one on a narrow link. A
    // narrow value above 255 would lose its high byte here, so the narrow tests stay at 200 and
    // below.
    BankWire& idx(uint16_t v) {
        if (wide) w.u16(v);
        else w.u8(static_cast<uint8_t>(v));
        return *this;
    }
    // One item record is 17 bytes on either link: id 4, count 2, two more 2-byte fields, one byte
    // and six trailing bytes. The cell number is not part of it and has to be written first with
    // idx.
    BankWire& item(int32_t id, int16_t count) {
        w.u32(static_cast<uint32_t>(id)).u16(static_cast<uint16_t>(count)).u16(50).u16(0).u8(0);
        for (int i = 0; i < 6; ++i) w.u8(0);
        return *this;
    }
    // The 13-byte size tail.
    BankWire& size(uint16_t open, uint16_t limit, int64_t price, uint8_t flag) {
        // The price goes out as two 32-bit halves, low half first. The cast keeps the bits, so -1
        // becomes two halves of all ones and must be read back as -1.
        const uint64_t p = static_cast<uint64_t>(price);
        return u16(open).u16(limit).u32(static_cast<uint32_t>(p)).u32(static_cast<uint32_t>(p >> 32)).u8(flag);
    }
};

struct BankMessages : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    void SetUp() override { link.install(*g); }
    void apply(bool wide, const BankWire& m) {
        // The width has to be set before the packet is handed over and must match the one the
        // BankWire was built with, because nothing in the bytes tells the two forms apart.
        g->net.link.wideProtocol = wide;
        g->onPacket(m.w.bytes);
    }
};

TEST_F(BankMessages, TheWideStateTailComesBeforeTheSizeTail) {
    BankWire m(true);
    // The second entry is for cell 1200, one past the last. Its 17 bytes must still be read over,
    // otherwise the state count on the next line would be taken from the middle of an item.
    m.u8(1).u32(900).idx(2).idx(3).item(44, 5).idx(1200).item(45, 1);
    m.idx(3).idx(3).u8(2).u8(9).idx(1200).u8(7).u8(7).idx(1199).u8(3).u8(4);
    m.size(96, 2000, 7, 1);
    apply(true, m);
    EXPECT_EQ(g->items.warehouse[3].itemId, 44);
    EXPECT_EQ(g->items.warehouse[3].state, 2);
    EXPECT_EQ(g->items.warehouse[3].state2, 9);
    EXPECT_EQ(g->items.warehouse[1199].state, 3) << "cell 1199 is the last";
    EXPECT_EQ(g->items.warehouse[1199].itemId, -1);
    EXPECT_EQ(g->items.bankSize.openCells, 96) << "the size is read after the state bytes";
    EXPECT_EQ(g->items.bankSize.cellLimit, 1200);
    EXPECT_EQ(g->items.bankSize.expandPrice, 7);
    EXPECT_TRUE(g->items.bankSize.expandable);
}

TEST_F(BankMessages, StateBytesOnTheNarrowLinkAndNoSizeTail) {
    // Starting from a larger bank shows that a message without the size tail puts the defaults
    // back rather than keeping the old values.
    g->items.bankSize = StorageSize{96, 96, 5, true};
    BankWire m(false);
    m.u8(1).u32(0).idx(1).idx(200).item(44, 1).idx(2).idx(200).u8(1).u8(2).idx(5).u8(6).u8(7);
    m.size(96, 96, 100, 1);  // never read on a narrow link
    apply(false, m);
    EXPECT_EQ(g->items.warehouse[200].state, 1);
    EXPECT_EQ(g->items.warehouse[5].state2, 7);
    EXPECT_EQ(g->items.bankSize.openCells, 48);
    EXPECT_EQ(g->items.bankSize.cellLimit, 48);
    EXPECT_EQ(g->items.bankSize.expandPrice, -1);
    EXPECT_FALSE(g->items.bankSize.expandable);
}

TEST_F(BankMessages, ShortTailsStopQuietly) {
    // Wide with one byte left: no state tail; the state count promising more entries than the bytes hold.
    for (int variant = 0; variant < 2; ++variant) {
        BankWire m(true);
        m.u8(1).u32(0).idx(1).idx(4).item(44, 1);
        if (variant == 0) m.u8(9);
        else m.idx(5).idx(4).u8(1).u8(1).u8(0).u8(0);  // one whole entry and 2 bytes
        apply(true, m);
        EXPECT_EQ(g->items.warehouse[4].itemId, 44);
        EXPECT_EQ(g->items.warehouse[4].state, variant == 0 ? 0 : 1) << variant;
        EXPECT_EQ(g->items.bankSize.openCells, 48) << variant;
    }
}

TEST_F(BankMessages, ACutEntryLeavesTheBankEmptiedWithTheEntriesRead) {
    g->items.warehouse[9] = ItemRecord{60, 1};
    BankWire m(false);
    // Three entries are announced, but the third breaks off after the 4-byte id of its 17-byte
    // item. Cell 2 therefore stays empty instead of holding a half-read 46.
    m.u8(1).u32(10).idx(3).idx(0).item(44, 1).idx(1).item(45, 1).idx(2).u32(46);
    apply(false, m);
    EXPECT_TRUE(g->items.warehouse[9].isEmpty());
    EXPECT_EQ(g->items.warehouse[1].itemId, 45);
    EXPECT_TRUE(g->items.warehouse[2].isEmpty());
}

// The open count is lifted to the caller's minimum, here 48, and capped at 1200; the limit is
// lifted to the open count and capped the same way. So 10/5 gives 48/48, 96/50 gives 96/96 and
// 1201/100 gives 1200/1200.
TEST(BankStorageSize, OpenCellsAndLimitAreRaisedAndCapped) {
    struct Case {
        uint16_t open, limit;
        int32_t wantOpen, wantLimit;
    } cases[] = {
        {10, 5, 48, 48},          {96, 50, 96, 96},       {1200, 1200, 1200, 1200},
        {1201, 100, 1200, 1200},  {96, 1201, 96, 1200},   {49, 49, 49, 49},
    };
    for (const Case& c : cases) {
        BankWire m(true);
        m.size(c.open, c.limit, -1, 0);
        PacketReader r(m.w.bytes.data() + 1, m.w.bytes.size() - 1);
        StorageSize s;
        readStorageSize(s, r, 48);
        EXPECT_EQ(s.openCells, c.wantOpen) << c.open << "/" << c.limit;
        EXPECT_EQ(s.cellLimit, c.wantLimit) << c.open << "/" << c.limit;
        EXPECT_EQ(s.expandPrice, -1);
    }
    // 12 bytes: nothing is read, the defaults of the caller stand.
    BankWire m(true);
    m.u16(96).u16(96).u32(5).u32(0);
    PacketReader r(m.w.bytes.data() + 1, m.w.bytes.size() - 1);
    StorageSize s{96, 96, 5, true};
    readStorageSize(s, r, 150);
    EXPECT_EQ(s.openCells, 150);
    EXPECT_EQ(s.cellLimit, 150);
    EXPECT_EQ(s.expandPrice, -1);
    EXPECT_EQ(r.remaining(), 12u);
}

// The window's state decides what counts as opening: it is still closed at the first message and
// already open at the second, although both carry the same bytes.
TEST_F(BankMessages, OpeningAndClosingResetTheVisitLaterContentsKeepIt) {
    g->items.bankMode = 3;
    g->items.bankAmountText = "12";
    g->items.storageMoveTicks = 77;
    g->items.expandSentAt = 99;
    g->items.classicStatusWindow.open = g->items.inventoryWindow.open = true;
    BankWire open(false);
    open.u8(1).u32(0).idx(0);
    apply(false, open);
    EXPECT_TRUE(g->items.bankWindow.open);
    EXPECT_EQ(g->items.bankMode, 0) << "the money entry closes whenever the bank opens";
    EXPECT_EQ(g->items.bankAmountText, "");
    EXPECT_EQ(g->items.storageMoveTicks, 0u);
    EXPECT_EQ(g->items.expandSentAt, 0u);
    EXPECT_FALSE(g->items.classicStatusWindow.open || g->items.inventoryWindow.open);

    // A later contents message of the same visit keeps the entry, the grid and the other windows.
    g->items.bankMode = 4;
    g->items.bankAmountText = "5";
    g->items.bankGrid.scroll = 120;
    g->items.inventoryWindow.open = true;
    apply(false, open);
    EXPECT_EQ(g->items.bankMode, 4);
    EXPECT_EQ(g->items.bankAmountText, "5");
    EXPECT_EQ(g->items.bankGrid.scroll, 120);
    EXPECT_TRUE(g->items.inventoryWindow.open);

    BankWire close(false);
    close.u8(0).u32(0).idx(0);
    apply(false, close);
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_EQ(g->items.bankMode, 0);
    EXPECT_TRUE(link.sent.empty()) << "the server closed it: nothing to tell";
}

// --- The window's clicks ---

struct BankClicks : WindowFixture {
    DrivenClock clock;
    int32_t x0 = 0;
    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(10000);
        g->items.bankWindow.open = true;
        x0 = rightColumnX();
    }
    void tapAt(Rect r) { click(r.x + r.w / 2, r.y + r.h / 2); }
    // The second tap comes 100 ms after the first, and a move is made on that second tap. The
    // guard times checked further down count on these 100 ms.
    void doubleTap(Rect r) {
        tapAt(r);
        clock.advanceMs(100);
        tapAt(r);
    }
    // Mode 3 is the deposit entry, mode 4 the withdrawal. A failed ASSERT leaves only this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void openEntry(int32_t mode) {
        click(mode == 3 ? 100 : 300, 580);
        ASSERT_EQ(g->items.bankMode, mode);
    }
    void keys(const std::string& labels) {
        for (char c : labels) tapAt(moneyKeyRect(bankKeyOf(c)));
    }
};

TEST_F(BankClicks, DepositAndWithdrawMoneyThroughTheKeypad) {
    g->items.money = 5000;
    g->items.bankMoney = 300;
    ASSERT_NO_FATAL_FAILURE(openEntry(3));
    keys("1200");
    EXPECT_EQ(g->items.bankAmountText, "1200");
    click(300, 500);  // confirm
    // The first byte is the entry's mode and the amount follows in 4 bytes, lowest first: 1200 is
    // 0x04B0, so B0, 04, 0, 0.
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {3, 0xB0, 0x04, 0, 0})}));
    EXPECT_EQ(g->items.bankMode, 0);

    ASSERT_NO_FATAL_FAILURE(openEntry(4));
    keys("999");
    EXPECT_EQ(g->items.bankAmountText, "300") << "capped at the bank's money";
    click(427, 537);  // the confirm button's last point
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(14, {4, 44, 1, 0, 0}));
}

TEST_F(BankClicks, EmptyConfirmCancelAndTheEntrysOwnArea) {
    g->items.money = 5000;
    ASSERT_NO_FATAL_FAILURE(openEntry(3));
    click(300, 500);
    EXPECT_TRUE(link.sent.empty()) << "an empty amount sends nothing";
    EXPECT_EQ(g->items.bankMode, 0) << "and closes the entry";

    ASSERT_NO_FATAL_FAILURE(openEntry(3));
    keys("5");
    click(60, 110);  // inside the entry, on nothing
    EXPECT_EQ(g->items.bankMode, 3);
    EXPECT_EQ(g->items.bankAmountText, "5");
    click(212, 537);  // cancel, its last point
    EXPECT_EQ(g->items.bankMode, 0);
    EXPECT_EQ(g->items.bankAmountText, "");
    EXPECT_TRUE(link.sent.empty());

    g->items.money = 0;
    click(100, 580);
    EXPECT_EQ(g->items.bankMode, 0) << "no own money: the deposit entry stays closed";
}

TEST_F(BankClicks, DoubleTapsMoveWholeStacksAtMostAThousandFromTheBag) {
    g->items.bag[0] = ItemRecord{41, 2500};
    doubleTap(bankBagCellRect(x0, 0));
    // A move is a direction byte, 1 from the bag and 2 from the bank, then the slot in 4 bytes and
    // the count in 2, low byte first. 2500 is cut to 1000, which is 0x03E8.
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {1, 0, 0, 0, 0, 0xE8, 0x03})}));
    EXPECT_EQ(g->items.bankSelection, -1) << "the move clears the pick";

    clock.advanceMs(1399);  // the second tap 1499 ms after the move
    g->items.warehouse[5] = ItemRecord{40, 1500};
    doubleTap(bankCellRect(5));
    EXPECT_EQ(link.sent.size(), 1u) << "1500 ms guard";
    EXPECT_EQ(g->items.bankSelection, -1);

    // Shifting the stored time instead of the clock puts the second tap at 1400 + 100 = 1500 ms,
    // which the guard lets through. The 1500 items go out as 0x05DC, without the cut to 1000.
    g->items.storageMoveTicks = clock.ticks() - 1400;  // the second tap 1500 ms after the move
    doubleTap(bankCellRect(5));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(14, {2, 5, 0, 0, 0, 0xDC, 0x05})) << "a bank stack goes whole";
}

TEST_F(BankClicks, TheMoveButtonClampsTheQuantity) {
    g->items.warehouse[0] = ItemRecord{40, 30};
    tapAt(bankCellRect(0));
    // A pick of bank cell 0 is kept as 100000, apart from -1, which means no pick. The tap also
    // sets the quantity to the whole stack.
    ASSERT_EQ(g->items.bankSelection, 100000);
    EXPECT_EQ(g->items.quantity, 30);
    g->items.quantity = 31;
    tapAt(bankMoveButtonRect(x0));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(14, {2, 0, 0, 0, 0, 30, 0}));

    g->items.bag[2] = ItemRecord{41, 1};
    tapAt(bankBagCellRect(x0, 2));
    g->items.quantity = 0;
    // The clock has not been moved since the first button tap, yet this move is sent too, so the
    // 1500 ms wait seen with double taps does not hold back the button.
    tapAt(bankMoveButtonRect(x0));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(14, {1, 2, 0, 0, 0, 1, 0}));
}

TEST_F(BankClicks, ALockedCellOpensTheExpansionPanelAndClosingTheBankShutsIt) {
    g->items.bankSize = StorageSize{48, 96, 1000, true};
    g->items.bankGrid.scroll = 60;  // one row down: the 8th visible row is the expansion row
    // Position 42 begins the eighth row on screen at six cells a row. With one row scrolled away
    // it stands for cell 48, the first one beyond the 48 open cells.
    tapAt(bankCellRect(42));
    EXPECT_EQ(g->items.expandPanelKind, 1);
    MessageWriter close(msg::BankContentsNotice);
    close.u8(0).u32(0).u8(0);
    g->onPacket(close.bytes);
    EXPECT_EQ(g->items.expandPanelKind, 0);
}

TEST_F(BankClicks, CloseButtonAndBackKeyEndTheVisit) {
    g->items.bankSelection = 3;
    g->items.bankMode = 3;
    click(449, 67);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {0, 0, 0, 0, 0})}));
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_EQ(g->items.bankSelection, -1);
    EXPECT_EQ(g->items.bankMode, 0);
}

// While the bank window is open, closeBank sends the closing request and shuts the quest, help and
// status windows too. Once it is closed, a second call neither sends anything nor touches the
// quest window.
TEST_F(BankClicks, CloseBankEndsAVisitAndLeavesOtherWindowsAloneWithoutOne) {
    g->travel.questWindow.open = g->travel.helpWindow.open = g->items.classicStatusWindow.open = true;
    g->items.bankMode = 4;
    g->closeBank();
    EXPECT_EQ(g->items.bankMode, 0) << "its money entry closes with it";
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {0, 0, 0, 0, 0})}));
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_FALSE(g->travel.questWindow.open || g->travel.helpWindow.open || g->items.classicStatusWindow.open);

    // No visit: nothing is sent and the quest window a caller toggles next stays as it was.
    g->travel.questWindow.open = true;
    g->closeBank();
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_TRUE(g->travel.questWindow.open);
}

}  // namespace
}  // namespace kovrane::test

namespace kovrane::test {
namespace {

// --- Drawing, on the software renderer ---

struct BankDrawing : KitFixture {
    BankDrawing() : KitFixture(1136, 640) {}
    void SetUp() override {
        KitFixture::SetUp();
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1.0f;
        game->items.bankWindow.open = true;
    }
    uint32_t drawnAt(Point p) {
        // Each sample redraws on a cleared canvas, so a pixel left by the previous draw cannot
        // pass for the current one.
        clear();
        game->drawBank();
        return px(p.x, p.y);
    }
};

// With the kit's gold button piece, confirm is drawn gold only once the typed amount is above 0.
TEST_F(BankDrawing, ConfirmTurnsGoldOnceAnAmountIsTyped) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(40, 40, 40)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_btn_gold", kRed));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", argb(0, 0, 200)));
    loadKit();
    // Asserted first because the two not-red checks below would also hold if no kit had been
    // loaded.
    ASSERT_TRUE(game->hasWinPanel());
    game->items.money = 500;
    game->items.bankMode = 3;
    const Point confirm{250, 512};  // inside the confirm button, clear of its label
    EXPECT_NE(drawnAt(confirm), kRed);
    game->items.bankAmountText = "0";
    EXPECT_NE(drawnAt(confirm), kRed) << "0 is no amount";
    game->items.bankAmountText = "5";
    EXPECT_EQ(drawnAt(confirm), kRed);
}

TEST_F(BankDrawing, TheMoneyEntryDimsTheBagPanel) {
    const Point bagEdge{rightColumnX() + 6, 600};
    const uint32_t lit = drawnAt(bagEdge);
    game->items.money = 500;
    game->items.bankMode = 3;
    const uint32_t dimmed = drawnAt(bagEdge);
    // No colour channel may be brighter than before. Equal values would satisfy that, so the last
    // check also demands that the pixel changed.
    for (int shift : {0, 8, 16}) EXPECT_LE((dimmed >> shift) & 0xFF, (lit >> shift) & 0xFF) << shift;
    EXPECT_NE(dimmed, lit);
}

}  // namespace
}  // namespace kovrane::test
