#include "WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Requests.h"

#include <gtest/gtest.h>

// The fake world's supplies and hunt check through the real link and the frame update:
// the bag and values of the entry, a potion drunk on UseItemRequest, and a hunt check that
// an attack on its monster ends.
namespace kovrane {
namespace {

using test::FakeGameProcess;
using test::waitUntil;

struct SuppliesLink : test::WorldLinkFixture {};

TEST_F(SuppliesLink, TheEntryBringsPotionsAndAUseDrinksOne) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.items.bag[0].count == 30 && g.maxHp == 120; }));
    EXPECT_EQ(g.items.bag[0].itemId, 901);
    EXPECT_EQ(g.items.bag[3].itemId, 904);
    EXPECT_EQ(g.items.worn[4].itemId, 905);
    EXPECT_EQ(g.data.items.at(901).wear, 101);
    EXPECT_EQ(g.data.items.at(902).hp, 200);
    EXPECT_EQ(g.data.items.at(904).stamina, 30);
    EXPECT_EQ(g.items.maxPp, 80);
    EXPECT_EQ(g.potionCount(0), 40);
    EXPECT_EQ(g.potionCount(1), 15);
    EXPECT_EQ(g.spFoodCount(), 10);

    EXPECT_TRUE(g.send(useItemRequest(1)));
    EXPECT_EQ(fake.waitFor("event use", 1), std::vector<std::string>{"event use 1 902"});
    ASSERT_TRUE(updateUntil([&] { return g.items.bag[1].count == 9; }));
    EXPECT_TRUE(g.send(useItemRequest(9)));
    EXPECT_EQ(fake.waitFor("event use refused", 1), std::vector<std::string>{"event use refused 9"});
}

TEST_F(SuppliesLink, AHuntCheckEndsWhenItsMonsterIsAttacked) {
    FakeGameProcess fake({"--hunt-check", "0.2"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.control.huntCheck.value != 0; }));
    const int32_t target = g.control.huntCheck.target;
    EXPECT_EQ(g.entities.at(target).kind, KindMonster);
    EXPECT_EQ(fake.waitFor("event hunt check ", 1), std::vector<std::string>{"event hunt check " + std::to_string(target)});
    g.send(attackRequest(static_cast<uint32_t>(target)));
    ASSERT_TRUE(updateUntil([&] { return g.control.huntCheck.value == 0; }));
    EXPECT_EQ(g.control.huntCheck.target, 0);
    EXPECT_EQ(fake.waitFor("event hunt check passed", 1).size(), 1u);
}

}  // namespace
}  // namespace kovrane
