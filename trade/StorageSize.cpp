/*
 * Parses the item list and the closing size record of storage notices, forcing sizes into a usable
 * range.
 */
#include "trade/StorageSize.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace kovrane {

// The tail is read whole or not at all: a cut tail leaves the defaults.
void readStorageSize(StorageSize& size, PacketReader& r, int32_t defaultCells) {
    size = StorageSize{defaultCells, defaultCells, -1, false};
    // The 13 bytes are 2 + 2 + 8 + 1.
    if (r.remaining() < 13) return;
    const int32_t open = r.readU16();
    // With a default of 150, 100 becomes 150 and 2000 becomes 1200.
    size.openCells = open > storageCellLimit ? storageCellLimit : std::max(open, defaultCells);
    const int32_t limit = r.readU16();
    size.cellLimit = limit > storageCellLimit ? storageCellLimit : std::max(limit, size.openCells);
    size.expandPrice = static_cast<int64_t>(r.readU64());
    size.expandable = r.readU8() != 0;
}

void readStorageEntries(PacketReader& r, bool wide, std::vector<std::pair<uint16_t, ItemRecord>>& entries) {
    const uint16_t count = r.readByteOrU16(wide);
    entries.clear();
    entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t cell = r.readByteOrU16(wide);
        const ItemRecord item = readItemRecord(r);
        // The item is read even when its cell is dropped; otherwise the next entry would start at
        // the wrong byte.
        if (cell < storageCellLimit) entries.emplace_back(cell, item);
    }
}

}  // namespace kovrane
