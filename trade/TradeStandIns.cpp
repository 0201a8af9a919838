#include "core/Game.h"

namespace kovrane {

// The trade request popup comes with trade; until then no tap lands on it.
bool Game::onTradeRequestClick(Point) { return false; }

}  // namespace kovrane
