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
    std::vector<std::string> handled;
    void SetUp() override {
        WindowFixture::SetUp();
        g->ui.windowClickHook = [this](const char* name) { handled.push_back(name); };
    }
};

// The first open window of the priority list gets the click; each entry is closed in
// turn so that the next one must get the following click.
TEST_F(ClickRouterTest, HandlersGetTheClickInPriorityOrder) {
    struct Entry {
        const char* name;
        std::function<void(Game&, bool)> set;
    };
    const std::vector<Entry> order = {
        {"rankings", [](Game& g, bool on) { g.travel.rankingsState.open = on; }},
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
    for (const Entry& e : order) e.set(*g, true);
    g->travel.menuWindow.open = g->items.inventoryWindow.open = true;
    for (const Entry& e : order) {
        handled.clear();
        bool taken = click(5, 5);
        ASSERT_EQ(handled, std::vector<std::string>{e.name});
        // The rankings stand-in takes no click: its false comes back unchanged.
        EXPECT_EQ(taken, std::string(e.name) != "rankings") << e.name;
        e.set(*g, false);
    }
    handled.clear();
    EXPECT_TRUE(click(5, 5)) << "the game menu takes every click, also one on none of its buttons";
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(g->travel.menuWindow.open && g->items.inventoryWindow.open);
}

TEST_F(ClickRouterTest, RankingsOverTheInventoryKeepTheInventoryOutOfIt) {
    g->travel.rankingsState.open = 1;
    g->items.inventoryWindow.open = true;
    g->items.bag[3] = ItemRecord{50, 1};
    g->items.selectedBagCell = -1;
    Rect cell = g->bagCellRect(3);
    EXPECT_FALSE(click(cell.x + 5, cell.y + 5));
    EXPECT_EQ(g->items.selectedBagCell, -1) << "the inventory never saw the click";
}

TEST_F(ClickRouterTest, NoWindowOpenLeavesTheClickToTheWorld) { EXPECT_FALSE(click(500, 300)); }

// The inline windows in their order: menu, map, NPC conversation, shop, bank, inventory.
TEST_F(ClickRouterTest, InlineWindowsTakeClicksInTheirOrder) {
    g->travel.menuWindow.open = g->travel.mapWindow.open = g->travel.npcTalkWindow.open = true;
    g->items.shopWindow.open = g->items.bankWindow.open = g->items.inventoryWindow.open = true;
    const int32_t closeX = 900, closeY = 60;  // the close buttons of the menu, the map and the shop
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
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(click(400, 40));
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {0, 0, 0, 0, 0})}));
    EXPECT_TRUE(g->items.inventoryWindow.open);
    EXPECT_TRUE(click(400, 40)) << "the inventory's header button";
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_FALSE(click(400, 40));
}

// --- Game menu ---

struct MenuTest : ClickRouterTest {
    TempDir dir;
    ScopedEnv prefs{"KOVRANE_PREFS", (dir.path + "/").c_str()};
    void SetUp() override {
        ClickRouterTest::SetUp();
        resetPrefsFolderForTest();
        g->travel.menuWindow.open = true;
    }
    void TearDown() override { resetPrefsFolderForTest(); }
};

TEST_F(MenuTest, SlidersStopAtTheirBoundsAndTheTrackSetsTheValue) {
    g->options.bright = 0.35f;
    click(300, 180);  // brightness minus (row 2: y 176..229)
    click(300, 180);
    EXPECT_FLOAT_EQ(g->options.bright, 0.3f) << "brightness stops at 0.3";
    g->options.sfx = 0.05f;
    click(300, 70);
    EXPECT_FLOAT_EQ(g->options.sfx, 0.0f) << "sound stops at 0";
    click(550, 70);
    EXPECT_NEAR(g->options.sfx, 0.1f, 1e-6);
    click(330 + 95, 70);
    EXPECT_FLOAT_EQ(g->options.sfx, 0.5f);
    click(330 + 9, 180);
    EXPECT_FLOAT_EQ(g->options.bright, 0.3f) << "the brightness track clamps to its lower bound";
    EXPECT_NE(dir.read("options.txt").find("sfx 0.5"), std::string::npos) << "saved at once";
}

TEST_F(MenuTest, UiSizeTrackEndsAreClampedToTheRangeOfTheScreen) {
    click(327, 250);
    EXPECT_FLOAT_EQ(g->options.uiFactor, 0.8f);
    EXPECT_TRUE(g->travel.uiSizeDragging);
    click(523, 250);
    EXPECT_FLOAT_EQ(g->options.uiFactor, 1.3f);
    g->uiFactorMax = 1.2f;
    click(523, 250);
    EXPECT_FLOAT_EQ(g->options.uiFactor, 1.2f);
    g->uiFactorMin = 0.9f;
    click(327, 250);
    EXPECT_FLOAT_EQ(g->options.uiFactor, 0.9f);
}

