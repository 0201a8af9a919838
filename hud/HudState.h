#pragma once
// The HUD's state: the panels the back step closes and the quick slots.

#include <array>
#include <cstdint>

namespace kovrane {

struct HudState {
    bool moreMenuOpen = false;
    bool usedUpListOpen = false;
    std::array<int32_t, 6> quickSlotItems{-1, -1, -1, -1, -1, -1};
};

}  // namespace kovrane
