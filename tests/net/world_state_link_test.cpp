#include "WorldLinkFixture.h"

#include "net/Requests.h"

#include <gtest/gtest.h>

#include <algorithm>

// The fake world answers from its own state and clock, seen in the client's data through the real link: the time to
// the next day falls as the server's clock runs and a new day starts at its midnight; a boss stands in its den, and
// its timer counts from its death however often the ground list is asked for; the bag's weight follows what the bag
// holds.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct WorldStateLink : test::WorldLinkFixture {
    const Ground* ground(uint32_t id) const {
        for (const Ground& gr : g.travel.mapTravel.grounds)
            if (gr.id == id) return &gr;
        return nullptr;
    }
    // Asks for the day's data and waits for the answer; false when none came.
    bool freshDay() {
        g.travel.daily.secondsToReset = -1;
        g.send(makePacket(msg::DailyCheckInRequest, std::vector<uint8_t>{1}));
        return updateUntil([&] { return g.travel.daily.secondsToReset >= 0; });
    }
    // Asks for the ground list and waits for the answer; false when none came.
    bool freshList() {
        for (Ground& gr : g.travel.mapTravel.grounds) gr.respawnSeconds = -7;
        g.send(makePacket(msg::MapTravelRequest, std::vector<uint8_t>{1}));
        return updateUntil([&] {
            const Ground* boss = ground(4);
            return boss && boss->respawnSeconds != -7;
        });
    }
    // Moves the server's clock on and waits until it has done so.
    void moveClock(const FakeGameProcess& fake, int64_t seconds) {
        const size_t before = fake.waitFor("event clock moved ", 0, 0).size();
        g.sendChatLine("/clock " + std::to_string(seconds));
        ASSERT_EQ(fake.waitFor("event clock moved ", before + 1).size(), before + 1);
    }
    // SECONDS of the server's clock on, a boss ground's timer has fallen from FROM by as much (and the seconds that
    // ran meanwhile), and a list asked for right after does not start it again. The timer after the move.
    void timerRunsOn(const FakeGameProcess& fake, uint32_t id, int32_t from, int seconds, int32_t& later) {
        ASSERT_NO_FATAL_FAILURE(moveClock(fake, seconds));
        ASSERT_TRUE(freshList());
        ASSERT_NE(ground(id), nullptr);
        later = ground(id)->respawnSeconds;
        EXPECT_LE(later, from - seconds);
        EXPECT_GE(later, from - seconds - 30);
        ASSERT_TRUE(freshList());
        EXPECT_LE(ground(id)->respawnSeconds, later) << "a new list does not start the timer again";
    }
    // Frame updates until three more snapshots have come; false when they did not.
    bool snapshotsPass() {
        const int32_t tag = g.monsterHpTag;
        return updateUntil([&] { return g.monsterHpTag >= tag + 3; });
    }
    int32_t bagCount(int32_t id) const {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag)
            if (r.itemId == id) n += r.count;
        return n;
    }
    int32_t bagCellOf(int32_t id) const {
        for (size_t i = 0; i < g.items.bag.size(); ++i)
            if (g.items.bag[i].itemId == id && g.items.bag[i].count > 0) return static_cast<int32_t>(i);
        return -1;
    }
};

TEST_F(WorldStateLink, TheTimeToTheNextDayFallsWithTheServersClockAndMidnightStartsANewDay) {
    FakeGameProcess fake({"--clock", "2026-12-17T18:18:00"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.travel.daily.loaded; }));
    const DailyState& d = g.travel.daily;
    EXPECT_EQ(d.dayKey, 20261217);
    const int32_t first = d.secondsToReset;
    EXPECT_LE(first, 5 * 3600 + 42 * 60) << "18:18 and what has run since";
    EXPECT_GE(first, 5 * 3600 + 42 * 60 - 30);

    // An hour of the server's clock: the next answer counts an hour less (and the seconds that ran meanwhile).
    ASSERT_NO_FATAL_FAILURE(moveClock(fake, 3600));
    ASSERT_TRUE(freshDay());
    EXPECT_LE(d.secondsToReset, first - 3600);
    EXPECT_GE(d.secondsToReset, first - 3600 - 30);
    EXPECT_EQ(d.dayKey, 20261217);
    const int32_t second = d.secondsToReset;
    ASSERT_TRUE(freshDay());
    EXPECT_LE(d.secondsToReset, second) << "asking again does not put the day back";

    // Today's stamp taken: the check-in task is done for the day.
    g.sendDailyClaim(2, 0);
    ASSERT_TRUE(updateUntil([&] { return !d.stampReady && d.stampsTaken == 4; }));
    ASSERT_EQ(d.tasks.size(), 4u);
    EXPECT_TRUE(d.tasks[1].done);

    // Past midnight the server starts the next day by itself and tells the client: a new key, the next stamp ready,
    // the tasks afresh, a whole day to go.
    ASSERT_NO_FATAL_FAILURE(moveClock(fake, d.secondsToReset + 5));
    ASSERT_TRUE(updateUntil([&] { return d.dayKey == 20261218; }));
    EXPECT_EQ(fake.waitFor("event daily new day ", 1), std::vector<std::string>{"event daily new day 20261218"});
    EXPECT_TRUE(d.stampReady);
    EXPECT_EQ(d.stampsTaken, 4);
    ASSERT_EQ(d.tasks.size(), 4u);
    EXPECT_FALSE(d.tasks[1].done);
    EXPECT_LE(d.secondsToReset, 86400 - 5);
    EXPECT_GE(d.secondsToReset, 86400 - 5 - 30);
}

