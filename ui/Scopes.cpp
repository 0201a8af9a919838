/*
 * Switches the screen metrics and the SDL renderer between view pixels and UI units, and gives
 * pressed widgets their look. UiScaleScope divides the shared metrics by uiScale, PixelScope puts
 * the pixel values back for a while inside it, and UiRenderScope matches the renderer and text
 * size to the units. PressScope registers a tap box and, while a press, release or shake is
 * showing, draws the widget through a shrunken viewport. The scopes save global state and restore
 * it in their destructors, so they must end in the reverse order of their creation.
 */
#include "ui/Scopes.h"

#include "assets/Draw.h"
#include "assets/TextFit.h"
#include "core/Entry.h"
#include "core/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

SDL_Rect sdlRect(const Rect& r) { return {r.x, r.y, r.w, r.h}; }
Rect fromSdl(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

// An exact quotient must not round up: 48 / 1.25 = 38.4 -> 39, 48 / 1.2 = 40 -> 40.
int32_t ceilUnits(int32_t pixels, float s) { return static_cast<int32_t>(std::ceil(pixels / s - 0.001f)); }

}  // namespace

UiScaleScope::UiScaleScope() {
    // A scope opened while units are active stays inactive, so the metrics are not divided twice
    // and its destructor leaves them alone.
    if (ScreenMetrics::unitsActive) return;
    next = ScreenMetrics::scopeHead;
    isActive = 1;
    ScreenMetrics::scopeHead = this;
    savedWidth = ScreenMetrics::width;
    savedHeight = ScreenMetrics::height;
    savedSafeLeft = ScreenMetrics::safeLeft;
    savedSafeRight = ScreenMetrics::safeRight;
    ScreenMetrics::unitsActive = 1;
    float s = ScreenMetrics::uiScale;
    ScreenMetrics::width = static_cast<int32_t>(std::lround(savedWidth / s));
    ScreenMetrics::height = static_cast<int32_t>(std::lround(savedHeight / s));
    // Safe margins round up so that they still cover the unsafe pixels; width and height round to
    // nearest. At 1.25, a width of 800 becomes 640 and a margin of 48 becomes 39.
    ScreenMetrics::safeLeft = ceilUnits(savedSafeLeft, s);
    ScreenMetrics::safeRight = ceilUnits(savedSafeRight, s);
}

UiScaleScope::~UiScaleScope() {
    if (!isActive) return;
    ScreenMetrics::width = savedWidth;
    ScreenMetrics::height = savedHeight;
    ScreenMetrics::safeLeft = savedSafeLeft;
    ScreenMetrics::safeRight = savedSafeRight;
    ScreenMetrics::scopeHead = next;
    ScreenMetrics::unitsActive = 0;
}

PixelScope::PixelScope() {
    if (!ScreenMetrics::unitsActive || !ScreenMetrics::scopeHead) return;
    isActive = 1;
    savedWidth = ScreenMetrics::width;
    savedHeight = ScreenMetrics::height;
    savedSafeLeft = ScreenMetrics::safeLeft;
    savedSafeRight = ScreenMetrics::safeRight;
    const UiScaleScope& head = *ScreenMetrics::scopeHead;
    // The pixel sizes come from the values the unit scope saved, since multiplying the rounded
    // units back could miss by a pixel.
    ScreenMetrics::width = head.savedWidth;
    ScreenMetrics::height = head.savedHeight;
    ScreenMetrics::safeLeft = head.savedSafeLeft;
    ScreenMetrics::safeRight = head.savedSafeRight;
    // With the flag cleared, a UiScaleScope opened inside this one takes effect again and links to
    // the outer one through next.
    ScreenMetrics::unitsActive = 0;
}

PixelScope::~PixelScope() {
    if (!isActive) return;
    ScreenMetrics::width = savedWidth;
    ScreenMetrics::height = savedHeight;
    ScreenMetrics::safeLeft = savedSafeLeft;
    ScreenMetrics::safeRight = savedSafeRight;
    ScreenMetrics::unitsActive = 1;
}

