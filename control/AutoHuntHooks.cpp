#include "core/Game.h"

namespace kovrane {

// The refusal count and the resume are not built yet: their calls go to the hooks when one is set.
void Game::autoHuntCountRefusal() {
    if (control.autoHuntHooks.countRefusal) control.autoHuntHooks.countRefusal();
}
void Game::resumeAutoHuntAfterLogin() {
    if (control.autoHuntHooks.resumeAfterLogin) control.autoHuntHooks.resumeAfterLogin();
}

}  // namespace kovrane
