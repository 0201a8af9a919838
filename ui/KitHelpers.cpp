// Drawing kit pieces through Game: pieces only when the chosen kit has them,
// fitted by their origin, inner rects, bars with a fallback, shadows, panels
// and the scroll bar. Each has a fallback, so callers draw unconditionally.

#include "assets/Draw.h"
#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

// Tells the window look from the older one: drawStatBar and drawSkillSlot choose their branch by
// it.
bool Game::hasWinPanel() const { return kitHasPiece(ui.kit, "win_panel"); }

// Returns false, drawing nothing, when the piece is missing or not from the kit, so a caller can
// go on to its own fallback as drawHudMorePanel does. True means the piece was found; the result
// of draw() is not passed on.
bool Game::drawSkinPiece(const std::string& name, Rect rect, uint8_t alpha, uint32_t tint) {
    const KitPiece* piece = ui.kit.find(name);
    if (!piece || !piece->fromKit) return false;
    // Only stretched pieces need fitting, since sliced ones keep their caps at any size. A 100x50
    // picture in a 60x60 rect is drawn 60x30, 15 pixels lower.
    if (piece->slice == SliceStretch) rect = ui.kit.fitRect(name, rect);
    ui.kit.draw(name, rect, alpha, tint);
    return true;
}

void Game::drawKitPiece(const std::string& name, Rect rect, uint8_t alpha, uint32_t tint) {
    const KitPiece* piece = ui.kit.find(name);
    // Here the origin alone decides, not the slice mode: a base piece keeps its picture's
    // proportions even when it is sliced. Other pieces fill the rect.
    if (piece && piece->fromBase) rect = ui.kit.fitRect(name, rect);
    ui.kit.draw(name, rect, alpha, tint);
}

void Game::drawMobilePicture(const std::string& name, Rect rect) {
    if (Picture* pic = mobileImage(name); pic && pic->texture) {
        SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
        renderCopy(renderer, pic->texture, nullptr, &dst);
    }
    // The well goes over the picture, and is tried even when the picture did not load.
    if (name == "item_slot") ui.kit.drawSlotWell(name, rect, 255);
}

Rect Game::skinInnerRect(const std::string& name, Rect rect, float scale) {
    if (const KitPiece* piece = ui.kit.find(name); piece && piece->fromKit) {
        // Must match the fitting in drawSkinPiece, or the content would be placed in a frame drawn
        // elsewhere.
        if (piece->slice == SliceStretch) rect = ui.kit.fitRect(name, rect);
        Rect inner = ui.kit.anchorRect(name, "inner", rect);
        if (inner.w > 0 && inner.h > 0) return inner;
    }
    // Without a usable anchor the rect is shrunk about its centre: 100 wide at scale 0.86 gives
    // 86, moved in by 7.
    int32_t width = roundKit(rect.w * static_cast<double>(scale));
    int32_t height = roundKit(rect.h * static_cast<double>(scale));
    return Rect{rect.x + (rect.w - width) / 2, rect.y + (rect.h - height) / 2, width, height};
}

bool Game::drawKitBar(const std::string& name, Rect rect, float fraction) {
    if (!kitHasPiece(ui.kit, name)) return false;
    KitBarStyle style;
    style.track = name;
    style.fill = name + "_fill";
    style.tip = "glow_bar_tip";
    // A trail of -1 is never above the clamped fraction, so no trail is drawn.
    return ui.kit.drawBar(style, rect, fraction, -1);
}

void Game::drawStatBar(Rect rect, float fraction, int32_t kind) {
    // kind indexes two tables below, so it is held in range first; 7 reads entry 3.
    kind = std::clamp(kind, 0, 3);
    if (hasWinPanel() && drawKitBar(statBarPieces[kind], rect, fraction)) return;
    drawGauge(rect, fraction, statBarColours[kind]);
}

