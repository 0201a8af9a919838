#include "core/Game.h"

namespace kovrane {

// Board and support come with the social subsystem; until then
// nothing ticks and no text entry takes an event.
bool Game::onBoardTextEvent(const SDL_Event&) { return false; }
bool Game::onSupportTextEvent(const SDL_Event&) { return false; }

}  // namespace kovrane
