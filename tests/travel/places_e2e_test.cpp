// Saved places and rankings end to end: the generated content (the gate stone, items.json "wear" 105) on the content
// server, the fake game server, and the client driven by typed chat lines and by mouse clicks handed to its own event
// handler with the real update and render between them. Each request is checked as the server logged it, and the
// stones, the position and the ranking counts as both sides count them.

#include "tests/net/LocalWorldFixture.h"
#include "travel/Rankings.h"
#include "travel/SavedPlaces.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

namespace kovrane {
namespace {

using test::FakeGameProcess;

struct PlacesWorld : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    void clickIn(Rect r) { clickAt(r.x + r.w / 2, r.y + r.h / 2); }
    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
    int32_t stones() const {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag)
            if (!r.isEmpty() && r.itemId == 950) n += r.count;
        return n;
    }
    bool ownAt(float x, float y) const {
        auto it = g.entities.find(g.ownId);
        return it != g.entities.end() && it->second.cellX == x && it->second.cellY == y;
    }
    // The server's requests 25 so far (its "request 25 ..." lines), once the link has delivered everything sent.
    std::vector<std::string> placeRequests() {
        const std::string keepAlive = "request " + std::to_string(msg::KeepAliveRequest) + " ";
        const size_t before = fake->waitFor(keepAlive, 0, 0).size();
        g.send(makeEmptyPacket(msg::KeepAliveRequest));
        EXPECT_EQ(fake->waitFor(keepAlive, before + 1).size(), before + 1);
        return fake->waitFor("request 25 ", 0, 0);
    }
};

TEST_F(PlacesWorld, SaveGoAndDeleteSpendStonesAndMoveTheCharacter) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return stones() == 3 && g.items.bag[23].itemId == 950; }));
    g.data.load();  // the tables as the program's start reads them
    const ItemInfo* stone = g.data.findItem(950);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->wear, 105) << "the generated gate stone";

    // The list by the chat command: only the server's built-in places.
    g.sendChatLine("/게이트");
    ASSERT_TRUE(settle([&] { return g.travel.savedPlacesOpen && g.travel.savedPlaces.size() == 2; }));
    EXPECT_EQ(fake->waitFor("request 25 ", 1), std::vector<std::string>{"request 25 00"});
    EXPECT_EQ(g.travel.savedPlaces[0].slot, 61);
    EXPECT_EQ(g.travel.savedPlaceSelected, 0);

    // The current position saved under a typed name: slot 1.
    const SavedPlacesLayout l = savedPlacesLayout(ScreenMetrics::width);
    clickIn(l.nameField);
    ASSERT_TRUE(g.travel.placeNameField.focused);
    g.handleEvent(test::textInput("우물가"));
    EXPECT_EQ(g.travel.placeNameField.text, "우물가");
    clickIn(l.saveButton);
    EXPECT_EQ(fake->waitFor("event places save ", 1), std::vector<std::string>{"event places save 1 30 24"});
    ASSERT_TRUE(settle([&] { return g.travel.savedPlaces.size() == 3; }));
    EXPECT_EQ(g.travel.savedPlaces[0].slot, 1);
    EXPECT_EQ(g.travel.savedPlaces[0].name, "우물가");

    // To the smithy by the window: one stone, and the character stands on the place's cell.
    g.travel.savedPlaceSelected = 2;
    worldFrame();
    clickIn(l.goButton);
    EXPECT_FALSE(g.travel.savedPlacesOpen);
    EXPECT_EQ(fake->waitFor("event places go ", 1), std::vector<std::string>{"event places go 62 2 26 21"});
    ASSERT_TRUE(settle([&] { return stones() == 2 && ownAt(26, 21); }));

    // Back to the saved place by the chat; 300 (slot 44 in one byte) and a slot not in the list send nothing.
    g.sendChatLine("/게이트 1");
    ASSERT_TRUE(settle([&] { return stones() == 1 && ownAt(30, 24); }));
    g.sendChatLine("/게이트 300");
    g.sendChatLine("/게이트 9");
    EXPECT_EQ(placeRequests().size(), 4u);
    {
        const std::vector<std::string> lines = fake->waitFor("event places go ", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "event places go 1 1 30 24");
    }

    g.sendChatLine("/게이트삭제 1");
    EXPECT_EQ(fake->waitFor("event places delete ", 1), std::vector<std::string>{"event places delete 1"});
    ASSERT_TRUE(settle([&] { return g.travel.savedPlaces.size() == 2; }));
    {
        const std::vector<std::string> lines = fake->waitFor("request 25 ", 5);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines.back(), "request 25 02010900ec9ab0ebacbceab080");
    }
}

TEST_F(PlacesWorld, RankingsOfEveryTabAddUp) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.travel.rankingsAvailable == 1; }));
    TravelState& t = g.travel;
    g.openRankings();
    ASSERT_TRUE(settle([&] { return t.rankingsLoaded == 1; }));
    const std::vector<std::string> all = fake->waitFor("event rankings 0 ", 1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(t.rankingsRows.size(), 50u);
    EXPECT_EQ(all[0], "event rankings 0 50 137 " + std::to_string(t.myRanking ? t.myRanking->rank : -1));
    EXPECT_EQ(t.rankingsTotal, 137);
    ASSERT_TRUE(t.myRanking);
    EXPECT_EQ(t.myRanking->name, g.ownName);
    for (size_t i = 0; i < t.rankingsRows.size(); ++i) EXPECT_EQ(t.rankingsRows[i].rank, static_cast<int32_t>(i + 1));

    // Each class tab by a click: the class totals add up to everyone, and the own row is only on the own class.
    const RankingsLayout l = rankingsLayout();
    int32_t sum = 0;
    for (int32_t tab = 1; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        clickIn(l.tab(tab));
        ASSERT_EQ(t.rankingsJob, tab);
        ASSERT_TRUE(settle([&] { return t.rankingsLoaded == 1; }));
        sum += t.rankingsTotal;
        EXPECT_EQ(t.rankingsRows.size(), static_cast<size_t>(std::min(t.rankingsTotal, 50)));
        EXPECT_EQ(t.myRanking.has_value(), tab == g.items.charClass + 1);
        for (const RankingRow& r : t.rankingsRows) EXPECT_EQ(r.job + 1, tab);
    }
    EXPECT_EQ(sum, 137);
    EXPECT_EQ(fake->waitFor("request 236 ", 5).size(), 5u);

    // Rankings withdrawn: the window says so and asks nothing more.
    g.sendChatLine("/rankings off");
    ASSERT_TRUE(settle([&] { return t.rankingsAvailable == 0; }));
    clickIn(l.refresh);
    g.sendChatLine("/rankings on");
    ASSERT_TRUE(settle([&] { return t.rankingsAvailable == 1 && t.rankingsLoaded == 1; }));
    EXPECT_EQ(fake->waitFor("request 236 ", 6).size(), 6u) << "221 with 1 while open asks again";
    clickIn(l.close);
    EXPECT_EQ(t.rankingsOpen, 0);
}

}  // namespace
}  // namespace kovrane
