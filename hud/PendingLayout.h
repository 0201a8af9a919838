#pragma once
// temporary until the layout store and the piece rects land: their names as the HUD uses them.

#include "hud/HudScale.h"
#include "ui/Metrics.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kovrane {

struct HudPlacement {
    bool moved = false;
    int32_t ax = 0;
    int32_t ay = 0;
    float x = 0;
    float y = 0;
    float s = 1.0f;
    bool gone = false;
};

struct HudCluster {
    std::array<Rect, 12> slots{};
    int32_t skillSize = 46, sysSize = 34, talkSize = 50, lockSize = 44;
};

namespace HudLayout {
inline int32_t defaultsDepth = 0;
HudPlacement& placement(int32_t profile, int32_t piece);
int32_t pieceIndex(std::string_view id);
Rect place(int32_t piece, Rect rect);
Rect placeInside(int32_t piece, Rect part, Rect pieceRect);
uint64_t hash();
struct DefaultsScope {
    DefaultsScope() { ++defaultsDepth; }
    ~DefaultsScope() { --defaultsDepth; }
    DefaultsScope(const DefaultsScope&) = delete;
    DefaultsScope& operator=(const DefaultsScope&) = delete;
};
}  // namespace HudLayout

namespace hud {
inline bool dailyShown = false;
inline int32_t partySize = 0;
inline Rect pkFrameRect{};
inline int32_t pkFrameFloor = 0;
inline int32_t buffRows = 1;
void setPartySize(int32_t n);
void setPkFrameArea(Rect rect);
void resetLayoutState();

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
