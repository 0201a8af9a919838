// The value and text widgets: text field, progress bar, gauge, slider and
// title bar. None registers a tap box: their owners handle presses and drags.

#include "assets/Draw.h"
#include "core/FrameRecord.h"
#include "assets/TextFit.h"
#include "core/Game.h"
#include "core/Jitter.h"
#include "ui/Fill.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

float clampFraction(float f) { return f > 0 ? std::min(f, 1.0f) : 0.0f; }  // NaN gives 0

void outlineRect(SDL_Renderer* r, Rect rect, uint8_t red, uint8_t green, uint8_t blue) {
    setDrawColor(r, red, green, blue, 255);
    SDL_Rect box{rect.x, rect.y, rect.w, rect.h};
    frameRecord::drawRect(r, &box);
}

}  // namespace

// Colours are packed red-lowest, and the order of the tests matters: the gold 255, 210, 90 has red
// as its largest part and would get the hp fill if the first test didn't catch it. Ties go to the
// earlier test, so a plain grey gets the sp fill.
const char* progressFillPiece(uint32_t colour) {
    int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (r > 200 && g > 120 && b < 140) return "win_progress_fill";
    if (g >= r && g >= b) return "hud_bar_sp_fill";
    if (r >= b) return "hud_bar_hp_fill";
    return "hud_bar_pp_fill";
}

void Game::drawTextField(TextField& field, Rect rect, int32_t size, const char* placeholder) {
    // Stored at every draw, so the field's rectangle follows the place where it was last drawn.
    field.x = rect.x, field.y = rect.y, field.w = rect.w, field.h = rect.h;
    std::string shown = field.displayText();
    // The caret shows in the second half of each second of now. It is added after the composition,
    // so it stands at the end of what is being typed.
    if (field.focused && static_cast<int64_t>(now * 2) % 2 != 0) shown += "|";
    bool hasPlaceholder = placeholder && *placeholder;
    // Focus alone hides the placeholder; otherwise it would flash up in an empty field whenever
    // the caret blinks off.
    bool showText = !shown.empty() || !hasPlaceholder || field.focused;
    if (hasWinPanel() && kitHasPiece(ui.kit, "hud_chat_bar")) {
        // Falls through from the focused picture to the plain one, then to the chat bar, the piece
        // tested for above.
        if (!(field.focused && ui.kit.draw("win_input_focus", rect)) && !ui.kit.draw("win_input", rect))
            ui.kit.draw("hud_chat_bar", rect);
        Rect box{rect.x + 20, rect.y, rect.w - 40, rect.h};
        if (showText) {
            RawTextScope raw(assets.traditionalState);
            drawTextFit(shown, box, size, textWhite, textAlignLeft, size);
        } else {
            drawTextFit(placeholder, box, size, textPlaceholder, textAlignLeft, 12);
        }
        return;
    }
    if (Picture* pic = mobileImage("field"); pic && pic->texture) {
        drawNineSlice(pic, rect, pic->height / 3);
    } else {
        fillRectBlended(renderer, rect, packTextColor(0, 0, 0, 235));
        if (field.focused)
            outlineRect(renderer, rect, 255, 170, 0);
        else
            outlineRect(renderer, rect, 110, 116, 124);
    }
    int32_t y = rect.y + (rect.h - 4 * size / 3) / 2;
    if (showText) {
        RawTextScope raw(assets.traditionalState);
        assets.drawText(shown, rect.x + 12, y, textWhite, size, false, false);
    } else {
        assets.drawText(placeholder, rect.x + rect.w / 2, y, textPlaceholder, size, true, false);
    }
}

// Tries four looks in turn, and the colour counts differently in each: it picks the fill piece of
// the first, is not passed to the second, and tints the gauge picture or the plain rectangle of
// the last two.
void Game::drawProgressBar(Rect rect, float fraction, uint32_t colour) {
    if (hasWinPanel() && kitHasPiece(ui.kit, "win_progress_track")) {
        const char* fill = progressFillPiece(colour);
        if (kitHasPiece(ui.kit, fill)) {
            KitBarStyle style;
            style.track = "win_progress_track";
            style.fill = fill;
            style.tip = "glow_bar_tip";
            if (ui.kit.drawBar(style, rect, fraction, -1)) return;
        }
    }
    if (hasWinPanel() && drawKitBar("hud_bar_pp", rect, fraction)) return;
    // drawGauge draws nothing without this texture, so the test here is what lets the plain
    // rectangles take over.
    if (Picture* track = mobileImage("gauge_track"); track && track->texture) {
        drawGauge(rect, fraction, colour);
        return;
    }
    fillRectBlended(renderer, rect, packTextColor(70, 72, 76));
    int32_t filled = static_cast<int32_t>(rect.w * clampFraction(fraction));
    fillRectBlended(renderer, Rect{rect.x, rect.y, filled, rect.h}, jitterColor(colour));
    outlineRect(renderer, rect, 30, 30, 34);
}

