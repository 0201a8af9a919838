/*
 * Opens several windows at once on a game object and checks which one a click reaches, closing
 * them one by one. A hook in the game notes the name of each handler asked, while the window state
 * and the frames on the recorded link show what the click did. The bank tests add a clock moved by
 * hand, because double taps, the pause after a move and a pending sort all depend on time. The
 * last test starts from SDL mouse events instead and so covers the way from the event to the
 * window as well.
 */
#include "content/Module.h"
#include "core/Prefs.h"
#include "sound/Audio.h"
#include "tests/sound/RecordingMixer.h"
#include "tests/support/Harness.h"
#include "tests/ui/window_support.h"

#include <cmath>

namespace kovrane::test {
namespace {

struct ClickRouterTest : WindowFixture {
    // Names since the last clear(). A click does not empty it, so a test that wants the answer to
    // one click clears it first.
    std::vector<std::string> handled;
    void SetUp() override {
        WindowFixture::SetUp();
        g->ui.windowClickHook = [this](const char* name) { handled.push_back(name); };
    }
};

// The first open window of the priority list gets the click; each entry is closed in
// turn so that the next one must get the following click.
TEST_F(ClickRouterTest, HandlersGetTheClickInPriorityOrder) {
    // One setter both opens and closes a window, because not all of them are plain flags: the
    // fortress is open by its page number.
    struct Entry {
        const char* name;
        std::function<void(Game&, bool)> set;
    };
    const std::vector<Entry> order = {
        {"rankings", [](Game& g, bool on) { g.travel.rankingsOpen = on; }},
        {"daily", [](Game& g, bool on) { g.travel.daily.open = on; }},
        {"support", [](Game& g, bool on) { g.social.supportChat.open = on; }},
        {"invite", [](Game& g, bool on) { g.social.invite.open = on; }},
        {"chatLog", [](Game& g, bool on) { g.social.chatLogOpen = on; }},
        {"autoHunt", [](Game& g, bool on) { g.control.autoHuntPanelOpen = on; }},
        {"savedPlaces", [](Game& g, bool on) { g.travel.savedPlacesOpen = on; }},
        {"gacha", [](Game& g, bool on) { g.improve.gacha.open = on; }},
        {"fortress", [](Game& g, bool on) { g.trade.fortress.page = on ? 4 : 0; }},  // the tax page takes every click
        {"exchange", [](Game& g, bool on) { g.trade.legionStorage.open = on; }},
        {"trade", [](Game& g, bool on) { g.trade.sharedStorage.open = on; }},
        {"equipView", [](Game& g, bool on) { g.items.equipView.open = on; }},
        {"guild", [](Game& g, bool on) { g.social.guildWindowOpen = on; }},
        {"psionics", [](Game& g, bool on) { g.combat.psiWindowOpen = on; }},
        {"status", [](Game& g, bool on) { g.items.classicStatusWindow.open = on; }},
        {"quest", [](Game& g, bool on) { g.travel.questWindow.open = on; }},
        {"help", [](Game& g, bool on) { g.travel.helpWindow.open = on; }},
    };
    // All seventeen are open together, so each click has every later entry as a rival and only the
    // order can decide.
    for (const Entry& e : order) e.set(*g, true);
    g->travel.menuWindow.open = g->items.inventoryWindow.open = true;
    for (const Entry& e : order) {
        handled.clear();
        bool taken = click(5, 5);
        // Comparing the whole list, not just its first name, also shows that no window further
        // down was asked after one took the click.
        ASSERT_EQ(handled, std::vector<std::string>{e.name});
        EXPECT_TRUE(taken) << e.name;
        e.set(*g, false);
    }
    handled.clear();
    // Menu and inventory were open all along but are not reported through the hook, so this click
    // is proved by the return value and by both windows staying open.
    EXPECT_TRUE(click(5, 5)) << "the game menu takes every click, also one on none of its buttons";
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(g->travel.menuWindow.open && g->items.inventoryWindow.open);
}

TEST_F(ClickRouterTest, RankingsOverTheInventoryKeepTheInventoryOutOfIt) {
    g->travel.rankingsOpen = 1;
    g->items.inventoryWindow.open = true;
    g->items.bag[3] = ItemRecord{50, 1};
    g->items.selectedBagCell = -1;
    // The real rectangle of the filled cell is used, so the click would select item 50 if it got
    // past the rankings.
    Rect cell = g->bagCellRect(3);
    EXPECT_TRUE(click(cell.x + 5, cell.y + 5)) << "the rankings take every click";
    EXPECT_EQ(g->items.selectedBagCell, -1) << "the inventory never saw the click";
}

TEST_F(ClickRouterTest, NoWindowOpenLeavesTheClickToTheWorld) { EXPECT_FALSE(click(500, 300)); }

// The inline windows in their order: menu, map, NPC conversation, shop, bank, inventory.
TEST_F(ClickRouterTest, InlineWindowsTakeClicksInTheirOrder) {
    g->travel.menuWindow.open = g->travel.mapWindow.open = g->travel.npcTalkWindow.open = true;
    g->items.shopWindow.open = g->items.bankWindow.open = g->items.inventoryWindow.open = true;
    const int32_t closeX = 900, closeY = 60;  // the close buttons of the menu, the map and the shop
    // Menu, map and shop are closed from the same point, so a click that fell through would close
    // two windows at once. Each step therefore also checks that the next window is still open.
    EXPECT_TRUE(click(closeX, closeY));
    EXPECT_FALSE(g->travel.menuWindow.open);
    EXPECT_TRUE(g->travel.mapWindow.open);
    EXPECT_TRUE(click(closeX, closeY));
    EXPECT_FALSE(g->travel.mapWindow.open);
    EXPECT_EQ(handled, std::vector<std::string>{"map"}) << "the map's travel list is asked first";
    EXPECT_TRUE(click(closeX, closeY)) << "the conversation consumes a click on none of its buttons";
    EXPECT_TRUE(g->travel.npcTalkWindow.open && g->items.shopWindow.open);
    EXPECT_TRUE(click(400, 40));
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_TRUE(click(closeX, closeY));
    EXPECT_FALSE(g->items.shopWindow.open);
    // Menu, map, conversation and shop close without a word to the server. The bank is the one
    // that sends a frame when it closes.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(click(400, 40));
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {0, 0, 0, 0, 0})}));
    EXPECT_TRUE(g->items.inventoryWindow.open);
    EXPECT_TRUE(click(400, 40)) << "the inventory's header button";
    EXPECT_FALSE(g->items.inventoryWindow.open);
    // The same point has just closed the conversation, the bank and the inventory in turn; with
    // nothing left open the click is no longer taken.
    EXPECT_FALSE(click(400, 40));
}

