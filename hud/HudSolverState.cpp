/*
 * Puts the HUD solvers' shared state back to its start by setting two globals and calling each
 * cache's own reset.
 */
#include "hud/HudBanner.h"
#include "hud/HudChatRects.h"
#include "hud/HudSolverMath.h"

namespace kovrane::hud {

void resetBuffChipCache();  // HudBuffRows.cpp
void resetPkNearCache();    // HudPkNear.cpp
void resetScaleCaches();    // HudAutoScale.cpp

void resetSolvers() {
    chatFolded = true;
    tickerOffset = 0;
    resetBuffChipCache();
    resetPkNearCache();
    resetScaleCaches();
}

}  // namespace kovrane::hud
