#include "core/Game.h"

// The revive button, the daily rewards and the party plate are not in the client yet: their taps are not taken.
namespace kovrane {

bool Game::tapRevive(Point) { return false; }
bool Game::tapDailyButton(Point) { return false; }
bool Game::onPartyPlateClick(Point) { return false; }

}  // namespace kovrane
