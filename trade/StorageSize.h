#pragma once
// The size record that wide storage messages end with: the legion storage, the shared storage and the bank.

#include "items/ItemTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kovrane {

struct PacketReader;

// No storage holds more cells.
inline constexpr int32_t storageCellLimit = 1200;

struct StorageSize {
    int32_t openCells = 48;
    int32_t cellLimit = 48;    // at most 1200
    int64_t expandPrice = -1;  // the next six cells; -1: none offered
    bool expandable = false;
};

// Reads the optional 13-byte tail: open cells (at least defaultCells), limit (at least the open cells), both at
// most 1200, price and flag. Without all 13 bytes: defaultCells open cells, limit defaultCells, price -1, no flag.
void readStorageSize(StorageSize& size, PacketReader& reader, int32_t defaultCells);

// The item list of a storage notice: a count, then cell and item pairs (cells and count in the link's width).
// Cells from storageCellLimit on are dropped.
void readStorageEntries(PacketReader& reader, bool wide, std::vector<std::pair<uint16_t, ItemRecord>>& entries);

}  // namespace kovrane
