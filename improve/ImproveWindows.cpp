#include "core/Game.h"
#include "improve/GachaLayout.h"
#include "net/Messages.h"

// Least stand-ins of the rune window's clicks, and the catalogue lookup the HUD shares with the gacha.
namespace kovrane {

// The first catalogue entry of that id; the catalogue comes with the gacha's reply.
const TransformKind* Game::findTransformKind(int32_t id) const { return gachaFind(improve.gacha, id); }

void Game::onRuneWindowClick(uint64_t, Rect) {}
bool Game::onRuneSlotClick(uint64_t, Rect) { return false; }

}  // namespace kovrane
