// temporary until the auto-hunt run, its supplies and the psionic quick slots land
#include "core/Game.h"
#include "net/Requests.h"

namespace kovrane {

void Game::stopAutoHunt(int32_t reason, bool tell) {
    control.autoHunt.running = false;
    options.toggles[4] = 0;
    control.autoHunt.targetId = control.autoHunt.lootId = 0;
    control.autoHunt.stopReason = reason;
    control.autoHunt.serverState = tell ? 0 : -1;
    if (tell) send(autoHuntRequest(false));
}
void Game::autoHuntPotionsOutsideRun() {}
bool Game::autoHuntSupplies() { return true; }
bool Game::autoHuntRebuff() { return false; }
bool Game::autoHuntTeleport(int32_t, int32_t) { return false; }
bool Game::autoHuntFinisher(int32_t, int32_t) { return false; }
bool Game::autoHuntAttackPsionics(int32_t, int32_t) { return false; }
float Game::autoHuntBuffTriedAt() const { return -100; }
int32_t Game::quickSlotPsionic(int32_t) const { return -1; }

}  // namespace kovrane
