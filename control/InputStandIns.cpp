#include "core/Game.h"

// The revive button and the daily rewards are not in the client yet: their taps are not taken.
namespace kovrane {

bool Game::tapRevive(Point) { return false; }
bool Game::tapDailyButton(Point) { return false; }

}  // namespace kovrane
