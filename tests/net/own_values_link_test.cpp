#include "WorldLinkFixture.h"

#include "hud/HudPlate.h"
#include "items/InventoryWindow.h"
#include "net/Messages.h"
#include "net/Requests.h"

#include <gtest/gtest.h>

// The own character's numbers against the fake game server through the real link: what a potion, a cast, a
// kill, a pick-up and a worn piece of armour change reaches the client in the character status, and the
// client shows the server's values.
namespace kovrane {
namespace {

using test::FakeGameProcess;
using test::waitUntil;

struct OwnValuesLink : test::WorldLinkFixture {
    // Applies the received messages one at a time, without the rest of the frame update (so no potion is drunk
    // by the client's own care), until seen() holds after one of them.
    bool applyUntil(const std::function<bool(uint8_t opcode)>& seen, int timeoutMs = 15000) {
        std::vector<uint8_t> message;
        return waitUntil(
            [&] {
                while (g.pollMessage(message)) {
                    g.onPacket(message);
                    if (seen(message[0])) return true;
                }
                return false;
            },
            timeoutMs);
    }
};

// The potion's PP (the fake world's item table) and the PP the shield costs.
constexpr int32_t ownValuesPotionPp = 40;
constexpr int32_t ownValuesShieldPp = 10;

TEST_F(OwnValuesLink, APpPotionRaisesThePlatesPpByItsAmount) {
    const std::vector<std::vector<std::string>> scenarios = {{}, {"--inventory", "narrow"}, {"--inventory", "wide"}};
    for (const auto& args : scenarios) {
        SCOPED_TRACE(args.empty() ? "supplies only" : args[1]);
        g.net.link.close();
        g.screen = 0;
        FakeGameProcess fake(args);
        ASSERT_NO_FATAL_FAILURE(enter(fake));
        ASSERT_TRUE(updateUntil([&] { return g.items.maxPp == 80 && g.items.bag[2].itemId == 903; }));
        // Room under the maximum for the whole potion: the shield and the blast at no one spend 25 of the 50.
        g.send(castRequest(12, 0));
        g.send(castRequest(5, 0));
        ASSERT_TRUE(applyUntil([&](uint8_t op) { return op == msg::CharacterStatusNotice && g.items.pp <= 40; }))
            << g.items.pp;
        const int32_t potions = g.items.bag[2].count;
        g.send(useItemRequest(2));
        // The bag and the status of the drink come together: the PP the plate showed as the bag came is the PP
        // before it.
        int32_t ppBefore = -1;
        ASSERT_TRUE(applyUntil([&](uint8_t op) {
            if (op == msg::InventoryNotice && g.items.bag[2].count == potions - 1) ppBefore = g.items.pp;
            return op == msg::CharacterStatusNotice && ppBefore >= 0;
        }));
        EXPECT_EQ(g.items.pp, ppBefore + ownValuesPotionPp);
        EXPECT_EQ(fake.waitFor("event use 2 903", 1).size(), 1u);
    }
}

TEST_F(OwnValuesLink, ACastsPpShowsWithItsAnswerBeforeTheNextSnapshot) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.items.maxPp == 80 && g.combat.psionics.size() == 4; }));
    g.send(castRequest(12, 0));
    int32_t ppAtCast = -1;
    bool snapshotBetween = false;
    ASSERT_TRUE(applyUntil([&](uint8_t op) {
        if (op == msg::PsionicCastNotice) ppAtCast = g.items.pp;
        if (op == msg::EntitySnapshotNotice && ppAtCast >= 0) snapshotBetween = true;
        return op == msg::CharacterStatusNotice && ppAtCast >= 0;
    }));
    EXPECT_FALSE(snapshotBetween) << "the status came with a later step, not with the cast's answer";
    EXPECT_EQ(g.items.pp, ppAtCast - ownValuesShieldPp);
    EXPECT_EQ(fake.waitFor("event cast 12 0", 1).size(), 1u);
}

TEST_F(OwnValuesLink, AKillsExperienceAndAPickUpReachTheStatusAndTheBag) {
    FakeGameProcess fake({"--hunt", "1"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(2001) && g.items.expNext == 9000; }));
    const int64_t exp = g.items.exp, money = g.items.money;
    for (int i = 0; i < 3; ++i) g.send(attackRequest(2001));
    ASSERT_EQ(fake.waitFor("event drop 5000 5001", 1, 15000).size(), 1u);
    ASSERT_TRUE(updateUntil([&] { return g.items.exp != exp; }));
    EXPECT_EQ(g.items.exp, exp + 37) << "the kill's experience event said +37";
    EXPECT_GT(hud::plateFraction(g.items.exp, g.items.expNext), hud::plateFraction(exp, 9000));

    // The item goes into the first free cell (the supplies hold 0..3), the money into the purse.
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(5000) && g.entities.count(5001); }));
    EXPECT_EQ(g.entities.at(5000).lookId, 2u) << "a floor item's look is its item id";
    EXPECT_EQ(g.entities.at(5001).lookId, static_cast<uint32_t>(-2)) << "money's look";
    ASSERT_TRUE(g.items.bag[4].isEmpty());
    g.send(pickUpRequest(5000));
    ASSERT_TRUE(updateUntil([&] { return !g.items.bag[4].isEmpty(); }));
    EXPECT_EQ(g.items.bag[4].itemId, 2);
    EXPECT_EQ(g.items.bag[4].count, 1);
    g.send(pickUpRequest(5001));
    ASSERT_TRUE(updateUntil([&] { return g.items.money != money; }));
    EXPECT_EQ(g.items.money, money + 100) << "the money lay there as DN100";
}

TEST_F(OwnValuesLink, WornArmourRaisesTheDefenceTheClientShows) {
    FakeGameProcess fake({"--inventory", "wide"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.items.bag[5].itemId == 910 && g.items.statusSheetReceived; }));
    EXPECT_EQ(g.items.defence, 10);
    EXPECT_EQ(shownDefence(g), 10) << "the sheet and the character status agree";

    g.send(useItemRequest(5));
    ASSERT_TRUE(updateUntil([&] { return g.items.worn[1].itemId == 910 && shownDefence(g) != 10; }));
    EXPECT_EQ(shownDefence(g), 15) << "leather armour of defence 5";
    EXPECT_EQ(g.items.defence, 15);

    g.send(useItemRequest(0xFF01));
    ASSERT_TRUE(updateUntil([&] { return g.items.worn[1].isEmpty() && shownDefence(g) != 15; }));
    EXPECT_EQ(shownDefence(g), 10);
    EXPECT_EQ(g.items.defence, 10);
}

}  // namespace
}  // namespace kovrane