// The server looks at its clock for a new day every 100 ms; a request that comes in between is answered for the new
// day already: the first day's data after midnight carries the new key.
TEST_F(WorldStateLink, ADayAskedForJustPastMidnightIsTheNewDay) {
    FakeGameProcess fake({"--clock", "2026-12-17T18:18:00"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    const DailyState& d = g.travel.daily;
    ASSERT_TRUE(updateUntil([&] { return d.loaded; })) << "the entry's day first: each later answer is its request's";
    ASSERT_TRUE(freshDay());
    ASSERT_EQ(d.dayKey, 20261217);
    const size_t before = fake.lines().size();
    const size_t answers = fake.waitFor("event daily data key ", 0, 0).size();
    // The move and the request in one go: the server reads the second right after the first.
    g.sendChatLine("/clock " + std::to_string(d.secondsToReset + 1));
    g.send(makePacket(msg::DailyCheckInRequest, std::vector<uint8_t>{1}));
    ASSERT_GT(fake.waitFor("event daily data key ", answers + 1).size(), answers);
    const std::vector<std::string> lines = fake.lines();
    auto answer = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                               [](const std::string& l) { return l.rfind("event daily data key ", 0) == 0; });
    ASSERT_NE(answer, lines.end());
    EXPECT_EQ(answer->rfind("event daily data key 20261218 ", 0), 0u) << *answer;
    ASSERT_TRUE(updateUntil([&] { return d.dayKey == 20261218; }));
    EXPECT_EQ(fake.waitFor("event daily new day ", 1), std::vector<std::string>{"event daily new day 20261218"});
}

// "/clock N" moves the clock as far as the last day a key YYYYMMDD names, and no further: a number too big to
// hold, or one whose milliseconds would be, or a move past the end of 9999 is refused and the clock runs on as it was.
TEST_F(WorldStateLink, AClockMovePastTheLastNamedDayIsRefused) {
    FakeGameProcess fake({"--clock", "2026-12-17T18:18:00"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    const DailyState& d = g.travel.daily;
    ASSERT_TRUE(updateUntil([&] { return d.loaded; })) << "the entry's day first: each later answer is its request's";
    size_t refusals = 0;
    auto refused = [&](const std::string& seconds) {
        g.sendChatLine("/clock " + seconds);
        ASSERT_EQ(fake.waitFor("event clock refused", ++refusals).size(), refusals) << seconds;
    };
    ASSERT_NO_FATAL_FAILURE(refused("99999999999999999999"));
    ASSERT_NO_FATAL_FAILURE(refused("9223372036854775"));
    ASSERT_NO_FATAL_FAILURE(refused("300000000000"));  // about 9500 years
    ASSERT_TRUE(freshDay());
    EXPECT_EQ(d.dayKey, 20261217);
    EXPECT_GE(d.secondsToReset, 5 * 3600 + 42 * 60 - 60) << "the refused moves left the clock where it was";

    // 2026-12-17 18:18:00 and 251,000,000,000 s is 9980-11-01 08:31:20; 604,769,000 s more is 9999-12-31 23:54:39,
    // each with the seconds the test has taken.
    ASSERT_NO_FATAL_FAILURE(moveClock(fake, 251000000000LL));
    ASSERT_TRUE(freshDay());
    EXPECT_EQ(d.dayKey, 99801101);
    ASSERT_NO_FATAL_FAILURE(moveClock(fake, 604769000LL));
    ASSERT_TRUE(freshDay());
    EXPECT_EQ(d.dayKey, 99991231);
    EXPECT_LE(d.secondsToReset, 321);
    ASSERT_NO_FATAL_FAILURE(refused("600"));
    ASSERT_NO_FATAL_FAILURE(refused("-1"));
    ASSERT_TRUE(freshDay());
    EXPECT_EQ(d.dayKey, 99991231);
}

// --clock takes only a date the calendar has, of the years the clock runs in; the server does not start otherwise.
TEST(FakeClockStart, OnlyARealDateStartsTheServer) {
    struct Case {
        const char* clock;
        bool starts;
    } const cases[] = {
        {"2026-12-17T18:18:00", true}, {"2024-02-29T12:00:00", true},  {"2026-12-31T23:59:59", true},
        {"1970-01-01T00:00:00", true}, {"9999-12-31T23:59:59", true},
        {"2026-02-31T00:00:00", false},  // February 31
        {"2026-02-29T00:00:00", false},  // not a leap year
        {"2100-02-29T00:00:00", false},  {"2026-04-31T00:00:00", false}, {"2026-13-01T00:00:00", false},
        {"2026-12-17T24:00:00", false},  {"10000-01-01T00:00:00", false}, {"1969-12-31T23:59:59", false},
        {"2026-12-17", false},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        // --spots makes it print its lists and end once the switches are read.
        const test::ProgramRun run =
            test::runProgram({KOVRANE_FAKEGAME, "--clock", c.clock, "--spots", "1"}, {}, dir.path, 20);
        EXPECT_EQ(run.exitCode, c.starts ? 0 : 2) << c.clock;
    }
}

TEST_F(WorldStateLink, TheIceGiantsTimerCountsFromItsFallNotFromTheList) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.travel.mapTravel.listKnown; }));
    ASSERT_NE(ground(4), nullptr);
    EXPECT_EQ(ground(4)->bossAlive, 0);
    const int32_t atEntry = ground(4)->respawnSeconds;
    EXPECT_LE(atEntry, 600) << "fallen at the entry, back ten minutes later";
    EXPECT_GE(atEntry, 570);

    // Two minutes of the server's clock, and two lists one after the other: both count from the same fall.
    int32_t later = 0;
    ASSERT_NO_FATAL_FAILURE(timerRunsOn(fake, 4, atEntry, 120, later));
    EXPECT_EQ(ground(4)->bossAlive, 0);

    // Once its time has run out the giant stands again, and the list says so.
    ASSERT_NO_FATAL_FAILURE(moveClock(fake, later + 1));
    EXPECT_EQ(fake.waitFor("event boss up 4", 1).size(), 1u);
    ASSERT_TRUE(freshList());
    EXPECT_EQ(ground(4)->bossAlive, 1);
    EXPECT_EQ(ground(4)->respawnSeconds, -1);
}

