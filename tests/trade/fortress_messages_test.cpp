/*
 * Feeds hand-built FortressNotice messages to Game::onPacket and checks the state they leave in
 * trade.fortress. Sub-type 1 replaces the fortress list, while 3, 4 and 5 open the page of the
 * same number and fill its fields. Cut messages show which changes need a complete read and which
 * survive a failed one. The way back is checked through ScriptedLink, which records the packets
 * the game sends. The war timers and the dropping of attack intents run from the frame tick and
 * are tested without any message.
 */
#include "net/PacketReader.h"
#include "trade/FortressState.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

// The fortress list, the window's page messages, the close request and the war timers, as the
// dispatcher applies them.
namespace kovrane::test {
namespace {

// Holds the parts of a record that differ between tests; writeFortressRecord fixes the rest. The
// default arguments let a test name just an id and two names, for a fortress without attackers or
// a running war.
struct FortressRecordSpec {
    int16_t id;
    std::string name, nameZh;
    std::vector<std::string> attackers;
    uint8_t warActive;
    int32_t seconds;
    FortressRecordSpec(int16_t i, std::string n, std::string zh, std::vector<std::string> a = {}, uint8_t war = 0,
                       int32_t secs = 0)
        : id(i), name(std::move(n)), nameZh(std::move(zh)), attackers(std::move(a)), warActive(war), seconds(secs) {}
};

// Writes one record in the order the game reads it. A field added, dropped or resized here shifts
// all that follow it, so this must change together with the reader. The attackers are preceded by
// their count in one byte.
void writeFortressRecord(MessageWriter& w, const FortressRecordSpec& f) {
    w.u16(static_cast<uint16_t>(f.id)).str(f.name).str(f.nameZh).u32(77).str("Owners").str("Other");
    w.u8(f.warActive).u32(static_cast<uint32_t>(f.seconds)).u16(0xFFFE);  // extra1 -2
    w.u8(12).u8(30).u8(21).u8(9).u8(2);                                   // month, day, hour, extra2, side
    w.u8(static_cast<uint8_t>(f.attackers.size()));
    for (const std::string& a : f.attackers) w.str(a);
    // After the two gate values come the standing flag 1, the four cores 0, 2, 1, 2, then extra3
    // as 3 and extra4 as 4. The differing values let a shifted read show up in the checks.
    w.u32(500).u32(1000).u8(1).u8(0).u8(2).u8(1).u8(2).u8(3).u32(4);  // gate, cores, extra3, extra4
}

// The header 0xFFFF reads back as -1, since it is signed. The trailing block, one byte per record
// that ends up in extra5, is left out here so that tests can append it whole, short or not at all.
MessageWriter fortressListMessage(const std::vector<FortressRecordSpec>& list) {
    MessageWriter w(msg::FortressNotice);
    w.u8(1).u16(0xFFFF).u8(static_cast<uint8_t>(list.size()));
    for (const FortressRecordSpec& f : list) writeFortressRecord(w, f);
    return w;
}

// Tests declare the link before the game, so it is destroyed after the game it is installed on.
std::unique_ptr<Game> fortressGame(ScriptedLink& link) {
    auto g = worldGame();
    link.install(*g);
    return g;
}

TEST(FortressList, ReadsEveryFieldAndTheWholeTrailingBlock) {
    ScriptedLink link;
    auto g = fortressGame(link);
    MessageWriter w = fortressListMessage({{-3, "가", "甲", {"A", "Bee"}, 1, -5}, {4, "나", "乙", {}, 0, 90}});
    // The block follows the last record and is in record order: 7 goes to the first fortress and 8
    // to the second.
    w.u8(7).u8(8);
    g->onPacket(w.bytes);
    const FortressState& s = g->trade.fortress;
    EXPECT_EQ(s.listHeader, -1);
    ASSERT_EQ(s.fortresses.size(), 2u);
    const Fortress& f = s.fortresses[0];
    EXPECT_EQ(f.id, -3);
    EXPECT_EQ(f.name, "가");
    EXPECT_EQ(f.nameZh, "甲");
    EXPECT_EQ(f.ownerLegionId, 77);
    EXPECT_EQ(f.ownerLegion, "Owners");
    EXPECT_EQ(f.otherName, "Other");
    EXPECT_TRUE(f.warActive);
    EXPECT_EQ(f.secondsLeft, -5.0f) << "the u32 counts as signed";
    EXPECT_EQ(f.extra1, -2);
    EXPECT_EQ(f.warMonth, 12);
    EXPECT_EQ(f.warDay, 30);
    EXPECT_EQ(f.warHour, 21);
    EXPECT_EQ(f.extra2, 9);
    EXPECT_EQ(f.side, 2);
    EXPECT_EQ(f.attackers, (std::vector<std::string>{"A", "Bee"}));
    EXPECT_EQ(f.gateHp, 500);
    EXPECT_EQ(f.gateHpMax, 1000);
    EXPECT_TRUE(f.gateStanding);
    EXPECT_EQ(f.cores[0], 0);
    EXPECT_EQ(f.cores[1], 2);
    EXPECT_EQ(f.cores[3], 2);
    EXPECT_EQ(f.extra3, 3);
    EXPECT_EQ(f.extra4, 4);
    EXPECT_EQ(f.extra5, 7);
    EXPECT_EQ(s.fortresses[1].extra5, 8);
    EXPECT_EQ(s.fortresses[1].secondsLeft, 90.0f);
}

// The old list stays until a new one is read whole; a short trailing block is no failure.
TEST(FortressList, ReplacedOnlyWhenWhole) {
    struct Case {
        const char* what;
        size_t cutBytes;      // taken off the end
        size_t extraBytes;    // trailing block bytes before the cut
        size_t expectCount;   // records after the message
        int32_t expectExtra5; // of the first record
    };
    // The old list is one record with id 9 and extra5 6; the new one has two, starting with id 1.
    // The block counts as a unit: with one of its two bytes present, even the first record keeps
    // the default 5 instead of taking the 1 that was sent. A record cut by a single byte leaves
    // the old list in place, although the first new record was complete.
    const Case cases[] = {
        {"whole, block whole", 0, 2, 2, 1},
        {"block one byte short", 0, 1, 2, 5},
        {"no block", 0, 0, 2, 5},
        {"last record cut by one byte", 1, 0, 1, 6},
        {"cut after the count", 0, 0, 1, 6},
    };
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = fortressGame(link);
        MessageWriter old = fortressListMessage({{9, "old", "旧"}});
        old.u8(6);
        g->onPacket(old.bytes);
        ASSERT_EQ(g->trade.fortress.fortresses.size(), 1u);

        MessageWriter w = fortressListMessage({{1, "a", "b", {"x"}}, {2, "c", "d"}});
        // This row is picked by its text, so renaming it must be done here too. Five bytes are the
        // opcode, the sub-type, the two-byte header and the count, which then promises two records
        // that do not follow.
        if (std::string(c.what) == "cut after the count") w.bytes.resize(5);
        for (size_t i = 0; i < c.extraBytes; ++i) w.u8(1);
        w.bytes.resize(w.bytes.size() - c.cutBytes);
        g->onPacket(w.bytes);
        const auto& list = g->trade.fortress.fortresses;
        ASSERT_EQ(list.size(), c.expectCount) << c.what;
        EXPECT_EQ(list[0].extra5, c.expectExtra5) << c.what;
        EXPECT_EQ(list[0].id, c.expectCount == 2 ? 1 : 9) << c.what;
    }
}

// A count of 0 is a complete list, so it clears the old one, unlike a message cut after its count.
TEST(FortressList, CountZeroEmptiesTheList) {
    ScriptedLink link;
    auto g = fortressGame(link);
    g->onPacket(fortressListMessage({{1, "a", "b"}}).bytes);
    ASSERT_EQ(g->trade.fortress.fortresses.size(), 1u);
    g->onPacket(fortressListMessage({}).bytes);
    EXPECT_TRUE(g->trade.fortress.fortresses.empty());
}

// Records with the same id are both kept in the list, and the search returns the earlier one.
TEST(FortressList, FindGivesTheFirstOfAnIdOrNone) {
    ScriptedLink link;
    auto g = fortressGame(link);
    g->onPacket(fortressListMessage({{5, "first", "1"}, {5, "second", "2"}}).bytes);
    ASSERT_NE(g->findFortress(5), nullptr);
    EXPECT_EQ(g->findFortress(5)->name, "first");
    EXPECT_EQ(g->findFortress(6), nullptr);
}

TEST(FortressPages, WarApplicationAndDatePagesCloseTheNpcTalk) {
    ScriptedLink link;
    auto g = fortressGame(link);
    g->travel.npcTalkWindow.open = true;
    g->onPacket(MessageWriter(msg::FortressNotice).u8(3).u16(0xFFFF).str("Lords").bytes);
    EXPECT_EQ(g->trade.fortress.page, 3);
    EXPECT_EQ(g->trade.fortress.fortressId, -1);
    EXPECT_EQ(g->trade.fortress.ownerLegion, "Lords");
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_TRUE(g->fortressWindowOpen());

    // 6 stands for a choice left from an earlier visit; the date message must set it back to 1.
    g->trade.fortress.dayOffset = 6;
    g->travel.npcTalkWindow.open = true;
    g->onPacket(MessageWriter(msg::FortressNotice).u8(5).u16(2).u16(2026).u8(12).u8(30).bytes);
    const FortressState& s = g->trade.fortress;
    EXPECT_EQ(s.page, 5) << "a later page replaces the open one";
    EXPECT_EQ(s.fortressId, 2);
    EXPECT_EQ(s.baseYear, 2026);
    EXPECT_EQ(s.baseMonth, 12);
    EXPECT_EQ(s.baseDay, 30);
    EXPECT_EQ(s.dayOffset, 1);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
}

// A page changes only once its step was reached; what was read before stays.
TEST(FortressPages, CutPageMessagesKeepThePageUnchanged) {
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;  // after the opcode
        int32_t expectId;
    };
    // The id is stored as soon as it is read, so it changes even when a later field fails, while
    // the page and the NPC talk wait for the last required field. Numbers come low byte first:
    // 0xEA, 0x07 is 2026. The name row announces 3 bytes and brings one; the tax row has one byte
    // of two.
    const Case cases[] = {
        {"no sub-type", {}, 0},
        {"war application without the name's bytes", {3, 4, 0, 3, 0, 'a'}, 4},
        {"tax without the tax", {4, 7, 0, 1}, 7},
        {"date without the day", {5, 8, 0, 0xEA, 0x07, 12}, 8},
    };
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = fortressGame(link);
        g->travel.npcTalkWindow.open = true;
        std::vector<uint8_t> m = c.payload;
        m.insert(m.begin(), msg::FortressNotice);
        g->onPacket(m);
        EXPECT_EQ(g->trade.fortress.page, 0) << c.what;
        EXPECT_EQ(g->trade.fortress.fortressId, c.expectId) << c.what;
        EXPECT_TRUE(g->travel.npcTalkWindow.open) << c.what;
    }
}

