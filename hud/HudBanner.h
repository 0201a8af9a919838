#pragma once
// The banner area between the top-left and top-right groups of the HUD, with the notice strip
// and the message ticker's strip (UI units).

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane::hud {

// 28 while the message ticker holds entries, else 0; written first in each HUD frame.
extern int32_t tickerOffset;

int32_t plateRightEdge();                        // right edge of the top-left group
int32_t menuLeftEdge();                          // left edge of the top-right group
bool topRowHasRoom();                            // the banner area fits between the two top groups
int32_t bandRightEdge(int32_t y0, int32_t y1);   // top-left group's right edge within rows y0..y1
int32_t bandLeftBound(int32_t y);                // left bound of a strip in rows y..y + 30
int32_t noticeLeftBound();
int32_t noticeRightBound();
int32_t noticeSpan();
Rect noticeRect(int32_t textWidth);
Rect solveBanner();    // the banner area as laid out
Rect bannerRect();     // the same, kept below the PK target frame
int32_t bannerCenterX();
int32_t bannerBottom();  // top of whatever hangs below the banner area
Rect tickerRect();

}  // namespace kovrane::hud
