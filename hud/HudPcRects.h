#pragma once
// Default rectangles of the pc layout: drawn up for 1920 x 1080 and scaled to the screen height.
// They read only the screen metrics and each other, never placements (UI units).

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane::hud {

Rect pcPlateRect();
Rect pcMinimapRect();
Rect pcBuffChipRect(int32_t i);   // five per row, i not clamped
Rect pcPartyRowRect(int32_t i);
Rect pcMenuButtonRect(int32_t i);
Rect pcQuickMenuRect(int32_t i);
Rect pcAttackRect();
Rect pcSkillRect(int32_t i);      // i clamped to 0..4
Rect pcSysRect(int32_t i);        // i clamped to 0..4
Rect pcTalkRect();
Rect pcQuickSlotRect(int32_t i);  // i clamped to 0..5
Rect pcChatLogRect(bool folded);  // centred over the quick-slot row as placed
Rect pcBannerRect();
// The top notice strip's bounds in the pc layout.
int32_t pcNoticeLeftBound();
int32_t pcNoticeRightBound();

}  // namespace kovrane::hud
