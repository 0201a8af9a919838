// temporary until PK state, attack rules and PK targeting, target lock and the PK outline land
#include "core/Game.h"

namespace kovrane {

uint32_t Game::pkNameColour(int32_t, uint32_t fallback) { return fallback; }
bool Game::targetAttackable() { return false; }
void Game::setupPkOutline(const Entity&, const DrawItem*, int32_t, std::vector<DrawItem>&) {}
void Game::drawPkOverlay() {}
void Game::drawPkHpBar(int32_t, float, Rect, bool) {}

}  // namespace kovrane
