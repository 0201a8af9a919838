// Drawing kit pieces: slicing by mode, tint, blend and the run's colour
// jitter, anchors carried through the slicing, clipped fills, bars, rings,
// state variants and the slot well. Every change to the clip rect or to a
// texture's modulation is undone before returning: that state is shared.

#include "ui/Kit.h"

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "assets/TextFit.h"
#include "core/Jitter.h"
#include "ui/Metrics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kovrane {

namespace {

// The clip rect in force, put back by restore().
struct SavedClip {
    SDL_Renderer* renderer;
    // Meaningful only while on is true.
    SDL_Rect rect{};
    bool on = false;
    // Build it before changing the clip, since it records whatever is set at that moment.
    explicit SavedClip(SDL_Renderer* r) : renderer(r) {
        on = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
        if (on) SDL_RenderGetClipRect(r, &rect);
    }
    // want intersected with the clip in force; false when they do not meet.
    bool narrow(SDL_Rect want, SDL_Rect& out) const {
        if (want.w <= 0 || want.h <= 0) return false;
        // With no clip in force there is nothing to intersect with, so want is the answer as it
        // is.
        if (!on) {
            out = want;
            return true;
        }
        return SDL_IntersectRect(&want, &rect, &out) == SDL_TRUE;
    }
    // A null rect turns clipping off again, which is not the same as an empty clip. There is no
    // destructor doing this, so each path that sets a clip has to call restore() itself.
    void restore() const { SDL_RenderSetClipRect(renderer, on ? &rect : nullptr); }
};

void copyPart(SDL_Renderer* r, const Picture& pic, int sx, int sy, int sw, int sh, double dx, double dy, double dw,
              double dh) {
    // Empty parts are dropped here, so the slicing code can pass caps of 0 and middles that came
    // out negative without testing them first.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    SDL_Rect source{sx, sy, sw, sh};
    // Float coordinates let neighbouring parts share an exact edge; rounding each part by itself
    // could open a seam.
    SDL_FRect dst{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dw), static_cast<float>(dh)};
    drawPicture(r, pic.texture, &source, dst, 0);
}

