#pragma once
// Plain records of the item, bank, shop, NPC talk and upgrade board state that
// the server's item messages fill and the item windows draw.

#include "net/Records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

inline constexpr int32_t bagCells = 600;
inline constexpr int32_t wornSlots = 10;
inline constexpr int32_t bodySlotCount = 5;
inline constexpr int32_t warehouseCells = 1200;
// Game::selectedBagCell of a worn slot (0..9) or body slot (34..38).
inline constexpr int32_t slotSelectionBase = 100000;

// One entry of the item option table, indexed by an ItemRecord's option ids.
struct ItemOption {
    int32_t kind = 0;
    int32_t value = 0;
    int32_t second = 0;
};

// The fortress tax of the shop in view.
struct FortressTax {
    int32_t rate = 0;  // per cent
    int32_t fortress = 0;
    std::string name;
};

// The enhancement stones: 845-848, 1012 and 1013.
inline bool isEnhancementStone(int32_t id) { return (id >= 845 && id <= 848) || id == 1012 || id == 1013; }
// Items used on a target: the stones, 861 and 1144 (the enhancement board's materials).
inline bool itemNeedsTarget(int32_t id) { return isEnhancementStone(id) || id == 861 || id == 1144; }

}  // namespace kovrane
