#include "trade/StorageSize.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace kovrane {

// The tail is read whole or not at all: a cut tail leaves the defaults.
void readStorageSize(StorageSize& size, PacketReader& r, int32_t defaultOpen) {
    size = StorageSize{};
    size.open = size.limit = defaultOpen;
    if (r.remaining() < 13) return;
    const int32_t open = r.readU16();
    size.open = open > storageCellLimit ? storageCellLimit : std::max(open, defaultOpen);
    const int32_t limit = r.readU16();
    size.limit = limit > storageCellLimit ? storageCellLimit : std::max(limit, size.open);
    size.money = static_cast<int64_t>(r.readU64());
    size.flag = r.readU8() != 0;
}

}  // namespace kovrane
