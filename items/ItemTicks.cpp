#include "core/Game.h"

namespace kovrane {

// The item-operation lock and the equipment view come with the items subsystem.
void Game::expireItemOperation() {}
void Game::tickEquipView() {}

}  // namespace kovrane
