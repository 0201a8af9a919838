#pragma once
// The HUD pieces' rectangles in UI units, as the HUD layout places them. Control's taps,
// stick, key hints and the pointer's UI test read them.

#include "hud/HudBanner.h"
#include "hud/HudChatRects.h"
#include "hud/HudMenuRects.h"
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
Rect menuRowRect(int32_t i);      // 0..6
Rect bagRect();


}  // namespace hud

}  // namespace kovrane