TEST(FortressPages, TaxPageOptionalGroupsAndClamps) {
    struct Case {
        const char* what;
        std::vector<uint16_t> words;  // i16 fields after the id, u32 fields as two words (low first)
        int32_t tax, exchange;
        int64_t funds;
        int32_t shop, shopMax;
        int64_t pending;
        int32_t minutes;
    };
    // After the tax come optional groups: exchange rate, funds, the two shop rates, then pending
    // tax with its minutes. Absent groups give exchange 0, funds -1, shop rate -1 with maximum 10,
    // and pending tax -1. A sent exchange rate is at least 1, so 0 can only mean it was absent.
    // The words 0x86A0, 0x0001 make 0x000186A0, or 100000. 0xFFFB is -5 and becomes 0, while 150
    // becomes 100. Pending tax without minutes leaves 4 bytes, too few for the group, so it is
    // ignored.
    const Case cases[] = {
        {"only id and tax", {15}, 15, 0, -1, -1, 10, -1, 33},
        {"tax 0 becomes 1", {0}, 1, 0, -1, -1, 10, -1, 33},
        {"tax 31 becomes 30", {31}, 30, 0, -1, -1, 10, -1, 33},
        {"tax 30 stays", {30}, 30, 0, -1, -1, 10, -1, 33},
        {"exchange 0 becomes 1", {5, 0}, 5, 1, -1, -1, 10, -1, 33},
        {"exchange 11 becomes 10", {5, 11}, 5, 10, -1, -1, 10, -1, 33},
        {"funds", {5, 3, 0x86A0, 0x0001}, 5, 3, 100000, -1, 10, -1, 33},
        {"funds all bits set are 0", {5, 3, 0xFFFF, 0xFFFF}, 5, 3, 0, -1, 10, -1, 33},
        {"shop rates clamped", {5, 3, 1, 0, 0xFFFB, 150}, 5, 3, 1, 0, 100, -1, 33},
        {"shop rates kept", {5, 3, 1, 0, 7, 12}, 5, 3, 1, 7, 12, -1, 33},
        {"pending tax needs more than 5 bytes", {5, 3, 1, 0, 7, 12, 9, 0}, 5, 3, 1, 7, 12, -1, 33},
        {"pending tax and minutes", {5, 3, 1, 0, 7, 12, 9, 0, 45}, 5, 3, 1, 7, 12, 9, 45},
        {"pending tax top bit is 0, minutes below 0 are 0", {5, 3, 1, 0, 7, 12, 0, 0x8000, 0xFFFF}, 5, 3, 1, 7, 12, 0, 0},
    };
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = fortressGame(link);
        // These leftovers show what a message resets: the shop rate and pending tax go back to -1
        // when absent, but the minutes keep their 33.
        g->trade.fortress.pendingTaxMinutes = 33;
        g->trade.fortress.shopRate = 4;
        g->trade.fortress.pendingTax = 4;
        MessageWriter w(msg::FortressNotice);
        w.u8(4).u16(6);
        for (uint16_t v : c.words) w.u16(v);
        g->onPacket(w.bytes);
        const FortressState& s = g->trade.fortress;
        EXPECT_EQ(s.page, 4) << c.what;
        EXPECT_EQ(s.fortressId, 6) << c.what;
        EXPECT_EQ(s.taxPermille, c.tax) << c.what;
        EXPECT_EQ(s.exchangeRate, c.exchange) << c.what;
        EXPECT_EQ(s.legionFunds, c.funds) << c.what;
        EXPECT_EQ(s.shopRate, c.shop) << c.what;
        EXPECT_EQ(s.shopRateMax, c.shopMax) << c.what;
        EXPECT_EQ(s.pendingTax, c.pending) << c.what;
        EXPECT_EQ(s.pendingTaxMinutes, c.minutes) << c.what;
    }
}

