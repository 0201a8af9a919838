#include "core/Game.h"
#include "net/Messages.h"

#include <SDL.h>

#include <cstdio>

// The any-window-open test, the back step and the close-all of a map entry.
namespace kovrane {

bool Game::anyWindowOpen() const {
    return chatLogOpen || autoHuntPanelOpen || questWindow.open || helpWindow.open || npcTalkWindow.open ||
           shopWindow.open || inventoryWindow.open || bankWindow.open || mapWindow.open || menuWindow.open ||
           isPsionicWindowOpen() || classicStatusWindow.open || socialPanelOpen() || fortressWindowOpen() ||
           savedPlacesOpen || tradeWindowOpen() || exchange.open || legionStorage.open || gacha.open ||
           invite.open || supportChat.open || daily.window || rankingsOpen || equipView.open;
}

bool Game::windowOpen() const { return anyWindowOpen(); }

bool Game::onEscape(int32_t key) {
    if (key != SDLK_ESCAPE || chatInputActive) return false;
    onBackKey();
    return true;
}

namespace {

void unfocus(TextField& field) {
    field.focused = false;
    field.composition.clear();
    SDL_StopTextInput();
}

void sendU8U32(Game& g, uint8_t opcode, uint8_t a, uint32_t b) {
    std::vector<uint8_t> p;
    putU8(p, a);
    putU32(p, b);
    g.send(makePacket(opcode, p));
}

bool backOutsideWorld(Game& g) {
    for (TextField& field : g.loginFields) {
        if (field.focused) {
            unfocus(field);
            return true;
        }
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
        g.quitPromptOpen = true;
        break;
    }
    return true;
}

// The first active text entry of the world loses its focus.
bool backTextEntry(Game& g) {
    if (g.chatInputActive || g.chatInput.focused) {
        g.chatInputActive = false;
        unfocus(g.chatInput);
        return true;
    }
    TextField* fields[] = {&g.mail.fields[0], &g.mail.fields[1],   &g.board.fields[0], &g.board.fields[1],
                           &g.guildNameField,  &g.savedPlaceName,  &g.exchange.search, &g.invite.code,
                           &g.supportChat.message};
    for (TextField* f : fields) {
        if (!f->focused) continue;
        unfocus(*f);
        if (f == &g.guildNameField && g.guildEntryMode == 2) g.guildEntryMode = 0;
        return true;
    }
    return false;
}

bool backPendingRequest(Game& g) {
    if (g.trade.requestFrom != 0) {
        sendU8U32(g, msg::TradeRequest, 3, g.trade.requestFrom);
        g.trade.requestFrom = 0;
        return true;
    }
    if (g.invitationKind == 1 || g.invitationKind == 2) {
        bool party = g.invitationKind == 1;
        sendU8U32(g, party ? msg::PartyRequest : msg::GuildRequest, party ? 3 : 4, g.invitationFrom);
        g.invitationKind = 0;
        return true;
    }
    return false;
}

bool backLightPanel(Game& g) {
    if (g.moreMenuOpen) return !(g.moreMenuOpen = false);
    if (g.usedUpListOpen) return !(g.usedUpListOpen = false);
    if (g.bagToolSelecting) return !(g.bagToolSelecting = false);
    if (g.rankingsOpen) {
        g.rankingsOpen = 0;
        return true;
    }
    if (g.daily.window) {
        g.closeDaily();
        return true;
    }
    if (g.supportChat.open) {
        g.closeSupportWindow();
        return true;
    }
    if (g.invite.open) {
        g.endInviteCodeEntry();
        return true;
    }
    if (g.chatLogOpen) return !(g.chatLogOpen = false);
    if (g.autoHuntPanelOpen) return !(g.autoHuntPanelOpen = false);
    if (g.savedPlacesOpen) {
        g.savedPlacesOpen = false;
        g.savedPlaceDeleteArmed = false;
        return true;
    }
    return false;
}

// The trade family: its sub-windows only while the trade window and the give-DN dialog are shut.
bool backTradeFamily(Game& g) {
    if (!g.tradeWindowOpen()) return false;
    if (!g.trade.windowOpen && g.trade.giveDnPlayer == 0) {
        if (g.guildHouseOpen) {
            g.closeGuildHouse();
            return true;
        }
        if (g.board.open) {
            g.closeBoard();
            return true;
        }
        if (g.mail.open) return !(g.mail.open = false);
        if (g.sharedStorage.open) {
            g.send(makePacket(msg::SharedStorageRequest, std::vector<uint8_t>{0}));
            g.sharedStorage.open = false;
            g.sharedStorage.pickedCell = -1;
            return true;
        }
    }
    if (g.trade.giveDnPlayer != 0) {
        g.trade.giveDnPlayer = 0;
        g.trade.giveDnBefore = 0;
        return true;
    }
    if (g.trade.windowOpen) {
        // The window stays until the server answers the cancel.
        g.send(makePacket(msg::TradeRequest, std::vector<uint8_t>{10}));
        return true;
    }
    return false;
}

bool backSocial(Game& g) {
    if (!g.socialPanelOpen()) return false;
    if (g.guildMarkPicker != 0) return (g.guildMarkPicker = 0) == 0;
    if (g.guildFormOpen) {
        g.guildFormOpen = false;
        g.guildEntryMode = 0;
        return true;
    }
    if (g.playerMenuTarget != 0) return (g.playerMenuTarget = 0) == 0;
    if (g.partyMemberMenu != -1) return (g.partyMemberMenu = -1) == -1;
    if (g.guildWindowOpen) {
        g.guildWindowOpen = false;
        g.guildView = 0;
        g.guildEntryMode = 0;
        return true;
    }
    return false;
}

bool backCentreWindows(Game& g) {
    if (g.isPsionicWindowOpen()) {
        if (g.psiWindow.learnOpen) {
            g.psiWindow.learnOpen = false;
            g.psiWindow.learnSelection = -1;
        } else {
            g.psiWindow.ownOpen = false;
            g.psiWindow.ownSelection = -1;
        }
        return true;
    }
    if (g.classicStatusWindow.open) {
        g.classicStatusWindow.open = false;
        g.statusSelection = -1;
        return true;
    }
    for (ClassicWindow* w : {&g.questWindow, &g.helpWindow, &g.menuWindow, &g.mapWindow}) {
        if (w->open) return !(w->open = false);
    }
    if (g.npcTalkWindow.open) {
        g.closeNpcTalk();
        return true;
    }
    if (g.shopWindow.open) {
        g.closeShop();
        return true;
    }
    if (g.bankWindow.open) {
        if (g.bankMode != 0) {
            g.bankMode = 0;
            g.bankAmountText.clear();
            return true;
        }
        sendU8U32(g, msg::BankRequest, 0, 0);
        g.bankSession = false;
        g.bankWindow.open = false;
        g.bankOpen = false;
        g.bankSelection = -1;
        return true;
    }
    if (g.inventoryWindow.open) {
        if (g.dropArmed || g.upgradeArmed) {
            g.dropArmed = g.upgradeArmed = false;
            return true;
        }
        g.inventoryWindow.open = false;
        g.selectedBagCell = -1;
        g.bagToolKind = 0;
        g.identifyBar = g.stoneBar = false;
        g.boardPick = -1;
        return true;
    }
    return false;
}

bool backInWorld(Game& g) {
    if (backTextEntry(g) || backPendingRequest(g) || backLightPanel(g)) return true;
    if (g.gacha.open) {
        if (!g.gacha.results.empty())
            g.gacha.results.clear();
        else if (g.gacha.secondPage)
            g.gacha.secondPage = false;
        else
            g.gacha.open = 0;
        return true;
    }
    if (g.fortressWindowOpen()) {
        g.send(makePacket(msg::FortressRequest, std::vector<uint8_t>{0}));
        g.fortress.windowState = 0;
        return true;
    }
    if ((g.exchange.open || g.legionStorage.open) && g.exchangeBack()) return true;
    if (backTradeFamily(g)) return true;
    if (g.equipView.open) {
        if (g.equipView.selected >= 0)
            g.equipView.selected = -1;
        else
            g.closeEquipView();
        return true;
    }
    if (backSocial(g) || backCentreWindows(g)) return true;
    return false;
}

}  // namespace

void Game::closeShop() {
    shopWindow.open = false;
    shopGoods.clear();
    sellPrices.clear();
    repairCosts.clear();
}

// One back step closes exactly one thing, the first that applies; with nothing left
// it raises the quit prompt. Requests go out without waiting for an answer.
bool Game::onBackKey() {
    if (quitPromptOpen) {
        quitPromptOpen = false;
    } else if (screen != 3) {
        backOutsideWorld(*this);
    } else if (!backInWorld(*this)) {
        quitPromptOpen = true;
    }
    std::fflush(stdout);
    return true;
}

// Entering a map (first entry or zone change) shuts the map-bound windows without telling the server.
void Game::closeAllWindows() {
    closeNpcTalk();
    npcCloseAt.time = -1.0f;
    closeShop();
    bankSession = false;
    bankMode = 0;
    bankAmountText.clear();
    bankWindow.open = false;
    bankOpen = false;
    psiWindow.learnOpen = false;
    sharedStorage.open = false;
    if (exchange.open || legionStorage.open) closeExchange(0);
    bagToolKind = 0;
    identifyBar = stoneBar = false;
    fortress.windowState = 0;
    guildFormOpen = false;
}

}  // namespace kovrane
