#include "core/Clock.h"
#include "core/Game.h"

// Least stand-ins of the trade family (trade, shared storage, mailbox, posts board, guild
// house): the place they will be built.
namespace kovrane {

bool Game::tradeWindowOpen() const {
    return trade.deal.windowOpen || trade.deal.giveDnPlayer != 0 || trade.sharedStorage.open || trade.mail.open || social.board.open ||
           social.guildHouse.open;
}

// Called every frame; decides itself whether to draw.
void Game::drawTradeWindows() { reportWindowDraw("trade"); }

bool Game::onTradeWindowsClick(uint64_t) { return reportWindowClick("trade"); }

}  // namespace kovrane
