#pragma once
// temporary until the piece rects land: their names as the HUD geometry uses them.

#include "hud/HudLayout.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>

namespace kovrane {

struct HudCluster {
    std::array<Rect, 12> slots{};
    int32_t skillSize = 46, sysSize = 34, talkSize = 50, lockSize = 44;
};

namespace hud {
inline int32_t buffRows = 1;

int32_t tapSize();
Rect growToTap(Rect rect);
Rect skillSlotRect(int32_t i);
Rect talkSlotRect();
Rect minimapRect();
Rect quickMenuSlotRect(int32_t i);
Rect partyRowRect(int32_t i);
Rect mailButtonRect();
HudCluster attackCluster(Rect attack);
bool useAttackCluster();
Rect pcBuffChipRect(int32_t i);
Rect pcChatLogRect(bool folded);
Rect pcBannerRect();
int32_t pcNoticeLeftBound();
int32_t pcNoticeRightBound();
}  // namespace hud

}  // namespace kovrane
