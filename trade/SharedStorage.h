#pragma once
// The shared storage: the server-kept item store and DN balance of one account, its notice and its requests.

#include "net/Records.h"
#include "trade/StorageSize.h"
#include "ui/ItemGrid.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace kovrane {

struct PacketReader;

inline constexpr int32_t sharedStorageCells = 1200;
inline constexpr int32_t sharedStorageDefaultCells = 150;  // also what a narrow link always shows
inline constexpr int64_t sharedStorageDefaultFee = 150;

namespace sharedsub {
inline constexpr uint8_t close = 0, put = 1, take = 2, deposit = 3, sort = 4;
}

struct SharedStorage {
    bool open = false;
    int64_t dn = 0;  // u32 on the wire: kept wide so a large balance never turns negative
    int64_t takeFee = sharedStorageDefaultFee;
    std::array<ItemRecord, sharedStorageCells> cells{};
    StorageSize size{0, 0, -1, false};
    int32_t selected = -1;  // storage cell, 100000 + bag cell, or -1
    ItemGrid grid;
};

// One notice, read whole before any of it is stored.
struct SharedStorageContents {
    bool open = false;
    uint32_t dn = 0;
    uint32_t takeFee = 0;
    std::vector<std::pair<uint16_t, ItemRecord>> entries;  // cells below 1200 only
    StorageSize size;
};

// Reads the fields after the opcode; PacketError("packet too short") when they end early. `out` is overwritten.
void readSharedStorageContents(PacketReader& reader, bool wide, SharedStorageContents& out);

// The open cells the window uses: the size's open count within 150..1200.
int32_t sharedStorageOpenCells(const StorageSize& size);
// Cells among the first `openCells` that hold an item: the count line's first figure.
int32_t sharedStorageUsedCells(const SharedStorage& storage, int32_t openCells);
// What a move of the picked stack of `held` items takes: the whole stack when the stepper asks for more.
int32_t sharedStorageMoveCount(int32_t quantity, int32_t held);

// Take-out request: the given (storage cell, count) pairs and DN; cells and counts go as 16 bits on either link.
std::vector<uint8_t> sharedTakePayload(const std::vector<std::pair<int32_t, int32_t>>& moves, uint32_t dn);
// The put request: a bag cell, the low 16 bits of its number, and a count.
std::vector<uint8_t> sharedPutPayload(int32_t bagCell, int32_t count);
// The DN-in request; money beyond the wire's u32 goes as the most it carries.
std::vector<uint8_t> sharedDepositPayload(int64_t money);

}  // namespace kovrane
