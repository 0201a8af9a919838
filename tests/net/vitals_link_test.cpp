#include "WorldLinkFixture.h"

#include "net/Requests.h"

#include <gtest/gtest.h>

#include <string>

// The fake server's "event vitals" lines, which the play-through reads at the end of a long run: they
// must say what the server last sent the client (HP, PP, stamina) and what its bag holds.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct VitalsLink : test::WorldLinkFixture {
    // The line the server's values would give, read from what the client was sent.
    std::string clientSide() const {
        return "event vitals hp " + std::to_string(g.hp) + "/" + std::to_string(g.maxHp) + " pp " +
               std::to_string(g.items.pp) + "/" + std::to_string(g.items.maxPp) + " sp " +
               std::to_string(g.items.stamina) + "/" + std::to_string(g.items.maxStamina) + " bag";
    }
    int32_t bagCount(int32_t id) const {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag)
            if (!r.isEmpty() && r.itemId == id) n += r.count;
        return n;
    }
};

TEST_F(VitalsLink, TheLinesSayTheValuesAndBagTheClientWasSent) {
    FakeGameProcess fake({"--vitals-every", "0.3"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.maxHp > 0 && g.items.maxStamina > 0 && bagCount(902) > 0; }));
    const int32_t big = bagCount(902);

    // A drunk potion: the client's bag changes, and a later line says the same.
    EXPECT_TRUE(g.send(useItemRequest(1)));
    ASSERT_TRUE(updateUntil([&] { return bagCount(902) == big - 1; }));
    // Then HP off its maximum, so that no value can stand in for another (PP starts off its maximum and
    // stamina's maximum differs from HP's): a monster's strike back takes HP.
    int32_t monster = 0;
    ASSERT_TRUE(updateUntil([&] {
        for (const auto& [id, e] : g.entities)
            if (e.kind == KindMonster && !g.control.talkableMonsters.count(id)) monster = id;
        return monster != 0;
    }));
    EXPECT_TRUE(g.send(attackRequest(static_cast<uint32_t>(monster))));
    ASSERT_TRUE(updateUntil([&] { return g.hp < g.maxHp; }, 8000))
        << g.hp << "/" << g.maxHp << " " << g.items.stamina << "/" << g.items.maxStamina;

    const size_t seen = fake.waitFor("event vitals", 0, 0).size();
    ASSERT_GT(fake.waitFor("event vitals", seen + 2).size(), seen + 1) << "a line every 0.3 s";
    std::string expected, line;
    ASSERT_TRUE(updateUntil([&] {
        expected = clientSide();
        const std::vector<std::string> lines = fake.waitFor("event vitals", 0, 0);
        line = lines.empty() ? std::string() : lines.back();
        return line.rfind(expected + " ", 0) == 0;
    })) << line << " against " << expected;
    EXPECT_NE(line.find(" 902:" + std::to_string(big - 1)), std::string::npos) << line;
    EXPECT_NE(line.find(" 901:" + std::to_string(bagCount(901))), std::string::npos) << line;
}

TEST_F(VitalsLink, AnAutoHuntSwitchIsFollowedByALine) {
    FakeGameProcess fake({"--vitals-every", "0"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.maxHp > 0; }));
    EXPECT_TRUE(g.send(autoHuntRequest(true)));
    ASSERT_EQ(fake.waitFor("event vitals", 1).size(), 1u);
    std::vector<std::string> after = fake.lines();
    size_t on = 0;
    while (on < after.size() && after[on].rfind("event autohunt on", 0) != 0) ++on;
    ASSERT_LT(on + 1, after.size());
    EXPECT_EQ(after[on + 1].rfind("event vitals hp ", 0), 0u) << after[on + 1];
    EXPECT_TRUE(g.send(autoHuntRequest(false)));
    EXPECT_EQ(fake.waitFor("event vitals", 2).size(), 2u) << "the switch-off has its line too";
}

}  // namespace
}  // namespace kovrane