// --- Bank ---

struct BankTest : ClickRouterTest {
    DrivenClock clock;
    void SetUp() override {
        ClickRouterTest::SetUp();
        // Ten seconds lie well beyond the 1500 ms pause after a move, so a last move time of zero
        // cannot hold back a test's first double tap.
        clock.advanceMs(10000);
        g->items.bankWindow.open = true;
    }
    // Leaves the clock at the second tap, so a pause that a test adds afterwards counts from the
    // move itself.
    void doubleTap(int32_t x, int32_t y) {
        click(x, y);
        clock.advanceMs(100);
        click(x, y);
    }
};

TEST_F(BankTest, DoubleTapWithdrawsTheWholeStackAndDepositsAtMostAThousand) {
    g->items.warehouse[2] = ItemRecord{40, 1500};
    // Warehouse cells are 58 apart from x = 79, so x = 200 lies in cell 2, which starts at 195.
    doubleTap(79 + 58 * 2 + 5, 90);
    // The first byte is 2 for a withdrawal and 1 for a deposit, then comes the cell, and the
    // amount is last with its low byte first: 0xDC, 0x05 is 0x05DC = 1500.
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {2, 2, 0, 0, 0, 0xDC, 0x05})}));
    EXPECT_EQ(g->items.bankSelection, -1);

    clock.advanceMs(2000);
    g->items.bag[1] = ItemRecord{41, 2500};
    doubleTap(649 + 40 + 60 + 5, 90);
    ASSERT_EQ(link.sent.size(), 2u);
    // 0xE8, 0x03 is 0x03E8 = 1000, although the stack holds 2500.
    EXPECT_EQ(link.sent.back(), frameOf(14, {1, 1, 0, 0, 0, 0xE8, 0x03}));

    // Within 1500 ms of the last move the double tap moves nothing.
    clock.advanceMs(100);
    // The taps fall 100 and 200 ms after the deposit. The bag cell still holds its 2500, so it is
    // the time and not an empty cell that stops the move.
    doubleTap(649 + 40 + 60 + 5, 90);
    EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(BankTest, MoneyTabsAndTheMoveButton) {
    g->items.money = 0;
    click(100, 580);
    EXPECT_EQ(g->items.bankMode, 0) << "nothing to deposit";
    g->items.money = 5;
    click(100, 580);
    EXPECT_EQ(g->items.bankMode, 3);
    click(100, 580);
    EXPECT_EQ(g->items.bankMode, 0) << "the current tab again closes the entry";

    g->items.bag[0] = ItemRecord{41, 30};
    click(649 + 45, 90);
    EXPECT_EQ(g->items.bankSelection, 0);
    // Selecting a cell fills in the whole stack as the amount; the next line stands for the player
    // typing a smaller one.
    EXPECT_EQ(g->items.quantity, 30);
    g->items.quantity = 12;
    click(649 + 100, 540);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {1, 0, 0, 0, 0, 12, 0})}));
    EXPECT_EQ(g->items.bankSelection, -1);
}

TEST_F(BankTest, APendingSortSwallowsCellClicks) {
    g->sendSortRequest(1);
    click(79 + 5, 90);
    EXPECT_EQ(g->items.bankSelection, -1) << "taken and ignored while the sort is pending";
    clock.advanceMs(3100);
    g->items.warehouse[0] = ItemRecord{40, 2};
    click(79 + 5, 90);
    // Warehouse cells are selected as 100000 plus their index, which keeps warehouse cell 0 apart
    // from bag cell 0.
    EXPECT_EQ(g->items.bankSelection, 100000);
    EXPECT_TRUE(link.sent.empty());
}

// --- A click through SDL events, the tap-box capture and the press replay ---

TEST_F(ClickRouterTest, ARealMouseClickReachesTheMenuThroughTheEventRouter) {
    HeadlessSdl sdl;
    g->control.mouseInUse = true;
    g->travel.menuWindow.open = true;
    // The replayed press goes through the touch router's world tap to the HUD dispatcher.
    Rect closeButton{835, 14, 118, 50};
    // No frame is drawn here, so the box that drawing would register is put in by hand and swapped
    // in before the events arrive.
    g->ui.tapBoxes = {TapBox{closeButton, closeButton, 0, 0, 0}};
    g->swapTapBoxes();
    sdl.pushEvent(mouseButton(true, 850, 30));
    sdl.pushEvent(mouseButton(false, 850, 30));
    SDL_Event e;
    // The queue can also hold events SDL makes itself, such as window events, so just the two
    // button events are passed on.
    while (SDL_PollEvent(&e))
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) g->handleEvent(e);
    EXPECT_FALSE(g->travel.menuWindow.open);
}

}  // namespace
}  // namespace kovrane::test
