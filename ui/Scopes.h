#pragma once
// Stack objects that switch the screen metrics and the render state and put
// them back when they end. Always strictly nested within one function.

#include "ui/Metrics.h"
#include "ui/Rect.h"

#include <SDL.h>

#include <cstdint>

namespace kovrane {

class Game;

// Metrics in UI units for layout and hit tests. Nested scopes are free.
struct UiScaleScope {
    int32_t savedWidth = 0, savedHeight = 0, savedSafeLeft = 0, savedSafeRight = 0;
    uint8_t isActive = 0;
    UiScaleScope* next = nullptr;
    UiScaleScope();
    ~UiScaleScope();
    UiScaleScope(const UiScaleScope&) = delete;
    UiScaleScope& operator=(const UiScaleScope&) = delete;
    static bool active() { return ScreenMetrics::unitsActive != 0; }
};

// Back to view pixels for a stretch inside a UiScaleScope.
struct PixelScope {
    int32_t savedWidth = 0, savedHeight = 0, savedSafeLeft = 0, savedSafeRight = 0;
    uint8_t isActive = 0;
    PixelScope();
    ~PixelScope();
    PixelScope(const PixelScope&) = delete;
    PixelScope& operator=(const PixelScope&) = delete;
};

// The whole in-game UI pass in UI units: render scale, viewport, clip, text raster.
struct UiRenderScope {
    Game* game;
    UiScaleScope units;
    uint8_t applied = 0;
    Rect savedViewport;
    explicit UiRenderScope(Game& g);
    ~UiRenderScope();
    UiRenderScope(const UiRenderScope&) = delete;
    UiRenderScope& operator=(const UiRenderScope&) = delete;
};

// Everything a drawing into an off-screen target changes: the target, scale, viewport, clip, draw blend mode and
// colour. restore() puts them back early; the end of the scope does it otherwise.
struct RenderStateKeep {
    SDL_Renderer* renderer;
    SDL_Texture* target = nullptr;
    float scaleX = 1, scaleY = 1;
    SDL_Rect viewport{}, clip{};
    bool clipped = false, restored = false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    uint8_t colour[4] = {};
    explicit RenderStateKeep(SDL_Renderer* r);
    ~RenderStateKeep() { restore(); }
    void restore();
    RenderStateKeep(const RenderStateKeep&) = delete;
    RenderStateKeep& operator=(const RenderStateKeep&) = delete;
};

// The renderer's clip narrowed to a rect (within a clip already in force) while it lives.
struct ClipScope {
    SDL_Renderer* renderer;
    bool had = false;
    SDL_Rect saved{};
    ClipScope(SDL_Renderer* r, Rect rect) : renderer(r) {
        if (!renderer) return;
        had = SDL_RenderIsClipEnabled(renderer);
        SDL_RenderGetClipRect(renderer, &saved);
        SDL_Rect clip{rect.x, rect.y, rect.w, rect.h};
        if (had && !SDL_IntersectRect(&clip, &saved, &clip)) clip = SDL_Rect{rect.x, rect.y, 0, 0};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    ~ClipScope() {
        if (renderer) SDL_RenderSetClipRect(renderer, had ? &saved : nullptr);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
};

// One widget's tap box and its press, release and refusal animation.
// hitRect is read (a positive size is used as given) and written back.
struct PressScope {
    Game* game;
    uint8_t applied = 0;
    uint8_t registered = 0;
    uint8_t savedFitVariants = 1;
    float savedScaleX = 1.0f, savedScaleY = 1.0f;
    Rect savedViewport;
    Rect savedClip;
    uint8_t clipEnabled = 0;
    float savedDim = 1.0f;
    PressScope(Game& g, Rect rect, int32_t flags, Rect& hitRect);
    PressScope(Game& g, Rect rect, int32_t flags = 0);
    ~PressScope();
    PressScope(const PressScope&) = delete;
    PressScope& operator=(const PressScope&) = delete;

private:
    void open(Rect rect, int32_t flags, Rect& hitRect);
};

// The press animation of a box: how far it is pressed, moved and dimmed at a time.
struct PressLook {
    float scale = 1.0f;
    float dx = 0, dy = 0;
    float dim = 1.0f;
};
PressLook pressLook(const Game& g, Rect rect, int32_t flags, uint8_t inUnits);
// The viewport that draws rect scaled by look.scale (at most 1) around its centre, moved by dx, dy.
Rect pressViewport(Rect vp, Rect rect, const PressLook& look);

Point pixelsToUnits(Point p);
Rect unitsToPixels(Rect r);
int32_t safeLeftEdge();
int32_t safeRightEdge();
int32_t topInset();

}  // namespace kovrane
