#include "LocalWorldFixture.h"
#include "net/Messages.h"

#include <cstdlib>
#include <optional>

// The enhancement board played end to end: "/upgrade" in the chat makes the fake game server put a sword and
// stones in the bag and open the board; the sword and a stone are picked in the bag, the confirm is pressed twice,
// and the server's InventoryNotice shows the sword one level up, a stone fewer and the cost taken from the money.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct UpgradePlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    void press(SDL_Point at) {
        g.handleEvent(test::mouseButton(true, at.x, at.y));
        g.handleEvent(test::mouseButton(false, at.x, at.y));
    }
    void clickCell(int32_t cell) {
        const Rect r = g.bagCellRect(cell);
        press(inventoryPixelOf(Point{r.x + r.w / 2, r.y + r.h / 2}, 1));
        worldFrame();
    }
    int32_t cellHolding(int32_t id) const {
        for (int32_t c = 0; c < bagCells; ++c)
            if (g.items.bag[static_cast<size_t>(c)].itemId == id) return c;
        return -1;
    }
    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
};

TEST_F(UpgradePlay, AStoneRaisesTheSwordForTheBoardsCost) {
    fake.emplace(std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    g.data.load();
    ASSERT_TRUE(settle([&] { return g.items.money == 5000; }));
    g.sendChatLine("/upgrade");
    ASSERT_TRUE(settle([&] { return g.items.bagToolKind == -1 && cellHolding(905) >= 0 && cellHolding(845) >= 0; }));
    EXPECT_TRUE(g.items.inventoryWindow.open);
    EXPECT_EQ(g.improve.enhanceCost, 300);
    EXPECT_EQ(g.improve.weaponEnhanceCost, 500);
    const int32_t sword = cellHolding(905), stone = cellHolding(845);
    ASSERT_EQ(g.items.bag[static_cast<size_t>(stone)].count, 3);

    clickCell(sword);
    clickCell(stone);
    ASSERT_EQ(g.items.selectedBagCell, sword);
    ASSERT_EQ(g.improve.targetUseCell, stone);
    ASSERT_TRUE(g.upgradePickReady());
    const SDL_Point confirm = inventoryPixelOf(Point{150, 560}, 0);
    press(confirm);
    worldFrame();
    EXPECT_TRUE(g.improve.targetUseArmed);
    press(confirm);
    const auto lines = fake->waitFor("event upgrade " + std::to_string(sword) + " 1 4700", 1);
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(settle([&] { return g.items.bag[static_cast<size_t>(sword)].options[5] == 1 && g.items.money == 4700; }));
    EXPECT_EQ(g.items.bag[static_cast<size_t>(stone)].count, 2);
    EXPECT_EQ(g.improve.boardSentAt, 0u) << "the InventoryNotice released the guard";
    EXPECT_EQ(g.improve.targetUseCell, stone) << "the stone stays picked for the next step";

    // The next step goes at once after the answer: two presses, level 2.
    press(confirm);
    worldFrame();
    press(confirm);
    ASSERT_FALSE(fake->waitFor("event upgrade " + std::to_string(sword) + " 2 4400", 1).empty());
    ASSERT_TRUE(settle([&] { return g.items.bag[static_cast<size_t>(sword)].options[5] == 2; }));
    worldFrame();
    // KOVRANE_TEST_SHOTS names a folder that keeps the screenshot for a person to look at.
    const char* keep = std::getenv("KOVRANE_TEST_SHOTS");
    ASSERT_TRUE(sdl.savePng(keep ? std::string(keep) + "/upgrade_board.png" : store.file("upgrade_board.png")));
}

}  // namespace
}  // namespace kovrane
