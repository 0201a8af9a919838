// The exchange at the packet seam: the state message's optional blocks, market pages with the
// selection following its listing id, own listings and settlement rows, the result effects, the
// paced and retried list request on a driven Game::now, and the requests byte for byte.

#include "net/Messages.h"
#include "net/ServerLink.h"
#include "trade/ExchangeProtocol.h"
#include "tests/ui/window_support.h"

#include <set>

namespace kovrane::test {
namespace {

using ExBytes = std::vector<uint8_t>;

// A server message under construction, opcode first.
struct ExchangeMsg {
    ExBytes bytes{msg::ExchangeNotice};
    // The opcode sits at index 0 and the sub-type at index 1, so a reader of the fields alone must
    // start two bytes in.
    explicit ExchangeMsg(uint8_t subType) { bytes.push_back(subType); }
    ExchangeMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first; u32 and id are stacked on this, so the order holds at every width. 0xFFFE
    // goes out as FE FF.
    ExchangeMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    ExchangeMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    ExchangeMsg& id(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
    // The 16-bit prefix counts bytes, not characters, so a two-character Chinese name in UTF-8 is
    // announced as 6.
    ExchangeMsg& str(const std::string& s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The 17-byte item: id, count, durability, charge, grade, 6 options.
    ExchangeMsg& item(uint32_t itemId, uint16_t count) {
        // 4 + 2 + 2 + 2 + 1 bytes, then six options numbered 1 to 6. As each option equals its
        // position, a shifted read shows up in options[5], which must be 6.
        u32(itemId).u16(count).u16(50).u16(3).u8(2);
        for (uint8_t o = 1; o <= 6; ++o) u8(o);
        return *this;
    }
    // The fields after the seller are price, seconds left, tax rate and fortress id. The item
    // comes last, so cutting one byte off a page damages only the final row's last option.
    ExchangeMsg& marketRow(uint64_t rowId, const std::string& seller, uint32_t price) {
        return id(rowId).str(seller).u32(price).u32(3600).u8(5).u16(2).item(1001, 1);
    }
    // The message itself stays whole and a shortened copy is returned. drop must not exceed the
    // size, or the end would fall before the beginning.
    ExBytes cut(size_t drop) const { return {bytes.begin(), bytes.end() - static_cast<long>(drop)}; }
};

// Sub-type 1 up to and including its two unused fields: fortress -2, legion "雄狮", tax 7, 3 of 12
// listings for 86400 s, 4 settlement entries.
ExchangeMsg exchangeStateHead(bool open) {
    ExchangeMsg m(1);
    // 0xFFFE must come back as the signed value -2. The unused fields hold 0xAA and 0xDEADBEEF
    // rather than zero, so a reader that takes one of them for its neighbour gives a visibly wrong
    // number.
    m.u8(open ? 1 : 0).u16(0xFFFE).str("雄狮").u8(7).u8(3).u8(12).u32(86400).u8(0xAA).u8(4).u32(0xDEADBEEF);
    return m;
}
// The optional 11-byte block: not a town, limit 50,000, 20,000 left, unit prices, level 40.
ExchangeMsg& exchangeTownBlock(ExchangeMsg& m, bool inTown) {
    // 1 + 4 + 4 + 1 + 1 = 11 bytes, appended to the caller's own message. The parameter is a
    // non-const reference, so the head has to be a named variable and not the temporary that
    // exchangeStateHead returns.
    return m.u8(inTown ? 1 : 0).u32(50000).u32(20000).u8(1).u8(40);
}

// The total is independent of the rows sent, as it stands for the whole search and not this page.
// The row count is one byte, so ids must hold no more than 255 entries.
ExchangeMsg exchangePage(uint32_t total, uint16_t page, std::vector<uint64_t> ids) {
    ExchangeMsg m(2);
    m.u32(total).u16(page).u8(static_cast<uint8_t>(ids.size()));
    // The name uses the full 64-bit id but the price only its low half: id 0x100000000 + 12 gives
    // a seller ending in 4294967308 and a price of 1012.
    for (uint64_t rowId : ids) m.marketRow(rowId, "卖家" + std::to_string(rowId), 1000 + static_cast<uint32_t>(rowId));
    return m;
}

// The list request as the server reads it: sub-command 2, category, search, levels, class, sort, page.
ExBytes exchangeListPayload(uint8_t category, const std::string& search, uint16_t minLevel, uint16_t maxLevel,
                            uint8_t cls, uint8_t sort, uint16_t page) {
    // The expected bytes are laid out by hand and not with the request builders, so a mistake
    // there cannot hide in both sides of a comparison. The result leaves out the three bytes that
    // come before a packet's payload.
    ExBytes p{2, category, static_cast<uint8_t>(search.size()), static_cast<uint8_t>(search.size() >> 8)};
    p.insert(p.end(), search.begin(), search.end());
    // Both levels take two bytes, low first: 31 and 60 become 31, 0, 60, 0.
    for (uint16_t v : {minLevel, maxLevel}) p.insert(p.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    p.insert(p.end(), {cls, sort, static_cast<uint8_t>(page), static_cast<uint8_t>(page >> 8)});
    return p;
}

// Tests here act on the game through packets and its own calls, then look at the state and at
// link.sent. Time moves only when a test changes g->now, so pacing can be checked without waiting.
struct ExchangeSeam : WindowFixture {
    void SetUp() override {
        WindowFixture::SetUp();
        // toggleExchange sends its request on screen 3 and does nothing on screen 1, so the tests
        // that open the window depend on this value.
        g->screen = 3;
        g->now = 100.0f;
        // Own listing rows carry no seller on the wire; the game fills this name in, and the tests
        // look for it there.
        g->ownName = "我自己";
    }
    void feed(const ExBytes& m) { g->onPacket(m); }
    ExchangeState& ex() { return g->trade.exchange; }
    // Requests of opcode 49 sent since n, payloads only.
    std::vector<ExBytes> exchangeSent(size_t from = 0) const {
        std::vector<ExBytes> out;
        // from is an index into all sent packets, not into the filtered result, so a caller can
        // pass an earlier link.sent.size(). Index 2 holds the opcode, and the payload follows it.
        for (size_t i = from; i < link.sent.size(); ++i)
            if (link.sent[i][2] == msg::ExchangeRequest) out.emplace_back(link.sent[i].begin() + 3, link.sent[i].end());
        return out;
    }
    // Opens the window with a town state and answers its first list request with page 0.
    void openWithPage(std::vector<uint64_t> ids) {
        // On a closed window the state message opens it and sends the request for page 0, which
        // the page then answers. On an open one nothing is sent and the rows are simply replaced,
        // so loops may call this again to get a known page.
        ExchangeMsg m = exchangeStateHead(true);
        feed(exchangeTownBlock(m, true).bytes);
        feed(exchangePage(100, 0, std::move(ids)).bytes);
    }
    // Frames of Game::refreshExchange, dt seconds apart.
    void run(float seconds, float dt = 0.01f) {
        // The half step taken off the limit absorbs float rounding, which could otherwise add a
        // frame: 0.2 s at 0.01 s gives 20 frames, with t ending near 0.19.
        for (float t = 0; t < seconds - dt / 2; t += dt) {
            // The clock moves before the refresh, so the last frame sees the full time asked for.
            g->now += dt;
            g->refreshExchange();
        }
    }
};

TEST(ExchangeStateMessage, OptionalBlocksTakeTheirDefaultsWhenAbsent) {
    // The tails grow from 0 to 11, 12 and 18 bytes: the block, the place byte, then four bytes of
    // tax with two of minutes. 50 C3 00 00 is 50000, 39 30 00 00 is 12345 and 2D 00 is 45. Without
    // a place byte, placeIsTown matches inTown in both rows.
    struct Case {
        const char* what;
        ExBytes tail;  // after the two unused fields
        bool inTown, unitPrice;
        int32_t dailyLimit, dailyLeft, level;
        bool placeIsTown;
        int64_t tax;
        int32_t minutes;  // settleMinutes was 77 before
    } cases[] = {
        {"nothing optional", {}, true, false, 0, -1, 0, true, -1, 77},
        {"the block only", {0, 0x50, 0xC3, 0, 0, 0x20, 0x4E, 0, 0, 1, 40}, false, true, 50000, 20000, 40, false, -1, 77},
        {"block and place byte", {0, 0x50, 0xC3, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1}, false, false, 50000, -1, 0, true,
         -1, 77},
        {"block, place, tax", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x30, 0, 0, 0x2D, 0}, true, false, 0, 0, 0, false,
         12345, 45},
        {"tax over 2^31 and negative minutes are 0", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80, 0xFF, 0xFF}, true,
         false, 0, 0, 0, true, 0, 0},
        {"largest tax", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x7F}, true, false, 0, 0, 0, true,
         2147483647, 32767},
        {"five tax bytes are not enough", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9, 9, 9, 9, 9}, true, false, 0, 0, 0, true, -1,
         77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExchangeMsg m = exchangeStateHead(true);
        m.bytes.insert(m.bytes.end(), c.tail.begin(), c.tail.end());
        ExchangeState ex;
        // The two presets test opposite rules. Without the tax fields, settleMinutes keeps its old
        // 77, while accumulatedTax must lose the 5 and become -1, the mark for a value not sent.
        ex.settleMinutes = 77;
        ex.accumulatedTax = 5;
        // Skips the opcode and the sub-type, as the field reader expects to start at the open
        // flag.
        PacketReader r(m.bytes.data() + 2, m.bytes.size() - 2);
        EXPECT_TRUE(readExchangeStateFields(r, ex));
        // Tax and minutes are read together or not at all. With 17 tail bytes, 12 are used and the
        // 5 left over stay unread; in the other cases the message is used up.
        EXPECT_EQ(r.remaining(), c.tax == -1 && c.tail.size() > 12 ? c.tail.size() - 12 : 0u);
        EXPECT_EQ(ex.placeFortressId, -2);
        EXPECT_EQ(ex.placeLegion, "雄狮");
        EXPECT_EQ(ex.taxRate, 7);
        EXPECT_EQ(ex.listingCount, 3);
        EXPECT_EQ(ex.listingMax, 12);
        EXPECT_EQ(ex.listingDuration, 86400);
        EXPECT_EQ(ex.settlementCount, 4);
        EXPECT_EQ(ex.inTown, c.inTown);
        EXPECT_EQ(ex.unitPriceAllowed, c.unitPrice);
        EXPECT_EQ(ex.dailyLimit, c.dailyLimit);
        EXPECT_EQ(ex.dailyLeft, c.dailyLeft);
        EXPECT_EQ(ex.requiredLevel, c.level);
        EXPECT_EQ(ex.placeIsTown, c.placeIsTown);
        EXPECT_EQ(ex.accumulatedTax, c.tax);
        EXPECT_EQ(ex.settleMinutes, c.minutes);
    }
}

TEST(ExchangeLevels, RangeTable) {
    // Filter 0 and the values outside 1 to 5 fall back to the full 0 to 500. Neighbouring ranges
    // share no level: 30 belongs to filter 1 and 31 to filter 2.
    const std::pair<int32_t, ExchangeLevelRange> cases[] = {{0, {0, 500}},  {1, {1, 30}},  {2, {31, 60}}, {3, {61, 90}},
                                                            {4, {91, 120}}, {5, {121, 500}}, {6, {0, 500}}, {-1, {0, 500}}};
    for (const auto& [filter, range] : cases) {
        EXPECT_EQ(exchangeLevelRange(filter).min, range.min) << filter;
        EXPECT_EQ(exchangeLevelRange(filter).max, range.max) << filter;
    }
}

TEST(ExchangeRequests, BytesOfEachSubCommand) {
    ExchangeState ex;
    // The list case reads these four fields. Level filter 2 is sent as its range 31 to 60, not as
    // the number 2.
    ex.category = 4;
    ex.levelFilter = 2;
    ex.classFilter = 1;
    ex.sortOrder = 2;
    // Eight different bytes make the order visible: the payload must run 8, 7, 6 down to 1.
    const uint64_t id = 0x0102030405060708ull;
    // Narrow fields keep only their low 16 bits: 0x12345 goes out as 45 23. Page 258 is 02 01, and
    // item 1001 is E9 03. A whole buy ends after the four price bytes, and only a part buy adds
    // the two-byte count, so the 3 passed to the whole buy does not appear.
    struct Case {
        const char* what;
        Packet packet;
        ExBytes payload;
    } cases[] = {
        {"close", exchangeRequest(0), {0}},
        {"state", exchangeRequest(1), {1}},
        {"collect all", exchangeRequest(7), {7}},
        {"withdraw", exchangeIdRequest(4, static_cast<int64_t>(id)), {4, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"collect one, high bit set", exchangeIdRequest(6, static_cast<int64_t>(0x80000000FFFFFFFEull)),
         {6, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80}},
        {"list", exchangeListRequest(ex, "剑", 258), exchangeListPayload(4, "剑", 31, 60, 1, 2, 258)},
        {"listing", exchangeListingRequest(49, 300, 0x12345, 7, 2100000000u),
         {3, 0x2C, 0x01, 0x45, 0x23, 7, 0, 0x00, 0x75, 0x2B, 0x7D}},
        {"whole buy", exchangeBuyRequest(49, static_cast<int64_t>(id), 1001, 5000, false, 3),
         {5, 8, 7, 6, 5, 4, 3, 2, 1, 0xE9, 0x03, 0x88, 0x13, 0, 0}},
        {"part buy", exchangeBuyRequest(49, static_cast<int64_t>(id), 1001, 50, true, 3),
         {5, 8, 7, 6, 5, 4, 3, 2, 1, 0xE9, 0x03, 50, 0, 0, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test on a short packet, since the next lines read index 2 and start a range at
        // index 3.
        ASSERT_GE(c.packet.size(), 3u);
        EXPECT_EQ(c.packet[2], msg::ExchangeRequest);
        EXPECT_EQ(ExBytes(c.packet.begin() + 3, c.packet.end()), c.payload);
    }
    // The item lock holds the listing and nothing else of the exchange.
    const Packet listing = exchangeListingRequest(49, 1, 2, 3, 4);
    const Packet buy = exchangeBuyRequest(49, 1, 2, 3, false, 1);
    // Listing and buying share one opcode, so the answer has to come from the payload, whose first
    // byte is 3 for the listing and 5 for the buy.
    EXPECT_TRUE(ServerLink::blocksDuringItemOp(listing[2], listing.data() + 3, listing.size() - 3));
    EXPECT_FALSE(ServerLink::blocksDuringItemOp(buy[2], buy.data() + 3, buy.size() - 3));
}

TEST_F(ExchangeSeam, OnlyAStateMessageOpensAndItAsksForTheFirstPage) {
    g->items.inventoryWindow.open = true;
    g->hud.moreMenuOpen = true;
    // With the window closed, toggling only sends sub-command 1. The window stays shut until the
    // server's state message arrives.
    g->toggleExchange();
    EXPECT_FALSE(ex().open);
    EXPECT_EQ(exchangeSent(), std::vector<ExBytes>{{1}});

    // Filters set while the window is closed must reach the first list request: level filter 5
    // becomes 121 to 500.
    ex().category = 3;
    ex().levelFilter = 5;
    ex().search.text = "弓";
    // A state without the optional town block is enough to open the window.
    ExchangeMsg m = exchangeStateHead(true);
    feed(m.bytes);
    EXPECT_TRUE(ex().open);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_FALSE(g->hud.moreMenuOpen);
    EXPECT_TRUE(ex().requestPending);
    // Starting at index 1 skips the state request sent by the toggle. The untouched class filter
    // goes out as 255, and sort and page as 0.
    EXPECT_EQ(exchangeSent(1), std::vector<ExBytes>{exchangeListPayload(3, "弓", 121, 500, 255, 0, 0)});
    EXPECT_TRUE(g->assets.traditionalState.protectedSet.count("雄狮"));

    // The quick menu now closes it and tells the server.
    g->toggleExchange();
    EXPECT_FALSE(ex().open);
    EXPECT_EQ(exchangeSent(2), std::vector<ExBytes>{{0}});
    EXPECT_EQ(ex().search.text, "弓");  // the search stays for the next opening
}

TEST_F(ExchangeSeam, StateForAnOpenWindowChangesOnlyItsFields) {
    openWithPage({11, 12, 13});
    ex().tab = 1;
    ex().subPage = 1;
    ex().sellPage = 2;
    ex().selectedRow = 2;
    ex().listingCell = 5;
    ex().priceText = "123";
    // Taken after opening, which sends a list request of its own; from here a further state
    // message must add nothing.
    const size_t before = link.sent.size();
    ExchangeMsg town = exchangeStateHead(true);
    feed(exchangeTownBlock(town, true).bytes);
    EXPECT_EQ(ex().tab, 1);
    EXPECT_EQ(ex().sellPage, 2);
    EXPECT_EQ(ex().selectedRow, 2);
    EXPECT_EQ(ex().listingCell, 5);
    EXPECT_EQ(link.sent.size(), before);

    // Outside a town the listing dialog goes, the rest stays.
    ExchangeMsg field = exchangeStateHead(true);
    // Losing the town clears the cell and its typed price together, while the tab and the market
    // selection survive.
    feed(exchangeTownBlock(field, false).bytes);
    EXPECT_FALSE(ex().inTown);
    EXPECT_EQ(ex().listingCell, -1);
    EXPECT_EQ(ex().priceText, "");
    EXPECT_EQ(ex().tab, 1);
    EXPECT_EQ(ex().selectedRow, 2);

    // A clear flag closes it and stops the list cycle.
    giveKeys(*g, TextEntry::exchangeSearch);
    // A page is left waiting so that closing has something to cancel; otherwise it could go out
    // after the window is gone.
    ex().requestPage = 3;
    feed(exchangeStateHead(false).bytes);
    EXPECT_FALSE(ex().open);
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_EQ(ex().requestPage, -1);
    EXPECT_FALSE(ex().requestPending);
    EXPECT_FALSE(ex().search.focused);
    EXPECT_EQ(ex().marketRows.size(), 3u);  // kept for the next opening
}

TEST_F(ExchangeSeam, MarketPageKeepsTheSelectionOnItsListingId) {
    // The middle id needs more than 32 bits, and its low half is 12. A reader or comparison that
    // drops the high half would confuse it with a listing numbered 12.
    openWithPage({11, 0x100000000ull + 12, 13});
    ASSERT_EQ(ex().marketRows.size(), 3u);
    // This reference points into marketRows, so it may be used only until the next page replaces
    // the rows.
    const ExchangeListing& row = ex().marketRows[1];
    EXPECT_EQ(row.id, static_cast<int64_t>(0x100000000ull + 12));
    EXPECT_EQ(row.seller, "卖家4294967308");
    EXPECT_EQ(row.price, 1000 + 12);  // low 32 bits of the id in the fixture's price
    EXPECT_EQ(row.secondsLeft, 3600);
    EXPECT_EQ(row.taxRate, 5);
    EXPECT_EQ(row.fortressId, 2);
    EXPECT_EQ(row.item.itemId, 1001);
    EXPECT_EQ(row.item.grade, 2);
    EXPECT_EQ(row.item.options[5], 6);
    // The item on the wire has no state field, so a row read from a page must show 0.
    EXPECT_EQ(row.item.state, 0);
    EXPECT_FLOAT_EQ(ex().marketTime, 100.0f);
    EXPECT_TRUE(g->assets.traditionalState.protectedSet.count("卖家11"));

    // The id is taken from the old row and looked up in the new page. Index 1 held the wide id,
    // now at index 2, so the selection becomes 2. When id 11 appears at 0 and 2, the later one is
    // taken.
    struct Case {
        const char* what;
        int32_t selectedBefore;
        std::vector<uint64_t> ids;
        int32_t selectedAfter;
    } cases[] = {
        {"moved to another index", 1, {13, 99, 0x100000000ull + 12}, 2},
        {"gone", 1, {13, 99}, -1},
        {"the last duplicate wins", 0, {11, 5, 11}, 2},
        {"low half alone does not match", 1, {12}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection is set after this page and not before, because loading the page would
        // itself move or clear it.
        openWithPage({11, 0x100000000ull + 12, 13});
        ex().selectedRow = c.selectedBefore;
        feed(exchangePage(100, 0, c.ids).bytes);
        EXPECT_EQ(ex().selectedRow, c.selectedAfter);
    }

    // A listing id of 0 never matches.
    openWithPage({0, 5});
    // Id 0 stands at index 0 both before and after, yet the selection is dropped: 0 counts as no
    // listing.
    ex().selectedRow = 0;
    feed(exchangePage(100, 0, {0, 5}).bytes);
    EXPECT_EQ(ex().selectedRow, -1);
}

TEST_F(ExchangeSeam, PageCutShortKeepsItsRowsAndSettlesTheSelection) {
    openWithPage({21, 22, 23});
    // Index 2 is id 23, the row that will not arrive whole.
    ex().selectedRow = 2;
    ex().requestPending = true;
    // Row 23 now comes third and loses its last byte: only two rows arrive.
    feed(exchangePage(100, 0, {21, 22, 23}).cut(1));
    EXPECT_EQ(ex().marketRows.size(), 2u);
    // A damaged page still counts as the answer, so the request is not repeated.
    EXPECT_FALSE(ex().requestPending);
    EXPECT_EQ(ex().selectedRow, -1);

    // Id 22 is selected here and stands second in the new page too. The row lost at the end does
    // not stop the lookup among those that arrived.
    ex().selectedRow = 1;
    feed(exchangePage(100, 0, {30, 22, 23}).cut(1));
    EXPECT_EQ(ex().selectedRow, 1);
}

TEST_F(ExchangeSeam, PendingHalfShowsWhenItsPageArrives) {
    // A server page of 20 rows is shown as two halves of ten, and pendingPage numbers the halves:
    // 7 is 3 * 2 + 1, the second half of page 3. With ten rows that half would be empty, so the
    // first is shown; the eleventh row is enough to fill it.
    struct Case {
        const char* what;
        int32_t subPageBefore, pending;
        uint16_t page;
        size_t rows;
        int32_t subPage;
    } cases[] = {
        {"second half of page 3", 0, 7, 3, 20, 1},
        {"another page keeps the half", 1, 7, 2, 20, 1},
        {"too few rows for the half", 0, 7, 3, 10, 0},
        {"eleven rows hold a second half", 0, 7, 3, 11, 1},
        {"nothing pending", 1, -1, 3, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWithPage({1});
        ex().subPage = c.subPageBefore;
        ex().pendingPage = c.pending;
        std::vector<uint64_t> ids;
        for (size_t i = 0; i < c.rows; ++i) ids.push_back(100 + i);
        feed(exchangePage(500, c.page, ids).bytes);
        EXPECT_EQ(ex().serverPage, c.page);
        EXPECT_EQ(ex().totalResults, 500);
        EXPECT_EQ(ex().subPage, c.subPage);
        // The pending half is used up by whichever page arrives, even page 2 when 7 was wanted.
        EXPECT_EQ(ex().pendingPage, -1);
    }
}

TEST_F(ExchangeSeam, OwnListingsAndSettlementRows) {
    ex().sellPage = 1;
    ExchangeMsg own(3);
    // Each row is id, price, seconds left, tax rate, fortress id and item. Unlike a market row it
    // has no seller.
    own.u8(2).id(7).u32(900).u32(60).u8(3).u16(0).item(2002, 5).id(8).u32(1).u32(2).u8(4).u16(9).item(2003, 1);
    // Moves the clock off its starting value, so ownTime can only match if it is taken when the
    // message arrives.
    g->now = 250;
    feed(own.bytes);
    ASSERT_EQ(ex().ownListings.size(), 2u);
    EXPECT_EQ(ex().ownListings[0].seller, "我自己");
    EXPECT_EQ(ex().ownListings[0].price, 900);
    EXPECT_EQ(ex().ownListings[0].item.count, 5);
    EXPECT_EQ(ex().ownListings[1].fortressId, 9);
    EXPECT_FLOAT_EQ(ex().ownTime, 250.0f);
    EXPECT_EQ(ex().sellPage, 0);  // 5 rows a page: two rows have no page 1

    ex().settlementPage = 1;
    ExchangeMsg box(4);
    box.u8(2);
    // 950 is what remains of 1000 after a tax of 50. The time is 64 bits wide, sent as a low and a
    // high half, and the byte 1 after it announces the item.
    box.id(31).u8(1).u32(950).u32(1000).u32(50).str("买家").u32(0x6587F2C0).u32(0).u8(1).item(2002, 5);
    // The item flag is 0, so the row ends there and itemId must read -1. Time halves 5 and 1
    // combine to 0x100000005, which a 32-bit read would cut to 5.
    box.id(32).u8(2).u32(0).u32(0).u32(0).str("").u32(5).u32(1).u8(0);
    feed(box.bytes);
    ASSERT_EQ(ex().settlement.size(), 2u);
    const SettlementRow& sold = ex().settlement[0];
    EXPECT_EQ(sold.kind, 1);
    EXPECT_EQ(sold.amount, 950);
    EXPECT_EQ(sold.tax, 50);
    EXPECT_EQ(sold.buyer, "买家");
    EXPECT_EQ(sold.time, 0x6587F2C0);
    EXPECT_TRUE(sold.hasItem);
    EXPECT_EQ(sold.item.itemId, 2002);
    const SettlementRow& expired = ex().settlement[1];
    EXPECT_FALSE(expired.hasItem);
    EXPECT_EQ(expired.item.itemId, -1);
    EXPECT_EQ(expired.time, 0x100000005ll);
    EXPECT_EQ(ex().settlementPage, 0);
    EXPECT_TRUE(g->assets.traditionalState.protectedSet.count("买家"));
}

// A page of five rows that the new count leaves empty goes back to the first; a page that still holds a row stays.
TEST_F(ExchangeSeam, OwnListingAndSettlementPagesFollowTheirCounts) {
    // Page p starts at row 5 * p and is kept only if there are more rows than that: page 2 stays
    // with 11 rows but not with 10. It then falls back to page 0, not to the last filled page,
    // which would be 1.
    struct Case {
        int32_t before;
        uint8_t rows;
        int32_t after;
    } cases[] = {{1, 5, 0}, {1, 6, 1}, {2, 10, 0}, {2, 11, 2}, {1, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        ex().sellPage = c.before;
        ExchangeMsg own(3);
        own.u8(c.rows);
        for (uint8_t i = 0; i < c.rows; ++i) own.id(10 + i).u32(900).u32(60).u8(3).u16(0).item(2002, 5);
        feed(own.bytes);
        ASSERT_EQ(ex().ownListings.size(), c.rows);
        EXPECT_EQ(ex().sellPage, c.after) << "own listings: page " << c.before << " of " << int(c.rows) << " rows";

        ex().settlementPage = c.before;
        ExchangeMsg box(4);
        box.u8(c.rows);
        for (uint8_t i = 0; i < c.rows; ++i) box.id(30 + i).u8(2).u32(0).u32(0).u32(0).str("").u32(5).u32(1).u8(0);
        feed(box.bytes);
        ASSERT_EQ(ex().settlement.size(), c.rows);
        EXPECT_EQ(ex().settlementPage, c.after) << "settlement: page " << c.before << " of " << int(c.rows) << " rows";
    }
}

// Every result code with the window open: the ones that ask for the market page again (and drop the selection),
// and the ones whose text takes the centred notice of 2.5 s instead of staying the 3 s one.
TEST_F(ExchangeSeam, WhichResultCodesAskForThePageAgainAndWhichAreCentred) {
    openWithPage({41, 42});
    const std::set<uint16_t> refetch = {9, 10, 15, 27, 28};
    const std::set<uint16_t> offCentre = {7, 8, 15, 16, 17, 18, 24};
    // 0 and 32 lie just outside the codes that have a text, and 2 is the gap within them.
    for (uint16_t code = 0; code <= 32; ++code) {
        ASSERT_TRUE(ex().open);
        // Two seconds clear the spacing between list requests, so neighbours such as 9 and 10 can
        // each send at once.
        g->now += 2;
        ex().selectedRow = 1;
        ex().serverPage = 3;
        // Zeroed for each code, so one without a text is recognised by the 0 it leaves instead of
        // the previous code's time.
        g->noticeSeconds = 0;
        const size_t before = link.sent.size();
        g->applyExchangeResult(code, 1, 1, 1, "x");
        bool asked = false;
        // The page is the last two bytes of a list request, so size() - 2 is its low byte. The
        // length check comes first and skips the one-byte state requests that codes 1, 16 and 17
        // send.
        for (const ExBytes& p : exchangeSent(before)) asked = asked || (p.size() > 2 && p[0] == 2 && p[p.size() - 2] == 3);
        EXPECT_EQ(asked, refetch.count(code) == 1) << "code " << code << " asks for page 3";
        EXPECT_EQ(ex().selectedRow, refetch.count(code) ? -1 : 1) << "code " << code;
        const bool text = !g->exchangeResultText(code, 1, 1, 1, "x").empty();
        EXPECT_EQ(text, code >= 1 && code <= 31 && code != 2) << "code " << code;
        // Code 15 is in both sets: it fetches the page again but keeps the 3 s notice.
        EXPECT_FLOAT_EQ(g->noticeSeconds, !text ? 0.0f : offCentre.count(code) ? 3.0f : 2.5f) << "code " << code;
    }
}

TEST_F(ExchangeSeam, ListRequestsAreSpacedAndTheLaterPageWins) {
    openWithPage({1});  // page 0 went out at 100.0
    EXPECT_EQ(exchangeSent().size(), 1u);
    // Setting requestPage only queues a page; refreshExchange sends it once enough time has passed
    // since the last request.
    ex().requestPage = 4;
    run(0.2f);
    ex().requestPage = 5;  // replaces 4 before it went out
    run(0.33f);            // 0.53 s after the last request
    EXPECT_EQ(exchangeSent().size(), 1u);
    run(0.03f);  // 0.56 s
    const auto sent = exchangeSent(1);
    ASSERT_EQ(sent.size(), 1u);
    // Page 4 was overwritten while it waited, so one request goes out and it carries 5.
    EXPECT_EQ(sent[0], exchangeListPayload(0, "", 0, 500, 255, 0, 5));
    EXPECT_EQ(ex().lastRequestPage, 5);
}

TEST_F(ExchangeSeam, UnansweredRequestIsRepeatedThreeTimesThenDropped) {
    ExchangeMsg m = exchangeStateHead(true);
    feed(m.bytes);  // page 0 out at 100.0, never answered
    ASSERT_EQ(exchangeSent().size(), 1u);
    const ExBytes page0 = exchangeListPayload(0, "", 0, 500, 255, 0, 0);
    // No repeat may come within 1.49 s; the next 0.03 s brings the total to 1.52 s and must hold
    // exactly one.
    run(1.49f);
    EXPECT_EQ(exchangeSent().size(), 1u);
    run(0.03f);
    EXPECT_EQ(exchangeSent().size(), 2u);
    // Long enough for the two remaining repeats and for the wait after the last one, when the
    // request is given up.
    run(10.0f);
    const auto sent = exchangeSent();
    ASSERT_EQ(sent.size(), 4u);  // the first and three repeats
    for (const ExBytes& p : sent) EXPECT_EQ(p, page0);
    EXPECT_EQ(ex().retries, 3);
    EXPECT_FALSE(ex().requestPending);

    // A new page from the windows starts over.
    ex().retries = 0;
    // The last repeat is far enough back that the spacing no longer holds this page up, so two
    // frames suffice.
    ex().requestPage = 1;
    run(0.02f);
    EXPECT_EQ(exchangeSent().size(), 5u);

    // Closed: the cycle is idle.
    g->closeExchange(0);
    // closeExchange(0) itself sends nothing, as the count stays at five. A page queued after
    // closing is thrown away by the refresh, so it cannot go out at the next opening.
    ex().requestPage = 2;
    run(3.0f);
    EXPECT_EQ(exchangeSent().size(), 5u);
    EXPECT_EQ(ex().requestPage, -1);
}

TEST_F(ExchangeSeam, ResultEffectsByCode) {
    openWithPage({41, 42});
    g->now = 200;
    ex().selectedRow = 1;
    ex().serverPage = 3;
    ex().listingCell = 6;
    ex().priceText = "99";

    // Listed: the dialog closes, nothing is fetched, no centred notice.
    size_t before = link.sent.size();
    g->applyExchangeResult(7, 0, 0, 0, "");
    EXPECT_EQ(ex().listingCell, -1);
    EXPECT_EQ(ex().priceText, "");
    EXPECT_EQ(ex().selectedRow, 1);
    EXPECT_EQ(link.sent.size(), before);
    const std::string text7 = g->exchangeResultText(7, 0, 0, 0, "");
    ASSERT_FALSE(text7.empty());
    EXPECT_EQ(g->noticeText, text7);
    EXPECT_FLOAT_EQ(g->noticeSeconds, 3.0f);

    // Bought: the selection goes and the current page comes again, off the centred notice.
    ex().retries = 2;
    ExchangeMsg res(5);
    // The result message is the 16-bit code, three 32-bit values and a name. It goes through feed
    // here, because the chat line is checked along the packet path.
    res.u16(15).u32(1001).u32(2).u32(0).str("卖家");
    const size_t lines = g->social.chatLog.size();
    feed(res.bytes);
    EXPECT_EQ(g->social.chatLog.size(), lines + 1);  // one line, though notify adds it as well
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_EQ(ex().retries, 0);
    EXPECT_FLOAT_EQ(g->noticeSeconds, 3.0f);
    // before still dates from ahead of code 7, which sent nothing, so this fetch is the only
    // entry. It asks for serverPage, 3.
    EXPECT_EQ(exchangeSent(before), std::vector<ExBytes>{exchangeListPayload(0, "", 0, 500, 255, 0, 3)});

    // Listing gone: the same fetch, and the centred notice for 2.5 s.
    ex().selectedRow = 0;
    // One second on from the previous fetch, so the spacing does not delay this one.
    g->now = 201;
    g->applyExchangeResult(9, 0, 0, 0, "");
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f);
    EXPECT_TRUE(g->noticeCentred);
    EXPECT_EQ(exchangeSent(before).size(), 2u);

    // Code 29 carries the daily limit and what is left of it in its first two values; code 30
    // below uses only the first, as the level.
    g->applyExchangeResult(29, 30000, 1200, 0, "");
    EXPECT_EQ(ex().dailyLimit, 30000);
    EXPECT_EQ(ex().dailyLeft, 1200);
    g->applyExchangeResult(30, 55, 0, 0, "");
    EXPECT_EQ(ex().requiredLevel, 55);

    // Own item sold: the state at once, each time.
    before = link.sent.size();
    // Both calls share the same now, and both must send: these codes are not held to the
    // once-a-second limit of code 1.
    g->applyExchangeResult(16, 0, 0, 0, "");
    g->applyExchangeResult(17, 0, 0, 0, "");
    EXPECT_EQ(exchangeSent(before), (std::vector<ExBytes>{{1}, {1}}));

    // Only in towns: the state, once a second.
    before = link.sent.size();
    // Goes out although 16 and 17 have just asked at this same time, so their requests do not
    // start the one-second wait. At 0.99 s the next is held back, and at 1.01 s it passes.
    g->applyExchangeResult(1, 0, 0, 0, "");
    g->now += 0.99f;
    g->applyExchangeResult(1, 0, 0, 0, "");
    EXPECT_EQ(exchangeSent(before).size(), 1u);
    g->now += 0.02f;
    g->applyExchangeResult(1, 0, 0, 0, "");
    EXPECT_EQ(exchangeSent(before).size(), 2u);
}

TEST_F(ExchangeSeam, ResultsWithTheWindowClosedSendNothing) {
    ex().selectedRow = 4;
    // These codes send a request while the window is open; closed, they must leave link.sent empty
    // but still drop the selection.
    for (uint16_t code : {1, 9, 15, 16, 17}) g->applyExchangeResult(code, 0, 0, 0, "");
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(ex().selectedRow, -1);
    EXPECT_FLOAT_EQ(g->noticeSeconds, 3.0f);  // never the centred 2.5 s one
}

TEST_F(ExchangeSeam, CloseTellsTheServerAboutBothWindows) {
    openWithPage({1});
    g->trade.legionStorage.open = true;
    g->trade.legionStorage.selection = 3;
    const size_t before = link.sent.size();
    g->closeExchange(1);
    // Must stop the test on a wrong count, as the next lines index both packets. The exchange's
    // close goes first, then the storage's.
    ASSERT_EQ(link.sent.size(), before + 2);
    // Starts at index 2 to keep the opcode, the only thing that tells the two closing messages
    // apart.
    EXPECT_EQ(ExBytes(link.sent[before].begin() + 2, link.sent[before].end()), (ExBytes{msg::ExchangeRequest, 0}));
    EXPECT_EQ(ExBytes(link.sent[before + 1].begin() + 2, link.sent[before + 1].end()),
              (ExBytes{msg::LegionStorageRequest, 0}));
    EXPECT_FALSE(g->trade.legionStorage.open);
    EXPECT_EQ(g->trade.legionStorage.selection, -1);

    // A server event closes all without a word.
    openWithPage({1});
    // Counted after the window is open again, because opening sends a list request.
    const size_t quiet = link.sent.size();
    g->closeAllWindows();
    EXPECT_FALSE(ex().open);
    EXPECT_EQ(link.sent.size(), quiet);
}

TEST_F(ExchangeSeam, QuickMenuToggleOnlyInTheWorld) {
    // Any screen 3 request would show in link.sent, so an empty list means the toggle stopped
    // before sending.
    g->screen = 1;
    g->toggleExchange();
    EXPECT_TRUE(link.sent.empty());
}

}  // namespace
}  // namespace kovrane::test
