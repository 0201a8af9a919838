#include "core/Game.h"

namespace kovrane {

// The equipment view comes with the items subsystem.
void Game::tickEquipView() {}

}  // namespace kovrane
