#include "core/Game.h"

// Hooks of the inventory window that the upgrade boards, the runes and the gear records fill in
// when they come. Until then they draw nothing, take no click and name no rectangle.
namespace kovrane {

// The upgrade boards in place of the equipment plate, their title and their picks' highlights in the bag.
void Game::drawUpgradeBoard() {}
std::string Game::bagUpgradeTitle() const { return {}; }
void Game::drawBagHighlights(int32_t, Rect) {}
void Game::drawSocketRing(Rect, int32_t) {}

// The plate's rune page and the rune window in place of the bag.
void Game::drawRuneRing(Rect) {}
void Game::drawRuneWindow(Rect) {}

// No gear record of the own character is kept yet, so the guardian shows as without energy.
bool Game::ownGuardianEnergy() const { return false; }

// A board pick puts its board in place of the plate: the enhancement (-1) and guardian (-2) boards, an accessory
// pick, and a positive mode on the armour boards (board kinds 16..23).
bool Game::boardPickActive() const {
    const int32_t mode = items.bagToolKind;
    if (mode == -1 || mode == -2) return true;
    if ((mode == -3 || mode > 0) && improve.boardKind == 1 && improve.accessoryPicks > 0) return true;
    return mode > 0 && improve.boardKind >= 16 && improve.boardKind <= 23;
}

}  // namespace kovrane
