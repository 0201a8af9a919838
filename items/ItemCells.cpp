/*
 * Parses an inventory message into a plain record first and copies that into the ItemsState
 * containers in a second pass. Reading sets readTo on entering a step, and applying compares it
 * with the step names, so a step cut off by the message end is skipped with those after it. The
 * tail goes into the record the head returned. applyInventory has to run before
 * applyInventoryTail, because the tail's state bytes are written into bag and worn records that
 * applyInventory replaces.
 */
#include "items/ItemCells.h"

#include "items/ItemsState.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace kovrane {

namespace {

// The decltype makes the result const exactly when items is, so one body serves both overloads.
// Slot number 12 gives bag cell 2, 36 gives bodySlots[2] and 39 gives bag cell 24.
template <class State>
auto slotRecord(State& items, int32_t s) -> decltype(&items.bag[0]) {
    if (s >= 0 && s < wornSlots) return &items.worn[static_cast<size_t>(s)];
    if (s >= firstEBodySlotNumber && s < firstEBodySlotNumber + bodySlotCount)
        return &items.bodySlots[static_cast<size_t>(s - firstEBodySlotNumber)];
    const int32_t cell = bagCellOfSlotNumber(s);
    return cell >= 0 ? &items.bag[static_cast<size_t>(cell)] : nullptr;
}

// count x (index, record); indexes at or above limit are read past.
void readCellList(PacketReader& r, bool wideIndex, uint16_t count, int32_t limit, int32_t offset,
                  std::vector<CellEntry>& out) {
    // count comes from the message, so the bytes left bound the reservation too: with 340 left, at
    // most 20 entries are reserved.
    out.reserve(std::min<size_t>(count, r.remaining() / 17));
    for (uint16_t i = 0; i < count; ++i) {
        const int32_t index = r.readByteOrU16(wideIndex) - offset;
        // Read before the index is checked, because the next entry starts behind this record.
        ItemRecord item = readItemRecord(r);
        if (index >= 0 && index < limit) out.push_back({index, item});
    }
}

}  // namespace

ItemRecord* itemAtSlotNumber(ItemsState& items, int32_t slotNumber) { return slotRecord(items, slotNumber); }
const ItemRecord* itemAtSlotNumber(const ItemsState& items, int32_t slotNumber) {
    return slotRecord(items, slotNumber);
}

void readInventoryTail(PacketReader& r, bool wide, InventoryContents& out) {
    out.readTo = InventoryStep::eBody;
    // Nothing behind the weight pair is a complete message: applyInventoryTail then empties the
    // E-BODY slots and clears eBodyEnabled.
    out.eBodySent = r.remaining() > 0;
    if (!out.eBodySent) {
        out.readTo = InventoryStep::end;
        return;
    }
    // E-BODY entries name their slot by slot number: 34-38 only.
    const uint8_t n = r.readU8();
    out.eBody.clear();
    for (uint8_t i = 0; i < n; ++i) {
        const int32_t s = r.readU8();
        ItemRecord item = readItemRecord(r);
        if (s >= firstEBodySlotNumber && s < firstEBodySlotNumber + bodySlotCount)
            out.eBody.push_back({s - firstEBodySlotNumber, item});
    }
    out.readTo = InventoryStep::guardian;
    out.guardianDays = r.remaining() >= 2 ? r.readI16() : 0;
    out.readTo = InventoryStep::states;
    if (r.remaining() > 0) {
        const uint16_t count = r.readByteOrU16(wide);
        const size_t entryBytes = wide ? 4 : 3;
        // A list shorter than its count ends at its last whole entry instead of throwing, and the
        // entries read still apply.
        for (uint16_t i = 0; i < count && r.remaining() >= entryBytes; ++i) {
            StateBytesEntry e;
            e.slotNumber = r.readByteOrU16(wide);
            e.state = r.readU8();
            e.state2 = r.readU8();
            if (e.slotNumber <= lastSlotNumber) out.states.push_back(e);
        }
    }
    out.readTo = InventoryStep::end;
}

InventoryContents readInventoryHead(PacketReader& r, bool wide) {
    InventoryContents c;
    try {
        c.keepBag = wide && r.readU8() == 1;
        readCellList(r, wide, r.readByteOrU16(wide), bagCells, 0, c.bag);
        c.readTo = InventoryStep::worn;
        readCellList(r, false, r.readU8(), wornSlots, 0, c.worn);
        c.readTo = InventoryStep::weight;
        c.weightSent = r.remaining() >= 8;
        if (c.weightSent) {
            c.carriedWeight = r.readU32();
            c.weightLimit = r.readU32();
        }
        c.readTo = InventoryStep::eBody;
    } catch (const PacketError&) {
        // readTo names the step the message ended in
    }
    return c;
}

void applyInventory(ItemsState& items, const InventoryContents& c) {
    if (c.readTo <= InventoryStep::bag) return;
    if (c.keepBag) {
        // Kept items lose both state bytes; the state list in the tail sets them again for the
        // slots it names.
        for (ItemRecord& cell : items.bag) cell.state = cell.state2 = 0;
    } else {
        items.bag.fill(ItemRecord{});
    }
    for (const CellEntry& e : c.bag) items.bag[static_cast<size_t>(e.index)] = e.item;

    if (c.readTo <= InventoryStep::worn) return;
    items.worn.fill(ItemRecord{});
    for (const CellEntry& e : c.worn) items.worn[static_cast<size_t>(e.index)] = e.item;

    // weightSent is true only when all 8 bytes were there, so readTo needs no check here.
    if (c.weightSent) {
        items.carryWeight = c.carriedWeight;
        items.carryWeightMax = c.weightLimit;
    }
}

void applyInventoryTail(ItemsState& items, const InventoryContents& c) {
    if (c.readTo <= InventoryStep::eBody) return;
    items.bodySlots.fill(ItemRecord{});
    items.eBodyEnabled = c.eBodySent;
    if (!c.eBodySent) return;
    for (const CellEntry& e : c.eBody) items.bodySlots[static_cast<size_t>(e.index)] = e.item;
    items.guardianDays = c.guardianDays;

    if (c.readTo <= InventoryStep::states) return;
    for (const StateBytesEntry& e : c.states) {
        if (ItemRecord* it = itemAtSlotNumber(items, e.slotNumber)) {
            it->state = e.state;
            it->state2 = e.state2;
        }
    }
}

int32_t checkedBagSelection(const ItemsState& items, int32_t selection) {
    if (selection >= 0 && selection < bagCells)
        return items.bag[static_cast<size_t>(selection)].isEmpty() ? -1 : selection;
    if (selection < slotSelectionBase) return selection;
    const int32_t s = selection - slotSelectionBase;
    // Bag cells have no such form: slotSelectionBase + 12 gives -1, so itemAtSlotNumber below
    // returns a record, not nullptr.
    const bool slot = (s >= 0 && s < wornSlots) || (s >= firstEBodySlotNumber && s < firstEBodySlotNumber + bodySlotCount);
    if (!slot) return -1;
    return itemAtSlotNumber(items, s)->isEmpty() ? -1 : selection;
}

}  // namespace kovrane
