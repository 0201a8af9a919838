#include "WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Packet.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kovrane