UiRenderScope::UiRenderScope(Game& g) : game(&g) {
    // At a scale of 1 units and pixels coincide, so the renderer can stay as it is.
    if (!units.isActive || std::fabs(ScreenMetrics::uiScale - 1.0f) < 0.001f) return;
    applied = 1;
    savedViewport = g.worldViewport;
    float s = ScreenMetrics::uiScale * g.uiScale;
    float m = static_cast<float>(g.frameMargin);
    // The origin is divided by the full scale because SDL multiplies it back; width and height are
    // already in units.
    Rect vp{static_cast<int32_t>(std::lround((g.viewOffsetX + m) / s)),
            static_cast<int32_t>(std::lround((g.viewOffsetY + m) / s)), ScreenMetrics::width, ScreenMetrics::height};
    g.worldViewport = vp;
    if (SDL_Renderer* r = g.renderer) {
        SDL_RenderSetScale(r, s, s);
        SDL_Rect sv = sdlRect(vp);
        SDL_RenderSetViewport(r, &sv);
        SDL_RenderSetClipRect(r, nullptr);
    }
    // Text is rasterised at the scale it is shown at, and never below 10 view pixels.
    Assets& a = g.assets;
    if (s > 0.1f) {
        a.textScale = s;
        const float u = ScreenMetrics::uiScale;
        // The minimum is given in units: at uiScale 0.8, 10 / 0.8 = 12.5 rounds up to 13, which
        // shows as 10.4 pixels. From scale 1 upwards no minimum is set.
        a.minTextSize = u < 1.0f ? std::max(0, static_cast<int32_t>(std::ceil(10.0f / u - 0.001f))) : 0;
    } else {
        a.textScale = a.textScaleBase;
        a.minTextSize = 0;
    }
}

UiRenderScope::~UiRenderScope() {
    if (!applied) return;
    game->worldViewport = savedViewport;
    if (SDL_Renderer* r = game->renderer) {
        // The scale returns to the game's own uiScale and the clip is removed, so a caller that
        // had a clip before this scope must set it again.
        SDL_RenderSetScale(r, game->uiScale, game->uiScale);
        SDL_Rect sv = sdlRect(savedViewport);
        SDL_RenderSetViewport(r, &sv);
        SDL_RenderSetClipRect(r, nullptr);
    }
    game->assets.textScale = game->assets.textScaleBase;
    game->assets.minTextSize = 0;
}

PressLook pressLook(const Game& g, Rect rect, int32_t flags, uint8_t inUnits) {
    const PressState& ps = g.ui.press;
    float p = 0;
    if (!(flags & Passive)) {
        // A widget is recognised by its rect together with its unit flag, since equal numbers in
        // pixels and in units are different places.
        if (ps.captured && ps.stillOver && ps.box.inUnits == inUnits && ps.box.rect == rect) {
            p = 1;
        } else if (ps.releasedRect == rect && ps.releasedInUnits == inUnits) {
            float t = g.now - ps.releasedTime;
            if (t >= 0 && t < 0.09f) {
                float u = t / 0.09f;
                // After release the look eases back over 0.09 s: at 0.045 s, p is 0.5.
                p = 1 - (3 - 2 * u) * u * u;
            }
        }
    }
    PressLook look;
    // The longer side shrinks by 10, but by no more than 6 percent: a side of 200 gives 0.95, a
    // side of 100 stops at 0.94.
    float k = std::max(1.0f - 10.0f / static_cast<float>(std::max(rect.w, rect.h)), 0.94f);
    look.scale = 1 - (1 - k) * p;
    look.dy = 1.5f * p;
    look.dim = 1 - 0.2f * p;
    if (ps.shakeRect == rect && ps.shakeInUnits == inUnits) {
        float t = g.now - ps.shakeTime;
        if (t >= 0 && t < 0.3f) {
            float u = t / 0.3f;
            // Three full swings to the side that die out over 0.3 s, starting at 3.5.
            look.dx = std::sin(18.85f * u) * 3.5f * (1 - u);
            look.dim = std::min(0.5f + 0.5f * u, look.dim);
            look.scale = std::min(0.97f, look.scale);
        }
    }
    return look;
}

