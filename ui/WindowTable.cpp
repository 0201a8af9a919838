/*
 * Holds the one table that ties each window to its open test, drawer, draw mode, click handler and
 * back step. The rows stand in click order, and a second array of pointers, sorted once at
 * start-up, gives the draw order. The two orders run roughly against each other, so that what is
 * drawn on top is asked first, but they are not exact mirrors: the inventory comes last for
 * clicks, yet is drawn over the NPC talk, shop and bank. Both ranks therefore need thought when a
 * row is added or moved.
 */
#include "ui/WindowTable.h"

#include "core/Game.h"

#include <algorithm>
#include <array>

namespace kovrane {

namespace {

// Closes a window whose back step is only its flag.
template <typename Flag>
bool shut(Flag& flag) {
    // Value-initialising works for both kinds of flag in the table: a bool becomes false, a number
    // 0. The result is true whether or not the flag was set, which reports the back step as done.
    // Saved places chains two calls with a comma, so its delete flag is cleared along with the
    // window's.
    flag = Flag{};
    return true;
}

// Has the mode "own" in the table, so drawWindows opens no scope around it and this function has
// to do so where one is needed.
void drawInventoryRow(Game& g) {
    // Returns before the bag expansion as well, so neither is drawn from this row while the bank
    // is open.
    if (g.items.bankWindow.open) return;  // the bank shows the bag itself
    // A true result from the side panels means that the older window is skipped. The inventory's
    // present scope is opened here for the older window alone.
    if (!g.drawInventorySidePanels()) drawInWindowScope(g, windowid::inventory, &Game::drawInventory);
    // Drawn after the bag so that it lies on top, with either look and outside the scope opened
    // above.
    if (g.items.bagExpansionOpen) g.drawBagExpansion();
}

// The same choice as for the inventory: the side panel is tried first, and its false result leads
// to the older window inside the status scope. This row is also in "own" mode, so drawWindows adds
// no scope.
void drawStatusRow(Game& g) {
    if (!g.drawStatusSidePanel()) drawInWindowScope(g, windowid::status, &Game::drawStatusWindow);
}

// In click rank order: the first open row gets the click, and the back step closes the first that applies.
const std::array<WindowRow, 23> rows{{
    {windowid::rankings, "rankings", [](const Game& g) { return g.travel.rankingsOpen != 0; },
     [](Game& g) { g.drawRankings(); }, WindowDraw::own, 22, 0,
     [](Game& g, uint64_t p) { return g.onRankingsClick(p); }, true,
     [](Game& g) { return shut(g.travel.rankingsOpen); }},
    {windowid::daily, "daily", [](const Game& g) { return g.travel.daily.open; },
     [](Game& g) { g.drawDaily(); }, WindowDraw::ifOpen, 21, 1,
     [](Game& g, uint64_t p) { return g.onDailyClick(p); }, true,
     [](Game& g) { return g.closeDaily(), true; }},
    {windowid::support, "support", [](const Game& g) { return g.social.supportChat.open != 0; },
     [](Game& g) { g.drawSupportWindow(); }, WindowDraw::ifOpen, 20, 2,
     [](Game& g, uint64_t p) { return g.onSupportClick(p); }, true,
     [](Game& g) { return g.closeSupportWindow(), true; }},
    {windowid::invite, "invite", [](const Game& g) { return g.social.invite.open != 0; },
     [](Game& g) { g.drawInvite(); }, WindowDraw::ifOpen, 19, 3,
     [](Game& g, uint64_t p) { return g.onInviteClick(p); }, true,
     [](Game& g) { return g.endInviteCodeEntry(), true; }},
    {windowid::chatLog, "chat log", [](const Game& g) { return g.social.chatLogOpen; },
     [](Game& g) { g.drawChatLog(); }, WindowDraw::ifOpen, 18, 4,
     [](Game& g, uint64_t p) { return g.onChatLogClick(p); }, true,
     [](Game& g) { return shut(g.social.chatLogOpen); }},
    {windowid::autoHunt, "auto-hunt", [](const Game& g) { return g.control.autoHuntPanelOpen; },
     [](Game& g) { g.drawAutoHuntPanel(); }, WindowDraw::ifOpen, 17, 5,
     [](Game& g, uint64_t p) { return g.onAutoHuntPanelClick(p); }, true,
     [](Game& g) { return shut(g.control.autoHuntPanelOpen); }},
    {windowid::savedPlaces, "saved places", [](const Game& g) { return g.travel.savedPlacesOpen; },
     [](Game& g) { g.drawSavedPlaces(); }, WindowDraw::ifOpen, 16, 6,
     [](Game& g, uint64_t p) { return g.onSavedPlacesClick(p); }, true,
     [](Game& g) { return shut(g.travel.placeDeleteArmed), shut(g.travel.savedPlacesOpen); }},
    {windowid::gacha, "gacha", [](const Game& g) { return g.improve.gacha.open != 0; },
     [](Game& g) { g.drawGachaWindow(); }, WindowDraw::always, 14, 7,
     [](Game& g, uint64_t p) { return g.onGachaWindowClick(p); }, true, backGacha},
    {windowid::fortress, "fortress", [](const Game& g) { return g.fortressWindowOpen(); },
     [](Game& g) { g.drawFortressWindow(); }, WindowDraw::always, 15, 8,
     [](Game& g, uint64_t p) { return g.onFortressClick(p); }, true, backFortress},
    {windowid::exchange, "exchange", [](const Game& g) { return g.trade.exchange.open || g.trade.legionStorage.open; },
     [](Game& g) { g.drawExchangeWindow(); }, WindowDraw::always, 13, 9,
     [](Game& g, uint64_t p) { return g.onExchangeClick(p); }, true, [](Game& g) { return g.exchangeBack(); }},
    {windowid::trade, "trade", [](const Game& g) { return g.tradeWindowOpen(); },
     [](Game& g) { g.drawTradeWindows(); }, WindowDraw::always, 12, 10,
     [](Game& g, uint64_t p) { return g.onTradeWindowsClick(p); }, true, backTradeFamily},
    {windowid::equipView, "equipment view", [](const Game& g) { return g.items.equipView.open; },
     [](Game& g) { g.drawEquipView(); }, WindowDraw::ifOpen, 11, 11,
     [](Game& g, uint64_t p) { return g.onEquipViewClick(p); }, true, backEquipView},
    {windowid::guild, "guild", [](const Game& g) { return g.socialPanelOpen(); },
     [](Game& g) { g.drawGuildWindow(); }, WindowDraw::always, 10, 12,
     [](Game& g, uint64_t p) { return g.onSocialClick(p); }, true, backSocial},
    {windowid::psionics, "psionics", [](const Game& g) { return g.isPsionicWindowOpen(); },
     [](Game& g) { g.drawPsionicWindow(); }, WindowDraw::always, 8, 13,
     [](Game& g, uint64_t p) { return g.onPsionicWindowClick(p); }, true, backPsionics},
    {windowid::status, "status", [](const Game& g) { return g.items.classicStatusWindow.open; }, drawStatusRow,
     WindowDraw::own, 9, 14, [](Game& g, uint64_t p) { return g.onStatusClick(p); }, false, backStatus},
    {windowid::quest, "quest guide", [](const Game& g) { return g.travel.questWindow.open; },
     [](Game& g) { g.drawQuestGuide(); }, WindowDraw::ifOpen, 6, 15,
     [](Game& g, uint64_t p) { return g.onQuestGuideClick(p); }, true,
     [](Game& g) { return shut(g.travel.questWindow.open); }},
    {windowid::help, "help", [](const Game& g) { return g.travel.helpWindow.open; },
     [](Game& g) { g.drawHelp(); }, WindowDraw::ifOpen, 7, 16,
     [](Game& g, uint64_t p) { return g.onHelpClick(p); }, true,
     [](Game& g) { return shut(g.travel.helpWindow.open); }},
    {windowid::menu, "game menu", [](const Game& g) { return g.travel.menuWindow.open; },
     [](Game& g) { g.drawGameMenu(); }, WindowDraw::ifOpen, 5, 17, clickGameMenu, true,
     [](Game& g) { return shut(g.travel.menuWindow.open); }},
    {windowid::map, "map", [](const Game& g) { return g.travel.mapWindow.open; },
     [](Game& g) { g.drawMapWindow(); }, WindowDraw::ifOpen, 4, 18, clickMapWindow, true,
     [](Game& g) { return shut(g.travel.mapWindow.open); }},
    {windowid::npcTalk, "NPC talk", [](const Game& g) { return g.travel.npcTalkWindow.open; },
     [](Game& g) { g.drawNpcTalk(); }, WindowDraw::ifOpen, 0, 19, clickNpcTalk, true,
     [](Game& g) { return g.closeNpcTalk(), true; }},
    {windowid::shop, "shop", [](const Game& g) { return g.items.shopWindow.open; },
     [](Game& g) { g.drawShop(); }, WindowDraw::ifOpen, 1, 20, clickShop, true,
     [](Game& g) { return g.closeShop(), true; }},
    {windowid::bank, "bank", [](const Game& g) { return g.items.bankWindow.open; },
     [](Game& g) { g.drawBank(); }, WindowDraw::ifOpen, 2, 21, clickBank, true, backBank},
    {windowid::inventory, "inventory", [](const Game& g) { return g.items.inventoryWindow.open; }, drawInventoryRow,
     WindowDraw::own, 3, 22, [](Game& g, uint64_t p) { return g.onInventoryClick(unpackClick(p)); }, false,
     backInventory},
}};

// Sorts pointers and leaves the rows alone, because their own sequence is the click order. The
// pointers stay valid as the table lives as long as the program.
std::array<const WindowRow*, rows.size()> sortedByDrawRank() {
    std::array<const WindowRow*, rows.size()> order{};
    for (size_t i = 0; i < rows.size(); ++i) order[i] = &rows[i];
    // std::sort does not keep equal elements in order, so the draw ranks must be distinct. They
    // now run from 0 for the NPC talk to 22 for the rankings, without a gap or a repeat; two equal
    // ranks would leave it open which window covers the other.
    std::sort(order.begin(), order.end(), [](const WindowRow* a, const WindowRow* b) { return a->drawRank < b->drawRank; });
    return order;
}

// Has to stay below rows: within one source file such constants are initialised from top to
// bottom, and the sort reads the ranks. It runs once, so drawing a frame costs no sorting.
const std::array<const WindowRow*, rows.size()> drawOrder = sortedByDrawRank();

}  // namespace

// A view of the table and not a copy, in click order. The length 23 is part of the array's type:
// an extra row without raising it does not compile, while a length set too high leaves an empty
// row at the end.
std::span<const WindowRow> windowTable() { return rows; }
// The same rows from the bottom window to the top one, which is the order drawWindows needs for
// later windows to cover earlier ones.
std::span<const WindowRow* const> windowDrawOrder() { return drawOrder; }

}  // namespace kovrane
