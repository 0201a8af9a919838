#pragma once
// The HUD pieces' rectangles in UI units, as the HUD layout places them. Control's taps,
// stick, key hints and the pointer's UI test read them.

#include "hud/HudWindows.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

namespace hud {

Rect attackRect();
Rect spareRect();                 // 34 x 34 at the attack button's top-right corner
Rect skillButtonRect(int32_t i);  // 0..4
Rect quickSlotRect(int32_t i);    // 0..5
Rect lockRect();
Rect talkButtonRect();
Rect sysButtonRect(int32_t i);    // 1..3

Rect pkRect();
Rect stickRect();
Rect menuButtonRect(int32_t i);   // 0..6
Rect menuRowRect(int32_t i);      // 0..6
Rect menuSlotRect(int32_t slot);
Rect bagRect();
Rect quickMenuButtonRect(int32_t i);  // 0..3
Rect chatStripRect();
Rect chatFoldRect();
Rect chatHistoryRect();
Rect chatTextRect();
Rect chatBoxRect();
Rect chatButtonRect();
Rect chatSideRect();
bool menuButtonHinted(int32_t i);


}  // namespace hud

}  // namespace kovrane