TEST(FortressPages, CloseStepSendsRequestZero) {
    ScriptedLink link;
    auto g = fortressGame(link);
    g->trade.fortress.page = 4;
    g->sendFortressRequest();
    // The page closes at once, with no answer from the server needed.
    EXPECT_EQ(g->trade.fortress.page, 0);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], makePacket(msg::FortressRequest, std::vector<uint8_t>{0}));
}

TEST(FortressTick, TimersStopAtZeroAndOnlyWhileAWarRuns) {
    std::vector<Fortress> list(3);
    list[0].warActive = true;
    list[0].secondsLeft = 0.3f;
    list[1].warActive = false;
    list[1].secondsLeft = 0.3f;
    list[2].warActive = true;
    list[2].secondsLeft = 10.0f;
    // 0.3 - 0.5 would be below zero, so the first timer stops at 0, and the second tick leaves it
    // there. The entry without a war keeps exactly 0.3.
    tickFortressTimers(list, 0.5f);
    EXPECT_EQ(list[0].secondsLeft, 0.0f);
    EXPECT_EQ(list[1].secondsLeft, 0.3f);
    EXPECT_FLOAT_EQ(list[2].secondsLeft, 9.5f);
    tickFortressTimers(list, 0.5f);
    EXPECT_EQ(list[0].secondsLeft, 0.0f);
}

