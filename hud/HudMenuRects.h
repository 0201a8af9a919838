#pragma once
// The menu buttons, the touch layouts' menu slots, the daily check-in button and the
// quick-menu column as drawn (UI units).

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane::hud {

// Menu button i: 0 quest, 1 skill, 2 bag, 3 character, 4 guild, 5 transformation, 6 more.
Rect menuButtonRect(int32_t i);
// The buttons that carry a keyboard hint badge.
bool menuButtonHinted(int32_t i);
// Slot n of the touch layouts' menu slots (shown while the more menu is open), laid out from
// the more button: a row to its left, else to its right, else a small grid found by a search.
Rect menuSlotRect(int32_t n);
// Piece "daily"; in the touch layouts the first menu slot.
Rect dailyRect();
// dailyRect in the pc layout or when asked, else hidden.
Rect dailyButtonRect(bool asked);
// Quick-menu button n, moved into a second column when a system button covers it.
Rect quickMenuButtonRect(int32_t n);

}  // namespace kovrane::hud
