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

struct HudState {
    bool moreMenuOpen = false;
    bool usedUpListOpen = false;
    std::array<int32_t, 6> quickSlotItems{-1, -1, -1, -1, -1, -1};

    std::vector<CentreNotice> centreNotices;  // oldest first, at most maxCentreNotices
    // The nearby-players rows of the party panel in PK mode, as drawn last frame (UI units).
    int32_t pkNearRowCount = 0;
    std::array<Rect, 8> pkNearRowRects{};
    std::array<int32_t, 8> pkNearRowIds{};  // -1: the row that shows more players
    int32_t pkNearPage = 0;

    // --- Automatic UI scale (hud/HudAutoScale.cpp) ---
    bool autoScaleCached = false;  // autoScaleKey holds the key of the last range search
    uint64_t autoScaleKey = 0;
};

}  // namespace kovrane
