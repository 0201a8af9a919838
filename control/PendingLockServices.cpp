#include "core/Game.h"
#include "net/Requests.h"

namespace kovrane {

// temporary until Parts 6.104 (target lock) and 6.105 (view zoom) land
void Game::onLockedTargetRemoved(int32_t) {}
bool Game::targetAttackable() const { return false; }
void Game::sendViewZoom() { send(zoomLevelReport(options.zoom)); }

}  // namespace kovrane
