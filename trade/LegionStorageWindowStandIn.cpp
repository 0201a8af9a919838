#include "core/Game.h"

// Until the legion storage window is built it draws nothing and takes no click.
namespace kovrane {

void Game::drawLegionStorageWindow() {}
void Game::onLegionStorageClick(Point) {}

}  // namespace kovrane
