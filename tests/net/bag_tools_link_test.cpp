/*
 * Each sale or sort test starts a fake server as a child process, enters its world and presses
 * bag-tool buttons through the client's own click handler. Frame updates then bring in the
 * answers. Results are checked on both sides: in the client's items, panel and lock, and in the
 * server's log of requests and events. Waiting on that log runs no frame updates, so whatever the
 * client must still receive or send needs an update wait first. The last test skips the login and
 * drives the link directly.
 */
#include "WorldLinkFixture.h"
#include "core/Clock.h"
#include "items/BagTools.h"
#include "net/FakeGameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

// The bag tools through the real link against the fake game server's bag-tool scenario: the sell run in both of
// the server's answers, the sort the server leaves unanswered, and what the item-operation lock holds back.
namespace kovrane {
namespace {

struct BagToolsLink : test::WorldLinkFixture {
    // Created in start(), because the sale switch differs between tests.
    std::unique_ptr<test::FakeGameProcess> fake;

    // The bag is waited for because the world can be entered before the tools and items arrive. A
    // failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void start(const std::string& sale) {
        fake = std::make_unique<test::FakeGameProcess>(std::vector<std::string>{"--bag-tools", sale});
        ASSERT_NO_FATAL_FAILURE(enter(*fake));
        ASSERT_TRUE(updateUntil([&] { return g.items.bagTools.toolsOn() && g.items.bag[12].itemId == 941; }));
        g.items.inventoryWindow.open = true;
    }
    // Clicks the middle of the button. The second argument is the panel's state before the click,
    // so the press that opens the panel passes false.
    bool press(int32_t kind) {
        const Rect r = g.bagToolRect(kind);
        return g.onBagToolClick(packClick(r.x + r.w / 2, r.y + r.h / 2), g.items.bagTools.sellOpen);
    }
    // May return more than count lines, or fewer after the timeout, so callers check the size or
    // contents.
    std::vector<std::string> events(const std::string& what, size_t count) { return fake->waitFor("event bag " + what, count); }
};

// Open the panel, add the pink category, sell: the money grows by the preview's total.
void runSale(BagToolsLink& t) {
    Game& g = t.g;
    BagTools& tools = g.items.bagTools;
    const int64_t moneyBefore = g.items.money;
    ASSERT_TRUE(t.press(bagtool::cleanUpButton));
    ASSERT_TRUE(t.updateUntil([&] { return tools.sellTotal == 120; })) << "three pieces of cloth at 40 DN";
    EXPECT_EQ(tools.categoryCounts[0], 3);
    EXPECT_EQ(tools.categoryCounts[1], 2);
    EXPECT_EQ(tools.shownList.size(), 3u);

    ASSERT_TRUE(t.press(bagtool::firstCategory + 1));
    // No update has run since the press, so the press itself must have cleared the old 120.
    EXPECT_EQ(tools.sellTotal, -1) << "the amount waits for the new total";
    ASSERT_TRUE(t.updateUntil([&] { return tools.sellTotal == 620; }));
    ASSERT_EQ(tools.shownList.size(), 5u);
    // Index 3 is the first added piece, behind the three cloths. The two new pieces add 500: 120 +
    // 500 = 620.
    EXPECT_EQ(tools.shownList[3].cell, 11);
    EXPECT_EQ(tools.shownList[3].itemId, 941);

    ASSERT_TRUE(t.press(bagtool::sellButton));
    ASSERT_TRUE(t.updateUntil([&] { return g.items.money == moneyBefore + 620 && g.items.bag[8].isEmpty(); }));
    for (int32_t cell : {8, 9, 10, 11, 12}) EXPECT_TRUE(g.items.bag[static_cast<size_t>(cell)].isEmpty()) << cell;
    EXPECT_EQ(g.items.bag[0].itemId, 901) << "the potions stay";
    EXPECT_EQ(t.events("sold", 1), std::vector<std::string>{"event bag sold 5 620"});
    // An accepted sale sends a fourth request to end the operation, so only the first three are
    // compared. The min keeps resize from padding a short list with empty strings. The value goes
    // from 01 to 03 when the second category joins, and the sale repeats 03.
    auto requests = t.fake->waitFor("request 9 ", 3);
    requests.resize(std::min<size_t>(requests.size(), 3));
    EXPECT_EQ(requests, (std::vector<std::string>{"request 9 ff0101", "request 9 ff0103", "request 9 ff0203"}))
        << "the narrow link sends the value as one byte";
}

TEST_F(BagToolsLink, ADirectSaleReportsPiecesAndMoneyAndClosesThePanel) {
    ASSERT_NO_FATAL_FAILURE(start("direct"));
    ASSERT_NO_FATAL_FAILURE(runSale(*this));
    ASSERT_TRUE(updateUntil([&] { return !g.items.bagTools.sellOpen; }));
    EXPECT_EQ(g.items.bagTools.soldCount, 5);
    EXPECT_EQ(g.noticeText, "판매 5개 · +620 DN");
    EXPECT_FALSE(g.net.link.itemOpLock);
    // Absence can be checked only once the server has logged everything sent before.
    ASSERT_NO_FATAL_FAILURE(requestsTaken(*fake));
    EXPECT_TRUE(fake->waitFor("event bag operation ended", 0, 0).empty()) << "nothing waited";
}

TEST_F(BagToolsLink, AnAcceptedSaleHoldsTheLockUntilTheBagComesAndThenEndsTheOperation) {
    ASSERT_NO_FATAL_FAILURE(start("accepted"));
    ASSERT_NO_FATAL_FAILURE(runSale(*this));
    EXPECT_EQ(g.items.bagToolPending, 0);
    EXPECT_FALSE(g.net.link.itemOpLock);
    EXPECT_EQ(events("operation ended", 1).size(), 1u);
    // Two previews, the sale, then the request that ends the operation.
    const auto requests = fake->waitFor("request 9 ", 4);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3], "request 9 ff0500");
}

