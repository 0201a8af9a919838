// The potion counters of a run count only the UseItemRequests the link really sent: on a
// narrow link a bag cell above 95 has no form and the request is dropped, with a "[net]" line.

#include "control/HuntSupplies.h"
#include "core/Game.h"
#include "net/FakeGameProcess.h"
#include "net/Messages.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

struct SupplyLink : ::testing::Test {
    test::TempDir work;
    test::ScopedCwd cwd{work.path};
    test::DrivenClock clock;
    test::FakeGameProcess fake;
    Game g;

    SupplyLink() {
        clock.advanceMs(50000);
        g.screen = 3;
        g.now = 100;
        g.items.bagRows = 20;
        ItemInfo& potion = g.data.items[901];
        potion.wear = 101;
        potion.hp = 60;
        g.hp = 20;
        g.maxHp = 100;
        g.control.autoHunt.running = true;
        g.control.autoHuntSettings.loaded = true;
    }
    ~SupplyLink() override { g.net.link.close(); }
};

TEST_F(SupplyLink, ADroppedPotionIsNotCounted) {
    ASSERT_TRUE(g.net.link.connect("127.0.0.1", fake.port));
    ASSERT_EQ(fake.waitFor("event handshake", 1).size(), 1u);
    g.items.bag[100] = ItemRecord{901, 3};

    ASSERT_TRUE(g.autoHuntSupplies());
    EXPECT_EQ(g.control.autoHunt.hpPotionsUsed, 0) << "cell 100 has no narrow form";
    bool logged = false;
    for (const auto& l : test::readLines(work.file("client.log")))
        logged = logged || l.find("[net] request 6 not sent: no narrow form") != std::string::npos;
    EXPECT_TRUE(logged);

    g.net.link.wideProtocol = true;
    g.now += 1;
    ASSERT_TRUE(g.autoHuntSupplies());
    EXPECT_EQ(g.control.autoHunt.hpPotionsUsed, 1);
    EXPECT_EQ(fake.waitFor("request 6 ", 1), std::vector<std::string>{"request 6 6400"});
}

}  // namespace
}  // namespace kovrane
