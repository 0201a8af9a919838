#include "core/Game.h"

// The revive button, the daily rewards, the party plate and the bank window are not in the client
// yet: their taps are not taken, and closing the bank only closes its window.
namespace kovrane {

bool Game::tapRevive(Point) { return false; }
bool Game::tapDailyButton(Point) { return false; }
bool Game::onPartyPlateClick(Point) { return false; }
void Game::closeBank() { items.bankWindow.open = false; }

}  // namespace kovrane
