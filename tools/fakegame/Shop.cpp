// The shop of the fake world: the chat line "/shop" (or "/shop sell", "/shop repair") is answered as the
// blacksmith's shop entry would be, with the goods' item table, the sell prices of the bag, the repair costs of
// the worn sword and ShopListNotice with prices that include the fortress tax (5 % until 빛의 요새's leader changes
// it; the tax is kept for the fortress). Purchases cost the listed price, sales bring half the goods' base price
// (5 DN for anything else), repairs cost what the list said; each answer sends the bag and the status, so the
// money shown always adds up.

#include "FakeGame.h"
#include "ItemTables.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr uint32_t shopNpc = 3001;  // the blacksmith of the world scenario
constexpr uint32_t plainSalePrice = 5;
constexpr int swordSlot = 4;
constexpr uint32_t swordRepairCost = 120;

const Goods* goodsOf(int32_t id) {
    for (const Goods& g : kGoods)
        if (g.id == id) return &g;
    return nullptr;
}

// The price with the tax of the fortress that holds the shop's place.
uint32_t listPrice(const FakeWorld& w, const Goods& g) { return g.price * (100 + shopTax(w).percent) / 100; }
uint32_t salePrice(int32_t id) {
    const Goods* g = goodsOf(id);
    return g ? g->price / 2 : plainSalePrice;
}

void shopPutIdx(std::vector<uint8_t>& p, bool wide, int v) {
    if (wide)
        packetPutU16(p, static_cast<uint16_t>(v));
    else
        p.push_back(static_cast<uint8_t>(v));
}
int shopReadIdx(kovrane::PacketReader& r, bool wide) { return wide ? r.readU16() : r.readU8(); }

void sendGoodsTable(Peer& peer, std::vector<uint8_t>& out) {
    std::vector<uint8_t> table;
    packetPutU16(table, static_cast<uint16_t>(std::size(kGoods)));
    for (const Goods& g : kGoods) {
        const int16_t words[12] = {g.id, goodsPicture(g.id), g.level, 0, 0, g.durability, 0, 0, 0, 0, 0, 0};
        for (int16_t v : words) packetPutU16(table, static_cast<uint16_t>(v));
        packetPutU32(table, g.price);
        uint8_t bytes[14] = {};
        bytes[0] = g.wear;
        bytes[1] = g.cls;
        bytes[6] = itemWeight(g.id);
        bytes[7] = g.needStr;
        bytes[8] = g.needDex;
        table.insert(table.end(), bytes, bytes + 14);
    }
    peer.seal(msg::ItemTableNotice, table, out);
}

void sendSellPrices(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU16(p, 0);
    shopPutIdx(p, w.wideItems, static_cast<int>(w.bag.size()));
    for (const auto& [cell, item] : w.bag) {
        shopPutIdx(p, w.wideItems, cell);
        packetPutU32(p, salePrice(item.first));
    }
    peer.seal(msg::SellPricesNotice, p, out);
}

void sendRepairCosts(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU16(p, 0);
    const bool worn = !w.shopSwordRepaired;
    shopPutIdx(p, w.wideItems, worn ? 1 : 0);
    if (worn) {
        shopPutIdx(p, w.wideItems, swordSlot);
        packetPutU32(p, swordRepairCost);
    }
    peer.seal(msg::RepairCostsNotice, p, out);
}

void sendShopList(Peer& peer, const FakeWorld& w, uint8_t shopKind, std::vector<uint8_t>& out) {
    const ShopTax tax = shopTax(w);
    std::vector<uint8_t> p;
    packetPutU32(p, shopNpc);
    p.push_back(2);  // the weapon merchant's title
    packetPutU16(p, static_cast<uint16_t>(std::size(kGoods)));
    for (const Goods& g : kGoods) packetPutU32(p, static_cast<uint32_t>(g.id));
    p.push_back(shopKind);
    packetPutU16(p, static_cast<uint16_t>(std::size(kGoods)));
    for (const Goods& g : kGoods) packetPutU32(p, listPrice(w, g));
    p.push_back(static_cast<uint8_t>(tax.percent));
    packetPutU16(p, static_cast<uint16_t>(tax.fortressId));
    packetPutString(p, tax.legion);
    peer.seal(msg::ShopListNotice, p, out);
}

