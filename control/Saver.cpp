#include "core/Game.h"

namespace kovrane {

// The power-saving screen is due only while auto-hunt runs, which is not built yet.
bool Game::saverDue() const { return false; }

}  // namespace kovrane
