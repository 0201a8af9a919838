// The supplies of the fake world: potions and SP food in the bag, drunk and eaten on
// UseItemRequest with the own values sent back, and the hunt check that asks the player
// to attack one monster by hand.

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

// Linear search over kSupplies; the result points into that table, or is null when the id is not a
// supply, which useSupply takes as a refusal.
const Supply* supplyOf(int32_t id) {
    for (const Supply& s : kSupplies)
        if (s.id == id) return &s;
    return nullptr;
}

// One item record is 17 bytes: id 4, count 2, durability 2, charge 2, grade 1 and six option
// bytes, the last holding the level. The length is fixed, so a changed field here shifts whatever
// follows it in the packet.
void putItem(std::vector<uint8_t>& p, int32_t id, int32_t count, int32_t durability = 100, uint8_t level = 0) {
    packetPutU32(p, static_cast<uint32_t>(id));
    packetPutU16(p, static_cast<uint16_t>(count));
    packetPutU16(p, static_cast<uint16_t>(durability));
    packetPutU16(p, 0);    // charge
    p.push_back(0);        // grade
    p.insert(p.end(), 5, 0);
    p.push_back(level);    // option byte 5: the enhancement level
}

// The narrow inventory: every bag cell, then the worn sword and, while it has uses, the charm, and the weight.
void sendBag(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    p.push_back(static_cast<uint8_t>(w.bag.size()));
    for (const auto& [cell, item] : w.bag) {
        p.push_back(static_cast<uint8_t>(cell));
        // bagLevels holds entries just for enhanced cells; a cell without one goes out as level 0.
        const auto level = w.bagLevels.find(cell);
        putItem(p, item.first, item.second, 100, level == w.bagLevels.end() ? 0 : level->second);
    }
    const std::vector<FakeWornItem> worn = wornItems(w);
    p.push_back(static_cast<uint8_t>(worn.size()));
    for (const FakeWornItem& item : worn) {
        p.push_back(item.slot);
        putItem(p, item.id, item.count, item.durability);
    }
    packetPutU32(p, carriedWeight(w));
    packetPutU32(p, weightLimit);
    if (w.eBodyShown) putEBodyTail(p, w);
    peer.seal(msg::InventoryNotice, p, out);
}

void sendHuntCheck(Peer& peer, uint32_t value, uint32_t target, int16_t seconds, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU32(p, value);
    packetPutU32(p, target);
    packetPutU16(p, static_cast<uint16_t>(seconds));
    peer.seal(msg::HuntCheckNotice, p, out);
}

}  // namespace

void enterSupplies(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    std::vector<uint8_t> table;
    packetPutU16(table, static_cast<uint16_t>(std::size(kSupplies)));
    for (const Supply& sup : kSupplies) {
        // A table record is 42 bytes: these twelve 16-bit words (24), the price (4) and the 14
        // bytes below. The order of the words is the wire order.
        const int16_t words[12] = {sup.id, sup.pic, 1, 0, 0, itemMaxDurability(sup.wear), sup.hp, sup.pp, sup.stamina, 0, 0, 0};
        for (int16_t v : words) packetPutU16(table, static_cast<uint16_t>(v));
        packetPutU32(table, 10);  // price
        uint8_t bytes[14] = {};
        bytes[0] = sup.wear;
        bytes[1] = kEveryClass;
        bytes[6] = itemWeight(sup.id);
        table.insert(table.end(), bytes, bytes + 14);
        // A negative cell marks a supply that is described in the table but not put into the bag.
        if (sup.cell >= 0) w.bag[sup.cell] = {sup.id, sup.count};
    }
    peer.seal(msg::ItemTableNotice, table, out);
    w.pp = 50, w.maxPp = 80;
    w.stamina = 100, w.maxStamina = 100;
    w.charmUses = 3;
    sendBag(peer, w, out);
    sendOwnStatus(peer, w, out);
}

