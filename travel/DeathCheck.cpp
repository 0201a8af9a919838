#include "core/Game.h"

namespace kovrane {

// In the world with the own character known, a max HP above 0 and no HP left.
bool Game::isDead() const { return screen == 3 && ownId != 0 && entities.count(ownId) && maxHp > 0 && hp <= 0; }

}  // namespace kovrane
