#pragma once
// Slot numbers of item messages and the reading of the inventory notice into a plain record, applied to the
// bag, worn and E-BODY containers step by step.

#include "net/Records.h"

#include <cstdint>
#include <vector>

namespace kovrane {

struct ItemsState;
struct PacketReader;

// Slot numbers in messages: 0-9 worn, 10-33 bag cells 0-23, 34-38 E-BODY and guardian, 39-614 bag cells 24-599.
inline constexpr int32_t firstEBodySlotNumber = 34;
inline constexpr int32_t lastSlotNumber = 614;

// The slot number of bag cell c (the item requests name bag cells by it).
inline int32_t slotNumberOfCell(int32_t c) { return c < 24 ? c + 10 : c + 15; }
// The bag cell a slot number names; -1 when it names a worn or E-BODY slot or nothing.
inline int32_t bagCellOfSlotNumber(int32_t s) {
    if (s >= 10 && s <= 33) return s - 10;
    if (s >= 39 && s <= lastSlotNumber) return s - 15;
    return -1;
}
// The worn, bag or E-BODY record a slot number names; nullptr above 614.
ItemRecord* itemAtSlotNumber(ItemsState& items, int32_t slotNumber);
const ItemRecord* itemAtSlotNumber(const ItemsState& items, int32_t slotNumber);

// The steps of the inventory notice that change state, in message order.
enum class InventoryStep : uint8_t { bag, worn, weight, eBody, guardian, states, end };

struct CellEntry {
    int32_t index = 0;  // bag cell, worn slot or E-BODY slot 0-4
    ItemRecord item;
};

struct StateBytesEntry {
    int32_t slotNumber = 0;
    uint8_t state = 0, state2 = 0;
};

// One inventory notice as read. Entries naming a cell outside their container are already dropped. readTo is
// the first step the message ended inside ("packet too short"), or end when it was read whole.
struct InventoryContents {
    InventoryStep readTo = InventoryStep::bag;
    bool keepBag = false;  // wide mode 1
    std::vector<CellEntry> bag, worn;
    bool weightSent = false;
    int64_t carriedWeight = 0, weightLimit = 0;  // u32 each on the wire
    bool eBodySent = false;
    std::vector<CellEntry> eBody;
    int32_t guardianDays = 0;
    std::vector<StateBytesEntry> states;
};

// Reads the message up to the weight pair; never throws. A cut message leaves readTo at the step it ended in;
// read whole, readTo is eBody, where the tail begins.
InventoryContents readInventoryHead(PacketReader& r, bool wide);
// The tail behind the weight pair: E-BODY list, guardian days, state list.
void readInventoryTail(PacketReader& r, bool wide, InventoryContents& out);
// Applies the bag, worn and weight steps read whole, in order; a step the message ended inside and those after
// it change nothing, so a cut message never leaves a container half-written.
void applyInventory(ItemsState& items, const InventoryContents& c);
// The E-BODY, guardian and state steps, by the same rule.
void applyInventoryTail(ItemsState& items, const InventoryContents& c);

// Game::selectedBagCell after the containers changed: a bag cell or a worn or E-BODY slot stays while it holds
// an item; other slot selections become -1; negative values and 600-99999 stay.
int32_t checkedBagSelection(const ItemsState& items, int32_t selection);

}  // namespace kovrane
