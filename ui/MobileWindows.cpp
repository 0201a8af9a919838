#include "core/Game.h"
#include "ui/Metrics.h"

#include <algorithm>

namespace kovrane {

namespace {
// Right-aligned (rightSide) or 8 from the left, centred in the 640-high view, at least 4 from the top.
void place(ClassicWindow& w, float scale, bool rightSide, int32_t width) {
    w.scale = scale;
    w.x = rightSide ? width - static_cast<int32_t>(w.w * scale) - 8 : 8;
    w.y = std::max(4, static_cast<int32_t>((640 - w.h * scale) * 0.5f));
}
}  // namespace

void Game::layoutMobileWindows() {
    const int32_t width = ScreenMetrics::width;
    place(items.inventoryWindow, 1.25f, true, width);
    place(travel.mapWindow, 1.25f, true, width);
    place(travel.menuWindow, 1.25f, true, width);
    place(items.shopWindow, 1.25f, false, width);
    place(items.classicStatusWindow, 1.25f, false, width);
    place(items.bankWindow, 1.25f, false, width);
    place(travel.questWindow, 1.25f, false, width);
    place(travel.npcTalkWindow, 1.15f, false, width);
    place(travel.helpWindow, 1.15f, false, width);
}

}  // namespace kovrane
