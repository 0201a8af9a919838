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
void Game::drawPlate() {}
void Game::drawSkillRing(int32_t, Rect) {}

}  // namespace kovrane
