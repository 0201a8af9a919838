/*
 * Drives a Game over a loopback connection to a fake server and compares the request lines that
 * server logs with exact expected lists. One fixture fills the bag and worn slots by hand and
 * replays a fixed run of requests under the wide, narrow and locked settings. The run ends with a
 * keep-alive, so a request that slipped through shifts the list instead of going unnoticed. The
 * last test enters the world through a scripted inventory instead, and waits for the bag to change
 * after one request before it sends the next.
 */
#include "WorldLinkFixture.h"
#include "core/Game.h"
#include "items/ItemsWindows.h"
#include "net/FakeGameProcess.h"
#include "net/Messages.h"

#include <gtest/gtest.h>

// The item requests as the fake game server reads them off the real link: the wide form, the narrow form the link
// rewrites them to, and what the item-operation lock holds back. The fake server logs every request it opens as
// "request OPCODE HEX".
namespace kovrane {
namespace {

struct ItemRequestsLink : ::testing::Test {
    // Declared before cwd, whose initializer reads its path. Members are destroyed in reverse
    // order, so cwd goes before the directory and g goes before the fake server it talks to.
    test::TempDir work;
    test::ScopedCwd cwd{work.path};
    test::DrivenClock clock;
    test::FakeGameProcess fake;
    Game g;

    void SetUp() override {
        clock.advanceMs(50000);
        // A fatal assertion in SetUp makes the framework skip the test body, so no test runs on an
        // unconnected link.
        ASSERT_TRUE(g.net.link.connect("127.0.0.1", fake.port));
        ASSERT_EQ(fake.waitFor("event handshake", 1).size(), 1u);
        g.items.bagRows = 100;
        for (int32_t id : {901, 910}) {
            ItemInfo info;
            info.sid = id;
            info.wear = id == 901 ? 101 : 3;
            g.data.items[id] = info;
        }
        g.items.bag[7] = ItemRecord{901, 5};
        g.items.bag[200] = ItemRecord{910, 1};
        g.items.worn[4] = ItemRecord{905, 1};
    }
    ~ItemRequestsLink() override { g.net.link.close(); }

    // Every request of the inventory family once, the use guard let go between the uses.
    void sendAll() {
        g.useItem(7);
        clock.advanceMs(1500);
        g.useItem(200);
        clock.advanceMs(1500);
        g.onWornSlotDoubleClick(4, false);
        // The two calls, 100 ms apart, yield a single take-off request in the expected lists, not
        // one per call.
        clock.advanceMs(100);
        g.onWornSlotDoubleClick(4, false);
        // The two 16-bit fields that hold cell and count in a drop hold source and target slot
        // here.
        g.sendSlotCountRequest(msg::MoveItemRequest, 4, 5);  // worn swap
        // Moves take slot numbers, not bag cells, and the numbering jumps: cell 23 is 33 but cell
        // 24 is 39. This move spans the gap.
        g.sendSlotPairRequest(msg::MoveItemRequest, slotNumberOfCell(23), slotNumberOfCell(24));
        g.sendSlotCountRequest(msg::DropItemRequest, 7, 5);
        g.sendSlotCountRequest(msg::DropItemRequest, 300, 1);
        g.sendSlotListRequest(msg::IdentifyItemsRequest, {1, 7});
        // One slot beyond a byte costs the whole request its narrow form, cell 1 included.
        g.sendSlotListRequest(msg::IdentifyItemsRequest, {1, 256});
        g.sendSlotCountRequest(msg::StoneCombineRequest, 7, 20);
        g.send(makeEmptyPacket(msg::BagExpandRequest));
        g.send(makeEmptyPacket(msg::KeepAliveRequest));  // the end of the run
    }
    std::vector<std::string> received(size_t count) {
        auto lines = fake.waitFor("request ", count);
        // Not fatal, so after a short run the caller's comparison still prints the lines that did
        // arrive.
        EXPECT_EQ(lines.size(), count);
        return lines;
    }
    std::vector<std::string> netLog() const {
        std::vector<std::string> out;
        // Lines are cut from the tag on, so tests can compare them whole whatever stands before
        // it.
        for (const auto& l : test::readLines(work.file("client.log")))
            if (l.find("[net]") != std::string::npos) out.push_back(l.substr(l.find("[net]")));
        return out;
    }
};

// Numbers take two bytes, low byte first: cell 300 is 0x012c and reads 2c01. A take-off is the
// slot with 0xff as its high byte, so slot 4 reads 04ff.
TEST_F(ItemRequestsLink, WideFormsGoOutAsBuilt) {
    g.net.link.wideProtocol = true;
    sendAll();
    EXPECT_EQ(received(12), (std::vector<std::string>{
                                "request 6 0700",            // use of bag cell 7
                                "request 6 c800",            // bag cell 200
                                "request 6 04ff",            // take-off of worn slot 4
                                "request 30 04000500",       // worn swap
                                "request 30 21002700",       // bag cell 23 to 24 as SlotNumbers 33 and 39
                                "request 31 07000500",       // drop the whole stack of cell 7
                                "request 31 2c010100",       // cell 300
                                "request 34 020001000700",   // identify cells 1 and 7
                                "request 34 020001000001",   // cells 1 and 256
                                "request 38 07001400",       // refine 20 stones
                                "request 151 ",
                                "request 4 ",
                            }));
}

// Nine of the twelve requests arrive. Slots shrink to one byte while counts keep two, so dropping
// 5 from cell 7 reads 070500. Worn slot 4 becomes 104, which is 0x68.
TEST_F(ItemRequestsLink, TheNarrowLinkRewritesWhatFitsAndLogsWhatDoesNot) {
    ASSERT_FALSE(g.net.link.wideProtocol);
    sendAll();
    EXPECT_EQ(received(9), (std::vector<std::string>{
                               "request 6 07",
                               "request 6 68",  // take-off: SlotNumber + 100
                               "request 30 0405",
                               "request 30 2127",
                               "request 31 070500",
                               "request 34 020107",
                               "request 38 07001400",  // not rewritten
                               "request 151 ",
                               "request 4 ",
                           }))
        << "bag cell 200, drop cell 300 and identify cell 256 have no narrow form";
    const auto lines = netLog();
    ASSERT_FALSE(lines.empty());
    // The first request without a narrow form is the use of cell 200, opcode 6, so none was
    // suppressed before it and the count is 0.
    EXPECT_EQ(lines[0], "[net] request 6 not sent: no narrow form for this server (0 more not sent since the last line)");
}

TEST_F(ItemRequestsLink, TheItemOperationLockHoldsBagChangesAndLetsTakeOffsAndSwapsThrough) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        // The server's log keeps growing over both rounds, so the lines of earlier rounds are
        // counted here and cut off below. The narrow round starts with 6: four that passed the
        // lock and two sent after it was cleared.
        const size_t before = fake.waitFor("request ", 0).size();
        g.net.link.wideProtocol = wide;
        g.net.link.itemOpLock = true;
        // The previous round ended with a use of cell 7; this step lets its guard go before the
        // run starts again.
        clock.advanceMs(2000);
        sendAll();
        auto lines = fake.waitFor("request ", before + 4);
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
        // Eight of the twelve are held. The swap passes because 4 and 5 are both worn slots, while
        // the move from 33 to 39 has the same opcode and is held.
        const std::vector<std::string> wideLines{"request 6 04ff", "request 30 04000500", "request 151 ", "request 4 "};
        const std::vector<std::string> narrowLines{"request 6 68", "request 30 0405", "request 151 ", "request 4 "};
        EXPECT_EQ(lines, wide ? wideLines : narrowLines);

