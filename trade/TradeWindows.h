#pragma once
// State of the trade family, the exchange, the legion storage and the fortress
// window as far as the window manager and the back step use it.

#include "trade/FortressState.h"
#include "trade/StorageSize.h"
#include "ui/ItemGrid.h"
#include "ui/TextField.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct DealState {
    uint32_t requestFrom = 0;   // sender of an incoming trade request; 0 none
    bool windowOpen = false;
    uint32_t giveDnBefore = 0;  // the field before the give-DN player id
    uint32_t giveDnPlayer = 0;  // the give-DN dialog's player; 0 closed
    int32_t pickedCell = -1;
};

struct SharedStorageState {
    bool open = false;
    int32_t pickedCell = -1;
    ItemGrid grid;
    StorageSize size;
};

struct MailState {
    bool open = false;
    TextField fields[2];  // receiver and text
};

struct ExchangeState {
    uint8_t open = 0;
    TextField search;
};

struct LegionStorageState {
    uint8_t open = 0;
    int64_t funds = 0;  // the legion's DN, which pays its storage expansion
    int32_t pickedCell = -1;
    ItemGrid grid;
    StorageSize size;
};

}  // namespace kovrane
