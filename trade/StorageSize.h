#pragma once
// The size record that wide storage messages end with.

#include <cstdint>

namespace kovrane {

struct PacketReader;

// No storage holds more cells.
inline constexpr int32_t storageCellLimit = 1200;

struct StorageSize {
    int32_t open = 48;    // open cells
    int32_t limit = 48;   // at most 1200
    int64_t money = -1;   // -1: not sent
    bool flag = false;
};

// Reads the optional 13-byte tail: open cells (at least defaultOpen), limit (at least the open cells), both at
// most 1200, price and flag. Without all 13 bytes: defaultOpen open cells, limit defaultOpen, price -1, no flag.
void readStorageSize(StorageSize& size, PacketReader& reader, int32_t defaultOpen);

}  // namespace kovrane
