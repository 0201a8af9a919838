/*
 * Keeps the exchange window in step with the server. The first byte of a notice picks the case: 1
 * opens, updates or closes the window, 2 to 4 fill the market rows, the player's own listings and
 * the settlement, and 5 is a result handed to applyExchangeResult. To fetch a list page, a caller
 * sets requestPage and clears retries, then calls refreshExchange, which sends only when
 * takeExchangeListPage hands out a page. The window does not open on the player's request but on
 * the state notice that answers it.
 */
#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "trade/ExchangeProtocol.h"

#include <SDL.h>

#include <algorithm>

// The exchange's state and requests: the server's notices applied to trade.exchange, the paced list
// request, and the requests the windows send.
namespace kovrane {

namespace {

// Names from the server stay as sent in Traditional Chinese; also those read before a shortfall.
struct ExchangeNameGuard {
    Game& g;
    const std::vector<ExchangeListing>* listings = nullptr;
    const std::vector<SettlementRow>* settlement = nullptr;
    // A destructor also runs when the read throws partway, which a plain call after the read would
    // not. The guard must therefore be declared before the read, as the cases below do.
    ~ExchangeNameGuard() {
        if (listings)
            for (const ExchangeListing& row : *listings) g.assets.protectName(row.seller);
        if (settlement)
            for (const SettlementRow& row : *settlement) g.assets.protectName(row.buyer);
    }
};

}  // namespace

void Game::onExchangeMessage(PacketReader& r) {
    ExchangeState& ex = trade.exchange;
    switch (r.readU8()) {
    case 1: {
        const bool openFlag = readExchangeStateFields(r, ex);
        assets.protectName(ex.placeLegion);
        // Only the change from closed to open resets the tab, the pages and the selection; a state
        // notice for an open window leaves them alone.
        if (openFlag && !ex.open) {
            ex.open = true;
            ex.tab = 0;
            ex.selectedRow = -1;
            ex.listingCell = -1;
            ex.subPage = ex.sellPage = ex.settlementPage = 0;
            ex.pendingPage = -1;
            items.inventoryWindow.open = false;
            hud.moreMenuOpen = false;
            closeNpcTalk();
            // Set before refreshExchange, which takes the page to ask for from the state.
            ex.requestPage = 0;
            ex.retries = 0;
            refreshExchange();
        }
        // Outside a town the player can look but not list, so a listing in preparation is dropped
        // while the window stays open.
        if (openFlag && !ex.inTown) {
            ex.listingCell = -1;
            ex.priceText.clear();
        }
        // The server closed the window, so nothing is sent back; closeExchange is the path that
        // can tell the server.
        if (!openFlag && ex.open) {
            ex.open = false;
            ex.selectedRow = -1;
            ex.listingCell = -1;
            ex.requestPage = -1;
            ex.requestPending = false;
            endEntry(*this, TextEntry::exchangeSearch);
        }
        break;
    }
    case 2: {
        ExchangeNameGuard guard{*this, &ex.marketRows};
        readExchangeMarketPage(r, ex, now);
        break;
    }
    case 3: readExchangeOwnListings(r, ex, ownName, now); break;
    case 4: {
        ExchangeNameGuard guard{*this, nullptr, &ex.settlement};
        readExchangeSettlement(r, ex);
        break;
    }
    case 5: {
        const ExchangeResult res = readExchangeResult(r);
        applyExchangeResult(res.code, res.a, res.b, res.c, res.s);
        break;
    }
    default: break;
    }
}

void Game::applyExchangeResult(uint16_t code, uint32_t a, uint32_t b, uint32_t c, const std::string& s) {
    ExchangeState& ex = trade.exchange;
    const std::string text = exchangeResultText(code, a, b, c, s);
    if (!text.empty()) {
        // notify adds the line too; the chat's repeat filter keeps it to one
        addChatNotice(text, 1);
        notify(text, 3.0f);
        if (ex.open && exchangeResultCentred(code)) setNoticeText(text, 2.5f);
    }
    // These codes return before the switch below, so a code handled there takes effect only if it
    // does not refetch. The selection is an index into rows about to be replaced, so it goes
    // first.
    if (exchangeResultRefetches(code)) {
        ex.selectedRow = -1;
        if (ex.open) {
            // Asks again for the server page in use, and for page 0 when serverPage is negative.
            ex.requestPage = std::max(ex.serverPage, 0);
            ex.retries = 0;
            refreshExchange();
        }
        return;
    }
    switch (code) {
    case 7:
        ex.listingCell = -1;
        ex.priceText.clear();
        break;
    case 29:
        ex.dailyLimit = static_cast<int32_t>(a);
        ex.dailyLeft = static_cast<int32_t>(b);
        break;
    case 30: ex.requiredLevel = static_cast<int32_t>(a); break;
    // Code 1 asks through the spaced request, while 16 and 17 ask at once whatever the spacing.
    case 1:
        if (ex.open) requestExchangeState();
        break;
    case 16:
    case 17:
        if (ex.open) send(exchangeRequest(1));
        break;
    default: break;
    }
}

void Game::toggleExchange() {
    if (screen != 3) return;
    if (trade.exchange.open) closeExchange(1);
    else send(exchangeRequest(1));  // the window opens when the state arrives
}

// With tellServer 0 the windows close on this side only. The legion storage is closed too, whether
// or not the exchange was open.
void Game::closeExchange(int32_t tellServer) {
    ExchangeState& ex = trade.exchange;
    if (ex.open) {
        if (tellServer) send(exchangeRequest(0));
        ex.open = false;
        ex.selectedRow = -1;
        ex.listingCell = -1;
        ex.requestPage = -1;
        ex.requestPending = false;
        ex.pendingPage = -1;
        endEntry(*this, TextEntry::exchangeSearch);
    }
    if (trade.legionStorage.open) {
        if (tellServer) send(makePacket(msg::LegionStorageRequest, std::vector<uint8_t>{0}));
        trade.legionStorage.open = false;
        trade.legionStorage.selection = -1;
        trade.legionStorage.dnDialog = 0;
        trade.legionStorage.dnText.clear();
    }
}

void Game::refreshExchange() {
    // A negative page means that there is nothing to send now.
    const int32_t page = takeExchangeListPage(trade.exchange, now);
    if (page >= 0) send(exchangeListRequest(trade.exchange, trade.exchange.search.text, page));
}

void Game::requestExchangeState() {
    ExchangeState& ex = trade.exchange;
    // Calls that come too soon are dropped, not queued. The time is noted only here, so requests
    // sent directly elsewhere do not count towards the spacing.
    if (!ex.open || now - ex.stateRequestedAt < exchangeStateSpacing) return;
    ex.stateRequestedAt = now;
    send(exchangeRequest(1));
}

void Game::sendExchangeListing(uint8_t opcode, int32_t bagCell, int32_t itemId, int32_t amount, uint32_t totalPrice) {
    send(exchangeListingRequest(opcode, bagCell, itemId, amount, totalPrice));
}

void Game::sendExchangeBuy(uint8_t opcode, int64_t listingId, int32_t itemId, uint32_t price, bool partial,
                           int32_t quantity) {
    send(exchangeBuyRequest(opcode, listingId, itemId, price, partial, quantity));
}

}  // namespace kovrane