PressScope::PressScope(Game& g, Rect rect, int32_t flags) : game(&g) {
    Rect hitRect;
    open(rect, flags, hitRect);
}

PressScope::PressScope(Game& g, Rect rect, int32_t flags, Rect& hitRect) : game(&g) { open(rect, flags, hitRect); }

void PressScope::open(Rect rect, int32_t flags, Rect& hitRect) {
    Game& g = *game;
    fitProbeNoteText(g.renderer, 'B', "btn", rect.x, rect.y, rect.w, rect.h, 0);
    // A widget nested in a registered one adds no box and no transform of its own; it is drawn
    // through the outer widget's.
    if (pressNesting != 0 || rect.w <= 0 || rect.h <= 0) return;
    SDL_Renderer* r = g.renderer;
    if (r) {
        // A widget inside a scrolled or offset sub-viewport is registered by its container.
        SDL_Rect vp;
        SDL_RenderGetViewport(r, &vp);
        if (std::abs(vp.x - g.worldViewport.x) > 1 || std::abs(vp.y - g.worldViewport.y) > 1) return;
    }
    registered = 1;
    ++pressNesting;
    uint8_t inUnits = ScreenMetrics::unitsActive;
    // A hit rect supplied by the caller is kept. An empty one is filled in here, grown to the
    // minimum tap size only in units and outside the PC layout.
    if (hitRect.w <= 0 || hitRect.h <= 0) hitRect = inUnits && !pcLayout ? growToMinTap(rect) : rect;
    g.ui.tapBoxes.push_back(TapBox{rect, hitRect, inUnits, flags, 0});

    PressLook look = pressLook(g, rect, flags, inUnits);
    float sc = std::min(1.0f, look.scale);
    // At rest the box is registered but the renderer is left untouched.
    if (std::fabs(sc - 1) < 0.002f && std::fabs(look.dx) < 0.05f && std::fabs(look.dy) < 0.05f && look.dim > 0.995f)
        return;
    applied = 1;
    savedFitVariants = fitVariantsOn.load() ? 1 : 0;
    fitVariantsOn = false;
    savedDim = drawDim;
    // Multiplied, so a dim already in force still counts.
    drawDim *= look.dim;
    Rect vp = g.worldViewport;
    savedViewport = vp;
    if (!r) return;
    SDL_RenderGetScale(r, &savedScaleX, &savedScaleY);
    clipEnabled = SDL_RenderIsClipEnabled(r) ? 1 : 0;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    savedClip = fromSdl(clip);

    SDL_Rect nv = sdlRect(pressViewport(vp, rect, look));
    SDL_RenderSetScale(r, sc * savedScaleX, sc * savedScaleY);
    SDL_RenderSetViewport(r, &nv);
    if (clipEnabled) {
        // SDL clips relative to the viewport, so the clip is moved to its absolute place, rescaled
        // and made relative to the new viewport. With clip.x 20, vp.x 0, sc 0.95 and nv.x 5 it
        // becomes 16. Rounding outwards keeps edge pixels from being cut off.
        SDL_Rect nc{static_cast<int>(std::floor((clip.x + vp.x) / sc - nv.x)),
                    static_cast<int>(std::floor((clip.y + vp.y) / sc - nv.y)),
                    static_cast<int>(std::ceil(clip.w / sc)) + 1, static_cast<int>(std::ceil(clip.h / sc)) + 1};
        SDL_RenderSetClipRect(r, &nc);
    } else {
        SDL_RenderSetClipRect(r, nullptr);
    }
}

