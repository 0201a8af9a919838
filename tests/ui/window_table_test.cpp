#include "tests/support/Harness.h"
#include "tests/ui/window_support.h"
#include "ui/WindowTable.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

// Walks the window table: each window, opened alone, is drawn once in its own scope, hides the side panels
// when its row says so, is the one the click router hands a click to, and closes with one back step.
namespace kovrane::test {
namespace {

// How a test opens each window, by window id, and the name its click handler reports ("" for the
// windows whose clicks the router handles inline).
struct Opener {
    std::function<void(Game&)> open;
    const char* clickName;
};

const std::map<int32_t, Opener>& openers() {
    static const std::map<int32_t, Opener> m = {
        {windowid::rankings, {[](Game& g) { g.travel.rankingsOpen = true; }, "rankings"}},
        {windowid::daily, {[](Game& g) { g.travel.daily.open = true; }, "daily"}},
        {windowid::support, {[](Game& g) { g.social.supportChat.open = 1; }, "support"}},
        {windowid::invite, {[](Game& g) { g.social.invite.open = 1; }, "invite"}},
        {windowid::chatLog, {[](Game& g) { g.social.chatLogOpen = true; }, "chatLog"}},
        {windowid::autoHunt, {[](Game& g) { g.control.autoHuntPanelOpen = true; }, "autoHunt"}},
        {windowid::savedPlaces, {[](Game& g) { g.travel.savedPlacesOpen = true; }, "savedPlaces"}},
        {windowid::gacha, {[](Game& g) { g.improve.gacha.open = 1; }, "gacha"}},
        {windowid::fortress, {[](Game& g) { g.trade.fortress.page = 1; }, "fortress"}},
        {windowid::exchange, {[](Game& g) { g.trade.exchange.open = 1; }, "exchange"}},
        {windowid::trade, {[](Game& g) { g.trade.mail.open = true; }, "trade"}},
        {windowid::equipView, {[](Game& g) { g.items.equipView.open = true; }, "equipView"}},
        {windowid::guild, {[](Game& g) { g.social.guildWindowOpen = true; }, "guild"}},
        {windowid::psionics, {[](Game& g) { g.combat.psiWindowOpen = true; }, "psionics"}},
        {windowid::status, {[](Game& g) { g.items.classicStatusWindow.open = true; }, "status"}},
        {windowid::quest, {[](Game& g) { g.travel.questWindow.open = true; }, "quest"}},
        {windowid::help, {[](Game& g) { g.travel.helpWindow.open = true; }, "help"}},
        {windowid::menu, {[](Game& g) { g.travel.menuWindow.open = true; }, ""}},
        {windowid::map, {[](Game& g) { g.travel.mapWindow.open = true; }, "map"}},
        {windowid::npcTalk, {[](Game& g) { g.travel.npcTalkWindow.open = true; }, ""}},
        {windowid::shop, {[](Game& g) { g.items.shopWindow.open = true; }, ""}},
        {windowid::bank, {[](Game& g) { g.items.bankWindow.open = true; }, ""}},
        {windowid::inventory, {[](Game& g) { g.items.inventoryWindow.open = true; }, ""}},
    };
    return m;
}

struct WindowTableTest : WindowFixture {
    std::vector<std::string> drawn, clicked;
    void record(Game& game) {
        game.ui.presentScopeHook = [this](int32_t id, bool begin) {
            if (begin) drawn.push_back("#" + std::to_string(id));
        };
        game.ui.windowDrawHook = [this](const char* name) { drawn.push_back(name); };
        game.ui.windowClickHook = [this](const char* name) { clicked.push_back(name); };
    }
};

TEST_F(WindowTableTest, EveryRowHasAnOpenerAndDistinctRanks) {
    std::set<int32_t> ids, drawRanks, clickRanks;
    for (const WindowRow& row : windowTable()) {
        EXPECT_TRUE(openers().count(row.id)) << row.name;
        EXPECT_TRUE(ids.insert(row.id).second) << row.name;
        EXPECT_TRUE(drawRanks.insert(row.drawRank).second) << row.name;
        EXPECT_TRUE(clickRanks.insert(row.clickRank).second) << row.name;
    }
    EXPECT_EQ(ids.size(), openers().size());
    // The table is kept in click order; the draw view is sorted by draw rank.
    for (size_t i = 1; i < windowTable().size(); ++i)
        EXPECT_LT(windowTable()[i - 1].clickRank, windowTable()[i].clickRank);
    for (size_t i = 1; i < windowDrawOrder().size(); ++i)
        EXPECT_LT(windowDrawOrder()[i - 1]->drawRank, windowDrawOrder()[i]->drawRank);
}

TEST_F(WindowTableTest, EachWindowAloneIsDrawnOnceClickedAndClosedByOneBackStep) {
    for (const WindowRow& row : windowTable()) {
        SCOPED_TRACE(row.name);
        auto game = worldGame();
        link.install(*game);
        record(*game);
        openers().at(row.id).open(*game);
        ASSERT_TRUE(row.isOpen(*game));
        EXPECT_TRUE(game->anyWindowOpen());
        for (const WindowRow& other : windowTable()) {
            if (&other != &row) {
                EXPECT_FALSE(other.isOpen(*game)) << other.name << " opened along";
            }
        }

        drawn.clear();
        game->drawWindows();
        // A scoped window opens its present scope once; the rankings have no scope and report their drawer.
        const std::string mark = row.id == windowid::rankings ? "rankings" : "#" + std::to_string(row.id);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), mark), 1);
        for (const std::string& d : drawn) {
            if (d[0] == '#') {
                EXPECT_EQ(d, mark) << "only the open window's scope";
            }
        }

