#include "hud/HudRects.h"
#include "hud/HudWindows.h"
#include "ui/Metrics.h"

// temporary until the menu, quick-menu and chat geometry lands: those pieces hidden (offscreen),
// so no click lands on a button that is not drawn; the box list until the layout check lands.
namespace kovrane::hud {

namespace {
Rect hidden() { return Rect{-10000, -10000, 0, 0}; }  // off screen: no point falls in it
}  // namespace

Rect menuButtonRect(int32_t) { return hidden(); }
Rect menuSlotRect(int32_t) { return hidden(); }
Rect quickMenuButtonRect(int32_t) { return hidden(); }
Rect chatStripRect() { return hidden(); }
Rect chatFoldRect() { return hidden(); }
Rect chatHistoryRect() { return hidden(); }
Rect chatTextRect() { return hidden(); }
Rect chatBoxRect() { return hidden(); }
Rect chatButtonRect() { return hidden(); }
Rect chatSideRect() { return hidden(); }
bool menuButtonHinted(int32_t i) { return pcLayout ? (i >= 1 && i <= 5) : i == 2; }

std::vector<HudBox> collectBoxes() {
    std::vector<HudBox> boxes{{"attack", attackRect()}, {"lock", lockRect()}, {"plate", plateRect()},
                           {"pk", pkRect()},         {"stick", stickRect()}};
    for (int32_t i = 0; i < 5; ++i) boxes.push_back({"skill", skillButtonRect(i)});
    for (int32_t i = 0; i < 6; ++i) boxes.push_back({"slot", quickSlotRect(i)});
    for (int32_t i = 1; i <= 3; ++i) boxes.push_back({"system", sysButtonRect(i)});
    return boxes;
}

}  // namespace kovrane::hud
