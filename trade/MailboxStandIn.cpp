#include "core/Game.h"

// Least stand-ins of the mailbox window and the HUD mail button: nothing drawn, no tap taken.
namespace kovrane {

void Game::drawMailbox() {}
bool Game::onMailboxClick(Point) { return false; }
void Game::drawMailButton() {}

}  // namespace kovrane
