#include "core/Game.h"
#include "hud/PendingBuffChip.h"

// temporary until the minimap, buff chips, PK button, nearby list, ticker, chat box and input, plate,
// skill ring, attack button, sun glow and pickers land: the least bodies the HUD frame calls.
namespace kovrane {

namespace hud {
std::vector<BuffChip> buffOverflow;
}  // namespace hud

void Game::drawMinimap() {}
void Game::drawBuffChips() {}
void Game::drawBuffChip(const BuffChip&, Rect, Rect, int32_t) {}
void Game::drawHudPkButton() {}
void Game::drawNearbyPlayers() {}
void Game::drawTicker() {}
void Game::drawHudChat() {}
void Game::drawChatInput() {}
void Game::drawPlate() {}
void Game::drawSkillRing(int32_t, Rect) {}
void Game::drawAttackButton(Rect) {}
void Game::drawSunGlow(Rect) {}
void Game::drawAttackPsiPicker() {}
void Game::drawPotionPicker() {}
void Game::refillPotionSlot(int32_t) {}

}  // namespace kovrane
