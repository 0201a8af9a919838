/*
 * Checks the route table itself, then what onPacket leaves behind for unrouted, empty and cut
 * packets, and last the order in which queued packets apply. Unrouted packets are judged by
 * comparing a fingerprint of the game before and after, a cut one by the fields it did set and by
 * the line in client.log. The last test goes through the link's inbox and update() instead of
 * calling onPacket.
 */
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <set>

// The dispatcher: which opcodes have a route, what an unrouted or cut message does.
namespace kovrane::test {
namespace {

// Kept by hand: a route added or removed needs a change here and in the count of 70 below.
const std::set<int> routed = {50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,
                              68,  69,  71,  74,  75,  76,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  92,
                              93,  94,  95,  96,  97,  98,  99,  100, 102, 103, 104, 106, 107, 108, 109, 110, 113, 114,
                              115, 122, 123, 183, 184, 206, 208, 210, 212, 214, 226, 228, 230, 232, 234, 237};

TEST(DispatchTable, SeventyOpcodesBetween50And237HaveARoute) {
    std::set<int> found;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int op = 0; op < 256; ++op)
        if (Game::messageRoute(static_cast<uint8_t>(op))) found.insert(op);
    EXPECT_EQ(found, routed);
    EXPECT_EQ(found.size(), 70u);
}

// A few values every route could touch; an ignored message changes none of them.
std::string fingerprint(const Game& g) {
    // Of the bag only cell 0 is looked at, which is why the test below puts an item there before
    // it takes the first fingerprint.
    std::string s = std::to_string(g.items.level) + "," + std::to_string(g.hpTag) + "," + std::to_string(g.hp) + "," +
                    std::to_string(g.items.money) + "," + std::to_string(g.travel.doneQuestFlags.size()) + "," +
                    std::to_string(g.entities.size()) + "," + std::to_string(g.items.bag[0].itemId) + "," +
                    std::to_string(g.net.quickRelinkAllowed) + "," + std::to_string(g.net.link.wideProtocol) + "," +
                    std::to_string(g.items.shopGoods.size()) + "," + std::to_string(g.items.bagRows);
    return s;
}

TEST(DispatchTable, UnroutedOpcodesAreIgnoredWithoutReadingThem) {
    auto g = worldGame();
    g->items.bag[0].itemId = 7;
    g->items.bag[0].count = 1;
    const std::string before = fingerprint(*g);
    // Payloads that the neighbouring routes would read as changes.
    const std::vector<uint8_t> payload = {0, 4, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    for (int op : {0, 1, 4, 16, 49, 70, 72, 73, 77, 91, 101, 105, 111, 116, 120, 121, 124, 182, 185, 205, 236, 238, 255}) {
        std::vector<uint8_t> m = payload;
        // The first payload byte only holds the place of the opcode; the bytes behind it stay the
        // same for each opcode tried.
        m[0] = static_cast<uint8_t>(op);
        g->onPacket(m);
        g->onPacket({static_cast<uint8_t>(op)});
        EXPECT_EQ(fingerprint(*g), before) << op;
    }
    // An empty packet has no opcode byte to look up at all.
    g->onPacket({});
    EXPECT_EQ(fingerprint(*g), before);
}

// The order of the members matters: the game is created once the working directory is the
// temporary one, where the test then looks for client.log, and it is destroyed before that
// directory's guard and the directory.
struct DispatchLog : ::testing::Test {
    TempDir work;
    ScopedCwd cwd{work.path};
    std::unique_ptr<Game> g = worldGame();
};

TEST_F(DispatchLog, AStatusCutAfterTheLevelKeepsTheLevelAndTheNextMessageRuns) {
    g->onPacket(MessageWriter(msg::CharacterStatusNotice).u16(12).u16(0).bytes);  // level, then half of exp
    EXPECT_EQ(g->items.level, 12);
    // The tag moves for the cut message too: 1 here, 2 after the longer one below.
    EXPECT_EQ(g->hpTag, 1);
    EXPECT_EQ(g->items.exp, 0);
    auto lines = readLines(work.file("client.log"));
    // back() on an empty vector is undefined, so the test has to stop here if nothing was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("[net] message 54 dropped: packet too short"), std::string::npos) << lines.back();

    // In order: level 13, exp 500, a 900 that is not checked, hp 80, maxHp 100, an unchecked 0,
    // defence 7 and money 42.
    g->onPacket(MessageWriter(msg::CharacterStatusNotice).u16(13).u32(500).u32(900).u32(80).u32(100).u32(0).u32(7).u32(42).bytes);
    EXPECT_EQ(g->items.level, 13);
    EXPECT_EQ(g->items.exp, 500);
    EXPECT_EQ(g->hp, 80);
    EXPECT_EQ(g->maxHp, 100);
    EXPECT_EQ(g->items.defence, 7);
    EXPECT_EQ(g->items.money, 42);
    EXPECT_EQ(g->hpTag, 2);
}

TEST(Dispatch, TwoMessagesOfOneOpcodeInOneUpdateApplyInOrder) {
    DrivenClock clock;
    auto g = worldGame();
    ScriptedLink link;
    link.install(*g);
    g->net.link.wideProtocol = true;
    auto item = [](MessageWriter& w, uint16_t cell, int32_t id) {
        w.u16(cell).u32(static_cast<uint32_t>(id)).u16(1).u16(0).u16(0).u8(0);
        for (int i = 0; i < 6; ++i) w.u8(0);
    };
    MessageWriter first(msg::InventoryNotice);
    first.u8(0).u16(1);
    item(first, 3, 100);
    first.u8(0);
    MessageWriter second(msg::InventoryNotice);
    second.u8(1).u16(1);  // mode 1 keeps what the first one put in
    item(second, 4, 200);
    second.u8(0);
    link.inbox.push_back(first.bytes);
    link.inbox.push_back(second.bytes);
    // Both notices wait in the inbox, and one update has to take them both: if it took one a
    // frame, cell 4 would not hold item 200 yet.
    g->update(0.016f);
    EXPECT_EQ(g->items.bag[3].itemId, 100);
    EXPECT_EQ(g->items.bag[4].itemId, 200);
}

}  // namespace
}  // namespace kovrane::test
