#include "hud/PkButton.h"
#include "core/Language.h"

#include "assets/Draw.h"
#include "assets/Text.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "hud/HudRects.h"
#include "hud/HudWidgets.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Present.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <cmath>

// The HUD's PK button: the kit's own on and off faces when it has both, else an icon with a sun glow and a
// pulsing red frame while PK mode is on; the label goes under the button unless that leaves the screen.
namespace kovrane {

namespace {

constexpr uint32_t pkRed = packTextColor(255, 90, 80);

}  // namespace

bool hud::pkLabelBelow(Rect pk) {
    const auto margin = static_cast<int32_t>(std::ceil(14 / ScreenMetrics::uiScale - 0.001f));
    return pk.y + pk.h + 15 <= ScreenMetrics::height - margin;
}

void Game::drawHudPkButton() {
    const Rect r = hud::pkRect();
    if (r.x <= -9000 || r.y <= -9000) return;
    const int32_t bottom = r.y + r.h;
    const bool below = hud::pkLabelBelow(r);
    UiFadeScope fade(*this, below ? Rect{r.x, r.y, r.w, r.h + 16} : Rect{r.x, r.y - 16, r.w, r.h + 16});
    const bool on = control.pkMode;
    const std::string label = on ? "PK" : pickLanguage(language, "평화", "和平");
    const int32_t centre = r.x + r.w / 2;

    if (kitHasPiece(ui.kit, "hud_pk_off") && kitHasPiece(ui.kit, "hud_pk_on")) {
        PressScope press(*this, r, 4);
        drawShadow(r, false, 255);
        ui.kit.draw(on ? "hud_pk_on" : "hud_pk_off", r, 255, hud::white);
        TextStyle style;
        style.fontKind = 2;
        style.size = 12;
        style.color = on ? TextColor{255, 90, 80, 255} : TextColor{};
        style.outlineWidth = 2;
        style.outlineColor = TextColor{5, 7, 10, 191};
        style.align = textAlignCentre;
        assets.drawStyledText(label, centre, below ? bottom : r.y - 16, style);
        return;
    }

    if (on) drawSunGlow(r);
    PressScope press(*this, r, 4);
    const uint32_t textColour = on ? pkRed : hud::grey;
    if (!drawSkinPiece("hud_icon_pk", r, 255, on ? hud::white : packTextColor(120, 125, 135))) {
        if (!drawSkinPiece("hud_menu_btn", r)) drawMobilePicture("skill_slot", r);
        assets.drawText("PK", centre, r.y + r.h / 2 - 9, textColour, 13, true, true);
    }
    if (on) {
        const auto alpha = static_cast<uint8_t>(std::trunc(std::sin(now * 5) * 60 + 190));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        setDrawColor(renderer, 255, 70, 60, alpha);
        const SDL_Rect inner{r.x - 1, r.y - 1, r.w + 2, r.h + 2}, outer{r.x - 2, r.y - 2, r.w + 4, r.h + 4};
        frameRecord::drawRect(renderer, &inner);
        frameRecord::drawRect(renderer, &outer);
    }
    assets.drawText(label, centre, below ? bottom + 1 : r.y - 16, textColour, 12, true, true);
}

}  // namespace kovrane
