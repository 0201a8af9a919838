#include "hud/PendingLayout.h"

// temporary until the layout store and the piece rects land: a neutral store and hidden pieces.
namespace kovrane {

namespace {
constexpr Rect hidden{-10000, -10000, 0, 0};
}

namespace HudLayout {
HudPlacement& placement(int32_t, int32_t) {
    static HudPlacement neutral;
    neutral = HudPlacement{};
    return neutral;
}
int32_t pieceIndex(std::string_view) { return -1; }
Rect place(int32_t, Rect rect) { return rect; }
Rect placeInside(int32_t, Rect part, Rect) { return part; }
uint64_t hash() { return 0; }
}  // namespace HudLayout

namespace hud {
void setPartySize(int32_t n) { partySize = n; }
void setPkFrameArea(Rect rect) {
    const bool valid = rect.w > 0 && rect.h > 0 && rect.x >= -8999 && rect.y >= -8999;
    pkFrameRect = valid ? rect : Rect{};
    pkFrameFloor = valid ? rect.y + rect.h + 6 : 0;
}
void resetLayoutState() {}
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
