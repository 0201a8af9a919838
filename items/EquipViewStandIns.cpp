#include "core/Game.h"

#include <cmath>

// Until the ring and the rune window land: the ring's slot rectangles the view's clicks and rune tip need, and a rune
// detail text that draws nothing.
namespace kovrane {

bool Game::runeSlotRect(int32_t i, Point origin, Rect& out) const {
    static constexpr float boxes[6][4] = {{60, 112, 157, 207}, {47, 247, 137, 337}, {63, 375, 157, 470},
                                          {367, 112, 464, 206}, {390, 247, 477, 337}, {367, 375, 464, 472}};
    if (i < 0 || i > 5) return false;
    const float* b = boxes[i];
    auto at = [](float v) { return static_cast<int32_t>(std::lround(v)); };
    out = Rect{at(origin.x + (b[0] - 18) / 1.125f), at(origin.y + (b[1] - 4.5f) / 1.125f), at((b[2] - b[0]) / 1.125f),
               at((b[3] - b[1]) / 1.125f)};
    return true;
}

void Game::drawRuneSubOptions(Rect, const RuneRecord&) {}

}  // namespace kovrane
