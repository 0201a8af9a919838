#include "core/Clock.h"
#include "core/Game.h"
#include "trade/TradeFamily.h"
#include "ui/WindowManager.h"

// Least stand-ins of the trade family (trade, shared storage, mailbox, posts board, guild
// house): the place they will be built.
namespace kovrane {

bool Game::tradeWindowOpen() const {
    return trade.deal.windowOpen || trade.deal.giveDnPlayer != 0 || trade.sharedStorage.open || trade.mail.open || social.board.open ||
           social.guildHouse.open;
}

// Called every frame; decides itself whether to draw.
void Game::drawTradeWindows() {
    reportWindowDraw("trade");
    if (trade.sharedStorage.open) drawSharedStorage();
}

bool Game::onTradeWindowsClick(uint64_t packed) {
    // The give-DN dialog sits over the family like the trade window.
    const TradeFamilyOpen open{trade.deal.windowOpen || trade.deal.giveDnPlayer != 0, trade.sharedStorage.open,
                               trade.mail.open, social.board.open, social.guildHouse.open, trade.deal.requesterId != 0};
    if (tradeFamilyTapOwner(open) == TradeFamilyPart::sharedStorage) {
        onSharedStorageClick(unpackClick(packed));
        return reportWindowClick("trade", true);
    }
    return reportWindowClick("trade");
}

}  // namespace kovrane
