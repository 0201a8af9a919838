// temporary until Intent and arrival actions and Control step and own movement land
#include "core/Game.h"

namespace kovrane {

void Game::setAttackIntent(int32_t id) {
    control.targetId = id;
    // While auto-hunt runs, hitTarget keeps its earlier value; only targetId follows the new id.
    if (!control.autoHunt.running) control.hitTarget = id;
    // Repeating an attack on the same id keeps the current intent, so its other fields are not
    // reset.
    if (control.intent.code == intentAttack && control.intent.targetId == id) return;
    // Starting from a fresh Intent drops the cell, range or psionicId left by the previous order.
    control.intent = Intent{};
    control.intent.code = intentAttack;
    control.intent.targetId = id;
}
void Game::setPickUpIntent(int32_t id) {
    control.intent = Intent{};
    control.hitTarget = 0;
    control.intent.code = intentPickUp;
    control.intent.targetId = id;
}
void Game::setTalkIntent(int32_t id) {
    pauseAutoHuntForManual();
    control.intent = Intent{};
    control.hitTarget = 0;
    control.intent.code = intentTalk;
    control.intent.targetId = id;
}
// Unlike pick-up, talk and walk, a cast leaves hitTarget as it was.
void Game::setCastIntent(int32_t psionic, int32_t id, int32_t range) {
    control.intent = Intent{};
    control.intent.code = intentCast;
    control.intent.targetId = id;
    control.intent.psionicId = psionic;
    // Range is at least 1: 0 or -3 becomes 1, while 5 stays 5.
    control.intent.range = range < 1 ? 1 : range;
}
void Game::walkToCell(int32_t x, int32_t y) {
    control.intent = Intent{};
    control.hitTarget = 0;
    control.intent.code = intentWalk;
    control.intent.cell = {x, y};
}
void Game::queueStickAttack(int32_t) {}
bool Game::stickWalking() const { return false; }

}  // namespace kovrane