void Game::drawGauge(Rect rect, float fraction, uint32_t colour) {
    Picture* track = mobileImage("gauge_track");
    if (!track || !track->texture) return;
    const int32_t W = track->width, H = track->height;
    // The end caps scale with the height and the middle stretches. A 300 by 48 gauge has caps of
    // 31 and a middle of 238; the limit of half the width keeps the caps of a narrow gauge from
    // overlapping.
    int32_t c = std::min(rect.w / 2, static_cast<int32_t>(std::lround(rect.h * 61 / 96.0)));
    int32_t C = W * 61 / 593;
    const SDL_Rect sources[3] = {{0, 0, C, H}, {C, 0, W - 2 * C, H}, {W - C, 0, C, H}};
    const SDL_Rect dsts[3] = {{rect.x, rect.y, c, rect.h},
                              {rect.x + c, rect.y, rect.w - 2 * c, rect.h},
                              {rect.x + rect.w - c, rect.y, c, rect.h}};
    for (int i = 0; i < 3; ++i)
        if (sources[i].w > 0 && dsts[i].w > 0) drawPictureRect(renderer, track->texture, &sources[i], dsts[i]);
    int32_t top = rect.y + static_cast<int32_t>(std::lround(rect.h * 28 / 96.0));
    int32_t bottom = rect.y + static_cast<int32_t>(std::lround(rect.h * 68 / 96.0));
    // The fill runs over the middle part only, so a fraction of 0.5 in that 300 by 48 gauge fills
    // 119 of 238, from 14 to 34 down its height.
    int32_t f = static_cast<int32_t>(std::lround(clampFraction(fraction) * (rect.w - 2 * c)));
    Picture* fill = mobileImage("gauge_fill");
    if (!fill || !fill->texture || f < 1) return;
    uint32_t tinted = jitterColor(colour);
    SDL_SetTextureColorMod(fill->texture, tinted & 0xFF, (tinted >> 8) & 0xFF, (tinted >> 16) & 0xFF);
    SDL_Rect dst{rect.x + c, top, f, bottom - top};
    renderCopy(renderer, fill->texture, nullptr, &dst);
    // The colour mod stays with the texture, so without this the next draw of the picture would be
    // tinted too.
    SDL_SetTextureColorMod(fill->texture, 255, 255, 255);
}

void Game::drawSlider(Rect rect, float value, uint32_t colour) {
    // All three pieces or none: with one missing the slider becomes a progress bar, without a
    // knob.
    if (!(hasWinPanel() && kitHasPiece(ui.kit, "win_slider_track") && kitHasPiece(ui.kit, "win_slider_fill") &&
          kitHasPiece(ui.kit, "win_slider_knob"))) {
        drawProgressBar(rect, value, colour);
        return;
    }
    ui.kit.draw("win_slider_track", rect);
    int32_t i = std::max(rect.h / 6, 2);
    int32_t iw = rect.w - 2 * i;
    // For a slider of 200 by 24 the inset is 4 and the inner width 192, so a value of 0.25 gives m
    // = 48.
    int32_t m = static_cast<int32_t>(std::lround(clampFraction(value) * iw));
    if (m >= 1) {
        // Having no clip differs from having an empty one, so the flag is kept beside the
        // rectangle; the restore below passes null to switch clipping off again.
        bool clipOn = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_Rect saved{};
        if (clipOn) SDL_RenderGetClipRect(renderer, &saved);
        SDL_Rect want{rect.x + i, rect.y, m, rect.h}, clip = want;
        // Cut at the value, not squeezed: the fill keeps its full inner size under the clip.
        if (!clipOn || SDL_IntersectRect(&want, &saved, &clip) == SDL_TRUE) {
            SDL_RenderSetClipRect(renderer, &clip);
            ui.kit.draw("win_slider_fill", Rect{rect.x + i, rect.y + i, iw, rect.h - 2 * i});
            SDL_RenderSetClipRect(renderer, clipOn ? &saved : nullptr);
        }
    }
    int32_t k = rect.h + 8;
    // Centred on the fill's end and 8 taller than the track, so at 0 and 1 it reaches past the
    // track's ends; the owner has to leave room for it.
    ui.kit.draw("win_slider_knob", Rect{rect.x + i + m - k / 2, rect.y + rect.h / 2 - k / 2, k, k});
}

void Game::titleBar(Rect rect, const std::string& text) {
    if (hasWinPanel()) {
        drawGlassTitle(rect, text, 80, packTextColor(244, 247, 250));
        return;
    }
    Rect plate{rect.x + rect.w / 2 - 90, rect.y - 10, 180, 44};
    if (Picture* pic = mobileImage("title"); pic && pic->texture) {
        drawNineSlice(pic, plate, pic->height / 3);
    } else {
        fillRectBlended(renderer, plate, packTextColor(20, 22, 28));
        outlineRect(renderer, plate, 255, 170, 0);
    }
    // The size is tried from 26 but never goes below 18; a title still wider than 160 at that size
    // is cut with an ellipsis.
    int32_t size = std::max(18, fitText(text, 26, 160));
    std::string shown = fitWithEllipsis(assets, text, 160, size);
    // Smaller text is moved down to stay near the plate's middle: size 20 sits 4 lower than size
    // 26.
    assets.drawText(shown, plate.x + plate.w / 2, plate.y + 6 + (26 - size) * 2 / 3, textGold, size, true, true);
}

}  // namespace kovrane
