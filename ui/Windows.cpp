#include "core/Game.h"
#include "net/Messages.h"
#include "ui/TextEntries.h"
#include "ui/WindowTable.h"
#include "social/PartyGuild.h"
#include "trade/Deal.h"
#include "trade/TradeFamily.h"
#include "trade/TradeWindow.h"

#include <SDL.h>

#include <cstdio>

// The any-window-open test, the back step and the close-all of a map entry.
namespace kovrane {

bool Game::anyWindowOpen() const {
    for (const WindowRow& row : windowTable())
        if (row.isOpen(*this)) return true;
    return false;
}

bool Game::windowOpen() const { return anyWindowOpen(); }

bool Game::onEscape(int32_t key) {
    if (key != SDLK_ESCAPE || social.chatInputActive) return false;
    onBackKey();
    return true;
}

namespace {

bool backOutsideWorld(Game& g) {
    if (keysHolder(g) != TextEntry::none) {
        giveKeys(g, TextEntry::none);
        return true;
    }
    switch (g.screen) {
    case 2:
        g.screen = 1;
        g.statusText.clear();
        break;
    case 1:
        g.openServerSelect();
        break;
    case 4:
        g.returnToLogin();
        break;
    default:
        g.net.quitPromptOpen = true;
        break;
    }
    return true;
}

// The entry with the keys ends: the chat line closes keeping its text, a window's entry lets go.
bool backTextEntry(Game& g) {
    const TextEntry holder = keysHolder(g);
    if (holder == TextEntry::none) return false;
    giveKeys(g, TextEntry::none);
    if (holder == TextEntry::guildName && g.social.guildEntryMode == 2) g.social.guildEntryMode = 0;
    return true;
}

bool backPendingRequest(Game& g) {
    if (tradeFamilyBackStep(g.tradeFamilyOpen()) == TradeFamilyPart::request) return backTradeFamily(g);
    if (g.social.invitationKind != 0) {  // any kind but 1 is a guild invitation
        g.send(invitationAnswer(g.social.invitationKind, g.social.inviterId, false));
        g.social.invitationKind = 0;
        return true;
    }
    return false;
}

// The HUD's panels and the bag-tool selection go before any window.
bool backHudPanel(Game& g) {
    if (g.hud.moreMenuOpen) return !(g.hud.moreMenuOpen = false);
    if (g.hud.buffOverflowOpen) return !(g.hud.buffOverflowOpen = false);
    if (g.items.bagToolSelecting) return !(g.items.bagToolSelecting = false);
    return false;
}

bool backInWorld(Game& g) {
    if (backTextEntry(g) || backPendingRequest(g) || backHudPanel(g)) return true;
    for (const WindowRow& row : windowTable())
        if (row.isOpen(g) && row.back(g)) return true;
    return false;
}

}  // namespace

bool backGacha(Game& g) {
    GachaState& gacha = g.improve.gacha;
    // Waiting cards first (as their confirm does), then the probability sheet, then the window.
    if (!gacha.revealCards.empty())
        gacha.revealCards.clear();
    else if (gacha.probabilityOpen)
        gacha.probabilityOpen = false;
    else
        gacha.open = 0;
    return true;
}

bool backFortress(Game& g) {
    g.sendFortressRequest();
    return true;
}

// The trade family, one layer a press in the family's own order: a waiting request (declined), the sub-windows
// while the trade window is shut, and the trade window last.
bool backTradeFamily(Game& g) {
    DealState& deal = g.trade.deal;
    switch (tradeFamilyBackStep(g.tradeFamilyOpen())) {
    case TradeFamilyPart::request:
        g.send(dealRequestPacket(3, deal.requesterId));
        deal.requesterId = 0;
        return true;
    case TradeFamilyPart::guildHouse: g.closeGuildHouse(); return true;
    case TradeFamilyPart::board: g.closeBoard(); return true;
    case TradeFamilyPart::mailbox: g.trade.mail.open = false; return true;
    case TradeFamilyPart::sharedStorage: g.closeSharedStorage(); return true;
    case TradeFamilyPart::trade:
        // The window stays until the server answers the cancel.
        g.send(dealCommandPacket(10));
        return true;
    default: return false;
    }
}

bool backEquipView(Game& g) {
    if (g.items.equipView.selected >= 0)
        g.items.equipView.selected = -1;
    else
        g.closeEquipView();
    return true;
}

bool backSocial(Game& g) {
    SocialState& s = g.social;
    if (s.markPickerMode != 0) return (s.markPickerMode = 0) == 0;
    if (s.guildCreateOpen) {
        s.guildCreateOpen = 0;
        s.guildEntryMode = 0;
        return true;
    }
    if (s.playerMenuTarget != 0) return (s.playerMenuTarget = 0) == 0;
    if (s.memberMenuIndex != -1) return (s.memberMenuIndex = -1) == -1;
    if (s.guildWindowOpen) {
        s.guildWindowOpen = false;
        s.guildConfirm = 0;
        s.guildEntryMode = 0;
        return true;
    }
    return false;
}

bool backPsionics(Game& g) {
    CombatState& c = g.combat;
    if (c.learnListShown) {
        c.learnListShown = 0;
        c.selectedLearnRow = -1;
    } else {
        c.psiWindowOpen = 0;
        c.selectedPsiRow = -1;
    }
    return true;
}

bool backStatus(Game& g) {
    g.items.classicStatusWindow.open = false;
    g.items.statusSheet.selectedSkillRow = -1;
    return true;
}

bool backInventory(Game& g) {
    ItemsState& it = g.items;
    if (it.dropArmed || g.improve.targetUseArmed) {
        it.dropArmed = g.improve.targetUseArmed = false;
        return true;
    }
    it.inventoryWindow.open = false;
    it.selectedBagCell = -1;
    it.bagToolKind = 0;
    it.identifyBar = it.stoneBar = false;
    g.improve.targetUseCell = -1;
    return true;
}

void Game::closeShop() {
    items.shopWindow.open = false;
    items.shopGoods.clear();
    items.sellPrices.clear();
    items.repairCosts.clear();
}

// One back step closes exactly one thing, the first that applies; with nothing left
// it raises the quit prompt. Requests go out without waiting for an answer.
bool Game::onBackKey() {
    if (net.quitPromptOpen) {
        net.quitPromptOpen = false;
    } else if (screen != 3) {
        backOutsideWorld(*this);
    } else if (!backInWorld(*this)) {
        net.quitPromptOpen = true;
    }
    std::fflush(stdout);
    return true;
}

// Entering a map (first entry or zone change) shuts the map-bound windows without telling the server.
void Game::closeAllWindows() {
    closeNpcTalk();
    travel.talkCloseAt = -1.0f;
    closeShop();
    items.bankMode = 0;
    items.bankAmountText.clear();
    items.bankWindow.open = false;
    combat.learnListShown = false;
    trade.sharedStorage.open = false;
    if (trade.exchange.open || trade.legionStorage.open) closeExchange(0);
    items.bagToolKind = 0;
    items.identifyBar = items.stoneBar = false;
    trade.fortress.page = 0;
    social.guildCreateOpen = 0;
}

}  // namespace kovrane
