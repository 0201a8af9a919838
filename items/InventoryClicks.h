#pragma once
#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

// The action buttons under the bag (0 use, 1 quick slot, 2 drop).
Rect inventoryButtonRect(int32_t i);
// The stone bar's buttons: 0 minus ten, 1 plus ten, 2 combine.
Rect stoneBarRect(int32_t i);
// The five E-BODY slots of equipment page 1.
Rect eBodySlotRect(int32_t i);
// The equipment plate's page tabs 0..2; an empty rectangle for other values.
Rect equipPageTabRect(int32_t tab);

}  // namespace kovrane
