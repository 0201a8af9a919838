#include "core/Game.h"

// Stand-ins until the HUD, combat, item and toolkit work lands: the least of their services that
// the HUD taps, the mouse and the keys call.
namespace kovrane {

bool Game::tapRevive(Point) { return false; }
bool Game::tapDailyButton(Point) { return false; }
bool Game::onPartyPlateClick(Point) { return false; }
void Game::closeBank() { items.bankWindow.open = false; }

}  // namespace kovrane
