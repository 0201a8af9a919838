#include "hud/PendingRects.h"

// temporary until the piece rects land: hidden pieces.
namespace kovrane {

namespace {
constexpr Rect hidden{-10000, -10000, 0, 0};
}

namespace hud {
int32_t tapSize() { return 0; }
Rect growToTap(Rect rect) { return rect; }
Rect skillSlotRect(int32_t) { return hidden; }
Rect talkSlotRect() { return hidden; }
Rect minimapRect() { return hidden; }
Rect quickMenuSlotRect(int32_t) { return hidden; }
Rect partyRowRect(int32_t) { return hidden; }
Rect mailButtonRect() { return hidden; }
HudCluster attackCluster(Rect) {
    HudCluster c;
    c.slots.fill(hidden);
    return c;
}
bool useAttackCluster() { return false; }
Rect pcBuffChipRect(int32_t) { return hidden; }
Rect pcChatLogRect(bool) { return hidden; }
Rect pcBannerRect() { return hidden; }
int32_t pcNoticeLeftBound() { return 0; }
int32_t pcNoticeRightBound() { return 0; }
}  // namespace hud

}  // namespace kovrane