TEST_F(BagToolsLink, AnUnansweredSortLetsTheLockGoAfterThreeSeconds) {
    ASSERT_NO_FATAL_FAILURE(start("direct"));
    // Taken before the press, so the measured time covers the whole hold.
    const uint32_t pressed = clock::ticks();
    ASSERT_TRUE(press(bagtool::sortButton));
    ASSERT_TRUE(g.net.link.itemOpLock);
    EXPECT_EQ(events("sort unanswered", 1).size(), 1u);
    g.send(makePacket(msg::UseItemRequest, {0, 0}));  // held
    ASSERT_TRUE(updateUntil([&] { return !g.net.link.itemOpLock; }, 10000));
    const uint32_t held = clock::ticks() - pressed;
    EXPECT_GT(held, bagtool::lockExpiryMs);
    EXPECT_LT(held, bagtool::lockExpiryMs + 1500);
    g.send(makePacket(msg::UseItemRequest, {1, 0}));
    // Had the first use been queued rather than dropped, it would be logged by now as a second
    // line.
    ASSERT_NO_FATAL_FAILURE(requestsTaken(*fake));
    const auto uses = fake->waitFor("request 6 ", 1);
    EXPECT_EQ(uses, std::vector<std::string>{"request 6 01"}) << "only the use after the release went out";
}

