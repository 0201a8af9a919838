#include "WorldLinkFixture.h"

#include "travel/DailyState.h"

#include <gtest/gtest.h>

// The day's tasks the fake world counts as a server would: a trip to a boss ground ticks "보스 사냥터에 가 보기"
// and a finished quest "퀘스트 하나 하기", each with its points and the box they unlock, seen in the client's data.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct DailyTasksLink : test::WorldLinkFixture {
    const DailyTask* task(const std::string& text) const {
        for (const DailyTask& t : g.travel.daily.tasks)
            if (t.text == text) return &t;
        return nullptr;
    }
    bool taskDone(const std::string& text) const {
        const DailyTask* t = task(text);
        return t && t->done && t->progress == t->goal;
    }
    void askDay() { g.send(makePacket(msg::DailyCheckInRequest, std::vector<uint8_t>{1})); }
};

TEST_F(DailyTasksLink, ABossTripAndAFinishedQuestTickTheirTasks) {
    FakeGameProcess fake({"--hunt", "1", "--auto-hunt", "refuse", "--clock", "2026-12-17T18:18:00"});
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    askDay();
    ASSERT_TRUE(updateUntil([&] { return g.travel.daily.loaded && g.travel.mapTravel.listKnown; }));
    ASSERT_NE(task("보스 사냥터에 가 보기"), nullptr);
    ASSERT_NE(task("퀘스트 하나 하기"), nullptr);
    EXPECT_EQ(task("보스 사냥터에 가 보기")->progress, 0);
    EXPECT_EQ(g.travel.daily.points, 0);

    // A trip to an ordinary ground counts for nothing; the boss den does.
    g.travel.mapTravel.selectedGround = 1;
    ASSERT_TRUE(g.requestMapTravelGo());
    ASSERT_TRUE(updateUntil([&] { return g.items.money == 4700; }));
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    for (int i = 0; i < 10; ++i) g.update(0.016f);
    EXPECT_EQ(task("보스 사냥터에 가 보기")->progress, 0);
    ASSERT_TRUE(updateUntil([&] { return g.travel.mapTravel.listKnown && g.travel.mapTravel.selectedGround == -1; }));
    g.travel.mapTravel.selectedGround = 3;
    ASSERT_TRUE(updateUntil([&] { return g.requestMapTravelGo(); }));
    ASSERT_TRUE(updateUntil([&] { return taskDone("보스 사냥터에 가 보기"); }));
    EXPECT_EQ(g.travel.daily.points, 20);
    ASSERT_FALSE(g.travel.daily.boxes.empty());
    EXPECT_EQ(g.travel.daily.boxes[0].state, 1) << "the 20-point box is ready";

    // The first quest: three slimes, then the claim.
    for (int k = 0; k < 3; ++k) {
        const size_t kills = fake.waitFor("event kill ", 0, 0).size();
        uint32_t target = 0;
        ASSERT_TRUE(updateUntil([&] {
            for (const auto& [id, e] : g.entities)
                if (e.kind == KindMonster && e.hp > 0 && e.name.rfind("슬라임", 0) == 0) {
                    target = static_cast<uint32_t>(id);
                    return true;
                }
            return false;
        }));
        std::vector<uint8_t> p;
        putU32(p, target);
        for (int hit = 0; hit < 3; ++hit) g.send(makePacket(msg::AttackRequest, p));
        ASSERT_EQ(fake.waitFor("event kill ", kills + 1).size(), kills + 1);
        ASSERT_TRUE(updateUntil([&] { return !g.entities.count(target) || g.entities.at(target).hp <= 0; }));
    }
    EXPECT_FALSE(taskDone("퀘스트 하나 하기"));
    g.send(makePacket(msg::QuestRequest, std::vector<uint8_t>{2}));
    EXPECT_EQ(fake.waitFor("event quest done", 1), std::vector<std::string>{"event quest done 1 5400 500"});
    ASSERT_TRUE(updateUntil([&] { return taskDone("퀘스트 하나 하기"); }));
    EXPECT_EQ(g.travel.daily.points, 40);
}

}  // namespace
}  // namespace kovrane
