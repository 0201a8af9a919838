#pragma once
// The size record that wide storage messages end with.

#include <cstdint>

namespace kovrane {

struct PacketReader;

struct StorageSize {
    int32_t open = 48;    // open cells
    int32_t limit = 48;   // at most 1200
    int64_t money = -1;   // -1: not sent
    bool flag = false;
};

// Reads the optional tail: open cells (at least defaultOpen), limit (at most 1200),
// money and flag; fields whose bytes are missing keep their defaults.
void readStorageSize(StorageSize& size, PacketReader& reader, int32_t defaultOpen);

}  // namespace kovrane
