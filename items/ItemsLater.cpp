#include "core/Game.h"

// Hooks of the inventory window that the runes and the gear records fill in when they come.
// Until then they draw nothing, take no click and name no rectangle.
namespace kovrane {

// No gear record of the own character is kept yet, so the guardian shows as without energy.
bool Game::ownGuardianEnergy() const { return false; }

}  // namespace kovrane
