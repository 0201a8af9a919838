#include "WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Packet.h"

#include <gtest/gtest.h>

#include <algorithm>

// The fake world's boosts and worn charm through the real link and the frame update: the boosts of the entry
// as chips, a renewal asked with SlotActionRequest, and the charm's uses on its chip.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct BoostsLink : test::WorldLinkFixture {};

TEST_F(BoostsLink, TheEntryBringsRunningBoostsAndARenewalIsAnswered) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.hud.boosts.size() == 2 && g.items.worn[6].itemId == 702; }));
    const Boost exp = g.hud.boosts.at(1);
    EXPECT_EQ(exp.itemId, 901);
    EXPECT_EQ(exp.running, 1);
    EXPECT_NEAR(exp.secondsLeft, 1800, 1);
    EXPECT_EQ(g.hud.boosts.at(2).itemId, 903);

    const std::vector<BuffChip> chips = g.buildBuffChips();
    ASSERT_GE(chips.size(), 3u);
    EXPECT_EQ(chips[0].timeText, "3") << "the charm's uses";
    EXPECT_EQ(chips[1].holdCategory, 2);
    EXPECT_EQ(chips[1].holdId, 1);

    const float before = g.hud.boosts.at(2).receivedAt;
    EXPECT_TRUE(g.send(makePacket(msg::SlotActionRequest, std::vector<uint8_t>{2, 2})));
    EXPECT_EQ(fake.waitFor("event slot action", 1), std::vector<std::string>{"event slot action 2 2"});
    ASSERT_TRUE(updateUntil([&] { return g.hud.boosts.count(2) && g.hud.boosts.at(2).receivedAt > before; }));
    EXPECT_NEAR(g.hud.boosts.at(2).secondsLeft, 600, 1);
}

// The local world as tools/run-local.sh starts it (the inventory scenario, wide, with the bag tools): the charm of
// the entry is worn with its 3 uses, not a used-up notice, and its countdown keeps the scenario's inventory.
TEST_F(BoostsLink, TheRunLocalInventoryKeepsTheCharmWornWithItsUses) {
    FakeGameProcess fake({"--hunt", "1", "--inventory", "wide", "--bag-tools", "accepted"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.bagItemCount(910) == 1 && g.bagItemCount(911) == 7 && g.hud.usedUpPrimed; }))
        << "the scenario's armour and stones are in the bag";
    ASSERT_TRUE(updateUntil([&] { return g.hud.boosts.size() == 2; }));
    EXPECT_EQ(g.items.worn[6].itemId, 702);
    EXPECT_EQ(g.items.worn[6].durability, 3);
    EXPECT_TRUE(g.hud.usedUpItems.empty());
    const std::vector<BuffChip> chips = g.buildBuffChips();
    ASSERT_GE(chips.size(), 3u);
    EXPECT_EQ(chips[0].timeText, "3") << "the charm's uses";
    EXPECT_EQ(chips[0].itemId, 0) << "a worn charm, not its used-up notice";
}

// The client starts its boosts over at every entry, a map change too: the server's list comes with each, and the
// chips are there again on the new map.
TEST_F(BoostsLink, AMapChangeBringsTheBoostsAgain) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.hud.boosts.size() == 2 && g.travel.mapTravel.listKnown; }));
    const float firstAt = g.hud.boosts.at(1).receivedAt;

    g.travel.mapTravel.selectedGround = 2;  // the wolf hill
    ASSERT_TRUE(g.requestMapTravelGo());
    EXPECT_EQ(fake.waitFor("event maptravel go ", 1), std::vector<std::string>{"event maptravel go 2 0 3800"});
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 3800; }));
    ASSERT_TRUE(updateUntil([&] { return g.hud.boosts.size() == 2 && g.hud.boosts.at(1).receivedAt > firstAt; }))
        << g.hud.boosts.size() << " boosts after the map change";
    EXPECT_EQ(g.hud.boosts.at(1).itemId, 901);
    EXPECT_GT(g.hud.boosts.at(1).secondsLeft, 1700) << "still running from the first entry";
    EXPECT_EQ(g.hud.boosts.at(2).itemId, 903);
    const std::vector<BuffChip> chips = g.buildBuffChips();
    EXPECT_EQ(std::count_if(chips.begin(), chips.end(), [](const BuffChip& c) { return c.holdCategory == 2; }), 2);
}

// A map change is an entry: the client records what is worn afresh from the next inventory message, which the
// server sends with the entry, so a charm that runs out right after the trip still leaves its used-up notice.
TEST_F(BoostsLink, AMapChangeBringsTheInventoryAgainSoTheUsedUpNoticeStaysPrimed) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.hud.usedUpPrimed && g.travel.mapTravel.listKnown; }));

    g.travel.mapTravel.selectedGround = 2;  // the wolf hill
    ASSERT_TRUE(g.requestMapTravelGo());
    EXPECT_EQ(fake.waitFor("event maptravel go ", 1), std::vector<std::string>{"event maptravel go 2 0 3800"});
    ASSERT_TRUE(updateUntil([&] { return g.world.worldGate.reason == "a zone change"; }));
    // It comes with the entry, not with the charm's next use 20 s on.
    ASSERT_TRUE(updateUntil([&] { return g.hud.usedUpPrimed; }, 1000)) << "no inventory came with the new map";
    EXPECT_EQ(g.items.worn[6].itemId, 702) << "the charm is still worn, recorded for the next message";
}

}  // namespace
}  // namespace kovrane
