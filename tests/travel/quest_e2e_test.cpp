// The quest chain against the fake game server through the real link, the dispatcher and the frame update: the
// current quest asked for on entry, the done flags, quest travel moving the character with auto-hunt switched back
// on, kills counted, claims paying EXP and DN that agree with the server's numbers, the level wait, the last quest's
// weapon, and the refusals as notices.

#include "net/WorldLinkFixture.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "travel/Quests.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

using test::FakeGameProcess;

struct QuestLink : test::WorldLinkFixture {
    std::set<int32_t> killed;  // dead monsters keep their id when they come back: each is struck once
    const QuestGuideState& q() const { return g.travel.questGuide; }
    bool ownAt(float x, float y) const {
        auto it = g.entities.find(g.ownId);
        return it != g.entities.end() && it->second.cellX == x && it->second.cellY == y;
    }
    // Strikes a living monster of that name until the server reports its kill.
    void kill(const std::string& name, const FakeGameProcess& fake) {
        const size_t kills = fake.waitFor("event kill ", 0, 0).size();
        uint32_t target = 0;
        ASSERT_TRUE(updateUntil([&] {
            for (const auto& [id, e] : g.entities)
                if (e.kind == KindMonster && e.hp > 0 && e.name.rfind(name, 0) == 0 && !killed.count(id)) {
                    target = static_cast<uint32_t>(id);
                    return true;
                }
            return false;
        })) << "no living " << name;
        std::vector<uint8_t> p;
        putU32(p, target);
        for (int hit = 0; hit < 3; ++hit) g.send(makePacket(msg::AttackRequest, p));
        killed.insert(static_cast<int32_t>(target));
        ASSERT_EQ(fake.waitFor("event kill ", kills + 1).size(), kills + 1) << name << " " << target;
    }
    // A notice shown since the entry (every notice also goes to the chat log).
    bool noticed(const std::string& line) const {
        for (const ChatLine& l : g.social.chatLog)
            if (l.text == line) return true;
        return false;
    }
    int64_t totalExp(int32_t level, int64_t exp) const {
        // Each level past 12 needs 1000 more than the one before; level 12 needs 9000.
        int64_t total = exp;
        for (int32_t l = 12; l < level; ++l) total += 9000 + 1000 * (l - 12);
        return total;
    }
};

