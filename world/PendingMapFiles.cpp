#include "core/Game.h"

namespace kovrane {

// temporary until the world gate lands
bool Game::hasMapFiles(uint32_t) { return true; }

}  // namespace kovrane
