#include "core/Game.h"

namespace kovrane {

// A talkable monster opens a conversation instead, unless the own PK mode is on.
bool Game::monsterAttackable(int32_t id) const {
    return !madeUp(id) && (!control.talkableMonsters.count(id) || control.pkMode);
}

// The action lock runs, or the own character is stunned.
bool Game::playerBusy() const { return actionLockUntil > now || isStunned(ownId); }

}  // namespace kovrane
