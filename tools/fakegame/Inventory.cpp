// The inventory scenario of the fake world (--inventory narrow|wide): armour and a stack of stones join the
// supplies in the bag, the bag offers one expansion, and use, take-off, move, drop and expansion requests are
// answered with InventoryNotice and BagSizeNotice in the protocol width the scenario speaks. The wide form is
// announced with EventNotice 177 before its first message.

#include "FakeGame.h"
#include "ItemTables.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace fakegame {
namespace {

using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr int64_t expandPrice = 1000;

// Null for an id outside kPieces, such as the supplies' 901 or the sword 905; use() tells pieces
// from supplies by this.
const Piece* pieceOf(int32_t id) {
    for (const Piece& p : kPieces)
        if (p.id == id) return &p;
    return nullptr;
}

// Six cells a row, with rows held to 4..100, so the result lies between 24 and 600 whatever
// bagRows says.
int usableCells(const FakeWorld& w) { return 6 * std::clamp(w.bagRows, 4, 100); }
// Move requests number worn slots and bag cells in one range. Slots 10..33 are cells 0..23 and
// 39..614 go on with cells 24..599; the gap 34..38 and the worn slots 0..9 give -1.
int cellOfSlot(int s) { return s >= 10 && s <= 33 ? s - 10 : s >= 39 && s <= 614 ? s - 15 : -1; }

// Counts, cells and rows all go through here so that one flag sets their width. The narrow form
// keeps only the low byte, so it can carry 0..255.
void putIdx(std::vector<uint8_t>& p, bool wide, int v) {
    if (wide)
        packetPutU16(p, static_cast<uint16_t>(v));
    else
        p.push_back(static_cast<uint8_t>(v));
}

// One item record of 17 bytes, the same in both widths and for bag and worn items. The fields are
// positional: dropping or adding one shifts all that follows.
void putBagItem(std::vector<uint8_t>& p, int32_t id, int32_t count, uint8_t level = 0, uint16_t durability = 100) {
    packetPutU32(p, static_cast<uint32_t>(id));
    packetPutU16(p, static_cast<uint16_t>(count));
    packetPutU16(p, durability);
    packetPutU16(p, 0);    // charge
    p.push_back(0);        // grade
    // Option bytes 0..4, sent as zeros so that the level lands on byte 5.
    p.insert(p.end(), 5, 0);
    p.push_back(level);    // option byte 5: the enhancement level
}

void sendNotice(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    if (w.wideItems) p.push_back(0);  // mode: the list is the whole bag
    putIdx(p, w.wideItems, static_cast<int>(w.bag.size()));
    for (const auto& [cell, item] : w.bag) {
        putIdx(p, w.wideItems, cell);
        // Levels are kept apart from the items, keyed by bag cell; a cell without an entry goes
        // out as level 0.
        const auto level = w.bagLevels.find(cell);
        putBagItem(p, item.first, item.second, level == w.bagLevels.end() ? 0 : level->second);
    }
    const std::vector<FakeWornItem> worn = wornItems(w);
    p.push_back(static_cast<uint8_t>(worn.size()));
    for (const FakeWornItem& item : worn) {
        p.push_back(item.slot);
        // The level is passed as 0 only to reach the durability parameter behind it.
        putBagItem(p, item.id, item.count, 0, item.durability);
    }
    packetPutU32(p, carriedWeight(w));
    packetPutU32(p, weightLimit);
    putEBodyTail(p, w);
    peer.seal(msg::InventoryNotice, p, out);
}

// What a wear or take-off changes besides the bag: the defence, in the status and the sheet.
void sendWornChange(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    sendNotice(peer, w, out);
    sendOwnStatus(peer, w, out);
    sendStatusSheet(peer, w, out);
}

// The price is 64 bits wide, sent as two u32 with the low half first: 1000 goes out as 1000 and 0.
// At the row limit it is -1, which makes both halves 0xFFFFFFFF.
void sendBagSize(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    putIdx(p, w.wideItems, w.bagRows);
    putIdx(p, w.wideItems, w.bagRowLimit);
    const int64_t price = w.bagRows < w.bagRowLimit ? expandPrice : -1;
    packetPutU32(p, static_cast<uint32_t>(price));
    packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(price) >> 32));
    peer.seal(msg::BagSizeNotice, p, out);
}

