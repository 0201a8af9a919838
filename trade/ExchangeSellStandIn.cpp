#include "core/Game.h"

// Until the sell tab, settlement box and listing dialog are built they draw nothing and take no click.
namespace kovrane {

void Game::drawExchangeSellTab() {}
void Game::drawExchangeSettlementTab() {}
void Game::drawListingDialog() {}
void Game::onExchangeSellTabClick(Point) {}
void Game::onExchangeSettlementClick(Point) {}
void Game::onListingDialogClick(Point) {}

}  // namespace kovrane
