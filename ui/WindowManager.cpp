#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Present.h"

#include <algorithm>
#include <optional>

// The fixed order in which the open feature windows are drawn every frame.
namespace kovrane {

int32_t windowFrameLeft() { return (ScreenMetrics::width - 1136) / 2; }

int32_t rightColumnX() {
    const int32_t w = ScreenMetrics::width;
    return std::max(480, std::min(w - ScreenMetrics::safeRight - 439, w - 472));
}

void Game::reportWindowDraw(const char* drawer) {
    if (windowDrawHook) windowDrawHook(drawer);
}

bool Game::reportWindowClick(const char* handler, bool taken) {
    if (windowClickHook) windowClickHook(handler);
    return taken;
}

namespace {

// One window's present scope: opened before its drawer, ended after it, also when the drawer throws.
struct WindowScope {
    Game& g;
    int32_t id;
    bool on;
    std::optional<PresentScope> present;
    WindowScope(Game& game, int32_t windowId, bool open = true) : g(game), id(windowId), on(open) {
        if (!on) return;
        if (g.presentScopeHook) g.presentScopeHook(id, true);
        present.emplace(g, static_cast<uint32_t>(id));
    }
    ~WindowScope() {
        present.reset();
        if (on && g.presentScopeHook) g.presentScopeHook(id, false);
    }
    WindowScope(const WindowScope&) = delete;
    WindowScope& operator=(const WindowScope&) = delete;
};

void drawIfOpen(Game& g, bool open, int32_t id, void (Game::*drawer)()) {
    if (!open) return;
    WindowScope scope(g, id);
    (g.*drawer)();
}

// Windows that decide for themselves whether to draw: the scope only while open, the drawer always.
void drawAlways(Game& g, bool open, int32_t id, void (Game::*drawer)()) {
    WindowScope scope(g, id, open);
    (g.*drawer)();
}

struct PresentPass {
    Game& g;
    explicit PresentPass(Game& game) : g(game) {
        if (g.presentPassHook) g.presentPassHook(0);
        g.presentPass(0);
    }
    ~PresentPass() {
        g.presentPass(1);
        if (g.presentPassHook) g.presentPassHook(1);
    }
    PresentPass(const PresentPass&) = delete;
    PresentPass& operator=(const PresentPass&) = delete;
};

}  // namespace

// Later windows are drawn over earlier ones; the click router offers clicks to the late ones first.
void Game::drawWindows() {
    itemTip.shown = false;
    itemTip.anchorShown = false;
    PresentPass pass(*this);
    drawIfOpen(*this, npcTalkWindow.open, windowid::npcTalk, &Game::drawNpcTalk);
    drawIfOpen(*this, shopWindow.open, windowid::shop, &Game::drawShop);
    if (bankWindow.open) {
        drawIfOpen(*this, true, windowid::bank, &Game::drawBank);
    } else if (inventoryWindow.open) {
        if (!drawInventorySidePanels()) drawIfOpen(*this, true, windowid::inventory, &Game::drawInventory);
        if (bagExpansionOpen) drawBagExpansion();
    }
    drawIfOpen(*this, mapWindow.open, windowid::map, &Game::drawMapWindow);
    drawIfOpen(*this, menuWindow.open, windowid::menu, &Game::drawGameMenu);
    drawIfOpen(*this, questWindow.open, windowid::quest, &Game::drawQuestGuide);
    drawIfOpen(*this, helpWindow.open, windowid::help, &Game::drawHelp);
    drawAlways(*this, isPsionicWindowOpen(), windowid::psionics, &Game::drawPsionicWindow);
    if (classicStatusWindow.open && !drawStatusSidePanel())
        drawIfOpen(*this, true, windowid::status, &Game::drawStatusWindow);
    drawAlways(*this, socialPanelOpen(), windowid::guild, &Game::drawGuildWindow);
    drawIfOpen(*this, equipView.open, windowid::equipView, &Game::drawEquipView);
    drawAlways(*this, tradeWindowOpen(), windowid::trade, &Game::drawTradeWindows);
    drawAlways(*this, exchange.open || legionStorage.open, windowid::exchange, &Game::drawExchangeWindow);
    drawAlways(*this, gacha.open != 0, windowid::gacha, &Game::drawGachaWindow);
    drawAlways(*this, fortressWindowOpen(), windowid::fortress, &Game::drawFortressWindow);
    drawIfOpen(*this, savedPlacesOpen, windowid::savedPlaces, &Game::drawSavedPlaces);
    drawIfOpen(*this, autoHuntPanelOpen, windowid::autoHunt, &Game::drawAutoHuntPanel);
    drawIfOpen(*this, chatLogOpen, windowid::chatLog, &Game::drawChatLog);
    drawIfOpen(*this, invite.open != 0, windowid::invite, &Game::drawInvite);
    drawIfOpen(*this, supportChat.open != 0, windowid::support, &Game::drawSupportWindow);
    drawIfOpen(*this, daily.window != 0, windowid::daily, &Game::drawDaily);
    if (rankingsOpen) drawRankings();
    drawItemDetail();
}

}  // namespace kovrane
