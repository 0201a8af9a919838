#include "core/Game.h"

namespace kovrane {

// Auto-hunt, the cursor and stick walking come with the input and auto-hunt
// work; until then none of them has anything to do.
void Game::updateCursor() {}
void Game::tickHeldPointer(float) {}
void Game::tickStickWalk(float) {}

}  // namespace kovrane