// A bought item goes onto a stack of its own kind when it stacks, else into the first free cell.
bool putIntoBag(FakeWorld& w, int32_t id, int count, bool stacks) {
    if (stacks)
        for (auto& [cell, item] : w.bag)
            if (item.first == id) {
                item.second += count;
                return true;
            }
    for (int c = 0; c < 6 * std::clamp(w.bagRows, 4, 100); ++c)
        if (!w.bag.count(c)) {
            w.bag[c] = {id, count};
            return true;
        }
    return false;
}

void buy(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const int32_t id = static_cast<int32_t>(r.readU32());
    const int count = r.readU16();
    const Goods* g = goodsOf(id);
    if (!g || count < 1 || (g->durability > 0 && count != 1)) {
        logLine("event buy refused " + std::to_string(id));
        return;
    }
    const uint64_t cost = static_cast<uint64_t>(listPrice(w, *g)) * static_cast<uint64_t>(count);
    if (cost > w.money) {
        peer.seal(msg::EventNotice, eventNotice(7, static_cast<uint32_t>(cost)), out);
        logLine("event buy short " + std::to_string(id));
        return;
    }
    if (!putIntoBag(w, id, count, g->durability == 0)) {
        logLine("event buy full " + std::to_string(id));
        return;
    }
    w.money -= static_cast<uint32_t>(cost);
    collectShopTax(w, cost - static_cast<uint64_t>(g->price) * static_cast<uint64_t>(count));
    logLine("event buy " + std::to_string(id) + " " + std::to_string(count) + " money " + std::to_string(w.money));
    sendInventory(peer, w, out);
    sendSellPrices(peer, w, out);
    sendOwnStatus(peer, w, out);
}

void sell(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const int cell = shopReadIdx(r, w.wideItems);
    const int count = r.readU16();
    auto it = w.bag.find(cell);
    if (it == w.bag.end() || count < 1 || count > it->second.second) {
        logLine("event sell refused " + std::to_string(cell));
        return;
    }
    w.money += salePrice(it->second.first) * static_cast<uint32_t>(count);
    it->second.second -= count;
    if (it->second.second == 0) w.bag.erase(it);
    logLine("event sell " + std::to_string(cell) + " " + std::to_string(count) + " money " + std::to_string(w.money));
    sendInventory(peer, w, out);
    sendSellPrices(peer, w, out);
    sendOwnStatus(peer, w, out);
}

void repair(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const int n = shopReadIdx(r, w.wideItems);
    uint32_t cost = 0;
    bool sword = false;
    for (int i = 0; i < n; ++i) {
        const int slot = shopReadIdx(r, w.wideItems);
        if (slot == swordSlot && !w.shopSwordRepaired && !sword) {
            sword = true;
            cost += swordRepairCost;
        }
    }
    if (!sword) {
        logLine("event repair refused");
        return;
    }
    if (cost > w.money) {
        peer.seal(msg::EventNotice, eventNotice(7, cost), out);
        logLine("event repair short");
        return;
    }
    w.money -= cost;
    w.shopSwordRepaired = true;
    logLine("event repair " + std::to_string(swordSlot) + " money " + std::to_string(w.money));
    sendRepairCosts(peer, w, out);
    sendOwnStatus(peer, w, out);
}

}  // namespace

bool answerShopWord(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    uint8_t kind;
    if (text == "/shop")
        kind = 0;
    else if (text == "/shop sell")
        kind = 5;
    else if (text == "/shop repair")
        kind = 6;
    else
        return false;
    FakeWorld& w = s.world;
    sendGoodsTable(peer, out);
    sendSellPrices(peer, w, out);
    sendRepairCosts(peer, w, out);
    sendShopList(peer, w, kind, out);
    w.shopOpen = true;
    logLine("event shop open " + std::to_string(kind) + " money " + std::to_string(w.money));
    return true;
}

bool answerShopRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered || !w.shopOpen) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (opcode) {
        case msg::BuyItemRequest:
            buy(peer, w, r, out);
            return true;
        case msg::SellItemRequest:
            // The bag tools' form (cell 0xFFFF) is not the shop's.
            if (payload.size() >= 2 && payload[0] == 0xFF && (!w.wideItems || payload[1] == 0xFF)) return false;
            sell(peer, w, r, out);
            return true;
        case msg::RepairRequest:
            repair(peer, w, r, out);
            return true;
        default:
            return false;
    }
}

}  // namespace fakegame
