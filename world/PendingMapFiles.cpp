#include "core/Game.h"

namespace kovrane {

// temporary until Part 5.110 (world gate) lands
bool Game::hasMapFiles(uint32_t) { return true; }

}  // namespace kovrane
