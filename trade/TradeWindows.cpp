#include "core/Clock.h"
#include "core/Game.h"

// Least stand-ins of the trade family (trade, shared storage, mailbox, posts board, guild
// house), the exchange, the legion storage and the fortress: the place they will be built.
namespace kovrane {

bool Game::tradeWindowOpen() const {
    return trade.deal.windowOpen || trade.deal.giveDnPlayer != 0 || trade.sharedStorage.open || trade.mail.open || social.board.open ||
           social.guildHouseOpen;
}

// The three drawers are called every frame and decide themselves whether to draw.
void Game::drawTradeWindows() { reportWindowDraw("trade"); }
void Game::drawExchangeWindow() { reportWindowDraw("exchange"); }

bool Game::onTradeWindowsClick(uint64_t) { return reportWindowClick("trade"); }
bool Game::onExchangeClick(uint64_t) { return reportWindowClick("exchange"); }

// The exchange has no inner pages yet: the back step always goes on past it.
bool Game::exchangeBack() { return false; }

}  // namespace kovrane
