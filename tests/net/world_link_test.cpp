#include "WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Requests.h"
#include "travel/MapTravel.h"

#include <gtest/gtest.h>

#include <algorithm>

// The world against the fake game server on 127.0.0.1, through the real link, the
// dispatcher and the frame update: the entry, the snapshots and the entities they bring.
namespace kovrane {
namespace {

using test::FakeGameProcess;
using test::waitUntil;

struct WorldLink : test::WorldLinkFixture {
    size_t countKind(uint8_t kind) const {
        return static_cast<size_t>(std::count_if(g.entities.begin(), g.entities.end(),
                                                 [&](const auto& kv) { return kv.second.kind == kind; }));
    }
};

TEST_F(WorldLink, TheEntryBringsSnapshotsAndTheWorldAroundTheOwnCharacter) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    EXPECT_EQ(g.ownId, 1000);
    EXPECT_EQ(g.world.map.mapId, 1u);
    EXPECT_EQ(g.world.worldGate.reason, "the entry");
    EXPECT_EQ(fake.waitFor("event world 1", 1, 15000).size(), 1u);

    // The messages behind the entry.
    ASSERT_TRUE(updateUntil([&] { return !g.control.talkableMonsters.empty(); }));
    EXPECT_EQ(g.control.talkableMonsters, std::set<int32_t>{2003});
    EXPECT_EQ(g.control.blockedCells.size(), 2u);

    // Snapshots: every kind of entity appears, the clocks run on the server's ticks.
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(1000) && g.monsterHpTag >= 3; })) << g.entities.size();
    EXPECT_GE(countKind(KindPlayer), 2u);
    EXPECT_EQ(countKind(KindMonster), 3u);
    EXPECT_EQ(countKind(KindNpc), 1u);
    EXPECT_EQ(countKind(KindItem), 2u);
    EXPECT_EQ(g.entities.at(2002).variant, 1) << "the wolf's colour from the look's top bits";
    EXPECT_EQ(g.entities.at(2002).lookId, 2u);
    EXPECT_EQ(g.entities.at(1000).name, g.ownName) << "the own character is the one entered";
    EXPECT_EQ(g.ownName, "하늘");
    EXPECT_GT(g.serverTick, 0u);
    const float clockThen = g.streamClockMs;
    const int32_t tagThen = g.monsterHpTag;
    ASSERT_TRUE(updateUntil([&] { return g.monsterHpTag >= tagThen + 5; }));
    EXPECT_GE(g.streamClockMs, clockThen + 500) << "100 ms per server tick";
    EXPECT_TRUE(g.linkConnected());
}

TEST_F(WorldLink, AKilledMonsterDiesAndIsGone) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(2001) != 0; }));
    // Three hits of 20 take the slime's 50 HP.
    for (int i = 0; i < 3; ++i) g.send(makePacket(msg::AttackRequest, std::vector<uint8_t>{0xD1, 0x07, 0, 0}));
    ASSERT_EQ(fake.waitFor("event kill 2001", 1, 15000).size(), 1u);
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(2001) && g.entities.at(2001).action == ActDead; }));
    EXPECT_GE(g.entities.at(2001).deadShownAfter, 0) << "the lethal blow started the dying pose";
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(2001) == 0; })) << "EntityGoneNotice";
    EXPECT_EQ(fake.waitFor("event gone 2001", 1, 15000).size(), 1u);
}

// The hunting scenario: more monsters, and a kill drops an item and money beside the body.
TEST_F(WorldLink, InTheHuntingScenarioAKillDropsAnItemAndMoneyThatCanBePickedUp) {
    FakeGameProcess fake({"--hunt", "1"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(2001) != 0 && countKind(KindMonster) == 9; }))
        << countKind(KindMonster);
    for (int i = 0; i < 3; ++i) g.send(makePacket(msg::AttackRequest, std::vector<uint8_t>{0xD1, 0x07, 0, 0}));
    ASSERT_EQ(fake.waitFor("event drop 5000 5001", 1, 15000).size(), 1u);
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(5000) && g.entities.count(5001); }));
    EXPECT_EQ(g.entities.at(5000).kind, KindItem);
    EXPECT_EQ(static_cast<int32_t>(g.entities.at(5001).lookId), -2) << "money";
    EXPECT_EQ(g.entities.at(5001).name, "DN100");
    EXPECT_EQ(g.entities.at(5001).cellX, g.entities.at(2001).cellX);
    g.send(makePacket(msg::PickUpRequest, std::vector<uint8_t>{0x89, 0x13, 0, 0}));
    ASSERT_EQ(fake.waitFor("event pickup 5001", 1, 15000).size(), 1u);
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(5001) == 0; }));
}

