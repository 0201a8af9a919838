// The plate at the top left: portrait, name, level, the HP, PP and SP rows and the experience line,
// laid out in a 186 x 72 design space mapped onto the plate's current rectangle.

#include "assets/Draw.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "hud/HudLayout.h"
#include "hud/HudPieceRects.h"
#include "hud/HudPlate.h"
#include "hud/HudWidgets.h"
#include "ui/Fill.h"
#include "ui/Kit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

namespace {

constexpr int32_t plateDesignW = 186;

// An opaque fill of the plate under the global fade, blended.
void fillPlateBox(SDL_Renderer* renderer, Rect box, uint8_t r, uint8_t g, uint8_t b) {
    if (renderer) fillRectBlended(renderer, box, packTextColor(r, g, b));
}

}  // namespace

float hud::plateFraction(int64_t current, int64_t maximum) {
    if (maximum < 1) return 0.0f;
    // Divided in double because a float would already round integers above 2^24 before the
    // division.
    return std::clamp(static_cast<float>(static_cast<double>(current) / static_cast<double>(maximum)), 0.0f, 1.0f);
}

// Renders the text once at the asked size, then scales the texture into the box. align is 0 for
// left, 1 for centre and 2 for right; colour holds its first component in the lowest byte.
void Game::drawPlateText(const std::string& text, Rect box, int32_t fontKind, int32_t size, uint32_t colour,
                         int32_t align, Rect plate) {
    TextStyle style;
    style.fontKind = fontKind;
    style.size = size;
    style.color = TextColor{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
    style.outlineWidth = 1;
    style.outlineColor = TextColor{5, 7, 10, 191};
    style.align = textAlignLeft;
    int32_t tw = 0, th = 0, pad = 0;
    SDL_Texture* texture = assets.styledTextTexture(text, style, tw, th, pad);
    // Also keeps the divisions by tw and th below from meeting a zero.
    if (!texture || tw <= 0 || th <= 0) return;
    // Follows the plate's size and never leaves its box.
    const float k = std::min({static_cast<float>(plate.w) / plateDesignW, static_cast<float>(box.w) / tw,
                              static_cast<float>(box.h) / th});
    // A 60 x 16 texture for a 42 x 16 box on a 186-wide plate gets k = min(1, 0.7, 1) = 0.7 and is
    // drawn 42 wide and 11.2 high.
    const float w = tw * k, h = th * k;
    float x = static_cast<float>(box.x);
    if (align == 1) x = box.x + (box.w - w) / 2;
    else if (align == 2) x = box.x + box.w - w;
    const SDL_FRect dst{x, box.y + (box.h - h) / 2, w, h};
    renderCopyF(renderer, texture, nullptr, &dst);
}

// Draws the full bar, then draws it again darkened through a clip over the empty part. False means
// nothing was drawn and the caller must use another bar.
bool Game::drawPlateHpBar(Rect rect, float fraction) {
    const KitPiece* piece = ui.kit.find("bar_hp");
    if (!piece || !piece->fromBase) return false;
    ui.kit.draw("bar_hp", rect, 255, hud::white);
    const Rect inner = ui.kit.anchorRect("bar_hp", "inner", rect);
    // With an inner width of 100 and a fraction of 0.37 the cut is 37, leaving 63 to darken; a
    // full bar returns early.
    const int32_t cut = static_cast<int32_t>(std::lround(inner.w * std::clamp(fraction, 0.0f, 1.0f)));
    if (inner.w <= 0 || cut >= inner.w || !renderer) return true;
    SDL_Rect empty{inner.x + cut, inner.y, inner.w - cut, inner.h};
    // The empty part shows the bar darkened, inside any clip the caller already set.
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_Rect saved{};
    SDL_RenderGetClipRect(renderer, &saved);
    // The empty part lies wholly outside the caller's clip, so the bar is already finished and the
    // clip is still untouched.
    if (clipped && !SDL_IntersectRect(&empty, &saved, &empty)) return true;
    SDL_RenderSetClipRect(renderer, &empty);
    ui.kit.draw("bar_hp", rect, 255, packTextColor(55, 38, 44));
    // The caller's clip must come back, or later drawing would stay confined to the empty part; a
    // null rectangle turns clipping off again.
    SDL_RenderSetClipRect(renderer, clipped ? &saved : nullptr);
    return true;
}

// Paints back to front: shadow, fill and panel first, then portrait, texts, the three bars and the
// experience line. Positions are given in the 186 x 72 design space and mapped by platePartRect,
// so they follow a resized plate.
void Game::drawPlate() {
    const Rect plate = hud::plateRect();
    if (isHiddenPoint(plate)) return;
    auto box = [&plate](int32_t a, int32_t b, int32_t c, int32_t d) { return hud::platePartRect(plate, a, b, c, d); };

    drawShadow(plate, false, 255);
    fillPlateBox(renderer, box(2, 2, 182, 68), 17, 23, 32);
    drawHudMorePanel(plate, 255);

    const Rect face = hud::platePortraitRect();
    if (kitHasPiece(ui.kit, "hud_portrait")) {
        // A piece from the HUD folder is a backing and goes beneath the face; one from elsewhere
        // is drawn over it as a frame.
        const bool under = hud::pieceFromHudFolder(ui.kit, "hud_portrait");
        if (under) drawSkinPiece("hud_portrait", face, 255, hud::white);
        drawFace(ownLooks, skinInnerRect("hud_portrait", face, 0.71f));
        if (!under) drawSkinPiece("hud_portrait", face, 255, hud::white);
    } else {
        drawFace(ownLooks, face);
    }

    const Rect name = box(55, 2, 82, 16);
    // The font size follows the plate: 14 at a width of 186, and never below 10, which a width of
    // 120 would otherwise undercut with 9.
    drawTextShrunk(ownName, name.x, name.y, name.w, std::max(10, plate.w * 14 / plateDesignW), hud::white, 9);
    char text[64];
    std::snprintf(text, sizeof text, "Lv.%d", items.level);
    drawPlateText(text, hud::plateLevelRect(), 5, 14, hud::gold, 2, plate);

    static const char* const labels[3] = {"HP", "PP", "SP"};
    const int64_t current[3] = {predictedHp(), items.pp, items.stamina};
    const int64_t maximum[3] = {maxHp, items.maxPp, items.maxStamina};
    for (int32_t i = 0; i < 3; ++i) {
        const Rect bar = hud::plateBarRect(i);
        drawPlateText(labels[i], box(55, 18 + 13 * i, 20, 13), 5, 11, hud::lightBlue, 0, plate);
        const float f = hud::plateFraction(current[i], maximum[i]);
        if (i == 2) {
            drawExpBars(bar);
        } else if (!drawKitBar(i == 0 ? "hud_bar_hp" : "hud_bar_pp", bar, f)) {
            // The HP row tries its HUD piece, then bar_hp, then the plain bar; the PP row skips
            // the middle step because that piece belongs to HP.
            if (i == 1 || !drawPlateHpBar(bar, f)) drawStatBar(bar, f, i);
        }
        std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(current[i]),
                      static_cast<long long>(maximum[i]));
        // Drawn after the bar so that the numbers stay on top; they show the raw values, while
        // only the bar's fraction is clamped.
        drawPlateText(text, bar, 5, 12, hud::white, 1, plate);
    }

    const float e = hud::plateFraction(items.exp, items.expNext);
    const Rect line = box(34, 62, 110, 6);
    fillPlateBox(renderer, line, 118, 106, 77);
    // Inset by 1 to leave a border, with a floor of 1 so that a tiny plate never gives a zero or
    // negative size.
    const Rect track{line.x + 1, line.y + 1, std::max(line.w - 2, 1), std::max(line.h - 2, 1)};
    fillPlateBox(renderer, track, 39, 42, 49);
    // On an unscaled plate the track is 108 wide, so a quarter of the level fills 27.
    const int32_t filled = static_cast<int32_t>(std::lround(e * track.w));
    if (filled > 0) fillPlateBox(renderer, Rect{track.x, track.y, filled, track.h}, 243, 183, 76);
    drawPlateText("EXP", box(6, 57, 24, 14), 5, 11, hud::gold, 0, plate);
    std::snprintf(text, sizeof text, "%.1f%%", e * 100.0);
    drawPlateText(text, box(146, 56, 34, 16), 5, 12, hud::white, 2, plate);
}

}  // namespace kovrane
