#include "core/Game.h"

namespace kovrane {

// Item grids come with the window toolkit: no grid is ever gliding, so none takes a press.
bool Game::pressItemGrid(Point) { return false; }

}  // namespace kovrane
