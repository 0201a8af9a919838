/*
 * Gathers the current rectangles of the main HUD pieces into one named list; skills, slots and
 * system buttons repeat their name, so only their order tells them apart, and system buttons count
 * from 1.
 */
#include "hud/HudRects.h"
#include "hud/HudWindows.h"
#include "ui/Metrics.h"

// temporary until the layout check lands: the box list.
namespace kovrane::hud {

std::vector<HudBox> collectBoxes() {
    std::vector<HudBox> boxes{{"attack", attackRect()}, {"lock", lockRect()}, {"plate", plateRect()},
                           {"pk", pkRect()},         {"stick", stickRect()}};
    for (int32_t i = 0; i < 5; ++i) boxes.push_back({"skill", skillButtonRect(i)});
    for (int32_t i = 0; i < 6; ++i) boxes.push_back({"slot", quickSlotRect(i)});
    for (int32_t i = 1; i <= 3; ++i) boxes.push_back({"system", sysButtonRect(i)});
    return boxes;
}

}  // namespace kovrane::hud