void Game::drawHudMorePanel(Rect rect, uint8_t alpha) {
    if (drawSkinPiece("hud_more_panel", rect, alpha)) return;
    Picture* pic = mobileImage("panel");
    if (!pic || !pic->texture) return;
    SDL_SetTextureAlphaMod(pic->texture, alpha);
    // The border is an eighth of the shorter side: a 64x48 picture gets 6 pixels. The alpha set
    // around this call lives in the shared texture, so it goes back to 255.
    drawNineSlice(pic, rect, std::min(pic->width, pic->height) / 8);
    SDL_SetTextureAlphaMod(pic->texture, 255);
}

void Game::drawSectionPanel(Rect rect, bool highlighted) {
    if (rect.w <= 0 || rect.h <= 0) return;
    if (kitHasPiece(ui.kit, "hud_more_panel")) {
        // The tint multiplies the piece's colours, so white leaves them alone. The plain fill used
        // without the piece looks the same highlighted or not.
        ui.kit.draw("hud_more_panel", rect, 255, highlighted ? packTextColor(255, 220, 160) : 0xFFFFFFFFu);
        return;
    }
    fillRectBlended(renderer, rect, packTextColor(0, 0, 0, 170));
}

void Game::drawShadow(Rect rect, bool round, uint8_t alpha) {
    if (round) {
        if (!kitHasPiece(ui.kit, "fx_shadow_round")) return;
        // Grows by 15% of the width on each side and sits 3 lower: a rect 40 wide gives e = 6, so
        // the shadow is 52 wide and starts 3 above the rect.
        int32_t e = roundKit(rect.w * 0.15);
        ui.kit.draw("fx_shadow_round", Rect{rect.x - e, rect.y - e + 3, rect.w + 2 * e, rect.h + 2 * e}, alpha);
        return;
    }
    // The shadow reaches 7 past the left and right edges, 5 above and 9 below, so it falls
    // downwards.
    if (kitHasPiece(ui.kit, "fx_shadow"))
        ui.kit.draw("fx_shadow", Rect{rect.x - 7, rect.y - 5, rect.w + 14, rect.h + 14}, alpha);
}

void Game::drawScrollBar(Rect rect, float position, float visible) {
    // No bar when everything is visible or the track is too short; the 30 pixel limit also keeps
    // the track longer than the smallest thumb.
    if (rect.h < 30 || visible >= 1 || !kitHasPiece(ui.kit, "win_scroll_track")) return;
    ui.kit.draw("win_scroll_track", rect);
    double v = std::clamp(static_cast<double>(visible), 0.08, 1.0);
    int32_t thumb = std::max(roundKit(rect.h * v), 24);
    // position is a share of the whole content, so its largest value is 1 - visible. With a track
    // of 200, visible 0.25 and position 0.375, the thumb is 50 high, p is 0.5 and the thumb starts
    // at 75.
    double p = std::clamp(position / std::max(1.0 - v, 0.0001), 0.0, 1.0);
    int32_t y = rect.y + roundKit((rect.h - thumb) * p);
    ui.kit.draw("win_scroll_thumb", Rect{rect.x, y, rect.w, thumb});
}

// The window look rings the icon with its own skill ring, drawn over the icon's edge; the older
// look puts the inset icon on the mobile slot picture.
void Game::drawSkillSlot(int32_t psionic, Rect rect, bool dimmed) {
    if (hasWinPanel() && kitHasPiece(ui.kit, "hud_skill_ring")) {
        // A negative psionic leaves the slot empty, with only its ring or picture.
        if (psionic >= 0) drawPsiIcon(psionic, skinInnerRect("hud_skill_ring", rect, 0.86f), dimmed);
        drawSkinPiece("hud_skill_ring", rect, 255, 0xFFFFFFFFu);
        return;
    }
    drawMobilePicture("skill_slot", rect);
    if (psionic >= 0) drawPsiIconInset(psionic, rect, dimmed);
}

}  // namespace kovrane
