#pragma once
// Where the HUD pieces laid out by a fixed formula lie this frame: the touch default (or the pc
// default while the pc layout is on), then the layout store's placement. Nothing is cached; every
// call follows the current metrics, scale, profile and placements (UI units).

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

int32_t safeBottomEdge();  // hud/HudLayout.h

namespace hud {

// The touch layouts' minimum tap size: ceil(52.2 / UI scale).
int32_t tapSize();
// rect widened to the tap size about its centre on each short axis (unchanged in the pc layout).
Rect growToTap(Rect rect);

inline int32_t buffRows = 1;  // buff-chip rows shown, written each frame by the chip drawer

Rect bagRect();
Rect minimapRect();
Rect plateRect();  // kept inside the safe area
Rect pkRect();
Rect stickRect();
Rect quickSlotRect(int32_t i);     // i clamped to 0..5 by both defaults
Rect quickSlotDefault(int32_t i);  // touch default, i clamped to 0..5
Rect quickMenuSlotRect(int32_t i);
Rect menuRowRect(int32_t i);
Rect partyRowRect(int32_t i);
Rect partyRowDefault(int32_t i);   // touch default: below the plate and the buff-chip rows

// Inside the placed plate, from its 186 x 72 design box.
Rect platePortraitRect();
Rect plateLevelRect();
Rect plateBarRect(int32_t i);  // 0 HP, 1 PP, 2 SP

// The mail button beside quick-menu button 2; not a piece, never placed.
Rect mailButtonRect();

}  // namespace hud

}  // namespace kovrane
