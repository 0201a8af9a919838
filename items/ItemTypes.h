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

// One choice of an NPC conversation.
struct TalkMenuEntry {
    uint8_t kind = 0;
    int16_t first = 0;
    int16_t second = 0;
    uint32_t link = 0;
};

struct TalkExtra {
    uint8_t kind = 0;
    uint32_t value = 0;
};

// The fortress tax of the shop in view.
struct FortressTax {
    int32_t rate = 0;  // per cent
    int32_t fortress = 0;
    std::string name;
};

// What UpgradeWindowNotice opens; the meaning of the values is the boards' own.
struct UpgradeBoard {
    uint32_t values[3] = {};
    uint8_t flag = 0;
    uint32_t resetValues[2] = {};  // reset when a board opens
    uint8_t kind = 0;
    uint32_t kindValues[3] = {};
    uint32_t more[8] = {};
    uint32_t pickedMaterial = 0;
    int32_t counter = 0;
    uint8_t pickMode = 0;
    std::vector<int16_t> pickList;  // accessory pick list (mode -2)
    // Rune board part.
    uint32_t runeCost = 0;
    uint32_t runeRate = 0;
    int16_t runeValue = 0;
    std::vector<int16_t> runeMaterials;
    std::array<int32_t, 4> runePicks{-1, -1, -1, -1};
    int32_t accessoryCell = -1;  // the cell placed on the accessory board
};

inline bool isEnhancementMaterial(int32_t id) { return (id >= 845 && id <= 848) || id == 1012 || id == 1013; }

}  // namespace kovrane
