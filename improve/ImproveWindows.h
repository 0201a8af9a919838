#pragma once
// State of the gacha window that the window manager and the back step read.

#include <cstdint>
#include <vector>

namespace kovrane {

struct GachaState {
    uint8_t open = 0;
    std::vector<int32_t> results;  // the shown results; the back step empties them first
    bool secondPage = false;
};

}  // namespace kovrane
