#include "core/Game.h"

// Least stand-ins of the social services world taps call, until social is built.
namespace kovrane {

void Game::openPlayerMenu(int32_t id) { social.playerMenuTarget = static_cast<uint32_t>(id); }

}  // namespace kovrane
