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
    EXPECT_EQ(fake.waitFor("event learn", 1), std::vector<std::string>{"event learn 14 3800"});
    ASSERT_TRUE(updateUntil([&] { return g.combat.psionics.size() == 5 && g.items.money == 3800; }))
        << "the lesson's 1,200 DN taken: " << g.items.money;
    EXPECT_EQ(g.combat.psionics.back().id, 14);

    // The offer stays (the list is the teacher's), but the server teaches a known psionic only once.
    EXPECT_TRUE(click(geo.action));
    EXPECT_EQ(fake.waitFor("request 20 ", 2).size(), 2u);
    const auto learned = fake.waitFor("event learn", 2);
    ASSERT_EQ(learned.size(), 2u);
    EXPECT_EQ(learned.back(), "event learn refused 14 known");
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    for (int i = 0; i < 10; ++i) g.update(0.016f);
    EXPECT_EQ(g.items.money, 3800);
    EXPECT_EQ(g.combat.psionics.size(), 5u);
}

// The server's own checks of a lesson, each refused with the purse untouched: a psionic the teacher does not teach,
// one beyond the character's level, and one the purse cannot pay for.
TEST_F(PsionicsLink, TheServerRefusesALessonItsRulesDoNotAllow) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.combat.psionics.size() == 4 && g.items.money == 5000; }));
    const auto learn = [&](uint8_t id) {
        g.send(makePacket(msg::LearnPsionicRequest, std::vector<uint8_t>{0xB9, 0x0B, 0, 0, id}));
    };
    learn(30);  // known from the start, and no lesson of his
    learn(8);   // level 15 for a character of 12
    EXPECT_EQ(fake.waitFor("event learn", 2),
              (std::vector<std::string>{"event learn refused 30 unknown", "event learn refused 8 level"}));
    // Three trips (2,500, 1,200 and 300 DN) leave 1,000 DN, too little for the 1,200 DN lesson.
    for (uint8_t ground : {3, 2, 1}) g.send(makePacket(msg::MapTravelRequest, std::vector<uint8_t>{2, ground, 0}));
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 1000; })) << g.items.money;
    learn(14);
    const auto learned = fake.waitFor("event learn", 3);
    ASSERT_EQ(learned.size(), 3u);
    EXPECT_EQ(learned.back(), "event learn refused 14 money");
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    for (int i = 0; i < 10; ++i) g.update(0.016f);
    EXPECT_EQ(g.combat.psionics.size(), 4u);
    EXPECT_EQ(g.items.money, 1000);
}

}  // namespace
}  // namespace kovrane
