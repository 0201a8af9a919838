#include "WorldLinkFixture.h"

#include "items/StatusWindow.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

// The status window against the fake game server through the real link: its buttons send the raise and
// choice requests byte for byte, and the server's answers change the values the window shows.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct StatusLink : test::WorldLinkFixture {};

// The sheet the fake server sends at the entry (its own copy, for a client that does not read it yet).
StatusSheet fakeSheet() {
    StatusSheet s;
    for (auto [id, level] : {std::pair{0, 5}, {1, 3}, {2, 0}, {3, 1}, {13, 2}}) {
        SkillEntry e;
        e.id = id;
        e.level = level;
        s.skills.push_back(e);
    }
    s.skillPoints = 2;
    s.skillLevelCap = 30;
    s.statCap = 60;
    s.level100Open = true;
    s.superCount = 3;
    s.superAbilities = {SuperAbility{2, 0, 0, 50}, SuperAbility{3, 2, 20, 30}, SuperAbility{5, 1, 5, 10}};
    s.superPoints = 1;
    s.superMinLevel = 1;
    return s;
}

TEST_F(StatusLink, RaiseAndChooseGoOutByteExactAndTheAnswersArrive) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.items.abilityPoints == 3 && g.items.stats[1] == 18; }));
    EXPECT_EQ(g.items.combatValues[0], 22) << "the effective stats";
    g.items.statusSheet = fakeSheet();
    g.items.classicStatusWindow.open = true;
    g.items.level = std::max(g.items.level, 1);
    auto layout = [&] { return statusLayout(g, false); };
    auto click = [&](Rect r) { return g.onStatusClick(packClick(r.x + r.w / 2, r.y + r.h / 2)); };

    // A stat: the server raises it and sends the new stats.
    EXPECT_TRUE(click(layout().statButtons[1]));
    EXPECT_EQ(fake.waitFor("request 13 ", 1), std::vector<std::string>{"request 13 01"});
    EXPECT_EQ(fake.waitFor("event stat ", 1), std::vector<std::string>{"event stat 1 raised"});
    ASSERT_TRUE(updateUntil([&] { return g.items.stats[1] == 19 && g.items.abilityPoints == 2; }));

    // A skill, a super-ability (cell 1: 201), and the level-100 choice on the second press of its slot.
    EXPECT_TRUE(click(layout().skillButtons[4]));
    EXPECT_TRUE(click(layout().superButtons[1]));
    EXPECT_TRUE(click(layout().level100Slots[2]));
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_EQ(fake.waitFor("request 22 ", 1, 0).size(), 0u) << "the first press only picks";
    EXPECT_TRUE(click(layout().level100Slots[2]));
    EXPECT_EQ(fake.waitFor("request 21 ", 2), (std::vector<std::string>{"request 21 0d", "request 21 c9"}));
    EXPECT_EQ(fake.waitFor("request 22 ", 1), std::vector<std::string>{"request 22 16"});
    EXPECT_EQ(fake.waitFor("event skill ", 2), (std::vector<std::string>{"event skill 13 raised", "event skill 201 raised"}));
    EXPECT_EQ(fake.waitFor("event choose ", 1), std::vector<std::string>{"event choose 22 taken"});
}

}  // namespace
}  // namespace kovrane
