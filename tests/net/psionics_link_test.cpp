#include "WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Requests.h"
#include "combat/PsionicWindow.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

// Psionics against the fake game server through the real link, the dispatcher and the frame update:
// the known list of the entry, a cast that goes out byte for byte, and the server's answers to it.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct PsionicsLink : test::WorldLinkFixture {};

TEST_F(PsionicsLink, TheKnownListArrivesAndACastGoesOutByteExact) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.combat.psionics.size() == 4; }));
    const CombatState& c = g.combat;
    EXPECT_EQ(c.psionics[0].id, 30);
    EXPECT_EQ(c.psionics[1].id, 12);
    EXPECT_EQ(c.psionics[1].cooldownMs, 3000);
    EXPECT_EQ(c.combatXp, 120);
    ASSERT_EQ(c.defaultSlotOrder.size(), 4u);
    EXPECT_EQ(c.defaultSlotOrder[2].psionic, 7) << "sorted by level";
    EXPECT_EQ(c.defaultSlotOrder[3].psionic, 5);
    EXPECT_LT(c.lastCastAt, g.now - 59) << "the last cast was a minute ago";

    // The shield on oneself: sent at once, then the server's cast notice, buff and cooldowns.
    ASSERT_TRUE(updateUntil([&] { return g.items.pp >= 10; }));
    g.castPsionic(12);
    EXPECT_EQ(fake.waitFor("request 10 ", 1), std::vector<std::string>{"request 10 0c00000000"});
    EXPECT_EQ(fake.waitFor("event cast ", 1), std::vector<std::string>{"event cast 12 0"});
    ASSERT_TRUE(updateUntil([&] { return c.buffs.count(g.ownId) && c.buffs.at(g.ownId).count(12); }));
    ASSERT_TRUE(updateUntil([&] { return c.psiCooldowns.count(12) == 1; }));
    EXPECT_FLOAT_EQ(c.psiCooldowns.at(12).length, 3);
    EXPECT_GT(c.lastCastAt, g.now - 1) << "the known list reported the cast";
    EXPECT_EQ(c.lastBuffOfGroup.at(1), 12);
    EXPECT_FALSE(g.buffNeedsRecast(12));
    EXPECT_GT(g.psionicCooldownLeft(12), 1) << "the own cooldown runs";
    g.castPsionic(12);
    for (int i = 0; i < 10; ++i) g.update(0.016f);
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_EQ(fake.waitFor("request 10 ", 2, 0).size(), 1u) << "nothing more while it cools down";
}

TEST_F(PsionicsLink, TheTeachersListOpensTheWindowAndTheLearnButtonSendsTheRequest) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.combat.psionics.size() == 4; }));
    // The blacksmith's conversation offers his lessons as link 103.
    g.send(talkRequest(3001));
    ASSERT_TRUE(updateUntil([&] { return g.travel.npcTalkWindow.open; }));
    g.send(makePacket(msg::NpcLinkRequest, std::vector<uint8_t>{0xB9, 0x0B, 0, 0, 103, 0, 0, 0}));
    ASSERT_TRUE(updateUntil([&] { return g.combat.learnListShown && g.combat.learnList.size() == 2; }));
    EXPECT_FALSE(g.travel.npcTalkWindow.open) << "the teacher's list takes the conversation's place";
    EXPECT_TRUE(g.isPsionicWindowOpen());
    g.items.level = 20;
    g.items.money = 5000;
    const PsiWindowGeometry geo = psiWindowGeometry(true, 2, ScreenMetrics::width);
    auto click = [&](Rect r) { return g.onPsionicWindowClick(packClick(r.x + r.w / 2, r.y + r.h / 2)); };

    // Psionic 8 needs 200 combat experience of the 120 the character has: the button sends nothing.
    ASSERT_EQ(g.combat.learnList[0].psionic, 8);
    EXPECT_TRUE(click(psiCellRect(geo, 0)));
    EXPECT_TRUE(click(geo.action));
    // Psionic 14 is within reach: the request goes out, the server makes it known.
    EXPECT_TRUE(click(psiCellRect(geo, 1)));
    EXPECT_TRUE(click(geo.action));
    EXPECT_EQ(fake.waitFor("request 20 ", 1), std::vector<std::string>{"request 20 b90b00000e"});
    EXPECT_EQ(fake.waitFor("event learn", 1), std::vector<std::string>{"event learn 14"});
    ASSERT_TRUE(updateUntil([&] { return g.combat.psionics.size() == 5; }));
    EXPECT_EQ(g.combat.psionics.back().id, 14);
}

}  // namespace
}  // namespace kovrane
