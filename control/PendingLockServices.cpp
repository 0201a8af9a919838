#include "core/Game.h"
#include "net/Requests.h"

namespace kovrane {

// temporary until the target lock and the touch routing (view zoom) land
void Game::onLockedTargetRemoved(int32_t) {}
bool Game::targetAttackable() const { return false; }
void Game::sendViewZoom() { send(zoomLevelReport(options.zoom)); }

}  // namespace kovrane
