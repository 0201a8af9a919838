#include "trade/StorageSize.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace kovrane {

void readStorageSize(StorageSize& size, PacketReader& r, int32_t defaultOpen) {
    size = StorageSize{};
    size.open = defaultOpen;
    if (r.remaining() >= 2) size.open = std::max<int32_t>(r.readU16(), defaultOpen);
    if (r.remaining() >= 2) size.limit = std::min<int32_t>(r.readU16(), 1200);
    if (r.remaining() >= 8) size.money = static_cast<int64_t>(r.readU64());
    if (r.remaining() >= 1) size.flag = r.readU8() != 0;
}

}  // namespace kovrane
