#include "core/Game.h"

// temporary until the minimap, buff chips, PK button, nearby list, ticker, chat box and input, plate,
// skill ring, attack button, sun glow and pickers land: the least bodies the HUD frame calls.
namespace kovrane {

void Game::drawPlate() {}
void Game::drawSkillRing(int32_t, Rect) {}

}  // namespace kovrane