bool nameJitters(const std::string& name) {
    // Matches anywhere in the name, so "hud_more_panel" and "glow_bar_tip" jitter while
    // "win_title" does not.
    for (const char* word : {"panel", "frame", "gauge", "bar"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

SDL_BlendMode blendMode(int32_t blend) {
    if (blend == 1) return SDL_BLENDMODE_ADD;
    if (blend == 2) return SDL_BLENDMODE_MUL;
    // Every value other than 1 and 2 means ordinary alpha blending.
    return SDL_BLENDMODE_BLEND;
}

float clamp01(float f) { return f > 0 ? std::min(f, 1.0f) : 0.0f; }  // NaN gives 0

// A cap of the file held to 0..the picture's length along its axis, and the second
// cap to what the first leaves, so no source part reaches outside the picture.
void clampCaps(int32_t length, int& first, int& second) {
    // The first cap wins when both do not fit: a length of 10 with caps 8 and 6 gives 8 and 2.
    first = std::clamp(first, 0, length);
    second = std::clamp(second, 0, length - first);
}

// Screen sizes of two caps: shrunk to fit d, and when the picture has no middle
// between them (0 pixels) stretched to meet, so no hole is left where it would be.
void fitCaps(double d, bool noMiddle, double& first, double& second) {
    double sum = first + second;
    // Both caps are scaled by one factor, which keeps their ratio. Caps of 40 and 20 in d = 30
    // become 20 and 10; with no middle, 20 and 10 in d = 60 become 40 and 20.
    if (sum > 0 && (sum > d || noMiddle)) {
        double k = d / sum;
        first *= k, second *= k;
    }
}

// The cap scale of the nine-slice modes.
double nineScale(const KitPiece& piece, const Picture& pic) {
    // Used by both drawNinePatch and anchorRect so that anchors stay on the drawn corners. A
    // screen height of 48 for a picture 192 high gives 0.25. Callers rule out a picture height of
    // 0 before this divides by it.
    return piece.screen[1] > 0 ? static_cast<double>(piece.screen[1]) / pic.height : 0.25;
}

}  // namespace

int32_t roundKit(double v) {
    // NaN, infinities and values outside int32 give 0, because casting them would be undefined.
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(v)) return 0;
    double r = std::round(v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(r);
}

// Carries a picture coordinate v, on an axis n long with caps a and b, to the screen span that
// starts at p and is d long. With n = 100, caps of 20, s = 0.5, p = 0 and d = 200, v = 10 lies in
// the first cap and gives 5, v = 50 gives 10 + 30/60 * 180 = 100, and v = 90 gives 195.
double mapSliceCoord(double v, double n, double a, double b, double s, double p, double d) {
    double as = a * s, bs = b * s;
    // Caps too long for the span shrink by the same factor as in fitCaps, so anchors follow the
    // shrunken art.
    if (as + bs > d && as + bs > 0) {
        double k = d / (as + bs);
        as *= k;
        bs *= k;
    }
    // A cap of 0 returns the span's edge, which also avoids dividing by zero.
    if (v <= a) return a <= 0 ? p : p + v / a * as;
    if (v >= n - b) return b <= 0 ? p + d : p + d - ((n - v) / b * bs);
    double mid = n - a - b;
    // A picture that is all caps has no middle to measure along, so the end of the first cap
    // stands for it.
    return mid <= 0 ? p + as : p + as + ((v - a) / mid * (d - as - bs));
}

Rect fullWidthRect() {
    // The width is what both safe insets leave: 1280 with insets of 40 gives 1200, starting at x =
    // 40.
    return Rect{ScreenMetrics::safeLeft, 8, ScreenMetrics::width - ScreenMetrics::safeRight - ScreenMetrics::safeLeft,
                618};
}

// The one place where a named piece gets its colours, blend and slicing. False means nothing was
// drawn, and drawBar and drawState choose their fallbacks by that.
bool UiKit::draw(const std::string& name, Rect rect, uint8_t alpha, uint32_t tint) {
    const KitPiece* piece = find(name);
    Picture* pic = piece ? texture(name) : nullptr;
    if (!pic || !pic->texture || rect.w <= 0 || rect.h <= 0) return false;
    fitProbeNoteText(renderer, 'B', name, rect.x, rect.y, rect.w, rect.h, 0);
    SDL_Texture* t = pic->texture;
    SDL_SetTextureBlendMode(t, blendMode(piece->blend));
    // Alpha and colour are set only when they differ from the neutral values. This relies on every
    // texture resting at alpha 255 and white, which the resets after the switch keep true.
    if (alpha != 255) SDL_SetTextureAlphaMod(t, alpha);
    // The piece's own tint and the caller's are multiplied per channel, with red in the lowest
    // byte: 200 and 128 give 200 * 128 / 255 = 100.
    uint8_t r = static_cast<uint8_t>(piece->tint[0] * (tint & 0xFF) / 255);
    uint8_t g = static_cast<uint8_t>(piece->tint[1] * ((tint >> 8) & 0xFF) / 255);
    uint8_t b = static_cast<uint8_t>(piece->tint[2] * ((tint >> 16) & 0xFF) / 255);
    // Must come before the test for a neutral colour, since jitter can move a plain white piece
    // off 255.
    if (nameJitters(name)) jitterRgb(r, g, b);
    bool coloured = r != 255 || g != 255 || b != 255;
    if (coloured) SDL_SetTextureColorMod(t, r, g, b);
    switch (piece->slice) {
    case SliceH3:
    case SliceH5:
        drawHorizontalSlices(*piece, *pic, rect);
        break;
    case SliceV3:
        drawVerticalSlices(*piece, *pic, rect);
        break;
    case SliceNine:
        drawNinePatch(*piece, *pic, rect, false);
        break;
    case SliceNineTiled:
        drawNinePatch(*piece, *pic, rect, true);
        break;
    // Any other mode stretches the whole picture over the rect, ignoring the caps.
    default: {
        SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
        renderCopy(renderer, t, nullptr, &dst);
    }
    }
    if (coloured) SDL_SetTextureColorMod(t, 255, 255, 255);
    if (alpha != 255) SDL_SetTextureAlphaMod(t, 255);
    if (piece->blend != 0) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Done after the resets because it calls draw() again. That inner call is for "slot_well", so
    // it does not come back here.
    if (name == "hud_potion_slot") drawSlotWell(name, rect, alpha);
    return true;
}

// The height sets the scale, so the end caps keep their proportions and only the parts between
// them stretch. A 100x50 picture with caps of 20 in a 200x25 rect has s = 0.5: caps of 10 and a
// middle of 60 pixels drawn 180 wide.
void UiKit::drawHorizontalSlices(const KitPiece& piece, const Picture& pic, Rect rect) {
    const bool five = piece.slice == SliceH5;
    const int texW = pic.width, texH = pic.height;
    if (texW <= 0 || texH <= 0) return;
    const double x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    double s = h / texH;
    // With five parts the caps are stored left, centre, right; with three they are left, right.
    int L = piece.caps[0], M = five ? piece.caps[1] : 0, R = five ? piece.caps[2] : piece.caps[1];
    if (!five) {
        clampCaps(texW, L, R);
        double Ld = L * s, Rd = R * s;
        fitCaps(w, texW - L - R == 0, Ld, Rd);
        copyPart(renderer, pic, 0, 0, L, texH, x, y, Ld, h);
        copyPart(renderer, pic, texW - R, 0, R, texH, x + w - Rd, y, Rd, h);
        copyPart(renderer, pic, L, 0, texW - R - L, texH, x + Ld, y, w - Ld - Rd, h);
        return;
    }
    // Each cap may take only what the earlier ones left, so the source parts stay inside the
    // picture.
    L = std::clamp(L, 0, texW);
    M = std::clamp(M, 0, texW - L);
    R = std::clamp(R, 0, texW - L - M);
    double Ld = L * s, Md = M * s, Rd = R * s;
    // When the three fixed parts are wider than the rect, all shrink together to fill it exactly,
    // and the stretched parts vanish.
    if (Ld + Md + Rd > w) {
        double k = w / (Ld + Md + Rd);
        Ld *= k, Md *= k, Rd *= k;
    }
    copyPart(renderer, pic, 0, 0, L, texH, x, y, Ld, h);
    copyPart(renderer, pic, texW - R, 0, R, texH, x + w - Rd, y, Rd, h);
    // The centre part is cut from the middle of the picture and drawn at the middle of the rect: a
    // picture 100 wide with M = 20 is cut at 40 and 60. The two stretched parts fill the space on
    // either side; copyPart drops one whose width is not positive.
    int half = (texW - M) / 2;
    double c = x + (w - Md) * 0.5;
    copyPart(renderer, pic, L, 0, half - L, texH, x + Ld, y, c - x - Ld, h);
    copyPart(renderer, pic, half, 0, M, texH, c, y, Md, h);
    copyPart(renderer, pic, half + M, 0, texW - R - half - M, texH, c + Md, y, x + w - Rd - c - Md, h);
}

void UiKit::drawVerticalSlices(const KitPiece& piece, const Picture& pic, Rect rect) {
    const int texW = pic.width, texH = pic.height;
    if (texW <= 0 || texH <= 0) return;
    const double x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // The three-part cut turned on its side: the width sets the scale and the middle stretches
    // downwards.
    double s = w / texW;
    int T = piece.caps[0], B = piece.caps[1];
    clampCaps(texH, T, B);
    double Td = T * s, Bd = B * s;
    fitCaps(h, texH - T - B == 0, Td, Bd);
    copyPart(renderer, pic, 0, 0, texW, T, x, y, w, Td);
    copyPart(renderer, pic, 0, T, texW, texH - B - T, x, y + Td, w, h - Td - Bd);
    copyPart(renderer, pic, 0, texH - B, texW, B, x, y + h - Bd, w, Bd);
}

void UiKit::drawNinePatch(const KitPiece& piece, const Picture& pic, Rect rect, bool tiled) {
    const int texW = pic.width, texH = pic.height;
    if (texW <= 0 || texH <= 0) return;
    const double x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // The corner scale does not depend on the rect, so corners keep their size as a panel grows,
    // until the rect is too small for them and fitCaps shrinks them.
    double s = nineScale(piece, pic);
    int L = piece.caps[0], T = piece.caps[1], R = piece.caps[2], B = piece.caps[3];
    clampCaps(texW, L, R);
    clampCaps(texH, T, B);
    double Ld = L * s, Td = T * s, Rd = R * s, Bd = B * s;
    fitCaps(w, texW - L - R == 0, Ld, Rd);
    fitCaps(h, texH - T - B == 0, Td, Bd);
    // Cut lines for source and screen. Neighbouring cells read the same entry for their common
    // edge, so they meet without a gap.
    const int sx[4] = {0, L, texW - R, texW}, sy[4] = {0, T, texH - B, texH};
    const double dx[4] = {x, x + Ld, x + w - Rd, x + w}, dy[4] = {y, y + Td, y + h - Bd, y + h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            int sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            double dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Only the four edges repeat in tiled mode; corners and the centre are drawn once and
            // stretched.
            bool across = tiled && col == 1 && row != 1;  // top and bottom middles
            bool down = tiled && row == 1 && col != 1;    // left and right middles
            if (!across && !down) {
                copyPart(renderer, pic, sx[col], sy[row], sw, sh, dx[col], dy[row], dw, dh);
                continue;
            }
            // The last tile usually runs past the end of its cell, and the clip cuts it off there.
            // It is narrowed from the clip in force, so tiles stay inside an outer clip such as
            // the one from drawClipped.
            SavedClip saved(renderer);
            SDL_Rect cell{static_cast<int>(std::floor(dx[col])), static_cast<int>(std::floor(dy[row])),
                          static_cast<int>(std::ceil(dw)), static_cast<int>(std::ceil(dh))};
            SDL_Rect clip;
            // The clip has not been changed yet, so leaving here needs no restore().
            if (!saved.narrow(cell, clip)) continue;
            SDL_RenderSetClipRect(renderer, &clip);
            if (across) {
                // A source edge 40 wide at scale 0.25 steps by 10, so a cell of 35 takes four
                // tiles, the last one half cut. The minimum of 1 keeps the loop moving when the
                // scaled part is tiny.
                double step = std::max(sw * s, 1.0);
                for (double p = dx[col]; p < dx[col] + dw; p += step)
                    copyPart(renderer, pic, sx[col], sy[row], sw, sh, p, dy[row], step, dh);
            } else {
                double step = std::max(sh * s, 1.0);
                for (double p = dy[row]; p < dy[row] + dh; p += step)
                    copyPart(renderer, pic, sx[col], sy[row], sw, sh, dx[col], p, dw, step);
            }
            saved.restore();
        }
    }
}

// Finds where an anchor, given in picture pixels, lands once the piece is drawn into rect. It must
// use the same scale and caps as the drawing of each mode. A missing piece, anchor or texture
// gives an empty rect, which callers test by its size.
Rect UiKit::anchorRect(const std::string& name, const std::string& anchorName, Rect rect) const {
    const KitPiece* piece = find(name);
    if (!piece) return {};
    auto a = piece->anchors.find(anchorName);
    if (a == piece->anchors.end()) return {};
    Picture* pic = texture(name);
    if (!pic || !pic->texture || pic->width <= 0 || pic->height <= 0) return {};
    const double texW = pic->width, texH = pic->height;
    const double x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    const double ax = a->second.x, ay = a->second.y, aw = a->second.w, ah = a->second.h;
    const auto& caps = piece->caps;
    double x0, x1, y0, y1;
    switch (piece->slice) {
    case SliceH3:
    case SliceH5: {
        double s = h / texH;
        double b = piece->slice == SliceH5 ? caps[2] : caps[1];
        // Both edges are mapped separately, so an anchor reaching from a cap into the middle
        // stretches by the right amount.
        x0 = mapSliceCoord(ax, texW, caps[0], b, s, x, w);
        x1 = mapSliceCoord(ax + aw, texW, caps[0], b, s, x, w);
        // The other axis is not cut, so it only scales.
        y0 = ay * s + y;
        y1 = (ay + ah) * s + y;
        break;
    }
    case SliceV3: {
        double s = w / texW;
        y0 = mapSliceCoord(ay, texH, caps[0], caps[1], s, y, h);
        y1 = mapSliceCoord(ay + ah, texH, caps[0], caps[1], s, y, h);
        x0 = ax * s + x;
        x1 = (ax + aw) * s + x;
        break;
    }
    case SliceNine:
    case SliceNineTiled: {
        double s = nineScale(*piece, *pic);
        x0 = mapSliceCoord(ax, texW, caps[0], caps[2], s, x, w);
        x1 = mapSliceCoord(ax + aw, texW, caps[0], caps[2], s, x, w);
        y0 = mapSliceCoord(ay, texH, caps[1], caps[3], s, y, h);
        y1 = mapSliceCoord(ay + ah, texH, caps[1], caps[3], s, y, h);
        break;
    }
    default:
        x0 = ax * w / texW + x;
        x1 = (ax + aw) * w / texW + x;
        y0 = ay * h / texH + y;
        y1 = (ay + ah) * h / texH + y;
    }
    // The size is rounded from the exact difference, not from rounded edges, so it does not change
    // with position: edges at 10.4 and 20.6 give a width of 10, not 11.
    return Rect{roundKit(x0), roundKit(y0), roundKit(x1 - x0), roundKit(y1 - y0)};
}

Rect UiKit::fitRect(const std::string& name, Rect rect) const {
    const KitPiece* piece = find(name);
    Picture* pic = piece ? texture(name) : nullptr;
    if (!pic || !pic->texture || pic->width < 1 || pic->height < 1) return rect;
    // The smaller ratio lets the whole picture fit. A 200x100 picture in a 50x50 rect gives k =
    // 0.25 and a 50x25 result, moved down by 12.
    double k = std::min(static_cast<double>(rect.w) / pic->width, static_cast<double>(rect.h) / pic->height);
    int32_t width = roundKit(pic->width * k), height = roundKit(pic->height * k);
    return Rect{rect.x + (rect.w - width) / 2, rect.y + (rect.h - height) / 2, width, height};
}

Rect UiKit::innerRect(const std::string& name, Rect rect) const {
    Rect inner = anchorRect(name, "inner", rect);
    if (inner.w >= 1) return inner;
    const KitPiece* piece = find(name);
    Picture* pic = piece ? texture(name) : nullptr;
    if (!pic || !pic->texture || pic->height <= 0) return rect;
    // Without an "inner" anchor the caps, scaled by height, bound the sides and the middle half of
    // the height is used. For a picture 40 high with caps of 10, a 100x20 rect gives 90x10, moved
    // in by 5 both ways.
    double k = static_cast<double>(rect.h) / pic->height;
    int32_t l = roundKit(piece->caps[0] * k), r = roundKit(piece->caps[1] * k);
    return Rect{rect.x + l, rect.y + rect.h / 4, std::max(rect.w - r - l, 0), rect.h / 2};
}

// Shows the left share of a piece by drawing it at full size under a narrower clip, so a filling
// bar uncovers its art instead of squeezing it.
bool UiKit::drawClipped(const std::string& name, Rect rect, float fraction, uint8_t alpha) {
    float f = clamp01(fraction);
    if (f == 0 || !find(name)) return false;
    SavedClip saved(renderer);
    // Rounded up so that a small fraction still shows: 0.001 of 200 pixels gives 1.
    SDL_Rect want{rect.x, rect.y, static_cast<int>(std::ceil(static_cast<double>(rect.w) * f)), rect.h};
    SDL_Rect clip;
    if (!saved.narrow(want, clip)) return false;
    SDL_RenderSetClipRect(renderer, &clip);
    bool drawn = draw(name, rect, alpha, 0xFFFFFFFFu);
    saved.restore();
    return drawn;
}

// Layers are drawn from the back: track, trail, fill, tip, icon. The result tells only whether the
// track was drawn; the other layers are optional.
bool UiKit::drawBar(const KitBarStyle& style, Rect rect, float fraction, float trailFraction) {
    if (!draw(style.track, rect)) return false;
    float f = clamp01(fraction);
    Rect inner = innerRect(style.track, rect);
    // Drawn before the fill, which then covers the trail's left part and leaves the stretch beyond
    // f in view.
    if (!style.trail.empty() && trailFraction > f) drawClipped(style.trail, inner, trailFraction);
    if (find(style.fill)) {
        drawClipped(style.fill, inner, f);
    } else if (style.segments > 0 && find(style.fill + "_on")) {
        const std::string on = style.fill + "_on", off = style.fill + "_off";
        double step = static_cast<double>(inner.w) / style.segments;
        for (int32_t i = 0; i < style.segments; ++i) {
            // Each edge is rounded from its own product, so neighbours share it and the total is
            // exact: 100 pixels in 3 segments split into 33, 34 and 33.
            int32_t left = roundKit(i * step), right = roundKit((i + 1) * step);
            Rect segment{inner.x + left, inner.y, right - left, inner.h};
            // How full this segment is. With 5 segments and f = 0.5 the values are 1, 1, 0.5, 0
            // and 0, so the third shows its lit half over the unlit piece.
            float full = clamp01(static_cast<float>(style.segments) * f - static_cast<float>(i));
            if (full < 1) draw(off, segment);
            if (full > 0) drawClipped(on, segment, full);
        }
    }
    const KitPiece* tip = find(style.tip);
    // An empty or full bar has no moving edge, so it gets no tip.
    if (f > 0 && f < 1 && tip && tip->fromBase) {
        int32_t ih = inner.h, height = 2 * ih, width = ih;
        if (Picture* tp = texture(style.tip); tp && tp->texture)
            width = std::max(2 * ih * tp->width / std::max(tp->height, 1), 2);
        // The tip is twice the bar's height and centred on the end of the fill. With an inner rect
        // of 100x10, f = 0.5 and a 16x32 picture, it is 10x20 and starts at x = 45, y = -5 within
        // the inner rect.
        Rect r{static_cast<int32_t>(inner.w * f) - width / 2 + inner.x, ih / 2 - height / 2 + inner.y, width, height};
        draw(style.tip, r);
    }
    if (!style.icon.empty()) {
        // The icon needs a "socket" anchor on the track. It is scaled to fit there in its own
        // proportions and centred.
        Rect socket = anchorRect(style.track, "socket", rect);
        Picture* icon = socket.w > 0 && assets ? assets->texture(style.icon, false) : nullptr;
        if (icon && icon->texture && icon->width > 0 && icon->height > 0) {
            double k = std::min(static_cast<double>(socket.w) / icon->width,
                                static_cast<double>(socket.h) / icon->height);
            int dw = static_cast<int>(icon->width * k), dh = static_cast<int>(icon->height * k);
            SDL_Rect dst{socket.x + (socket.w - dw) / 2, socket.y + (socket.h - dh) / 2, dw, dh};
            renderCopy(renderer, icon->texture, nullptr, &dst);
        }
    }
    return true;
}

// Draws a fan of triangles that uncovers the ring's picture clockwise from the top; the picture
// itself does not turn.
bool UiKit::drawRing(const std::string& name, Rect rect, float fraction, uint8_t alpha) {
    const KitPiece* piece = find(name);
    Picture* pic = piece ? texture(name) : nullptr;
    float f = clamp01(fraction);
    if (!pic || !pic->texture || f == 0) return false;
    float cx = rect.x + rect.w * 0.5f, cy = rect.y + rect.h * 0.5f, rx = rect.w * 0.5f, ry = rect.h * 0.5f;
    // A full turn takes 72 steps of 5 degrees, and a quarter takes 18. At least two keep a very
    // small arc drawable.
    int n = std::max(static_cast<int>(std::ceil(72 * f)), 2);
    float sweep = f * 6.2831855f;
    SDL_Color white{255, 255, 255, alpha};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(static_cast<size_t>(n) * 3);
    auto at = [&](float t) {
        float sn = std::sin(t), cs = std::cos(t);
        // Sine goes to x and minus cosine to y, so t = 0 points up and grows clockwise on a screen
        // whose y runs down. The texture coordinates use the same angle, which keeps the art in
        // place.
        return SDL_Vertex{{cx + sn * rx, cy - cs * ry}, white, {0.5f + sn * 0.5f, 0.5f - cs * 0.5f}};
    };
    for (int i = 0; i < n; ++i) {
        vertices.push_back(SDL_Vertex{{cx, cy}, white, {0.5f, 0.5f}});
        vertices.push_back(at(static_cast<float>(i) * sweep / static_cast<float>(n)));
        vertices.push_back(at(static_cast<float>(i + 1) * sweep / static_cast<float>(n)));
    }
    // Alpha travels in the vertex colours, so blending is the only texture state to put back
    // afterwards.
    SDL_SetTextureBlendMode(pic->texture, blendMode(piece->blend));
    renderGeometry(renderer, pic->texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    SDL_SetTextureBlendMode(pic->texture, SDL_BLENDMODE_BLEND);
    return true;
}

bool UiKit::drawState(const std::string& base, Rect rect, int32_t state) {
    if (state == 3) {
        if (draw(base + "_selected", rect)) return true;
        if (!draw(base + "_normal", rect)) return false;
        // Without a "_selected" variant the normal piece gets the glow on top, or the pressed
        // variant when there is no glow.
        if (!draw("glow_select", rect)) draw(base + "_pressed", rect);
        return true;
    }
    const char* suffix = state == 1 ? "_pressed" : state == 2 ? "_disabled" : "_normal";
    if (draw(base + suffix, rect)) return true;
    // A missing variant falls back to the normal one. False means that one could not be drawn
    // either.
    return draw(base + "_normal", rect);
}

void UiKit::drawSlotWell(const std::string& slotName, Rect rect, uint8_t alpha) {
    // Kits with the glass window panel get no well.
    if (!find("slot_well") || find("win_panel_glass")) return;
    Rect well = anchorRect(slotName, "inner", rect);
    if (well.w <= 0 || well.h <= 0) {
        // Without an anchor the well is inset by a ninth of the width on all sides: a 54x54 slot
        // gives 42x42.
        int32_t e = rect.w / 9;
        well = Rect{rect.x + e, rect.y + e, rect.w - 2 * e, rect.h - 2 * e};
    }
    draw("slot_well", well, alpha, 0xFFFFFFFFu);
}

}  // namespace kovrane