PressScope::~PressScope() {
    // Counted separately from applied, because a widget at rest registers without changing the
    // renderer.
    if (registered) --pressNesting;
    if (!applied) return;
    fitVariantsOn = savedFitVariants != 0;
    drawDim = savedDim;
    if (SDL_Renderer* r = game->renderer) {
        SDL_RenderSetScale(r, savedScaleX, savedScaleY);
        SDL_Rect sv = sdlRect(savedViewport);
        SDL_RenderSetViewport(r, &sv);
        if (clipEnabled) {
            SDL_Rect sc = sdlRect(savedClip);
            SDL_RenderSetClipRect(r, &sc);
        } else {
            SDL_RenderSetClipRect(r, nullptr);
        }
    }
}

Rect pressViewport(Rect vp, Rect rect, const PressLook& look) {
    float sc = std::min(1.0f, look.scale);
    float cx = rect.x + rect.w * 0.5f, cy = rect.y + rect.h * 0.5f;
    // Keeps the widget's centre in place while it shrinks, apart from dx and dy. With vp.x 0,
    // centre 200 and sc 0.95, x is 11, and (11 + 200) * 0.95 is about 200. The extra 2 in size
    // covers the rounding.
    return {std::max(0, static_cast<int32_t>(std::lround((vp.x + cx + look.dx) / sc - cx))),
            std::max(0, static_cast<int32_t>(std::lround((vp.y + cy + look.dy) / sc - cy))),
            static_cast<int32_t>(std::ceil(vp.w / sc)) + 2, static_cast<int32_t>(std::ceil(vp.h / sc)) + 2};
}

Point pixelsToUnits(Point p) {
    float s = ScreenMetrics::uiScale;
    // Floor picks the unit that contains the pixel: at 1.25, pixel 49 is 39.2 and gives 39.
    return {static_cast<int32_t>(std::floor(p.x / s)), static_cast<int32_t>(std::floor(p.y / s))};
}

Rect unitsToPixels(Rect r) {
    float s = ScreenMetrics::uiScale;
    // Edges round outwards so the pixel rect covers the whole unit rect: at 1.25, x 3 with w 3
    // spans 3.75 to 7.5 and becomes x 3, w 5.
    int32_t x0 = static_cast<int32_t>(std::floor(r.x * s)), y0 = static_cast<int32_t>(std::floor(r.y * s));
    int32_t x1 = static_cast<int32_t>(std::ceil((r.x + r.w) * s)), y1 = static_cast<int32_t>(std::ceil((r.y + r.h) * s));
    return {x0, y0, x1 - x0, y1 - y0};
}

int32_t safeLeftEdge() { return ScreenMetrics::safeLeft; }
int32_t safeRightEdge() { return ScreenMetrics::width - ScreenMetrics::safeRight; }
// Eight view pixels in units, rounded up: 7 at scale 1.25.
int32_t topInset() { return static_cast<int32_t>(std::ceil(8 / ScreenMetrics::uiScale - 0.001f)); }

RenderStateKeep::RenderStateKeep(SDL_Renderer* r) : renderer(r) {
    target = SDL_GetRenderTarget(r);
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    SDL_RenderGetViewport(r, &viewport);
    clipped = SDL_RenderIsClipEnabled(r);
    SDL_RenderGetClipRect(r, &clip);
    SDL_GetRenderDrawBlendMode(r, &blend);
    SDL_GetRenderDrawColor(r, &colour[0], &colour[1], &colour[2], &colour[3]);
}

void RenderStateKeep::restore() {
    // Only the first call restores, so a later one cannot overwrite state set since.
    if (restored) return;
    restored = true;
    // The target goes first because SDL changes viewport, clip and scale when the target is
    // switched; the scale then precedes the viewport that depends on it.
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_SetRenderDrawColor(renderer, colour[0], colour[1], colour[2], colour[3]);
}

}  // namespace kovrane
