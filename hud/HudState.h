#pragma once
// The HUD's state: the panels the back step closes and the quick slots.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

// A text of the server shown in the middle of the screen; start is -1 until first drawn.
struct CentreNotice {
    std::string text;
    float start = -1;
};
inline constexpr size_t maxCentreNotices = 6;

// One timed account boost of BuffListNotice (kind 1 double EXP, 2 better drops, 3 transformation).
struct Boost {
    int32_t itemId = 0;
    float secondsLeft = 0;  // when received
    float receivedAt = 0;   // game time
    uint8_t running = 0;    // 0: the timer stands
};

// What a drawn buff chip answers to a tap (rebuilt every frame). kind 0 a chip of the row, 1 the "+N" chip,
// 2 a chip of the overflow list.
struct ChipTap {
    Rect rect;
    std::string text;
    int32_t itemId = 0;
    int32_t holdCategory = 0;
    int32_t kind = 0;
};

// The last hold request a chip sent.
struct ChipHold {
    int32_t category = 0;
    int32_t id = 0;
    float time = -100;
};

// The current map's minimap description (minimap/MAP%04d/info.json).
struct MinimapInfo {
    int32_t mapId = -1;  // -1: ask again
    uint8_t valid = 0;
    int32_t tile = 0, cols = 0, rows = 0;
    float scale = 16.0f;  // world pixels per minimap pixel
    float boxX = 0, boxY = 0;
};

struct HudState {
    bool moreMenuOpen = false;
    std::array<int32_t, 6> quickSlotItems{-1, -1, -1, -1, -1, -1};

    std::vector<CentreNotice> centreNotices;  // oldest first, at most maxCentreNotices
    // The nearby-players rows of the party panel in PK mode, as drawn last frame (UI units).
    int32_t pkNearRowCount = 0;
    std::array<Rect, 8> pkNearRowRects{};
    std::array<int32_t, 8> pkNearRowIds{};  // -1: the row that shows more players
    int32_t pkNearPage = 0;

    // --- Buff chips, used-up notices and the minimap (hud/BuffChips.cpp, hud/BuffChipDraw.cpp, hud/UsedUp.cpp,
    // hud/Minimap.cpp) ---
    std::map<int32_t, Boost> boosts;      // by kind; each BuffListNotice replaces them
    bool buffOverflowOpen = false;        // the chips that did not fit are listed
    std::vector<ChipTap> usedUpNotices;   // this frame's chip tap records, in drawing order
    ChipHold lastChipHold;
    int32_t lastChipTapItem = 0;          // the used-up notice tapped last, and when
    float lastChipTapTime = -100;
    std::set<int32_t> usedUpItems;        // item ids with a used-up notice; 1044: the protector ended
    std::string usedUpOwner;              // the character whose notices are loaded
    bool usedUpPrimed = false;            // an inventory message came since the entry
    int32_t lastProtectorDays = -1;
    MinimapInfo minimapInfo;
};

}  // namespace kovrane
