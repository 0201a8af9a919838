#include "WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Requests.h"
#include "travel/Revive.h"

#include <gtest/gtest.h>

// Map travel, the blacksmith's conversation, death and revive against the fake game server through the real link,
// the dispatcher and the frame update: each request as the server logged it, and the client's state and the
// server's numbers (the purse, the position, the HP) agreeing afterwards.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct TravelLink : test::WorldLinkFixture {
    std::vector<uint32_t> groundIds() const {
        std::vector<uint32_t> ids;
        for (const Ground& gr : g.travel.mapTravel.grounds) ids.push_back(gr.id);
        return ids;
    }
    const Ground* ground(uint32_t id) const {
        for (const Ground& gr : g.travel.mapTravel.grounds)
            if (gr.id == id) return &gr;
        return nullptr;
    }
    bool ownAt(float x, float y) const {
        auto it = g.entities.find(g.ownId);
        return it != g.entities.end() && it->second.cellX == x && it->second.cellY == y;
    }
};

TEST_F(TravelLink, TheListArrivesOnEntryAndAGoTakesTheFareAndMovesTheCharacter) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    const MapTravelState& m = g.travel.mapTravel;
    ASSERT_TRUE(updateUntil([&] { return m.listKnown && g.items.money == 5000; }));
    EXPECT_EQ(fake.waitFor("request 213 ", 1), std::vector<std::string>{"request 213 01"}) << "asked on entry";
    EXPECT_EQ(groundIds(), (std::vector<uint32_t>{3, 4, 1, 2, 5})) << "the boss band first, the living boss leading";
    EXPECT_EQ(m.chestsToday, 1);
    EXPECT_EQ(m.chestsMax, 3);
    EXPECT_TRUE(m.dropsAvailable);
    EXPECT_FALSE(m.freeTravel);
    ASSERT_NE(ground(4), nullptr);
    EXPECT_LE(ground(4)->respawnSeconds, 600) << "fallen at the entry, back ten minutes later";
    EXPECT_GE(ground(4)->respawnSeconds, 570);
    EXPECT_EQ(ground(3)->respawnSeconds, -1);
    EXPECT_EQ(ground(3)->bossAlive, 1);
    EXPECT_EQ(ground(1)->monsters.size(), 2u);
    EXPECT_EQ(ground(2)->fare, 1200);

    // The wolf hill for 1200 DN: the purse agrees on both sides, the character stands on the marker cell, and the
    // zone change asks for the list again.
    g.travel.mapTravel.selectedGround = 2;
    ASSERT_TRUE(g.requestMapTravelGo());
    {
        const std::vector<std::string> lines = fake.waitFor("request 213 ", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "request 213 020200");
    }
    EXPECT_EQ(fake.waitFor("event maptravel go ", 1), std::vector<std::string>{"event maptravel go 2 0 3800"});
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 3800 && ownAt(40, 27); }));
    EXPECT_EQ(fake.waitFor("event maptravel list 5", 2).size(), 2u);
    ASSERT_TRUE(updateUntil([&] { return m.listKnown && m.selectedGround == -1; }));

    // The deep cave costs 8000 DN: refused with the fare named, the purse untouched; a second press at once is held.
    g.travel.mapTravel.selectedGround = 5;
    ASSERT_TRUE(g.requestMapTravelGo());
    EXPECT_FALSE(g.requestMapTravelGo());
    ASSERT_TRUE(updateUntil([&] { return g.noticeText == "DN 부족 · 8,000 DN"; })) << g.noticeText;
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_EQ(fake.waitFor("event maptravel go ", 3, 0),
              (std::vector<std::string>{"event maptravel go 2 0 3800", "event maptravel go 5 7 3800"}));
    EXPECT_EQ(g.items.money, 3800);
}

TEST_F(TravelLink, DropsOfAGroundAndTheListWithdrawn) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    const MapTravelState& m = g.travel.mapTravel;
    ASSERT_TRUE(updateUntil([&] { return m.listKnown; }));
    ASSERT_TRUE(g.requestGroundDrops(1));
    EXPECT_FALSE(g.requestGroundDrops(1)) << "asked already";
    EXPECT_EQ(fake.waitFor("request 213 03", 1), std::vector<std::string>{"request 213 030100"});
    ASSERT_TRUE(updateUntil([&] { return m.groundDrops.count(1) && m.groundDrops.at(1).known; }));
    const GroundDrops& d = m.groundDrops.at(1);
    EXPECT_EQ(d.levelGap, 10);
    ASSERT_EQ(d.monsters.size(), 2u) << "one list per monster of the ground";
    EXPECT_EQ(d.monsters[0].rare, std::vector<int32_t>{905});
    EXPECT_EQ(d.monsters[0].common, (std::vector<int32_t>{901, 911}));
    EXPECT_TRUE(d.monsters[1].rare.empty());
    EXPECT_EQ(d.monsters[1].common, std::vector<int32_t>{904});

    // Travel switched off: form 0 withdraws the list and a go is answered with result 1; switched on the list comes
    // back, and for a VIP it is free.
    g.sendChatLine("/maptravel off");
    ASSERT_TRUE(updateUntil([&] { return !m.listKnown && m.grounds.empty(); }));
    g.travel.mapTravel.selectedGround = 5;
    ASSERT_TRUE(g.requestMapTravelGo());
    ASSERT_TRUE(updateUntil([&] { return g.noticeText == "빠른 이동 꺼짐"; })) << g.noticeText;
    g.sendChatLine("/maptravel on");
    ASSERT_TRUE(updateUntil([&] { return m.listKnown && m.grounds.size() == 5; }));
    g.sendChatLine("/maptravel vip");
    ASSERT_TRUE(updateUntil([&] { return m.freeTravel; }));
    EXPECT_EQ(fake.waitFor("event maptravel list", 4),
              (std::vector<std::string>{"event maptravel list 5", "event maptravel list off", "event maptravel list 5",
                                        "event maptravel list 5 vip"}));
    ASSERT_TRUE(updateUntil([&] { return g.requestMapTravelGo(); })) << "once the go guard's second has passed";
    EXPECT_EQ(fake.waitFor("event maptravel go ", 2),
              (std::vector<std::string>{"event maptravel go 5 1 5000", "event maptravel go 5 0 5000"}))
        << "free travel takes no fare";
    ASSERT_TRUE(updateUntil([&] { return ownAt(48, 36); }));
}

