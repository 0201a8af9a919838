// The rune page: when the rune window replaces the bag, the refresh while the page is shown (at most one a
// second, again on every rune item change), leaving the page, and using rune items from the bag.

#include "net/Messages.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

struct RunePageTest : WindowFixture {
    void SetUp() override {
        // The base fixture has to run first, since the lines below use the game it sets up.
        WindowFixture::SetUp();
        // These settings together open the gate. The page is 2, and loaded and enabled must both
        // be true; the table in the gate test takes them away one at a time.
        g->items.inventoryWindow.open = true;
        g->items.eBodyEnabled = true;
        g->items.inventoryPage = 2;
        g->improve.runes.loaded = g->improve.runes.enabled = true;
        g->now = 50;
    }
    // This counts over everything sent since the test began, so the expected numbers below are
    // running totals.
    size_t refreshes() const {
        const Packet want = frameOf(msg::RuneRequest, {1});
        size_t n = 0;
        for (const Packet& p : link.sent) n += p == want;
        return n;
    }
    // The clock is set before the tick, because the tick measures its waits against it.
    void tickAt(float t) {
        g->now = t;
        g->tickRunePage();
    }
    // The cell is written directly, without a packet or an event, so the page can notice the
    // change only by comparing the bag itself.
    void putItem(int32_t cell, int32_t id, int32_t count) {
        g->items.bag[static_cast<size_t>(cell)].itemId = id;
        g->items.bag[static_cast<size_t>(cell)].count = count;
    }
};

TEST_F(RunePageTest, TheGateClosesForEveryOtherWindowOrMode) {
    EXPECT_TRUE(g->runePanelActive());
    struct Case {
        const char* what;
        std::function<void(Game&)> set;
    };
    const Case cases[] = {
        {"not loaded", [](Game& x) { x.improve.runes.loaded = false; }},
        {"switched off", [](Game& x) { x.improve.runes.enabled = false; }},
        {"inventory closed", [](Game& x) { x.items.inventoryWindow.open = false; }},
        {"no E-BODY", [](Game& x) { x.items.eBodyEnabled = false; }},
        {"page 1", [](Game& x) { x.items.inventoryPage = 1; }},
        {"bag tool", [](Game& x) { x.items.bagToolKind = 3; }},
        {"identify", [](Game& x) { x.items.identifyBar = true; }},
        {"refine", [](Game& x) { x.items.stoneBar = true; }},
        {"bank", [](Game& x) { x.items.bankWindow.open = true; }},
        {"shop", [](Game& x) { x.items.shopWindow.open = true; }},
        {"expansion", [](Game& x) { x.items.bagExpansionOpen = true; }},
        {"trade", [](Game& x) { x.trade.deal.windowOpen = true; }},
        {"exchange", [](Game& x) { x.trade.exchange.open = 1; }},
        {"legion storage", [](Game& x) { x.trade.legionStorage.open = 1; }},
    };
    // A fresh game for each row keeps one closed condition from hiding the next. The check before
    // the change proves that the row's own setting closed the gate.
    for (const Case& c : cases) {
        auto fresh = worldGame();
        fresh->items.inventoryWindow.open = fresh->items.eBodyEnabled = true;
        fresh->items.inventoryPage = 2;
        fresh->improve.runes.loaded = fresh->improve.runes.enabled = true;
        ASSERT_TRUE(fresh->runePanelActive()) << c.what;
        c.set(*fresh);
        EXPECT_FALSE(fresh->runePanelActive()) << c.what;
    }
}

TEST_F(RunePageTest, EnteringAsksOnceAndStayingWithoutChangesAsksNoMore) {
    // The first tick with the gate open counts as entering the page: it asks once and sets the
    // watching flag, which later ticks go by.
    tickAt(50);
    EXPECT_EQ(refreshes(), 1u);
    EXPECT_TRUE(g->improve.runes.watching);
    for (float t : {50.5f, 52.0f, 60.0f}) tickAt(t);
    EXPECT_EQ(refreshes(), 1u);
}

TEST_F(RunePageTest, ItemChangesWithinASecondGiveOneRequestASecondLater) {
    tickAt(50);
    putItem(3, 1476, 1);
    tickAt(50.4f);
    // Two changes inside the same second must merge into one request. The change is kept until the
    // second since the last request is over, at 51.0, and not dropped at 50.99.
    putItem(3, 1476, 2);
    tickAt(50.99f);
    EXPECT_EQ(refreshes(), 1u) << "still within the second";
    tickAt(51.0f);
    EXPECT_EQ(refreshes(), 2u);
    tickAt(53.0f);
    EXPECT_EQ(refreshes(), 2u);
    // Items the checksum leaves out may come and go without causing a request.
    putItem(4, 1000, 1);  // not a rune item
    tickAt(55.0f);
    EXPECT_EQ(refreshes(), 2u);
}

