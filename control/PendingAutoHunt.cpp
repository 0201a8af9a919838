// temporary until Auto-hunt state, start and stop lands
#include "core/Game.h"

namespace kovrane {

bool Game::monsterAttackable(int32_t id) const { return !net.talkableMonsters.count(id) || control.pkMode; }
bool Game::playerBusy() const { return actionLockUntil > now; }
void Game::pauseAutoHuntForManual() {}

}  // namespace kovrane
