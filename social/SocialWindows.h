#pragma once
// State of the social windows that the window manager and the back step read.

#include "ui/TextField.h"

#include <cstdint>

namespace kovrane {

struct InviteState {
    uint8_t open = 0;
    TextField code;
};

struct BoardState {
    bool open = false;
    TextField fields[2];  // title and text
};

}  // namespace kovrane
