// The hunting scenario of the fake game server (--hunt 1): more monsters round the
// own character, each kill worth experience and dropping an item and money beside
// the body, and pick-ups answered with the item and money events auto-hunt counts: the item
// goes into the bag (onto a stack of its kind), the money into the purse.

#include "FakeGame.h"
#include "ItemTables.h"

#include "net/Messages.h"
#include "net/Packet.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace fakegame {
namespace {

using kovrane::packetPutU16;
using kovrane::packetPutU32;

constexpr uint32_t firstDropId = 5000;
constexpr int32_t killExp = 37;

FakeEntity floorItem(uint32_t id, int32_t look, int x, int y, const std::string& name) {
    FakeEntity e;
    e.id = id;
    e.kind = 3;
    e.look = look;
    e.x = e.homeX = x;
    e.y = e.homeY = y;
    e.hp = e.maxHp = 1;
    e.name = name;
    return e;
}

// A floor item names its item by the number its name starts with.
int32_t itemNumber(const FakeEntity& item) { return std::atoi(item.name.c_str()); }

// The bag cell a picked-up item goes to: onto a stack of its own kind, else the first free open cell; -1 when full.
int bagCellFor(const FakeWorld& w, const FakeEntity& item) {
    const int open = 6 * std::clamp(w.bagRows, 4, 100);
    int freeCell = -1;
    for (int c = 0; c < open; ++c) {
        const auto it = w.bag.find(c);
        if (it == w.bag.end()) {
            if (freeCell < 0) freeCell = c;
        } else if (it->second.first == itemNumber(item)) {
            return c;
        }
    }
    return freeCell;
}

}  // namespace

void addHuntingMonsters(FakeWorld& w) {
    static const int cells[][2] = {{36, 24}, {34, 20}, {25, 22}, {30, 30}, {37, 28}, {24, 27}};
    uint32_t id = 2010;
    for (const auto& c : cells) {
        FakeEntity m;
        m.id = id;
        m.kind = 1;
        m.look = 1;
        m.x = m.homeX = c[0];
        m.y = m.homeY = c[1];
        m.hp = m.maxHp = 60;
        m.name = id % 2 ? "슬라임|史莱姆" : "늑대|狼";
        w.entities[id++] = m;
    }
}

void dropLoot(Peer& peer, FakeWorld& w, const FakeEntity& monster, std::vector<uint8_t>& out) {
    gainExperience(peer, w, killExp, out);
    const uint32_t itemId = firstDropId + w.drops * 2;
    const int32_t itemNumber = kDropItems[w.drops % std::size(kDropItems)];
    const int32_t money = 100 + static_cast<int32_t>(w.drops % 5) * 50;
    ++w.drops;
    w.entities[itemId] = floorItem(itemId, itemNumber, monster.x + 1, monster.y, std::to_string(itemNumber));
    w.entities[itemId + 1] = floorItem(itemId + 1, -2, monster.x, monster.y + 1, "DN" + std::to_string(money));
    logLine("event drop " + std::to_string(itemId) + " " + std::to_string(itemId + 1));
}

bool bagHasRoomFor(const FakeWorld& w, const FakeEntity& item) { return item.look == -2 || bagCellFor(w, item) >= 0; }

void pickUp(Peer& peer, FakeWorld& w, const FakeEntity& item, std::vector<uint8_t>& out) {
    if (item.look == -2) {
        gainMoney(peer, w, static_cast<uint32_t>(std::atoi(item.name.c_str() + (item.name.size() >= 2 ? 2 : 0))), out);
        return;
    }
    const int cell = bagCellFor(w, item);
    if (cell < 0) return;
    auto& slot = w.bag[cell];
    if (slot.second > 0 && slot.first == itemNumber(item))
        ++slot.second;
    else
        slot = {itemNumber(item), 1};
    peer.seal(kovrane::msg::EventNotice, eventNotice(4, static_cast<uint32_t>(itemNumber(item))), out);
    sendInventory(peer, w, out);
}

}  // namespace fakegame
