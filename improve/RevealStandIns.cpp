#include "core/Game.h"

// Least stand-in until the gacha window's look preview lands: the reveal draws no figure meanwhile.
namespace kovrane {
void Game::drawLookPreview(const TransformLookSpec&, Rect, float, int32_t, float, int32_t, const std::string&, float,
                           bool, int32_t) {}
}  // namespace kovrane
