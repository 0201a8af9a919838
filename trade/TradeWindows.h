#pragma once
// State of the trade family, the exchange, the legion storage and the fortress
// window as far as the window manager and the back step use it.

#include "trade/ExchangeState.h"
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

// One fortress of the server's list: the shop's tax line names it.
struct Fortress {
    int32_t id = 0;
    std::string name, nameZh;
};

struct FortressState {
    int32_t windowState = 0;  // 0 closed
    std::vector<Fortress> list;  // in the server's order; the fortress messages that fill it come later
};

}  // namespace kovrane
