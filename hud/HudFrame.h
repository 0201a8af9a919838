#pragma once
// The plain rules of the HUD frame and the UI pass, callable without a window.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane::hud {

// The world's dim for a brightness: trunc((1 - bright) x 180); 0 (no dim) from 0.999 up.
int32_t dimAlpha(float bright);

// The notice strip's text size: 22, or 17 when the text at 22 plus 48 is wider than the span.
int32_t noticeTextSize(int32_t widthAt22, int32_t span);

// The blinking badge: bright for 0.9 s of every 1.2 s.
bool badgeBright(float now);

// Whether menu button i carries the badge: the quest button for a reached quest goal; in the touch
// layouts the "more" button while the menu is closed, for a quest goal or a ready daily reward.
bool menuBadge(int32_t i, bool quest, bool daily, bool pc, bool moreOpen);

// The count under quick slot i's item with n of it in the bag: none for an empty potion slot (0..2),
// "0" for an empty item slot (3..5).
std::string quickSlotCountText(int32_t slot, int32_t n);

// The stick's base and knob. A floating stick (held, with a grab point) follows the touch, kept
// k = S.w/2 + 2 units inside the screen (width, height in UI units); a resting one sits on S.
struct StickPlace {
    Rect base;
    Rect knob;
};
StickPlace stickPlace(Rect stick, bool held, Point origin, float dx, float dy, int32_t width, int32_t height);

}  // namespace kovrane::hud
