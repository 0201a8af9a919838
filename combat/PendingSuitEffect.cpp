#include "core/Game.h"

// temporary until the transformation effect lands
namespace kovrane {
void Game::startSuitEffect(int32_t, int32_t, int32_t, Vec2, Vec2) {}
}  // namespace kovrane
