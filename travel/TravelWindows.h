#pragma once
// State of the travel and other windows that the window manager and the router read.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

struct DailyState {
    uint8_t window = 0;
};

}  // namespace kovrane
