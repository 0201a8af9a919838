#include "core/Game.h"

namespace kovrane {

// Mail comes with the trade subsystem; until then its text entry takes no event.
bool Game::onMailTextInput(const SDL_Event&) { return false; }

}  // namespace kovrane
