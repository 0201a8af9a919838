#pragma once
// Window presentation in the glass look: the settings of ui_present.json and the
// timing of the open animation, the light sweep, the count-up, the backdrop and
// the HUD fades, as plain functions of the game clock.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

struct UiPresent {
    float glassOpacity = 0.82f;
    float backdropDim = 0;
    float openMs = 160;
    float closeMs = 110;
    float openScale = 0.96f;
    float openSlidePx = 10;
    float sweepMs = 420;
    float ringPulseMs = 2400;
    float countUpMs = 350;
    bool shadow = true;
    bool vignette = false;
    bool reduceMotion = false;
    bool shadowUnderGlass = false;
    float glassTint = 1.0f;
    float underGlass = 1.0f;
    uint8_t loaded = 0;
};

// Applies the settings of a ui_present.json text: numbers clamped to their ranges,
// keys of the wrong type and texts that are not a JSON object change nothing.
void applyUiPresent(UiPresent& present, const std::string& text);

// Motion is off by the file's reduceMotion, the less-motion option or the power saver.
bool motionOff(const UiPresent& present, bool lessMotion, bool saver);

// The count-up factor ageMs after a window appeared: 1 - (1 - v)^2.
float appearFactorAt(float ageMs, float countUpMs);

// The open animation ageMs after a window appeared.
struct OpenMotion {
    bool running = false;  // false once the animation is over (or there is none)
    float scale = 1.0f;
    float slide = 0;
};
OpenMotion openMotionAt(float ageMs, const UiPresent& present);

// The viewport that draws a window of rect R grown from scale F and slid dy below its place.
Rect openViewport(Rect viewport, Rect windowRect, float scale, float slide);

// The light sweep: its phase s (in 0..1 while it shows), band alpha and band rect on panel P.
bool sweepPhase(float ageMs, const UiPresent& present, float& s);
uint8_t sweepAlpha(float s);
Rect sweepBand(Rect panel, float s);

// Backdrop strengths: fade-in after `sinceStartMs`, fade-out after `sinceLastMs`.
float backdropFadeIn(float sinceStartMs, const UiPresent& present, bool motionIsOff);
// -1 when nothing is drawn.
float backdropFadeOut(float sinceLastMs, const UiPresent& present, bool motionIsOff);
// The black fill's alpha at strength f.
uint8_t vignetteDimAlpha(const UiPresent& present, float f);

// Light HUD fades: how far an element covered by a glass rect first seen `sinceSeen`
// seconds ago shows, and how far one uncovered `sinceUncovered` seconds ago shows again.
float coveredFade(float sinceSeen, float openSeconds);
// -1 when the fade is over (the entry goes).
float uncoveredFade(float fadeAtCover, float sinceUncovered, float closeSeconds);

// The shadow strips around a glass panel that keep the shadow out from under it.
void shadowStrips(Rect panel, Rect out[4]);

// A glass rect of a windows pass (view pixels) and when it was first registered in
// an unbroken run of passes.
struct GlassRect {
    Rect rect;
    float firstSeen = 0;
};

struct HudFade {
    float fade = 1;
    float time = 0;
};

struct WindowSeen {
    float firstSeen = 0;
    int32_t lastFrame = -10;
};

class Game;

// Around one feature window's drawing: open animation, outlined text, panel rects, sweep.
struct PresentScope {
    Game* game = nullptr;
    uint32_t windowId = 0;
    uint8_t applied = 0;
    uint8_t isActive = 0;
    float savedScaleX = 1, savedScaleY = 1;
    float ageMs = 1e9f;
    Rect savedViewport;
    Rect panelRects[4];
    int32_t panelCount = 0;
    PresentScope* previous = nullptr;
    uint8_t savedOutlineRing = 0;
    PresentScope(Game& g, uint32_t id);
    ~PresentScope();
    PresentScope(const PresentScope&) = delete;
    PresentScope& operator=(const PresentScope&) = delete;
};

// Around one HUD element: fades it while a glass window covers it.
struct UiFadeScope {
    float savedFade = 1;
    uint8_t isActive = 0;
    UiFadeScope(Game& g, Rect rect);
    ~UiFadeScope() { restore(); }
    void restore();
    UiFadeScope(const UiFadeScope&) = delete;
    UiFadeScope& operator=(const UiFadeScope&) = delete;
};

// value counted up by the window being drawn (Game::appearFactor).
int32_t appearScaled(const Game& g, int32_t value);

}  // namespace kovrane
