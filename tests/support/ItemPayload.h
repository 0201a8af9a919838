#pragma once
// Builds item messages as the server sends them (opcode first, ready for Game::onPacket): bag and slot
// indexes one byte on a narrow link and two on a wide one, item records in their 17-byte wire form, and
// the inventory and bag-size notices with each optional tail present or left out.

#include "net/Messages.h"
#include "net/Records.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace kovrane::test {

// u32 id, i16 count, i16 durability, i16 charge, u8 grade, six option bytes.
inline constexpr size_t itemRecordBytes = 17;

inline ItemRecord itemCell(int32_t id, int32_t count = 1, int32_t durability = 50, int32_t charge = 0,
                           int32_t grade = 0, std::initializer_list<uint8_t> options = {}) {
    ItemRecord r;
    r.itemId = id;
    r.count = count;
    r.durability = durability;
    r.charge = charge;
    r.grade = grade;
    size_t i = 0;
    for (uint8_t o : options)
        if (i < 6) r.options[i++] = o;
    return r;
}

// A message under construction; idx() follows the link's width.
struct ItemPayload {
    std::vector<uint8_t> bytes;
    bool wide = false;

    ItemPayload(uint8_t opcode, bool wideLink) : wide(wideLink) { bytes.push_back(opcode); }

    ItemPayload& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ItemPayload& u16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    ItemPayload& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ItemPayload& u64(uint64_t v) {  // low word first
        u32(static_cast<uint32_t>(v));
        return u32(static_cast<uint32_t>(v >> 32));
    }
    ItemPayload& idx(uint16_t v) { return wide ? u16(v) : u8(static_cast<uint8_t>(v)); }
    // The wire form; the two state bytes are not part of it.
    ItemPayload& record(const ItemRecord& r) {
        u32(static_cast<uint32_t>(r.itemId));
        u16(static_cast<uint16_t>(r.count)).u16(static_cast<uint16_t>(r.durability));
        u16(static_cast<uint16_t>(r.charge)).u8(static_cast<uint8_t>(r.grade));
        for (uint8_t o : r.options) u8(o);
        return *this;
    }
    size_t payloadSize() const { return bytes.size() - 1; }
};

struct SlotEntry {
    uint16_t slot = 0;  // bag cell, worn slot or SlotNumber, as the list names it
    ItemRecord item;
};

struct StateEntry {
    uint16_t slotNumber = 0;
    uint8_t state = 0, state2 = 0;
};

// InventoryNotice (56). Each optional part is written only when set, in wire order, whether or not the
// parts before it are there, so a test can also build what the server should never send.
struct InventoryNotice {
    uint8_t mode = 0;                // written on a wide link only
    std::vector<SlotEntry> bag;      // idx cell, record
    std::vector<SlotEntry> worn;     // u8 slot, record
    std::optional<std::pair<uint32_t, uint32_t>> weight;  // carried, limit
    std::optional<std::vector<SlotEntry>> eBody;          // u8 count, u8 SlotNumber and record each
    std::optional<int16_t> guardianDays;
    std::optional<std::vector<StateEntry>> states;        // idx count, idx SlotNumber, state, state2 each
    // Counts as written; when set they replace the list sizes (a count larger than the list cuts the message).
    std::optional<uint16_t> bagCount, stateCount;

    std::vector<uint8_t> build(bool wide) const {
        ItemPayload p(msg::InventoryNotice, wide);
        if (wide) p.u8(mode);
        p.idx(bagCount.value_or(static_cast<uint16_t>(bag.size())));
        for (const SlotEntry& e : bag) p.idx(e.slot).record(e.item);
        p.u8(static_cast<uint8_t>(worn.size()));
        for (const SlotEntry& e : worn) p.u8(static_cast<uint8_t>(e.slot)).record(e.item);
        if (weight) p.u32(weight->first).u32(weight->second);
        if (eBody) {
            p.u8(static_cast<uint8_t>(eBody->size()));
            for (const SlotEntry& e : *eBody) p.u8(static_cast<uint8_t>(e.slot)).record(e.item);
        }
        if (guardianDays) p.u16(static_cast<uint16_t>(*guardianDays));
        if (states) {
            p.idx(stateCount.value_or(static_cast<uint16_t>(states->size())));
            for (const StateEntry& s : *states) p.idx(s.slotNumber).u8(s.state).u8(s.state2);
        }
        return p.bytes;
    }
};

// BagSizeNotice (123): idx rows, idx row limit, the price only when set.
inline std::vector<uint8_t> bagSizeNotice(bool wide, uint16_t rows, uint16_t rowLimit,
                                          std::optional<int64_t> price = std::nullopt) {
    ItemPayload p(msg::BagSizeNotice, wide);
    p.idx(rows).idx(rowLimit);
    if (price) p.u64(static_cast<uint64_t>(*price));
    return p.bytes;
}

// The message cut to its first n payload bytes (the opcode stays).
inline std::vector<uint8_t> cutPayload(std::vector<uint8_t> message, size_t n) {
    if (message.size() > n + 1) message.resize(n + 1);
    return message;
}

}  // namespace kovrane::test