        // A held use keeps its marks as if it went.
        clock.advanceMs(1500);
        g.items.bag[7] = ItemRecord{901, 5};
        g.items.selectedBagCell = 7;
        g.useItem(7);
        EXPECT_EQ(g.items.storageMoveTicks, clock.ticks());
        EXPECT_EQ(g.items.selectedBagCell, -1);

        // Lock cleared: the bag requests flow again.
        g.net.link.itemOpLock = false;
        clock.advanceMs(1500);
        g.useItem(7);
        g.send(makeEmptyPacket(msg::KeepAliveRequest));
        lines = fake.waitFor("request ", before + 6);
        ASSERT_EQ(lines.size(), before + 6);
        // The four lines that passed the lock come first, so this index is the use, and the
        // keep-alive follows it.
        EXPECT_EQ(lines[before + 4], wide ? "request 6 0700" : "request 6 07");
    }
    bool logged = false;
    for (const auto& l : netLog()) logged = logged || l.find("held during an item operation") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The inventory scenario on the narrow protocol: the one-byte requests read back and answered in the narrow width.
struct NarrowInventoryLink : test::WorldLinkFixture {};

TEST_F(NarrowInventoryLink, UseMoveAndDropAreAnsweredWithTheNarrowBag) {
    test::FakeGameProcess fake({"--inventory", "narrow"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.items.bag[6].itemId == 911 && g.items.bagExpandPrice == 1000; }));
    ASSERT_FALSE(g.net.link.wideProtocol);
    EXPECT_EQ(g.items.bag[0].count, 30);

    g.useItem(0);
    ASSERT_TRUE(updateUntil([&] { return g.items.bag[0].count == 29; }));
    // Cells 6 and 20 become slots 16 and 30, 0x10 and 0x1e on the wire. The use and the drop carry
    // the cell number itself, so the drop of cell 20 starts with 0x14.
    g.sendSlotPairRequest(msg::MoveItemRequest, slotNumberOfCell(6), slotNumberOfCell(20));
    ASSERT_TRUE(updateUntil([&] { return g.items.bag[20].itemId == 911; }));
    g.sendSlotCountRequest(msg::DropItemRequest, 20, 3);
    // Four left after dropping three: the stack moved here held seven.
    ASSERT_TRUE(updateUntil([&] { return g.items.bag[20].count == 4; }));
    g.send(makeEmptyPacket(msg::BagExpandRequest));
    ASSERT_TRUE(updateUntil([&] { return g.items.bagRows == 5; }));

    std::vector<std::string> items;
    // Prefixes are matched at the start of a line, and the space after 6, 30 and 31 keeps longer
    // opcodes out. What remains is each request followed by the server's event for it.
    for (const std::string& l : fake.lines())
        for (const char* prefix : {"request 6 ", "request 30 ", "request 31 ", "request 151", "event use", "event move",
                                   "event drop", "event expand"})
            if (l.rfind(prefix, 0) == 0) items.push_back(l);
    EXPECT_EQ(items, (std::vector<std::string>{"request 6 00", "event use 0 901", "request 30 101e", "event move 16 30",
                                               "request 31 140300", "event drop 20 3", "request 151 ", "event expand 5"}));
}

}  // namespace
}  // namespace kovrane