// A cell or slot value as the width of the scenario writes it: u16 wide, one byte narrow.
int readValue(kovrane::PacketReader& r, bool wide) { return wide ? r.readU16() : r.readU8(); }

// One value carries two requests: a bag cell to use or wear, or a worn slot to take off. Each
// refusal returns with a log line only, and nothing is sent.
void use(Peer& peer, FakeWorld& w, const Options& o, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const int v = readValue(r, w.wideItems);
    if (ownDead(w)) {  // the dead use nothing until revived
        logLine("event use refused " + std::to_string(v) + " dead");
        return;
    }
    // Take-offs are worn slots with an offset above the cells in use: slot 4 comes as 104 narrow
    // and as 0xFF04 wide.
    const bool takeOff = w.wideItems ? v >= 0xFF00 : v >= 100;
    if (takeOff) {
        const int slot = v - (w.wideItems ? 0xFF00 : 100);
        auto it = w.worn.find(slot);
        const int cell = freeCell(w);
        if (it == w.worn.end() || cell < 0) {
            logLine("event takeoff refused " + std::to_string(slot));
            return;
        }
        // The item is copied into the bag before the erase below, which ends the life of the
        // iterator.
        w.bag[cell] = it->second;
        logLine("event takeoff " + std::to_string(slot) + " " + std::to_string(it->second.first));
        w.worn.erase(it);
        sendWornChange(peer, w, out);
        return;
    }
    auto it = w.bag.find(v);
    if (it == w.bag.end() || v >= usableCells(w)) {
        logLine("event use refused " + std::to_string(v));
        return;
    }
    // Copied out because wearing may erase the bag entry, while the log line still needs the id.
    const int32_t id = it->second.first;
    const Piece* piece = pieceOf(id);
    // A piece with slot -1, like the stones 911, fails here and also the supply branch, so it ends
    // as refused.
    if (piece && piece->slot >= 0) {
        auto worn = w.worn.find(piece->slot);
        // The old item is copied by value before the slot is overwritten; id -1 marks an empty
        // slot. It then takes the cell the new item leaves, so a swap needs no free cell.
        const std::pair<int32_t, int32_t> was = worn == w.worn.end() ? std::pair<int32_t, int32_t>{-1, 0} : worn->second;
        w.worn[piece->slot] = it->second;
        if (was.first >= 0)
            it->second = was;
        else
            w.bag.erase(it);
        logLine("event wear " + std::to_string(v) + " " + std::to_string(id));
        sendWornChange(peer, w, out);
    } else if (!piece && useSupply(w, o, v)) {
        logLine("event use " + std::to_string(v) + " " + std::to_string(id));
        sendNotice(peer, w, out);
        sendOwnStatus(peer, w, out);
    } else {
        logLine("event use refused " + std::to_string(v));
    }
}

void move(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const int from = readValue(r, w.wideItems), to = readValue(r, w.wideItems);
    // Both ends must be usable bag cells, or both worn slots; a mix is refused. With four rows, 10
    // to 39 means cell 0 to cell 24 and is refused, since only 0..23 are open; a fifth row allows
    // it.
    const int a = cellOfSlot(from), b = cellOfSlot(to);
    if (a >= 0 && b >= 0 && a < usableCells(w) && b < usableCells(w) && w.bag.count(a)) {
        // Kept as a copy, since cell a is overwritten or erased before b is filled.
        auto item = w.bag[a];
        if (w.bag.count(b))
            w.bag[a] = w.bag[b];
        else
            w.bag.erase(a);
        w.bag[b] = item;
    } else if (from >= 0 && from <= 9 && to >= 0 && to <= 9) {
        std::swap(w.worn[from], w.worn[to]);
        std::erase_if(w.worn, [](const auto& e) { return e.second.first < 0; });
    } else {
        logLine("event move refused " + std::to_string(from) + " " + std::to_string(to));
        return;
    }
    logLine("event move " + std::to_string(from) + " " + std::to_string(to));
    sendNotice(peer, w, out);
}

void drop(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const int cell = readValue(r, w.wideItems);
    const int count = r.readU16();
    auto it = w.bag.find(cell);
    if (it == w.bag.end() || count <= 0) {
        logLine("event drop refused " + std::to_string(cell));
        return;
    }
    // Capped at the stack, so asking for 10 of 7 stones takes 7 and empties the cell. The log line
    // shows the count asked for.
    it->second.second -= std::min(count, it->second.second);
    if (it->second.second == 0) w.bag.erase(it);
    logLine("event drop " + std::to_string(cell) + " " + std::to_string(count));
    sendNotice(peer, w, out);
}

