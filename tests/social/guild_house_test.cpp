// Guild house rental: the list read whole at the packet seam, the selection on opening, the rent rules,
// the countdown texts, 64-bit amounts and the requests.

#include "net/Messages.h"
#include "net/PacketReader.h"
#include "social/GuildHouse.h"
#include "tests/ui/window_support.h"

#include <climits>

namespace kovrane::test {
namespace {

// Checks the rental list from raw bytes to window state. HouseMsg builds a message, opcode first,
// with numbers low byte first and strings as a 16-bit byte count plus the bytes. The reader and
// rule tests call free functions on hand-made values, while the seam tests feed whole messages to
// g->onPacket and look at g->social.guildHouse and link.sent. In a list message the count byte has
// to match the house() calls after it. Of a house's flags, 1 means rented and 2 the guild's own.
struct HouseMsg {
    std::vector<uint8_t> bytes{228};
    HouseMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    HouseMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    HouseMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    HouseMsg& str(const std::string& s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    HouseMsg& house(uint8_t id, uint8_t size, const std::string& name, uint32_t lo, uint32_t hi, uint8_t flags,
                    const std::string& by, uint32_t left) {
        return u8(id).u8(size).str(name).u32(lo).u32(hi).u8(flags).str(by).u32(left);
    }
    // Leaves bytes off the end to imitate a message that arrives short; drop may not exceed the
    // size.
    std::vector<uint8_t> cut(size_t drop) const { return {bytes.begin(), bytes.end() - static_cast<long>(drop)}; }
};

// A leader of "狮子" with 5,000,000,000 DN, 7 of 28 days, houses 4 (free), 9 (own) and 2 (someone else's).
HouseMsg houseListMsg() {
    HouseMsg m;
    // Funds travel as low word, then high word: 705032704 + 1 * 4294967296 = 5,000,000,000.
    m.u8(1).u8(3).str("狮子").u32(705032704u).u32(1).u16(7).u16(28).u8(3);
    m.house(4, 1, "东", 1500, 0, 0, "", 0);
    m.house(9, 2, "西", 0x10, 0x2, 3, "", 90061);
    m.house(2, 3, "南", 1, 0, 1, "老虎", 59);
    return m;
}

TEST(GuildHouseReaders, ListReadsSixtyFourBitAmountsAndSignedDays) {
    HouseMsg m;
    // Extremes that expose a wrong type: the two fund words join to the largest int64, and 0xFFFF
    // and 0x8000 must come out as signed 16-bit days, -1 and -32768.
    m.u8(1).u8(5).str("狮子").u32(0xFFFFFFFFu).u32(0x7FFFFFFFu).u16(0xFFFF).u16(0x8000).u8(1);
    m.house(200, 3, "北", 0, 1, 3, "熊", 0xFFFFFFFFu);
    // The reader starts behind the opcode and the sub-type byte, which readGuildHouseList doesn't
    // expect to see.
    PacketReader r(m.bytes.data() + 2, m.bytes.size() - 2);
    const GuildHouseList l = readGuildHouseList(r);
    EXPECT_EQ(l.guildFlags, 5);
    EXPECT_EQ(l.ownGuild, "狮子");
    EXPECT_EQ(l.funds, INT64_MAX);
    EXPECT_EQ(l.rentDays, -1);
    EXPECT_EQ(l.maxDays, -32768);
    ASSERT_EQ(l.houses.size(), 1u);
    EXPECT_EQ(l.houses[0].id, 200);
    EXPECT_EQ(l.houses[0].size, 3);
    EXPECT_EQ(l.houses[0].name, "北");
    EXPECT_EQ(l.houses[0].price, 0x100000000LL);
    EXPECT_EQ(l.houses[0].flags, 3);
    EXPECT_EQ(l.houses[0].rentedBy, "熊");
    EXPECT_EQ(l.houses[0].secondsLeft, 0xFFFFFFFFu);
    // A field read too narrow would leave bytes over here.
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(GuildHouseRules, OpeningSelectsTheLastOwnHouseOrNone) {
    struct Case {
        std::vector<std::pair<int32_t, uint8_t>> houses;  // id, flags
        int32_t selected;
    } cases[] = {
        {{{4, 0}, {9, 3}, {2, 1}}, 9},
        {{{4, 2}, {9, 0}, {2, 3}}, 2},  // two own houses: the later
        {{{4, 0}, {0, 1}}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        GuildHouse h;
        // A stale selection, to prove that opening replaces it even when the list holds no own
        // house.
        h.selectedId = 77;
        GuildHouseList l;
        for (auto [id, flags] : c.houses) l.houses.push_back(GuildHouseEntry{id, 1, "x", 1, flags, "", 0});
        EXPECT_TRUE(applyGuildHouseList(h, l, 3.5));
        EXPECT_TRUE(h.open);
        EXPECT_EQ(h.selectedId, c.selected);
        EXPECT_EQ(h.receivedAt, 3.5);
    }
}

TEST(GuildHouseRules, NewListWhileOpenKeepsTheSelectionAndEndsConfirming) {
    GuildHouse h;
    h.open = h.confirming = true;
    h.selectedId = 4;
    GuildHouseList l;
    l.rentDays = 14;
    // The guild's own house 5 is listed, yet the selection stays at 4, which isn't. selectedHouse
    // then gives null, so its callers have to check for that.
    l.houses.push_back(GuildHouseEntry{5, 1, "x", 1, 2, "", 0});
    EXPECT_FALSE(applyGuildHouseList(h, l, 10));
    EXPECT_EQ(h.selectedId, 4);
    EXPECT_FALSE(h.confirming);
    EXPECT_EQ(h.rentDays, 14);
    EXPECT_EQ(selectedHouse(h), nullptr);
}

TEST(GuildHouseRules, RentAndRenewFollowTheFlags) {
    // Guild flags are bits: 1 in a guild, 2 its leader, 4 holding a fortress. Renting needs the
    // leader, no fortress, a house not yet rented and no other own house. Renewing needs the
    // leader and an own house; a fortress doesn't stop it, so 7 with house flags 3 renews.
    struct Case {
        int32_t guildFlags;
        uint8_t houseFlags;
        bool otherOwn;  // another house of the list is the guild's
        bool rent, renew;
    } cases[] = {
        {2, 0, false, true, false},  {3, 0, false, true, false},  {1, 0, false, false, false},
        {6, 0, false, false, false}, {2, 1, false, false, false}, {2, 0, true, false, false},
        {3, 3, false, false, true},  {7, 3, false, false, true},  {1, 3, false, false, false},
    };
    for (const Case& c : cases) {
        GuildHouse h;
        h.guildFlags = c.guildFlags;
        h.houses.push_back(GuildHouseEntry{1, 1, "a", 10, c.houseFlags, "", 0});
        if (c.otherOwn) h.houses.push_back(GuildHouseEntry{2, 1, "b", 10, 3, "", 0});
        EXPECT_EQ(guildHouseCanRent(h, h.houses[0]), c.rent) << c.guildFlags << "/" << int(c.houseFlags);
        EXPECT_EQ(guildHouseCanRenew(h, h.houses[0]), c.renew) << c.guildFlags << "/" << int(c.houseFlags);
    }
}

TEST(GuildHouseTexts, RemainingTimeAndCountdown) {
    // The two largest units are shown and the rest is cut, not rounded: 86399 gives 23 hours 59
    // minutes, one second more gives 1 day 0 hours. Under an hour there are just minutes, and
    // negative time reads as 0 minutes.
    struct Case {
        int64_t seconds;
        const char* chinese;
        const char* korean;
    } cases[] = {
        {86400 + 3600 + 125, "1天1小时", "1일 1시간"},
        {86400, "1天0小时", "1일 0시간"},
        {86399, "23小时59分钟", "23시간 59분"},
        {3600 + 60 + 7, "1小时1分钟", "1시간 1분"},
        {3599, "59分钟", "59분"},
        {59, "0分钟", "0분"},
        {-30, "0分钟", "0분"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatRemaining(c.seconds, true), c.chinese) << c.seconds;
        EXPECT_EQ(formatRemaining(c.seconds, false), c.korean) << c.seconds;
    }
    const GuildHouseEntry e{1, 1, "a", 0, 1, "", 100};
    EXPECT_EQ(houseSecondsLeft(e, 10.0, 10.0), 100);
    EXPECT_EQ(houseSecondsLeft(e, 10.0, 19.9), 91);  // elapsed cut toward zero
    // 100 - 140 = -40: the countdown itself isn't held at zero, formatRemaining does that for the
    // text.
    EXPECT_EQ(houseSecondsLeft(e, 10.0, 150.0), -40);
    EXPECT_EQ(formatRemaining(houseSecondsLeft(e, 10.0, 150.0), true), "0分钟");
}

TEST(GuildHouseTexts, GroupDigits64) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},           {999, "999"},       {1000, "1,000"},   {1234567, "1,234,567"},
        {5000000000LL, "5,000,000,000"},        {-5, "0"},         {INT64_MAX, "9,223,372,036,854,775,807"},
    };
    for (auto [v, text] : cases) EXPECT_EQ(groupDigits64(v), text) << v;
}

TEST(GuildHouseRules, RequestPayloads) {
    EXPECT_EQ(guildHouseClosePayload(), (std::vector<uint8_t>{0}));
    // Sub-type and house id take one byte each; 200 tries an id above 127.
    EXPECT_EQ(guildHousePayload(housesub::rent, 200), (std::vector<uint8_t>{2, 200}));
    EXPECT_EQ(guildHousePayload(housesub::extend, 9), (std::vector<uint8_t>{3, 9}));
}

struct GuildHouseSeam : WindowFixture {
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
};

TEST_F(GuildHouseSeam, ListOpensOverTheCoveringWindowsAndTheBoard) {
    g->travel.npcTalkWindow.open = true;
    g->items.inventoryWindow.open = true;
    g->social.playerMenuTarget = 5;
    g->trade.mail.open = true;
    g->social.board.open = true;
    // Counted before the list arrives, because closing the covering windows this way must not send
    // a packet.
    const size_t sent = link.sent.size();
    feed(houseListMsg().bytes);
    const GuildHouse& h = g->social.guildHouse;
    EXPECT_TRUE(h.open);
    EXPECT_EQ(h.selectedId, 9);
    EXPECT_EQ(h.funds, 5000000000LL);
    ASSERT_EQ(h.houses.size(), 3u);
    EXPECT_EQ(h.houses[1].price, 0x200000010LL);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_FALSE(g->trade.mail.open);
    EXPECT_FALSE(g->social.board.open);
    EXPECT_EQ(link.sent.size(), sent);
    EXPECT_TRUE(g->assets.traditionalState.protectedSet.count("狮子"));
    EXPECT_TRUE(g->assets.traditionalState.protectedSet.count("老虎"));
}

TEST_F(GuildHouseSeam, ShortListIsDroppedWhole) {
    feed(houseListMsg().bytes);
    // Dropping 1 cuts into the seconds and 4 removes them; 12 takes the seconds (4), the empty
    // renter (2), the flags (1) and 5 of the 8 price bytes. The header is still complete each
    // time, yet nothing of it may be stored.
    for (size_t drop : {1u, 4u, 12u}) {
        HouseMsg m;
        m.u8(1).u8(0).str("别的").u32(1).u32(0).u16(1).u16(1).u8(1).house(7, 1, "新", 1, 0, 0, "", 0);
        feed(m.cut(drop));
        const GuildHouse& h = g->social.guildHouse;
        EXPECT_EQ(h.guildFlags, 3) << drop;
        EXPECT_EQ(h.ownGuild, "狮子") << drop;
        EXPECT_EQ(h.houses.size(), 3u) << drop;
    }
}

TEST_F(GuildHouseSeam, ServerCloseSendsNothingPlayerCloseSendsZeroOnce) {
    feed(houseListMsg().bytes);
    g->social.guildHouse.confirming = true;
    size_t sent = link.sent.size();
    // Sub-type 3 is the server's own close, so no close request goes back.
    feed(HouseMsg().u8(3).bytes);
    EXPECT_FALSE(g->social.guildHouse.open);
    EXPECT_FALSE(g->social.guildHouse.confirming);
    EXPECT_EQ(link.sent.size(), sent);

    feed(houseListMsg().bytes);
    g->social.guildHouse.confirming = true;
    feed(HouseMsg().u8(9).bytes);  // unknown sub-types are ignored
    EXPECT_TRUE(g->social.guildHouse.open);
    sent = link.sent.size();
    g->closeGuildHouse();
    // The second call finds the window closed and sends nothing, so one closing gives one request.
    g->closeGuildHouse();
    ASSERT_EQ(link.sent.size(), sent + 1);
    EXPECT_EQ(link.sent[sent], frameOf(msg::GuildHouseRequest, {0}));
    EXPECT_FALSE(g->social.guildHouse.open);
    EXPECT_FALSE(g->social.guildHouse.confirming);
}

}  // namespace
}  // namespace kovrane::test