TEST_F(RunePageTest, TheChecksumCountsRuneItemsAndTheBlessingGem) {
    g->items.level = 30;
    putItem(0, 1476, 2);
    putItem(1, 983, 1);
    putItem(2, 1483, 9);  // past the rune items
    // The exact value pins which items count and how they are mixed. A deliberate change to the
    // checksum needs a new figure here.
    EXPECT_EQ(g->runeBagChecksum(), 0x77e6afe8u);
    g->improve.runes.blessingItem = 984;
    EXPECT_NE(g->runeBagChecksum(), 0x77e6afe8u) << "983 counts only while it is the blessing gem";
}

TEST_F(RunePageTest, LeavingClearsTheWindowAndClosingFallsBackToPageZero) {
    // This tick makes the page watched. Leaving is the step from watched to closed, so without it
    // there would be nothing to leave.
    tickAt(50);
    g->improve.runes.selection = 3;
    g->improve.runes.picks = {1};
    g->improve.runes.confirmMode = 2;
    g->improve.ringSelected = 4;
    // Closing the inventory is what shuts the gate here. The page number falls back to 0, so
    // opening it again doesn't land on the rune page.
    g->items.inventoryWindow.open = false;
    tickAt(50.1f);
    EXPECT_EQ(g->items.inventoryPage, 0);
    EXPECT_FALSE(g->improve.runes.watching);
    EXPECT_EQ(g->improve.runes.selection, -1);
    EXPECT_TRUE(g->improve.runes.picks.empty());
    EXPECT_EQ(g->improve.runes.confirmMode, 0);
    EXPECT_EQ(g->improve.ringSelected, -1);
}

TEST_F(RunePageTest, AStaleRequestIsForgottenAfterThreeSeconds) {
    g->improve.runes.pendingSub = 4;
    g->improve.runes.pendingSince = 50;
    tickAt(52.9f);
    // After 2.9 s the request still holds. The limit is inclusive: at exactly 3 s it is dropped,
    // without a reply and without another send.
    EXPECT_EQ(g->improve.runes.pendingSub, 4);
    tickAt(53.0f);
    EXPECT_EQ(g->improve.runes.pendingSub, 0);
}

TEST_F(RunePageTest, UsingRuneItemsOpensTheirTab) {
    // For each item: the tab it opens, the hero choice, the request sent at once and the two
    // switches. 1476 and 1479 act immediately, while 1480, 1481 and 983 only prepare a choice on
    // their tab.
    struct Case {
        int32_t id, tab, heroChoice;
        std::vector<Packet> sent;
        bool charm, blessing;
    };
    const Case cases[] = {
        {1476, 0, -1, {frameOf(msg::RuneRequest, {4})}, false, false},
        {1479, 2, -1, {frameOf(msg::RuneRequest, {9})}, false, false},
        {1480, 2, 0, {}, false, false},
        {1481, 1, -1, {}, true, false},
        {983, 1, -1, {}, false, true},
        {1477, 2, -1, {}, false, false},
        {1478, 2, -1, {}, false, false},
        {1473, 0, -1, {}, false, false},
    };
    for (const Case& c : cases) {
        // A new state drops the request the previous row left in flight, which would otherwise
        // block this row's send.
        g->improve.runes = RuneState{};
        // No row expects tab 5, so a tab left unset would be caught.
        g->improve.runes.tab = 5;
        g->items.inventoryPage = 0;
        g->items.selectedBagCell = 7;
        const size_t n = link.sent.size();
        g->now += 1;
        EXPECT_TRUE(g->useRuneItem(c.id)) << c.id;
        EXPECT_EQ(g->items.inventoryPage, 2) << c.id;
        EXPECT_EQ(g->items.selectedBagCell, -1);
        EXPECT_EQ(g->improve.runes.tab, c.tab) << c.id;
        EXPECT_EQ(g->improve.runes.heroChoice, c.heroChoice) << c.id;
        EXPECT_EQ(g->improve.runes.useCharm, c.charm) << c.id;
        EXPECT_EQ(g->improve.runes.useBlessing, c.blessing) << c.id;
        EXPECT_EQ(sentSince(n), c.sent) << c.id;
    }
    EXPECT_FALSE(g->useRuneItem(1482)) << "1482 only counts for the refresh";
    // Once the server names 984 as the blessing gem, 983 is no longer a rune item and is refused.
    g->improve.runes.blessingItem = 984;
    EXPECT_FALSE(g->useRuneItem(983));
    // Without E-BODY even 1476 is refused, though it worked in the table above.
    g->items.eBodyEnabled = false;
    EXPECT_FALSE(g->useRuneItem(1476));
}

TEST_F(RunePageTest, UseItemTakesTheRuneBranchWithoutAUseRequest) {
    // useItem starts from a bag cell, so this test fills the item table and the cell, which the
    // direct calls above didn't need.
    ItemInfo& info = g->data.items[1476];
    info.sid = 1476;
    info.wear = 0;
    putItem(5, 1476, 1);
    const size_t n = link.sent.size();
    EXPECT_TRUE(g->useItem(5));
    // The whole list of sent packets is compared, so an ordinary use request beside the rune
    // request would fail too.
    EXPECT_EQ(sentSince(n), (std::vector<Packet>{frameOf(msg::RuneRequest, {4})}));
    EXPECT_EQ(g->items.inventoryPage, 2);
}

}  // namespace
}  // namespace kovrane::test