TEST_F(TravelLink, TheBlacksmithTalksAndHisLinksAndGroundsAreAnswered) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 5000 && g.entities.count(3001); }));
    g.send(talkRequest(3001));
    ASSERT_TRUE(updateUntil([&] { return g.travel.npcTalkWindow.open && g.travel.talkDialogueId == 100; }));
    EXPECT_EQ(g.travel.talkNpcId, 3001);
    EXPECT_EQ(fake.waitFor("event npc talk ", 1), std::vector<std::string>{"event npc talk 3001 100"});
    EXPECT_EQ(g.travel.talkGrounds.size(), 2u) << "grounds 1 and 2";
    EXPECT_EQ(g.travel.talkServices.size(), 2u) << "the lessons and the quest";
    EXPECT_EQ(g.trade.fortress.dialogueNames, (std::vector<std::string>{"Rowan", "서리 군단"}));

    // Link 101 brings dialogue 101; link 102 nothing.
    g.send(makePacket(msg::NpcLinkRequest, std::vector<uint8_t>{0xB9, 0x0B, 0, 0, 101, 0, 0, 0}));
    ASSERT_TRUE(updateUntil([&] { return g.travel.talkDialogueId == 101; }));
    EXPECT_EQ(fake.waitFor("event npc link ", 1), std::vector<std::string>{"event npc link 3001 101"});
    EXPECT_TRUE(g.travel.talkGrounds.empty());

    // The quest service (link 104) is answered with his quest dialogue, so the window does not close unanswered.
    g.send(makePacket(msg::NpcLinkRequest, std::vector<uint8_t>{0xB9, 0x0B, 0, 0, 104, 0, 0, 0}));
    ASSERT_TRUE(updateUntil([&] { return g.travel.talkDialogueId == 104; }));
    {
        const std::vector<std::string> lines = fake.waitFor("event npc talk ", 3);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.back(), "event npc talk 3001 104");
    }

    // The menu's ground 1 for its 300 DN.
    g.send(makePacket(msg::NpcMenuRequest, std::vector<uint8_t>{0xB9, 0x0B, 0, 0, 1}));
    EXPECT_EQ(fake.waitFor("request 12 ", 1), std::vector<std::string>{"request 12 b90b000001"});
    EXPECT_EQ(fake.waitFor("event maptravel go ", 1), std::vector<std::string>{"event maptravel go 1 0 4700"});
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 4700; }));
}

TEST_F(TravelLink, DeathRefusesTravelAndOneReviveBringsTheHpBack) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.maxHp == 120 && g.travel.mapTravel.listKnown; }));
    EXPECT_FALSE(g.isDead());
    g.sendChatLine("/die");
    ASSERT_TRUE(updateUntil([&] { return g.isDead(); }));
    EXPECT_EQ(fake.waitFor("event death", 1).size(), 1u);

    g.travel.mapTravel.selectedGround = 2;
    ASSERT_TRUE(g.requestMapTravelGo());
    EXPECT_EQ(fake.waitFor("event maptravel go ", 1), std::vector<std::string>{"event maptravel go 2 2 5000"});
    ASSERT_TRUE(updateUntil([&] { return g.noticeText == "사망 중 이동 불가"; })) << g.noticeText;

    // Two taps on the button: one request; the server gives the HP back.
    const Rect b = reviveButtonRect(reviveRect());
    const Point at{b.x + b.w / 2, b.y + b.h / 2};
    EXPECT_TRUE(g.tapRevive(at));
    EXPECT_TRUE(g.tapRevive(at));
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_EQ(fake.waitFor("request 24", 2, 0).size(), 1u);
    EXPECT_EQ(fake.waitFor("event revive", 1), std::vector<std::string>{"event revive 120"});
    ASSERT_TRUE(updateUntil([&] { return !g.isDead(); }));
    EXPECT_EQ(g.hp, 120);
}

}  // namespace
}  // namespace kovrane
