#include "core/Game.h"

// The daily rewards are not in the client yet: their taps are not taken.
namespace kovrane {

bool Game::tapDailyButton(Point) { return false; }

}  // namespace kovrane