// An NPC never stays an attack target in the world; other targets and other screens keep it.
TEST(FortressTick, AttackIntentOnAnNpcDroppedInTheWorld) {
    struct Case {
        const char* what;
        int32_t screen;
        uint8_t kind;
        int32_t code;
        bool dropped;
    };
    // Three conditions must hold together for the drop: screen 3, a target of kind 2 and the
    // attack code. Each of the other rows breaks one of them.
    const Case cases[] = {
        {"NPC in the world", 3, 2, IntentAttack, true},
        {"NPC outside the world", 1, 2, IntentAttack, false},
        {"monster in the world", 3, 1, IntentAttack, false},
        {"talk to an NPC", 3, 2, IntentTalk, false},
    };
    for (const Case& c : cases) {
        ScriptedLink link;
        auto g = fortressGame(link);
        g->screen = c.screen;
        Entity e;
        e.kind = c.kind;
        // The intent stores just an id, so the entity must be in the map for its kind to be found.
        g->entities[42] = e;
        g->control.intent.code = c.code;
        g->control.intent.targetId = 42;
        // Psionic and range start away from their reset values -1 and 1, so that the reset is
        // visible.
        g->control.intent.psionicId = 7;
        g->control.intent.range = 3;
        g->control.motion.path = {Cell{1, 1}, Cell{1, 2}};
        g->tickFortress(0.016f);
        const Intent& in = g->control.intent;
        if (c.dropped) {
            EXPECT_EQ(in.code, 0) << c.what;
            EXPECT_EQ(in.targetId, 0) << c.what;
            EXPECT_EQ(in.psionicId, -1) << c.what;
            EXPECT_EQ(in.range, 1) << c.what;
            // The path goes together with the intent; otherwise the character would keep walking
            // towards a target it no longer has.
            EXPECT_TRUE(g->control.motion.path.empty()) << c.what;
        } else {
            EXPECT_EQ(in.code, c.code) << c.what;
            EXPECT_EQ(in.targetId, 42) << c.what;
            EXPECT_EQ(g->control.motion.path.size(), 2u) << c.what;
        }
    }
}

}  // namespace
}  // namespace kovrane::test
