#pragma once
// The HUD pieces' rectangles in UI units, as the HUD layout places them. Control's taps,
// stick, key hints and the pointer's UI test read them.

#include "hud/HudCluster.h"
#include "hud/HudPcRects.h"
#include "hud/HudPieceRects.h"
#include "hud/HudWindows.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

namespace hud {


Rect menuButtonRect(int32_t i);   // 0..6
Rect menuSlotRect(int32_t slot);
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