void expand(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    if (w.bagRows >= w.bagRowLimit) {
        logLine("event expand refused");
        return;
    }
    // Checked before the subtraction, so the purse cannot fall below zero; exactly 1000 is enough.
    if (w.money < expandPrice) {
        // Money short: the event carries the DN needed.
        peer.seal(msg::EventNotice, eventNotice(7, static_cast<uint32_t>(expandPrice)), out);
        logLine("event expand short");
        return;
    }
    w.money -= static_cast<uint32_t>(expandPrice);
    // Raised before the notices, which read it: going from 4 rows to the limit of 5, sendBagSize
    // already reports price -1.
    ++w.bagRows;
    peer.seal(msg::EventNotice, eventNotice(170, static_cast<uint32_t>(w.bagRows)), out);
    sendOwnStatus(peer, w, out);
    sendBagSize(peer, w, out);
    logLine("event expand " + std::to_string(w.bagRows));
}

}  // namespace

// The lowest empty cell within the open rows, or -1 when full; a take-off depends on it.
int freeCell(const FakeWorld& w) {
    for (int c = 0; c < usableCells(w); ++c)
        if (!w.bag.count(c)) return c;
    return -1;
}

void enterInventory(Peer& peer, Session& s, const Options& o, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    w.inventoryScenario = true;
    // Set before anything is sent, because putIdx and readValue take their width from it.
    w.wideItems = o.inventory == 2;
    w.worn.clear();
    w.worn[4] = {905, 1};  // the supplies' sword
    w.bagRows = 4;
    w.bagRowLimit = 5;
    if (w.wideItems) peer.seal(msg::EventNotice, eventNotice(177, 1), out);
    std::vector<uint8_t> table;
    // A row count, then 42 bytes a row: twelve u16 words, the u32 price and 14 single bytes.
    packetPutU16(table, static_cast<uint16_t>(std::size(kPieces)));
    for (const Piece& piece : kPieces) {
        const int16_t words[12] = {piece.id, piece.pic, 1, piece.defence, 0, itemMaxDurability(piece.wear), 0, 0, 0, 0, 0, 0};
        for (int16_t v : words) packetPutU16(table, static_cast<uint16_t>(v));
        packetPutU32(table, 10);  // price
        uint8_t bytes[14] = {};
        bytes[0] = piece.wear;
        bytes[1] = kEveryClass;
        bytes[6] = itemWeight(piece.id);
        table.insert(table.end(), bytes, bytes + 14);
        // The bag is not cleared first, so its other contents stay; cells 5 and 6 lie clear of the
        // supplies' 0..3 in kSupplies.
        w.bag[piece.cell] = {piece.id, piece.count};
    }
    peer.seal(msg::ItemTableNotice, table, out);
    sendBagSize(peer, w, out);
    sendNotice(peer, w, out);
    logLine(std::string("event inventory ") + (w.wideItems ? "wide" : "narrow"));
}

// Lets other files send the notice, as sendNotice is local to this one.
void sendScenarioInventory(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) { sendNotice(peer, w, out); }

// Counts only items listed in kPieces: the sword 905 adds nothing, the leather armour 910 adds 5.
int32_t wornDefence(const FakeWorld& w) {
    int32_t sum = 0;
    for (const auto& [slot, item] : w.worn)
        if (const Piece* piece = pieceOf(item.first)) sum += piece->defence;
    return sum;
}

// True means the request was consumed, even if it was refused; false leaves it to the caller, as
// for other opcodes or before the world is entered.
bool answerInventoryRequest(Peer& peer, Session& s, const Options& o, uint8_t opcode,
                            const std::vector<uint8_t>& payload, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (o.inventory == 0 || !w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (opcode) {
        case msg::UseItemRequest:
            use(peer, w, o, r, out);
            return true;
        case msg::MoveItemRequest:
            move(peer, w, r, out);
            return true;
        case msg::DropItemRequest:
            drop(peer, w, r, out);
            return true;
        case msg::BagExpandRequest:
            expand(peer, w, out);
            return true;
        default:
            return false;
    }
}

}  // namespace fakegame
