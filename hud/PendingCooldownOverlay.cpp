#include "core/Game.h"

namespace kovrane {

// temporary until the skill buttons' cooldown overlay lands
void Game::drawCooldownOverlay(int32_t, Rect, Rect) {}

}  // namespace kovrane
