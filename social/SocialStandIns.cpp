#include "core/Game.h"

// Least stand-ins of the social services world taps call, until social is built.
namespace kovrane {

void Game::openPlayerMenu(int32_t id) { social.playerMenuTarget = static_cast<uint32_t>(id); }
bool Game::answerInvitation(Point) { return false; }  // no invitation popup is drawn yet

}  // namespace kovrane
