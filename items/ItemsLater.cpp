#include "core/Game.h"

// Hooks of the inventory window that the bag tools, the runes and the gear records fill in
// when they come. Until then they draw nothing, take no click and name no rectangle.
namespace kovrane {

// The bag-tools bar: its drawing and its two click passes.
void Game::drawBagTools() {}
bool Game::onBagToolClick(uint64_t, bool) { return false; }
bool Game::bagToolHitRect(const std::string&, Rect&) const { return false; }

// The plate's rune page and the rune window in place of the bag.
void Game::drawRuneRing(Rect) {}
void Game::drawRuneWindow(Rect) {}

// No gear record of the own character is kept yet, so the guardian shows as without energy.
bool Game::ownGuardianEnergy() const { return false; }

bool Game::isProtectedCell(int32_t cell) const { return items.bagTools.isProtected(cell); }

}  // namespace kovrane
