#include "WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Requests.h"
#include "travel/Daily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The daily check-in and tasks against the fake game server through the real link, the dispatcher and the frame
// update: the tick's data request on entry, a claimed stamp and an opened box with their rewards in the bag and the
// purse on both sides, a refused box, kills moving the hunting task, and a new day announced.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct DailyLink : test::WorldLinkFixture {
    int32_t bagCount(int32_t id) const {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag)
            if (r.itemId == id) n += r.count;
        return n;
    }
    const DailyState& d() const { return g.travel.daily; }
    // The next claim clears the 0.5 s guard.
    void passGuard() { g.now = std::max(g.now, d().lastClaimAt + 0.6f); }
};

TEST_F(DailyLink, StampAndBoxGiveTheirRewardsOnBothSides) {
    FakeGameProcess fake({"--clock", "2026-12-17T18:18:00"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return d().loaded && g.items.money == 5000; }));
    EXPECT_EQ(fake.waitFor("request 229 ", 1), std::vector<std::string>{"request 229 01"}) << "asked once on entry";
    EXPECT_EQ(d().dayKey, 20261217);
    EXPECT_EQ(d().stampsTaken, 3);
    EXPECT_TRUE(d().stampReady);
    EXPECT_EQ(d().dayRewards.size(), 28u);
    ASSERT_EQ(d().tasks.size(), 4u);
    ASSERT_EQ(d().boxes.size(), 3u);
    EXPECT_EQ(d().points, 0);
    EXPECT_FALSE(d().autoOpen) << "the first day opens from the button only";
    EXPECT_TRUE(g.dailyBadge());
    bool announced = false;
    for (const ChatLine& line : g.social.chatLog) announced = announced || line.text == "[출석] 새 도장을 받을 수 있어요";
    EXPECT_TRUE(announced);

    // Day 4 gives three small potions into the bag, and ticks the check-in task: 20 points open the first box.
    const int32_t potions = bagCount(901);
    passGuard();
    g.sendDailyClaim(2, 0);
    EXPECT_EQ(fake.waitFor("event daily stamp ", 1), std::vector<std::string>{"event daily stamp 4"});
    ASSERT_TRUE(updateUntil([&] { return d().stampsTaken == 4 && bagCount(901) == potions + 3; }));
    EXPECT_FALSE(d().stampReady);
    EXPECT_EQ(d().points, 20);
    EXPECT_TRUE(d().tasks[1].done);
    EXPECT_EQ(d().boxes[0].state, 1);
    EXPECT_TRUE(g.dailyBadge()) << "a box to open";

    // A second claim the same day is refused by the server.
    passGuard();
    g.sendDailyClaim(2, 0);
    ASSERT_TRUE(updateUntil([&] { return g.noticeText == "오늘은 받았어요"; })) << g.noticeText;

    // The box at 20: 3000 DN to the purse and two dried meats.
    const int32_t meat = bagCount(904);
    passGuard();
    g.sendDailyClaim(3, 0);
    EXPECT_EQ(fake.waitFor("event daily dn ", 1), std::vector<std::string>{"event daily dn 3000 money 8000"});
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 8000 && bagCount(904) == meat + 2 && d().boxes[0].state == 2; }));
    EXPECT_FALSE(g.dailyBadge());

    // The box at 50 is still locked.
    passGuard();
    g.sendDailyClaim(3, 1);
    ASSERT_TRUE(updateUntil([&] { return g.noticeText == "50점부터"; })) << g.noticeText;
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_EQ(fake.waitFor("request 229 ", 5, 0),
              (std::vector<std::string>{"request 229 01", "request 229 02", "request 229 02", "request 229 0300",
                                        "request 229 0301"}));
}

TEST_F(DailyLink, KillsMoveTheHuntingTaskAndANewDayIsAnnounced) {
    FakeGameProcess fake({"--clock", "2026-12-17T18:18:00"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return d().loaded; }));

    // Two monsters struck down: each kill moves the task by one.
    int kills = 0;
    std::vector<uint32_t> struck;
    for (int round = 0; round < 2; ++round) {
        uint32_t target = 0;
        ASSERT_TRUE(updateUntil([&] {
            for (const auto& [id, e] : g.entities)
                if (e.kind == 1 && e.hp > 0 && std::find(struck.begin(), struck.end(), id) == struck.end()) target = id;
            return target != 0;
        }));
        struck.push_back(target);
        for (int hit = 0; hit < 20 && d().tasks[0].progress == kills; ++hit) {
            g.send(attackRequest(target));
            updateUntil([&] { return d().tasks[0].progress > kills; }, 300);
        }
        ++kills;
        ASSERT_EQ(d().tasks[0].progress, kills);
    }
    EXPECT_EQ(fake.waitFor("event kill ", 2).size(), 2u);
    EXPECT_FALSE(d().tasks[0].done);

    // A new day: a new key, the stamp ready again and the announcement in the chat.
    g.sendChatLine("/daily next");
    ASSERT_TRUE(updateUntil([&] { return d().dayKey == 20261218; }));
    EXPECT_TRUE(d().stampReady);
    EXPECT_TRUE(d().autoOpen);
    EXPECT_EQ(d().tasks[0].progress, 0);
    size_t announcements = 0;
    for (const ChatLine& line : g.social.chatLog) announcements += line.text == "[출석] 새 도장을 받을 수 있어요";
    EXPECT_EQ(announcements, 2u);
}

}  // namespace
}  // namespace kovrane