TEST_F(WorldStateLink, TheGreatWolfStandsInItsDenFallsAndComesBackByItsOwnTimer) {
    constexpr uint32_t wolf = 2903;
    FakeGameProcess fake({"--hunt", "1", "--auto-hunt", "refuse"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.travel.mapTravel.listKnown && g.items.money == 5000; }));
    ASSERT_NE(ground(3), nullptr);
    EXPECT_EQ(ground(3)->bossAlive, 1);
    EXPECT_EQ(ground(3)->respawnSeconds, -1);
    ASSERT_TRUE(snapshotsPass());
    EXPECT_EQ(g.entities.count(wolf), 0u) << "the den lies far from the town";

    // At the den the wolf stands on a cell of it, alive.
    g.travel.mapTravel.selectedGround = 3;
    ASSERT_TRUE(g.requestMapTravelGo());
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(wolf) != 0; }));
    {
        const Entity& e = g.entities.at(wolf);
        EXPECT_EQ(e.kind, KindMonster);
        EXPECT_EQ(e.name, "큰 늑대|巨狼");
        EXPECT_GT(e.hp, 0u);
        const Ground* den = ground(3);
        ASSERT_NE(den, nullptr);
        EXPECT_GE(e.cellX, den->areaX1);
        EXPECT_LE(e.cellX, den->areaX2);
        EXPECT_GE(e.cellY, den->areaY1);
        EXPECT_LE(e.cellY, den->areaY2);
    }

    // Struck down like any monster: its experience and loot, and its timer starts from the kill.
    const int64_t expBefore = g.items.exp;
    for (int hit = 0; hit < 30 && fake.waitFor("event kill 2903", 1, 0).empty(); ++hit) {
        g.send(attackRequest(wolf));
        updateUntil([&] { return !fake.waitFor("event kill 2903", 1, 0).empty(); }, 200);
    }
    ASSERT_EQ(fake.waitFor("event kill 2903", 1).size(), 1u);
    EXPECT_EQ(fake.waitFor("event boss down 3 ", 1), std::vector<std::string>{"event boss down 3 back in 300"});
    ASSERT_TRUE(updateUntil([&] { return g.items.exp != expBefore; }));
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(wolf) == 0; })) << "the body is gone";
    ASSERT_TRUE(freshList());
    EXPECT_EQ(ground(3)->bossAlive, 0);
    const int32_t fallen = ground(3)->respawnSeconds;
    EXPECT_LE(fallen, 300);
    EXPECT_GE(fallen, 270);

    // A minute on, asked twice: the same timer running.
    int32_t later = 0;
    ASSERT_NO_FATAL_FAILURE(timerRunsOn(fake, 3, fallen, 60, later));
    ASSERT_TRUE(snapshotsPass());
    EXPECT_EQ(g.entities.count(wolf), 0u) << "not back before its time";

    // Its time run out, it stands in its den again at full health.
    ASSERT_NO_FATAL_FAILURE(moveClock(fake, later + 1));
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(wolf) && g.entities.at(wolf).hp > 0; }));
    EXPECT_EQ(g.entities.at(wolf).hp, g.entities.at(wolf).maxHp);
    ASSERT_TRUE(freshList());
    EXPECT_EQ(ground(3)->bossAlive, 1);
    EXPECT_EQ(ground(3)->respawnSeconds, -1);
}