        game->control.mouseInUse = true;
        EXPECT_EQ(game->sidePanelsAllowed(), !row.hidesSidePanels);
        game->control.mouseInUse = false;

        clicked.clear();
        const bool taken = game->onWindowClick(packClick(5000, 5000));
        const std::string name = openers().at(row.id).clickName;
        if (name.empty()) {
            EXPECT_TRUE(clicked.empty());
            EXPECT_TRUE(taken) << "inline windows take every click";
        } else {
            EXPECT_EQ(clicked, std::vector<std::string>{name});
        }

        if (row.isOpen(*game)) game->onBackKey();
        EXPECT_FALSE(row.isOpen(*game)) << "one back step closes it";
        EXPECT_FALSE(game->anyWindowOpen());
        EXPECT_FALSE(game->net.quitPromptOpen) << "the back step closed the window, not the game";
    }
}

// With every window open, the click goes to the first row in click order and the back step closes rows in
// that same order; closing one hands the next click to the next row.
TEST_F(WindowTableTest, ClicksAndBackStepsFollowTheClickRanks) {
    record(*g);
    for (const WindowRow& row : windowTable()) openers().at(row.id).open(*g);
    for (const WindowRow& row : windowTable()) {
        SCOPED_TRACE(row.name);
        for (const WindowRow& earlier : windowTable()) {
            if (&earlier == &row) break;
            ASSERT_FALSE(earlier.isOpen(*g)) << earlier.name;
        }
        ASSERT_TRUE(row.isOpen(*g));
        clicked.clear();
        g->onWindowClick(packClick(5000, 5000));
        const std::string name = openers().at(row.id).clickName;
        if (!name.empty()) EXPECT_EQ(clicked, std::vector<std::string>{name});
        else EXPECT_TRUE(clicked.empty());
        // The back step may take a few presses for a window with something open inside it.
        for (int i = 0; i < 4 && row.isOpen(*g); ++i) g->onBackKey();
        EXPECT_FALSE(row.isOpen(*g));
    }
    EXPECT_FALSE(g->anyWindowOpen());
}

}  // namespace
}  // namespace kovrane::test
