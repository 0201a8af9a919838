#pragma once
// State of the travel and other windows that the window manager and the router read.

#include "travel/DailyState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

// The rect of switch row 0..10 of the game menu.
Rect settingsRowRect(int32_t row);

}  // namespace kovrane