TEST_F(WorldStateLink, TheBagsWeightFollowsPurchasesPickUpsAndSales) {
    FakeGameProcess fake({"--hunt", "1", "--auto-hunt", "refuse"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 5000 && g.items.carryWeightMax == 400; }));
    const int64_t atEntry = g.items.carryWeight;
    EXPECT_GT(atEntry, 0);

    // Purchases: each piece weighs what the shop's item table told the client.
    g.sendChatLine("/shop");
    ASSERT_TRUE(updateUntil([&] { return g.items.shopWindow.open; }));
    struct Purchase {
        int32_t id;
        uint16_t count;
    } purchases[] = {{931, 3}, {922, 1}};
    int64_t expected = atEntry;
    for (const Purchase& p : purchases) {
        SCOPED_TRACE(p.id);
        const ItemInfo* info = g.data.findItem(p.id);
        ASSERT_NE(info, nullptr);
        ASSERT_GT(info->weight, 0);
        const int32_t had = bagCount(p.id);
        std::vector<uint8_t> buy;
        putU32(buy, static_cast<uint32_t>(p.id));
        putU16(buy, p.count);
        g.send(makePacket(msg::BuyItemRequest, buy));
        ASSERT_TRUE(updateUntil([&] { return bagCount(p.id) == had + p.count; }));
        expected += static_cast<int64_t>(info->weight) * p.count;
        EXPECT_EQ(g.items.carryWeight, expected);
    }

    // A pick-up adds its item's weight; selling that item takes it off again.
    uint32_t target = 0;
    ASSERT_TRUE(updateUntil([&] {
        for (const auto& [id, e] : g.entities)
            if (e.kind == KindMonster && e.hp > 0 && !g.control.talkableMonsters.count(id) && id != 2903)
                target = static_cast<uint32_t>(id);
        return target != 0;
    }));
    for (int hit = 0; hit < 10 && fake.waitFor("event drop ", 1, 0).empty(); ++hit) {
        g.send(attackRequest(target));
        updateUntil([&] { return !fake.waitFor("event drop ", 1, 0).empty(); }, 200);
    }
    ASSERT_EQ(fake.waitFor("event drop 5000 5001", 1).size(), 1u);
    ASSERT_TRUE(updateUntil([&] { return g.entities.count(5000) != 0; }));
    const int32_t dropped = std::atoi(g.entities.at(5000).name.c_str());
    const int32_t had = bagCount(dropped);
    const int64_t beforePickUp = g.items.carryWeight;
    g.send(pickUpRequest(5000));
    ASSERT_TRUE(updateUntil([&] { return bagCount(dropped) == had + 1; }));
    EXPECT_GT(g.items.carryWeight, beforePickUp);
    const int32_t cell = bagCellOf(dropped);
    ASSERT_GE(cell, 0);
    g.sendSlotCountRequest(msg::SellItemRequest, cell, 1);
    ASSERT_TRUE(updateUntil([&] { return bagCount(dropped) == had; }));
    EXPECT_EQ(g.items.carryWeight, beforePickUp);
}

}  // namespace
}  // namespace kovrane
