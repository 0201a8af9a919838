/*
 * Draws shortcut labels over the HUD buttons and works out when and where windows may sit as
 * shrunken side panels. Both jobs need a mouse in use and screen 3. The panel geometry does not
 * test that condition itself, so callers ask for permission first. Nothing is stored between
 * calls: labels, the armed ring and panel sizes are derived anew from the current HUD rects,
 * windows and control state.
 */
#include "assets/Text.h"
#include "core/Game.h"
#include "hud/HudRects.h"
#include "ui/Metrics.h"
#include "ui/WindowTable.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

// Aids for mouse and keyboard players: the shortcut badges on the HUD buttons, and the side
// panels, the item windows shrunk to the screen edges while the world stays usable.
namespace kovrane {

namespace {

constexpr uint32_t hintColour = packTextColor(235, 235, 235, 230);
constexpr uint32_t armedColour = packTextColor(255, 214, 120);

int32_t roundedTimes(int32_t v, float s) { return static_cast<int32_t>(std::lround(static_cast<float>(v) * s)); }

}  // namespace

bool Game::sidePanelsAllowed() const {
    if (!control.mouseInUse || screen != 3) return false;
    // Each of these shuts the panels off by itself. The loop below covers the rest, and there a
    // window counts only if its table row sets hidesSidePanels.
    if (items.bankWindow.open || items.shopWindow.open || items.bagExpansionOpen || items.bagToolKind != 0 ||
        items.identifyBar || items.stoneBar)
        return false;
    // Only the inventory and the status window may be open: they are the panels.
    for (const WindowRow& row : windowTable())
        if (row.hidesSidePanels && row.isOpen(*this)) return false;
    return true;
}

Rect Game::sidePanelRect(int32_t index) const {
    if (index == 2) {
        const Rect r = statusWindowRect();
        // Shrinks further than 0.8 when the screen is low. With height 720 and a window 1000 high,
        // 704 / 1000 gives 0.704, so the panel is 704 high with 8 pixels free above and below. The
        // max keeps a zero height from dividing.
        const float s = std::min(0.8f, static_cast<float>(ScreenMetrics::height - 16) / static_cast<float>(std::max(r.h, 1)));
        return {ScreenMetrics::safeLeft + 6, 8, roundedTimes(r.w, s), roundedTimes(r.h, s)};
    }
    const Rect r = equipPanelRect(index);
    const int32_t w = roundedTimes(r.w, 0.8f), h = roundedTimes(r.h, 0.8f);
    // Index 0 scales its x along with its size, so x 100 becomes 80; the other panel is placed
    // from the right edge instead.
    if (index == 0) return {roundedTimes(r.x, 0.8f), 8, w, h};
    return {ScreenMetrics::width - ScreenMetrics::safeRight - w - 6, 48, w, h};
}

// One badge: centred on the rect, its middle on the rect's bottom edge.
void Game::drawKeyHints() {
    if (!control.mouseInUse || screen != 3) return;
    const auto badge = [this](const char* text, Rect r, uint32_t colour) {
        // A 64 wide button gets size 16 and a text middle 8 above its bottom edge; a 30 wide one
        // would get 7 and is raised to 9.
        const int32_t size = std::max(9, r.w / 4);
        assets.drawText(text, r.x + r.w / 2, r.y + r.h - size / 2, colour, size, true, true);
    };
    static const char* skillKeys[5] = {"F1", "F2", "F3", "F4", "F5"};
    for (int32_t i = 0; i < 5; ++i) {
        const Rect r = hud::skillButtonRect(i);
        const int32_t psionic = quickSlotPsionic(i);
        // The sign test keeps an empty slot from matching when the armed value is negative too.
        const bool armed = psionic >= 0 && psionic == control.armedPsionic;
        if (armed && renderer) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, 255, 214, 120, 230);
            const float cx = static_cast<float>(r.x) + static_cast<float>(r.w) / 2;
            const float cy = static_cast<float>(r.y) + static_cast<float>(r.h) / 2;
            // Five circles, from 1 to 3.8 pixels outside the button's half width, of 180 points
            // each make one thick ring.
            for (float radius = static_cast<float>(r.w) / 2 + 1; radius < static_cast<float>(r.w) / 2 + 4; radius += 0.7f)
                for (int32_t k = 0; k < 180; ++k) {
                    const float a = static_cast<float>(k) * 2 * 3.14159265f / 180;
                    SDL_RenderDrawPointF(renderer, cx + radius * std::cos(a), cy + radius * std::sin(a));
                }
        }
        badge(skillKeys[i], r, armed ? armedColour : hintColour);
    }
    static const char* slotKeys[6] = {"F6", "F7", "F8", "F9", "F10", "F11"};
    for (int32_t i = 0; i < 6; ++i) badge(slotKeys[i], hud::quickSlotRect(i), hintColour);
    badge("Z", hud::attackRect(), hintColour);
    if (items.worn[5].itemId >= 0 && items.worn[5].count > 0) badge("Tab", hud::spareRect(), hintColour);
    if (control.talkTargetId != 0) badge("Space", hud::talkButtonRect(), hintColour);
    badge("Ctrl+O", hud::sysButtonRect(1), hintColour);
    badge("H", hud::sysButtonRect(2), hintColour);
    badge("T", hud::sysButtonRect(3), hintColour);

    static const char* menuKeys[5] = {"Ctrl+Q", "Ctrl+P", "Ctrl+E", "Ctrl+S", "Ctrl+G"};
    for (int32_t i = 0; i < 5; ++i) {
        // With the menu closed, only buttons that menuButtonHinted accepts keep their label.
        if (!hud.moreMenuOpen && !hud::menuButtonHinted(i)) continue;
        const Rect r = hud::menuButtonRect(i);
        assets.drawText(menuKeys[i], r.x - 2, r.y - 4, hintColour, 9, false, true);
    }
    if (hud.moreMenuOpen) {
        const Rect m = hud::quickMenuButtonRect(0), h = hud::quickMenuButtonRect(2);
        assets.drawText("Ctrl+M", m.x - 2, m.y - 4, hintColour, 9, false, true);
        assets.drawText("F12", h.x - 2, h.y - 4, hintColour, 9, false, true);
    }
}

}  // namespace kovrane
