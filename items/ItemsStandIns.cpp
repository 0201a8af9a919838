#include "core/Game.h"
#include "hud/HudPlate.h"
#include "ui/Kit.h"

// Least stand-in of the items subsystem's plate bar, until the items issue builds it: the SP row
// from the kit's SP track, else the generic SP bar.
namespace kovrane {

void Game::drawExpBars(Rect rect) {
    const float f = hud::plateFraction(items.stamina, items.maxStamina);
    if (kitHasPiece(ui.kit, "hud_bar_sp")) {
        KitBarStyle style;
        style.track = "hud_bar_sp";
        style.fill = "hud_exp_line_fill";
        style.tip = "glow_bar_tip";
        if (ui.kit.drawBar(style, rect, f, -1)) return;
    }
    drawStatBar(rect, f, 3);
}

}  // namespace kovrane