bool useSupply(FakeWorld& w, const Options& o, int cell) {
    auto it = w.bag.find(cell);
    const Supply* sup = it == w.bag.end() ? nullptr : supplyOf(it->second.first);
    // Wear 101 is what marks a supply as usable; an empty cell, an unknown id and other wear
    // values are refused before anything changes.
    if (!sup || sup->wear != 101) return false;
    FakeEntity& own = w.entities.at(ownId);
    // The gains stop at the maximum: with pp 50 of 80, a supply worth 40 pp ends at 80 and is
    // still used up.
    own.hp = std::min(own.maxHp, own.hp + sup->hp);
    w.pp = std::min(w.maxPp, w.pp + sup->pp);
    w.stamina = std::min(w.maxStamina, w.stamina + sup->stamina);
    // With endlessSupplies the decrement is skipped altogether. Otherwise a count of 1 falls to 0
    // and the cell is erased, which invalidates the iterator, so nothing may read it afterwards.
    if (!o.endlessSupplies && --it->second.second <= 0) w.bag.erase(it);
    return true;
}

bool answerSupplyRequest(Peer& peer, Session& s, const Options& o, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    if (opcode == msg::AttackRequest) {
        // The attack itself is the world's; the hunt check only watches for its monster.
        if (w.huntCheckTarget != 0 && payload.size() >= 4 && r.readU32() == w.huntCheckTarget) {
            // Cleared on the first matching attack, so the passing notice goes out once per check.
            w.huntCheckTarget = 0;
            sendHuntCheck(peer, 0, 0, 0, out);
            logLine("event hunt check passed");
        }
        return false;
    }
    if (opcode != msg::UseItemRequest) return false;
    // The payload length tells the cell's width: two bytes or more mean a 16-bit cell, fewer an
    // 8-bit one.
    const int cell = payload.size() >= 2 ? r.readU16() : r.readU8();
    const auto it = w.bag.find(cell);
    // Read before useSupply, which may erase the entry, because the log line below still needs the
    // id.
    const int32_t id = it == w.bag.end() ? -1 : it->second.first;
    if (ownDead(w)) {  // the dead use nothing until revived
        logLine("event use refused " + std::to_string(cell) + " dead");
        return true;
    }
    if (!useSupply(w, o, cell)) {
        logLine("event use refused " + std::to_string(cell));
        return true;
    }
    sendBag(peer, w, out);
    sendOwnStatus(peer, w, out);
    logLine("event use " + std::to_string(cell) + " " + std::to_string(id));
    return true;
}

void suppliesStep(Peer& peer, Session& s, const Options& o, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return;
    // huntCheckAfter is scaled by ten ticks, so a value of 5 waits for tick 50. Zero or less turns
    // the check off.
    if (o.huntCheckAfter <= 0 || w.huntCheckSent || w.tick < o.huntCheckAfter * 10) return;
    // Picks the first living entity of kind 1. When there is none, huntCheckSent stays false and
    // the next step tries again.
    for (const auto& [id, e] : w.entities)
        if (e.kind == 1 && e.hp > 0) {
            w.huntCheckSent = true;
            w.huntCheckTarget = id;
            sendHuntCheck(peer, 1, id, 30, out);
            logLine("event hunt check " + std::to_string(id));
            return;
        }
}

// Two fixed worn pieces, slot and record each, then the days. The count byte 2 must match the
// number of pieces written.
void putEBodyTail(std::vector<uint8_t>& p, const FakeWorld& w) {
    if (!w.eBodyShown) return;
    p.push_back(2);
    p.push_back(34);
    putItem(p, 940, 1);
    p.push_back(38);
    putItem(p, 945, 1);
    packetPutU16(p, 30);  // guardian days
}

void sendInventory(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    if (w.inventoryScenario)
        sendScenarioInventory(peer, w, out);
    else
        sendBag(peer, w, out);
}

// Health stops at 0: 30 hp hurt by 50 leaves 0. The status is sent even when nothing was lost.
void hurtOwn(Peer& peer, Session& s, int32_t amount, std::vector<uint8_t>& out) {
    FakeEntity& own = s.world.entities[ownId];
    own.hp = std::max(0, own.hp - amount);
    sendOwnStatus(peer, s.world, out);
}

}  // namespace fakegame
