#pragma once
// The legion storage: the item store and money box a legion shares, its notice and its requests.

#include "net/Records.h"
#include "trade/StorageSize.h"
#include "ui/ItemGrid.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kovrane {

struct PacketReader;

inline constexpr int32_t legionStorageCells = 1200;
inline constexpr int32_t legionStorageDefaultCells = 48;
inline constexpr uint32_t storageMoveGapMs = 1500;   // between item moves of any storage
inline constexpr float legionStatusSeconds = 4.0f;   // the status line's life
inline constexpr int32_t legionMoveMost = 999;       // one move takes at most this much of a stack
inline constexpr int32_t legionLeaderRank = 2;

// Every member puts items and DN in; only the leader takes them out.
inline bool legionMayTakeOut(int32_t rank) { return rank == legionLeaderRank; }
// The most of a stack one move takes.
inline int32_t legionMoveMaximum(int32_t count) { return count < legionMoveMost ? count : legionMoveMost; }

namespace legionsub {
inline constexpr uint8_t close = 0, put = 1, take = 2, deposit = 3, withdraw = 4, sort = 5;
}

struct LegionStorage {
    bool open = false;
    int64_t funds = 0;  // the legion's DN (u32 on the wire); pays the storage's expansion
    int32_t rank = 0;   // 2 leader, 1 vice leader, else member
    std::string legionName;
    std::array<ItemRecord, legionStorageCells> cells{};
    StorageSize size{0, 0, -1, false};
    ItemGrid grid;
    int32_t selection = -1;  // storage cell, 100000 + bag cell, or -1
    int32_t amount = 1;
    int32_t dnDialog = 0;  // 0 none, 3 deposit, 4 withdraw
    std::string dnText;
    std::string statusText;
    float statusAt = -100;  // game time the status text was set
};

// One notice, read whole before any of it is stored.
struct LegionStorageContents {
    bool open = false;
    uint32_t funds = 0;
    std::vector<std::pair<uint16_t, ItemRecord>> entries;  // cells below 1200 only
    std::string legionName;
    int32_t rank = 0;
    StorageSize size;
};

// Reads the fields after the opcode; PacketError("packet too short") when they end early. `out` is overwritten.
void readLegionStorageContents(PacketReader& reader, bool wide, LegionStorageContents& out);

bool storageMoveReadyAt(uint32_t stamp, uint32_t nowTicks);
bool legionStatusShown(const LegionStorage& storage, float now);
// The status line takes a result only while the window is open; false when it did not.
bool setLegionStatus(LegionStorage& storage, const std::string& text, float now);

// The most a money dialog (3 deposit, 4 withdraw) may send: what the player or the legion holds, not below 0.
int64_t legionMoneyCap(int32_t dnDialog, int64_t ownMoney, int64_t funds);
// The typed amount when it is a number above 0 and within the cap; 0 (nothing to send) otherwise.
uint32_t legionMoneyAmount(const std::string& text, int64_t cap);

std::vector<uint8_t> legionMovePayload(uint8_t sub, int32_t cell, int32_t count);
std::vector<uint8_t> legionMoneyPayload(uint8_t sub, uint32_t amount);

}  // namespace kovrane
