#include "core/Game.h"

// Least stand-in of the psionics window: the place it will be built.
namespace kovrane {

bool Game::isPsionicWindowOpen() const { return combat.learnListShown || combat.psiWindowOpen; }
// Called every frame; it decides itself whether to draw.
void Game::drawPsionicWindow() {
    reportWindowDraw("psionics");
}
bool Game::onPsionicWindowClick(uint64_t) {
    reportWindowClick("psionics");
    return true;
}

}  // namespace kovrane
