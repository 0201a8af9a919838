#include "core/Game.h"
#include "hud/HudPieceRects.h"

// Least stand-ins of the mailbox window and the HUD mail button: the place they will be built.
namespace kovrane {

void Game::drawMailbox() {}
void Game::drawMailButton() {}

// An open mailbox takes every tap; a closed one only the HUD mail button's.
bool Game::onMailboxClick(Point p) { return trade.mail.open || hud::mailButtonRect().contains(p.x, p.y); }

}  // namespace kovrane
