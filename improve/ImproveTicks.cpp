#include "core/Game.h"
#include "improve/ImproveTicks.h"

namespace kovrane {

// Runes come with item improvement: nothing to request and no ring textures yet.
void Game::tickRuneAuto() {}
void destroyRuneTextures() {}

}  // namespace kovrane