TEST_F(QuestLink, TheChainRunsWithTheServersNumbers) {
    FakeGameProcess fake({"--hunt", "1", "--auto-hunt", "refuse"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.hasQuest() && !q().targets.empty() && g.items.money == 5000; }));
    EXPECT_EQ(fake.waitFor("request 211 ", 1), std::vector<std::string>{"request 211 01"}) << "once on entry";
    EXPECT_EQ(g.travel.doneQuestFlags, std::set<int32_t>{100});
    EXPECT_EQ(q().state, 1);
    EXPECT_EQ(q().step, 1);
    EXPECT_EQ(q().steps, 3);
    EXPECT_EQ(q().monsterName, "슬라임");
    EXPECT_EQ(q().killsNeeded, 3);
    EXPECT_EQ(q().expReward, 5400);
    EXPECT_EQ(q().dnReward, 500);
    EXPECT_EQ(q().targets, (std::map<int32_t, int32_t>{{1, 3}, {3, 2}, {4, 2}, {5, 1}}));

    // Travel to the slimes: the character stands on the ground, the guide closes and auto-hunt is asked for.
    g.travel.questWindow.open = true;
    ASSERT_TRUE(g.questTravel());
    EXPECT_FALSE(g.questTravel()) << "the guard";
    ASSERT_TRUE(updateUntil([&] { return ownAt(33, 23) && !g.travel.questWindow.open; }));
    // This fixture draws no frames: the gate the entry raised ends as a drawn frame of the whole map would end it.
    EXPECT_TRUE(q().resumePending);
    g.world.worldGate.active = false;
    ASSERT_TRUE(updateUntil([&] { return !q().resumePending; }));
    EXPECT_EQ(fake.waitFor("event quest travel", 1), std::vector<std::string>{"event quest travel 33 23 resume"});
    EXPECT_EQ(fake.waitFor("request 48 ", 1), std::vector<std::string>{"request 48 01"}) << "auto-hunt back on";
    EXPECT_FALSE(q().resumePending);

    // Three slimes; the count rises with each kill.
    for (int k = 1; k <= 3; ++k) {
        ASSERT_NO_FATAL_FAILURE(kill("슬라임", fake));
        ASSERT_TRUE(updateUntil([&] { return q().kills == k; })) << k;
    }
    EXPECT_TRUE(g.questGoalReached());
    ASSERT_TRUE(updateUntil([&] { return g.items.exp == 3400 + 3 * 37; }));
    const int64_t before = totalExp(g.items.level, g.items.exp);
    const int64_t money = g.items.money;

    // The claim pays: 5400 EXP and 500 DN, the flag is done and the level wait comes next.
    ASSERT_TRUE(updateUntil([&] { return g.questTravel(); }));
    ASSERT_TRUE(updateUntil([&] { return q().state == 3; }));
    EXPECT_EQ(fake.waitFor("event quest done", 1), std::vector<std::string>{"event quest done 1 5400 500"});
    ASSERT_TRUE(updateUntil([&] { return g.items.money == money + 500; })) << g.items.money;
    ASSERT_TRUE(updateUntil([&] { return totalExp(g.items.level, g.items.exp) == before + 5400; }));
    EXPECT_EQ(g.items.level, 12);
    EXPECT_EQ(g.travel.doneQuestFlags, (std::set<int32_t>{100, 101}));
    EXPECT_EQ(q().level, 13);
    EXPECT_EQ(q().monsterName, "") << "the level wait sent its own empty name";
    EXPECT_TRUE(noticed("[알림] 퀘스트 완료 · +500 DN"));

    // Waiting for a level there is nothing to claim: refusal 11 names the level.
    ASSERT_TRUE(updateUntil([&] { return g.questTravel(); }));
    ASSERT_TRUE(updateUntil([&] { return q().refusalText == "Lv.13부터"; })) << q().refusalText;

    // Three more kills bring level 13, and the wait completes by itself.
    for (int k = 0; k < 3; ++k) ASSERT_NO_FATAL_FAILURE(kill(k == 0 ? "슬라임" : "늑대", fake));
    ASSERT_TRUE(updateUntil([&] { return q().state == 1 && q().monsterName == "늑대"; }));
    {
        const std::vector<std::string> lines = fake.waitFor("event quest done", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "event quest done 2 1000 300");
    }
    ASSERT_TRUE(updateUntil([&] { return g.items.level == 13 && g.items.money == money + 800; }));
    EXPECT_EQ(totalExp(g.items.level, g.items.exp), before + 5400 + 3 * 37 + 1000);
    EXPECT_EQ(q().kills, 0) << "wolves killed while waiting do not count";
    EXPECT_TRUE(q().weaponReward);

    // Two wolves and the claim: the weapon comes with the money.
    for (int k = 1; k <= 2; ++k) {
        ASSERT_NO_FATAL_FAILURE(kill("늑대", fake));
        ASSERT_TRUE(updateUntil([&] { return q().kills == k; }));
    }
    ASSERT_TRUE(updateUntil([&] { return g.questTravel(); }));
    ASSERT_TRUE(updateUntil([&] { return q().state == 2 && q().step == 3; }));
    EXPECT_FALSE(g.hasQuest());
    EXPECT_EQ(q().monsterName, "늑대") << "state 2 keeps the last hunt";
    ASSERT_TRUE(updateUntil([&] { return g.items.money == money + 1600; }));
    EXPECT_TRUE(noticed("[알림] 퀘스트 완료 · +800 DN · #922")) << "the weapon's name (no items table here)";
    EXPECT_EQ(g.noticeText, "#922 획득") << "the weapon arrives in the bag after the notice";
    EXPECT_EQ(g.travel.doneQuestFlags, (std::set<int32_t>{100, 101, 102, 103}));
    EXPECT_FALSE(g.questTravel()) << "no current quest";
}

TEST_F(QuestLink, ListedTravelAndRefusals) {
    FakeGameProcess fake({"--hunt", "1", "--auto-hunt", "refuse"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return !q().targets.empty(); }));

    // The blacksmith's place: no auto-hunt after it.
    g.requestQuestTravel(5, 0);
    g.requestQuestTravel(5, 1);
    ASSERT_TRUE(updateUntil([&] { return ownAt(26, 21); }));
    EXPECT_EQ(fake.waitFor("request 211 03", 1), std::vector<std::string>{"request 211 030500"}) << "one of two";
    EXPECT_EQ(fake.waitFor("event quest travel", 1), std::vector<std::string>{"event quest travel 26 21"});

    const struct {
        int32_t quest, kind;
        const char* text;
    } cases[] = {{4, 1, "Lv.20부터"}, {9, 0, "지금은 갈 수 없음"}, {5, 1, "지금은 갈 수 없음"}};
    for (const auto& c : cases) {
        const float at = g.now;
        ASSERT_TRUE(updateUntil([&] { return g.now - at > 0.8f; }));
        g.requestQuestTravel(c.quest, c.kind);
        ASSERT_TRUE(updateUntil([&] { return q().refusalText == c.text && g.noticeText == c.text; }))
            << c.quest << " " << q().refusalText;
    }

    g.sendChatLine("/die");
    ASSERT_TRUE(updateUntil([&] { return g.isDead(); }));
    const float at = g.now;
    ASSERT_TRUE(updateUntil([&] { return g.now - at > 0.8f; }));
    ASSERT_TRUE(g.questTravel());
    ASSERT_TRUE(updateUntil([&] { return q().refusalText == "사망 중 이동 불가"; })) << q().refusalText;
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_EQ(fake.waitFor("event quest refused", 4, 0),
              (std::vector<std::string>{"event quest refused 11 20", "event quest refused 6 0",
                                        "event quest refused 6 0", "event quest refused 2 0"}));
    EXPECT_EQ(fake.waitFor("event quest travel", 1, 0).size(), 1u);
}

}  // namespace
}  // namespace kovrane
