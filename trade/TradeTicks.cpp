#include "core/Game.h"

namespace kovrane {

// Fortress, mail and exchange come with the trade subsystem; until then
// nothing ticks and no text entry takes an event.
bool Game::onMailTextInput(const SDL_Event&) { return false; }
bool Game::onExchangeKey(const SDL_Event&) { return false; }

}  // namespace kovrane
