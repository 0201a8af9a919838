#include "core/Game.h"

namespace kovrane {

// In the world with the own id known, a max HP above 0 and no HP left; the own character need not be in view.
bool Game::isDead() const { return screen == 3 && ownId != 0 && maxHp > 0 && hp <= 0; }

}  // namespace kovrane
