#pragma once
// State of the travel and other windows that the window manager and the router read.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

// One row of the NPC conversation's menu.
struct NpcMenuRow {
    int32_t action = 0;  // 0 closes the conversation
    int32_t link = 0;    // above 0: a dialogue link
    std::string text;
};

// The delayed close armed by a dialogue link.
struct NpcCloseAt {
    float time = -1.0f;  // Game::now when armed; -1 none
    uint32_t npc = 0;
    int32_t dialogue = 0;
};

struct DailyState {
    uint8_t window = 0;
};

// The rect of switch row 0..10 of the game menu.
Rect settingsRowRect(int32_t row);

}  // namespace kovrane
