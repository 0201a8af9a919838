#include "core/Game.h"
#include "trade/TradeFamily.h"
#include "ui/WindowManager.h"

// The frame of the trade family (trade, shared storage, mailbox, posts board, guild house): one open test, one
// drawing entry in a fixed order, one tap entry that routes to the window owning the tap, and the world tap for
// the request popup and the HUD mail button.
namespace kovrane {

TradeFamilyOpen Game::tradeFamilyOpen() const {
    TradeFamilyOpen o;
    o.trade = trade.deal.windowOpen;
    o.sharedStorage = trade.sharedStorage.open;
    o.mailbox = trade.mail.open;
    o.board = social.board.open;
    o.guildHouse = social.guildHouse.open;
    o.requestWaiting = trade.deal.requesterId != 0;
    return o;
}

bool Game::tradeWindowOpen() const {
    const TradeFamilyOpen o = tradeFamilyOpen();
    return o.trade || o.sharedStorage || o.mailbox || o.board || o.guildHouse;
}

// Called every frame; the popup shows even with none of the windows open.
void Game::drawTradeWindows() {
    reportWindowDraw("trade");
    for (const TradeFamilyPart part : tradeFamilyDrawOrder(tradeFamilyOpen())) {
        switch (part) {
        case TradeFamilyPart::trade: drawDealWindow(); break;
        case TradeFamilyPart::sharedStorage: drawSharedStorage(); break;
        case TradeFamilyPart::mailbox: drawMailbox(); break;
        case TradeFamilyPart::board: drawBoard(); break;
        case TradeFamilyPart::guildHouse: drawGuildHouse(); break;
        case TradeFamilyPart::request: drawTradeRequestPopup(); break;
        default: break;
        }
    }
}

bool Game::onTradeWindowsClick(uint64_t packed) {
    const Point p = unpackClick(packed);
    bool taken = false;
    switch (tradeFamilyTapOwner(tradeFamilyOpen())) {
    case TradeFamilyPart::guildHouse: taken = onGuildHouseClick(p); break;
    case TradeFamilyPart::board: taken = onBoardClick(p); break;
    case TradeFamilyPart::mailbox: taken = onMailboxClick(p); break;
    case TradeFamilyPart::sharedStorage:
        onSharedStorageClick(p);
        taken = true;
        break;
    case TradeFamilyPart::trade:
        onDealWindowClick(p);
        taken = true;
        break;
    default: break;
    }
    return reportWindowClick("trade", taken);
}

// A waiting request holds the HUD mail button back until it is answered or runs out.
bool Game::onTradeRequestClick(Point unitsPoint) {
    if (trade.deal.requesterId != 0) return onTradeRequestPopupClick(unitsPoint);
    if (!trade.mail.open) return onMailboxClick(unitsPoint);
    return false;
}

}  // namespace kovrane
