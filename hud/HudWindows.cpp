#include "core/Game.h"
#include "hud/HudWindows.h"

// Least stand-ins of the HUD pieces the window code uses: the place they will be built.
namespace kovrane {

namespace hud {
Rect plateRect() { return Rect{8, 8, 260, 96}; }
}  // namespace hud

// The quick-slot file is written by the HUD's slots when they are built.
void Game::syncQuickSlotFile(bool) {}

}  // namespace kovrane
