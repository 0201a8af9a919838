#include "core/Game.h"

#include <algorithm>

namespace kovrane {

namespace {
constexpr float zoomTable[3] = {1.05f, 1.2f, 1.35f};

// lo when v < lo, else hi when v > hi (lo is tested first).
float clampLoFirst(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

float Game::viewScale() const {
    int zoom = options.zoom >= 0 && options.zoom <= 2 ? options.zoom : 0;
    return zoomTable[zoom] * viewBaseScale;
}

Vec2 diamondDelta(float x, float y) { return {(2 * x - 4 * y) / 2, (-2 * x - 4 * y) / 2}; }

// The view follows the own character and stays inside the map's bounds.
void Game::updateCamera() {
    viewBaseScale = 1;
    cameraX = ownX;
    cameraY = ownY;
    const float W = static_cast<float>(logicalW), H = static_cast<float>(logicalH);
    // world.box: left, top, right, bottom in map pixels.
    if (logicalW <= 0 || logicalH <= 0 || !world.map.loaded || !(world.map.box[0] < world.map.box[2]) ||
        !(world.map.box[1] < world.map.box[3]))
        return;
    float left = world.map.originX + world.map.box[0] / 64, right = world.map.originX + world.map.box[2] / 64;
    float top = world.map.originY - world.map.box[1] / 64, bottom = world.map.originY - world.map.box[3] / 64;

    float fit = std::min((top - bottom) * 64 / H, (right - left) * 64 / W);
    if (viewScale() > fit) viewBaseScale = std::max(fit / viewScale(), 0.3f);
    float s = viewScale();
    float hw = W * s / 128, hh = H * s / 128;

    cameraX = 2 * hw >= right - left ? (left + right) / 2 : clampLoFirst(ownX, left + hw, right - hw);
    cameraY = 2 * hh >= top - bottom ? (top + bottom) / 2 : clampLoFirst(ownY, bottom + hh, top - hh);

    // At least 1.6 units between the own character and the top edge, 0.3 to the bottom.
    if (hw > 0.7f) cameraX = clampLoFirst(cameraX, ownX - hw + 0.7f, ownX + hw - 0.7f);
    if (hh > 1) cameraY = clampLoFirst(cameraY, ownY + 1.6f - hh, ownY - 0.3f + hh);
}

}  // namespace kovrane