// The refusal switches of the fake server: every Nth step report gets the chosen answer.
TEST_F(WorldLink, StepReportsAreAnsweredOrRefusedAsTheServerIsTold) {
    struct Case {
        const char* refusal;
        const char* refusedLine;
    } cases[] = {{"refused", "event refused 33 24"}, {"position", "event placed 31 24"}, {"run", "event run cut 32 24"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        g.net.link.close();
        g.screen = 0;
        FakeGameProcess fake({"--refuse-every", "2", "--refusal", c.refusal});
        ASSERT_NO_FATAL_FAILURE(enter(fake));
        // A run counts the refusals; the driver is kept from thinking so the count is the notices'.
        g.control.autoHunt = AutoHunt{};
        g.control.autoHunt.running = true;
        g.control.autoHunt.thinkTimer = 1e9f;
        g.control.autoHunt.startMapId = static_cast<int32_t>(g.world.map.mapId);
        const int32_t& refusals = g.control.autoHunt.moveRefusals;
        g.send(walkStepReport(0, 31, 24, 7));
        g.send(runStepReport(1, 32, 24, 33, 24, 7));
        EXPECT_EQ(fake.waitFor("event step 31 24", 1, 15000).size(), 1u);
        EXPECT_EQ(fake.waitFor(c.refusedLine, 1, 15000).size(), 1u);
        const bool refusedNotice = std::string(c.refusal) == "refused";
        ASSERT_TRUE(updateUntil([&] { return !refusedNotice || refusals == 1; })) << "MoveRefusedNotice read";
        EXPECT_TRUE(g.linkConnected());
    }
}

// A step report the client sent before it heard of a trip reaches the server after the trip: it names a cell of the
// map left behind, and the server refuses it instead of putting the character back there.
TEST_F(WorldLink, AStepReportedFromTheMapLeftBehindIsRefused) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    g.send(mapTravelGoPacket(3));          // the wolf den, whose marker cell is (12, 18)
    g.send(walkStepReport(0, 31, 24, 2));  // still walking in town when the trip was asked for
    ASSERT_EQ(fake.waitFor("event maptravel go ", 1), std::vector<std::string>{"event maptravel go 3 0 2500"});
    EXPECT_EQ(fake.waitFor("event refused 31 24", 1).size(), 1u);
    g.send(walkStepReport(0, 13, 18, 2));
    EXPECT_EQ(fake.waitFor("event step ", 1), std::vector<std::string>{"event step 13 18"}) << "walked on from the den";
}

// A run starts only on the server's consent; a refusal or silence leaves none, and the "off" is confirmed.
TEST_F(WorldLink, AutoHuntRunsOnlyWithTheServersConsent) {
    struct Case {
        const char* answer;
        const char* onLine;
        bool runs;
        int32_t serverState;
    } cases[] = {{"consent", "event autohunt on consented", true, -1},
                 {"refuse", "event autohunt on refused", false, -1},
                 {"silent", "event autohunt on unanswered", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        g.net.link.close();
        g.screen = 0;
        FakeGameProcess fake({"--auto-hunt", c.answer});
        ASSERT_NO_FATAL_FAILURE(enter(fake));
        g.toggleAutoHunt();
        ASSERT_EQ(fake.waitFor(c.onLine, 1, 15000).size(), 1u);
        // The answer is behind the log line; silence is given half a second to prove itself.
        if (c.serverState == 1)
            updateUntil([] { return false; }, 500);
        else
            ASSERT_TRUE(updateUntil([&] { return g.control.autoHunt.serverState == c.serverState; }));
        EXPECT_EQ(g.control.autoHunt.running, c.runs);
        EXPECT_EQ(g.control.autoHunt.serverState, c.serverState);
        EXPECT_EQ(g.options.toggles[4], c.runs || c.serverState == 1 ? 1 : 0);
        if (!c.runs) continue;
        g.toggleAutoHunt();
        EXPECT_EQ(g.control.autoHunt.serverState, 0);
        ASSERT_EQ(fake.waitFor("event autohunt off confirmed", 1, 15000).size(), 1u);
        ASSERT_TRUE(updateUntil([&] { return g.control.autoHunt.serverState == -1; }));
        EXPECT_EQ(g.control.autoHunt.stopReason, 7);
    }
}

}  // namespace
}  // namespace kovrane
