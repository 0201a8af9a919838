#include "core/Game.h"

// Least stand-ins of the later subsystems' HUD services the frame and the UI pass call: the daily
// button and badge and the quest badge (travel). Each draws nothing until its subsystem lands.
namespace kovrane {

bool Game::questGoalReached() const { return false; }

}  // namespace kovrane