// Every row of the lock's filter once, through the real link: what it holds and what it lets pass.
TEST_F(BagToolsLink, WhatTheLockHoldsBackOnTheWire) {
    test::FakeGameProcess quiet({"--world", "0"});
    ASSERT_TRUE(g.net.link.connect("127.0.0.1", quiet.port));
    ASSERT_EQ(quiet.waitFor("event handshake", 1).size(), 1u);
    g.net.link.wideProtocol = true;
    g.net.link.itemOpLock = true;
    struct Row {
        uint8_t opcode;
        std::vector<uint8_t> payload;
        bool dropped;
    };
    // Two-byte numbers are low byte first: {16, 0, 30, 0} moves 16 to 30. A sell request starting
    // with 0xFFFF is a bag-tool operation, whose number is the third byte; {0xFF} is too short to
    // hold one and is dropped.
    const std::vector<Row> rows = {
        {msg::UseItemRequest, {7, 0}, true},
        {msg::UseItemRequest, {4, 0xFF}, false},  // a take-off
        {msg::SellItemRequest, {7, 0, 1, 0}, true},  // a shop sale
        {msg::SellItemRequest, {0xFF, 0xFF, 1, 3, 0}, false},
        {msg::SellItemRequest, {0xFF, 0xFF, 2, 3, 0}, false},
        {msg::SellItemRequest, {0xFF, 0xFF, 3, 0, 0}, false},
        {msg::SellItemRequest, {0xFF, 0xFF, 4, 9, 0}, true},
        {msg::SellItemRequest, {0xFF, 0xFF, 5, 0, 0}, false},
        {msg::SellItemRequest, {0xFF, 0xFF, 6, 9, 0}, true},
        {msg::SellItemRequest, {0xFF}, true},
        {msg::BankRequest, {1, 7, 0, 0, 0, 1, 0}, true},
        {msg::BankRequest, {5, 0, 0, 0, 0}, false},
        {msg::LegionStorageRequest, {1, 7, 0}, true},
        {msg::LegionStorageRequest, {5}, false},
        {msg::SharedStorageRequest, {1, 7, 0}, true},
        {msg::SharedStorageRequest, {4}, false},
        {msg::SavedPlaceRequest, {3, 7, 0}, true},
        {msg::SavedPlaceRequest, {0}, false},
        {msg::ExchangeRequest, {3, 7, 0}, true},
        {msg::ExchangeRequest, {1}, false},
        {msg::MoveItemRequest, {16, 0, 30, 0}, true},  // bag to bag
        {msg::MoveItemRequest, {4, 0, 5, 0}, false},   // a worn swap
        {msg::MoveItemRequest, {4, 0, 10, 0}, true},   // worn into the bag
        {msg::DropItemRequest, {7, 0, 1, 0}, true},
        {msg::UpgradeRequest, {7, 0}, true},
        {msg::IdentifyItemsRequest, {1, 0, 7, 0}, true},
        {msg::StoneCombineRequest, {7, 0, 10, 0}, true},
        {msg::RepairRequest, {1, 0, 2, 0}, false},   // a worn slot
        {msg::RepairRequest, {2, 0, 2, 0, 12, 0}, true},
        {msg::TradeRequest, {12, 7, 0}, true},
        {msg::TradeRequest, {21, 0, 0, 0, 0, 7, 0}, true},
        {msg::TradeRequest, {1}, false},
        {msg::MailRequest, {5, 1, 0, 'a', 0, 0, 0xFF, 0xFF}, false},  // no attachment
        {msg::MailRequest, {5, 1, 0, 'a', 0, 0, 12, 0}, true},
        {msg::KeepAliveRequest, {}, false},
    };
    // The last row passes the lock, so a wrongly passed row would be logged ahead of it and break
    // the ordered comparison.
    std::vector<std::string> expected;
    for (const Row& r : rows) {
        g.net.link.send(makePacket(r.opcode, r.payload));
        if (r.dropped) continue;
        std::string line = "request " + std::to_string(r.opcode) + " ";
        char hex[3];
        for (uint8_t b : r.payload) {
            std::snprintf(hex, sizeof hex, "%02x", b);
            line += hex;
        }
        expected.push_back(line);
    }
    EXPECT_EQ(quiet.waitFor("request ", expected.size()), expected);
}

}  // namespace
}  // namespace kovrane
