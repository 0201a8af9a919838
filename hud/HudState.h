#pragma once
// The HUD's state: the panels the back step closes and the quick slots.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// A text of the server shown in the middle of the screen; start is -1 until first drawn.
struct CentreNotice {
    std::string text;
    float start = -1;
};
inline constexpr size_t maxCentreNotices = 6;

// The nearby attackable players list, kept from frame to frame; the tap handler reads the rows
// the last frame drew (UI units).
struct NearbyListState {
    std::vector<int32_t> order;  // entity ids in display order
    float lastSort = -100;       // game time of the last full re-sort by distance
    int32_t page = 0;
    int32_t visibleRows = 0;     // rows drawn this frame, the "more" row included; 0: not drawn
    Rect panelRect{};
    std::array<Rect, 8> rowRects{};
    std::array<int32_t, 8> rowIds{};  // -1: the "more" row
};

struct HudState {
    bool moreMenuOpen = false;
    bool usedUpListOpen = false;
    std::array<int32_t, 6> quickSlotItems{-1, -1, -1, -1, -1, -1};

    std::vector<CentreNotice> centreNotices;  // oldest first, at most maxCentreNotices
    // --- Nearby attackable players list (hud/NearbyPlayers.cpp) ---
    NearbyListState nearbyList;

    // --- Automatic UI scale (hud/HudAutoScale.cpp) ---
    bool autoScaleCached = false;  // autoScaleKey holds the key of the last range search
    uint64_t autoScaleKey = 0;
};

}  // namespace kovrane
