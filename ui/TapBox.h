#pragma once
// The immediate-mode UI's tap boxes and the pointer capture.

#include "ui/Rect.h"

#include <cstdint>
#include <cstring>

union SDL_Event;

namespace kovrane {

enum TapFlags : int32_t {
    ActOnPress = 1,  // the widget acts on the press; the capture only shows the pressed look
    Passive = 2,     // hit-testable by other code only: never captured, no press feedback
    Circular = 4,    // the hit shape is the circle around the rect
};

// One registered box: drawn last = on top.
struct TapBox {
    Rect rect;          // the drawn area: UI units when inUnits, else logical view pixels
    Rect hitRect;       // the area that accepts taps
    uint8_t inUnits = 0;
    int32_t flags = 0;
    uint8_t blocker = 0;
};

// SDL_Event kept by value without SDL's header in every file that sees Game.
struct SavedEvent {
    alignas(8) unsigned char bytes[64] = {};
    void store(const SDL_Event& e);
    const SDL_Event& get() const;
};

// The pointer capture (Game::press).
struct PressState {
    uint8_t captured = 0;
    uint8_t stillOver = 0;
    uint8_t clickOnRelease = 0;
    uint8_t longPressFired = 0;
    float pressTime = -100;
    TapBox box;           // blocker field unused
    uint8_t isMouse = 0;
    int64_t fingerId = 0;
    SavedEvent pressEvent;
    uint8_t replaying = 0;
    Rect releasedRect;
    uint8_t releasedInUnits = 0;
    float releasedTime = -100;
    Rect shakeRect;
    uint8_t shakeInUnits = 0;
    float shakeTime = -100;
};

// Point inside rect grown by slack on every side (half-open); with Circular, inside the
// circle of radius max(w, h) / 2 + slack around the centre. Point and rect in the same units.
bool hitShape(const Rect& rect, int32_t flags, Point p, int32_t slack);

// The minimum tap size of touch layouts in UI units: ceil(52.2 / ScreenMetrics::uiScale).
int32_t minTapSize();
// rect grown to the minimum tap size on each short axis, re-centred (touch layouts only).
Rect growToMinTap(Rect rect);

// The hit test of code that checks its own rects (UI units).
bool hitTapTarget(Point p, Rect rect, bool circular);

}  // namespace kovrane