TEST_F(MenuTest, LanguageButtonCyclesKoreanSimplifiedTraditional) {
    const std::vector<std::pair<int32_t, bool>> expected = {{1, false}, {1, true}, {0, false}};
    for (const auto& [language, traditional] : expected) {
        click(700, 420);
        EXPECT_EQ(g->language, language);
        EXPECT_EQ(g->traditional, traditional);
    }
    EXPECT_EQ(g->options.lang, 0);
}

TEST_F(MenuTest, SwitchRowsActByTheirKind) {
    const bool shake = g->options.shake;
    Rect row0 = settingsRowRect(0);
    click(row0.x + 5, row0.y + 5);
    EXPECT_NE(g->options.shake, shake);
    Rect row6 = settingsRowRect(6);
    click(row6.x + 5, row6.y + 5);
    EXPECT_EQ(g->options.toggles[1], 0) << "whispers off";
    Rect row9 = settingsRowRect(9);
    click(row9.x + 5, row9.y + 5);
    EXPECT_FALSE(g->travel.menuWindow.open) << "the left of the auto-hunt row opens its window";
    EXPECT_TRUE(g->control.autoHuntPanelOpen);
}

TEST_F(MenuTest, MobileDataAndTranslationRowsSaveAndTellThePlayer) {
    Rect row3 = settingsRowRect(3), row4 = settingsRowRect(4);
    g->options.mdata = -1;
    click(row3.x + 5, row3.y + 5);
    EXPECT_EQ(g->options.mdata, 1);
    EXPECT_EQ(g->noticeText, "모바일 데이터로도 그림을 받아요");
    click(row3.x + 5, row3.y + 5);
    EXPECT_EQ(g->options.mdata, 0);
    EXPECT_EQ(g->noticeText, "새 그림은 와이파이에서만 받아요");
    g->language = 1;
    g->options.translate = true;
    click(row4.x + 5, row4.y + 5);
    EXPECT_FALSE(g->options.translate);
    EXPECT_EQ(g->noticeText, "已关闭聊天翻译，显示原文");
    EXPECT_NE(dir.read("options.txt").find("mdata 0"), std::string::npos);
}

// Turning mobile data on may bring what was missing: sounds are looked for again with the pictures.
TEST_F(MenuTest, MobileDataOnLooksForMissingSoundsAgain) {
    RecordingMixer mixer;
    ASSERT_TRUE(Audio::open(g->assets));
    phone::setRemoteContent(true);
    const Rect row3 = settingsRowRect(3);
    g->options.mdata = 1;
    Audio::effects["efmissing"] = nullptr;
    click(row3.x + 5, row3.y + 5);  // off: nothing to look for
    EXPECT_TRUE(Audio::effects.count("efmissing"));
    click(row3.x + 5, row3.y + 5);  // on
    EXPECT_EQ(g->options.mdata, 1);
    EXPECT_FALSE(Audio::effects.count("efmissing"));
    phone::setRemoteContent(false);
}

TEST_F(MenuTest, ViewDistanceButtons) {
    click(274 + 102 * 2 + 5, 300);
    EXPECT_EQ(g->options.zoom, 2);
    click(274 + 5, 300);
    EXPECT_EQ(g->options.zoom, 0);
}

TEST_F(MenuTest, ReloginAndQuit) {
    click(700, 520);
    EXPECT_TRUE(g->quitRequested);
    g->statusText = "x";
    click(700, 470);
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(g->screen, 0);
    EXPECT_TRUE(g->statusText.empty());
    EXPECT_FALSE(g->travel.menuWindow.open);
}

// --- Bank ---

struct BankTest : ClickRouterTest {
    DrivenClock clock;
    void SetUp() override {
        ClickRouterTest::SetUp();
        clock.advanceMs(10000);
        g->items.bankWindow.open = true;
    }
    void doubleTap(int32_t x, int32_t y) {
        click(x, y);
        clock.advanceMs(100);
        click(x, y);
    }
};

TEST_F(BankTest, DoubleTapWithdrawsTheWholeStackAndDepositsAtMostAThousand) {
    g->items.warehouse[2] = ItemRecord{40, 1500};
    doubleTap(79 + 58 * 2 + 5, 90);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {2, 2, 0, 0, 0, 0xDC, 0x05})}));
    EXPECT_EQ(g->items.bankSelection, -1);

    clock.advanceMs(2000);
    g->items.bag[1] = ItemRecord{41, 2500};
    doubleTap(649 + 40 + 60 + 5, 90);
    EXPECT_EQ(link.sent.back(), frameOf(14, {1, 1, 0, 0, 0, 0xE8, 0x03}));

    // Within 1500 ms of the last move the double tap moves nothing.
    clock.advanceMs(100);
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
    g->ui.tapBoxes = {TapBox{closeButton, closeButton, 0, 0, 0}};
    g->swapTapBoxes();
    sdl.pushEvent(mouseButton(true, 850, 30));
    sdl.pushEvent(mouseButton(false, 850, 30));
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) g->handleEvent(e);
    EXPECT_FALSE(g->travel.menuWindow.open);
}

}  // namespace
}  // namespace kovrane::test
