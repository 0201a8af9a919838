#pragma once
// State of the item windows (bag, worn slots, shop, bank, status, another player's
// equipment) as far as the window manager and the click router use it.

#include "items/BagTools.h"
#include "ui/ItemGrid.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace kovrane {

// Another player's equipment window.
struct EquipView {
    bool open = false;
    int32_t selected = -1;
};

// The rect of worn slot 0..9 on the equipment page.
Rect equipSlotRect(int32_t slot);
// The keys of a map in key order.
std::vector<int32_t> mapKeys(const std::map<int32_t, uint32_t>& map);
// The SlotNumber of bag cell c in the item requests.
inline int32_t slotNumberOfCell(int32_t c) { return c < 24 ? c + 10 : c + 15; }

}  // namespace kovrane
