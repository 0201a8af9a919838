#include "core/Game.h"
#include "hud/HudWindows.h"

// Least stand-ins of the HUD services the window code uses: the place they will be built.
namespace kovrane {

// The quick-slot file is written by the HUD's slots when they are built.
void Game::syncQuickSlotFile(bool) {}

}  // namespace kovrane
