// The upgrade scenario of the fake world: "/upgrade" in the chat stands for the enhancement NPC. The bag gets the
// practice sword and three weapon stones (845) when it lacks them, and UpgradeWindowNotice opens the enhancement
// board with a step cost of 300 DN. UpgradeRequest operation 2 on the sword with a stone raises the sword's level
// by one, uses one stone and takes the cost from the money; the answer is InventoryNotice and the own status.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

namespace fakegame {
namespace {

using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr int32_t swordId = 905, stoneId = 845;
constexpr uint32_t stepCost = 300, weaponCost = 500, armourCost = 700;
constexpr uint8_t maxLevel = 9;

int cellHolding(const FakeWorld& w, int32_t id) {
    for (const auto& [cell, item] : w.bag)
        if (item.first == id && item.second > 0) return cell;
    return -1;
}

std::vector<uint8_t> boardNotice() {
    std::vector<uint8_t> p;
    packetPutU32(p, static_cast<uint32_t>(-1));  // the enhancement board
    packetPutU32(p, weaponCost);
    packetPutU32(p, armourCost);
    p.push_back(maxLevel);
    p.push_back(0);  // board kind
    for (int i = 0; i < 3; ++i) packetPutU32(p, 0);
    for (int i = 0; i < 8; ++i) packetPutU32(p, 0);
    packetPutU32(p, stepCost);
    return p;
}

}  // namespace

bool answerUpgradeChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    if (text != "/upgrade") return false;
    FakeWorld& w = s.world;
    if (cellHolding(w, swordId) < 0)
        if (const int c = freeCell(w); c >= 0) w.bag[c] = {swordId, 1};
    if (cellHolding(w, stoneId) < 0)
        if (const int c = freeCell(w); c >= 0) w.bag[c] = {stoneId, 3};
    sendInventory(peer, w, out);
    peer.seal(msg::UpgradeWindowNotice, boardNotice(), out);
    logLine("event upgrade board");
    return true;
}

bool answerUpgradeRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                          std::vector<uint8_t>& out) {
    if (opcode != msg::UpgradeRequest || !s.world.entered) return false;
    FakeWorld& w = s.world;
    kovrane::PacketReader r(payload.data(), payload.size());
    // The narrow link writes each cell as one byte.
    const auto cellValue = [&] { return w.wideItems ? r.readU16() : r.readU8(); };
    int target = -1, operation = -1, material = -1;
    try {
        target = cellValue();
        operation = r.readU8();
        material = cellValue();
    } catch (const kovrane::PacketError&) {
    }
    auto t = w.bag.find(target);
    auto m = w.bag.find(material);
    const int level = w.bagLevels.count(target) ? w.bagLevels[target] : 0;
    if (operation != 2 || t == w.bag.end() || t->second.first != swordId || m == w.bag.end() ||
        m->second.first != stoneId || level >= maxLevel) {
        logLine("event upgrade refused " + std::to_string(target) + " " + std::to_string(operation));
        return true;
    }
    if (w.money < stepCost) {
        peer.seal(msg::EventNotice, eventNotice(7, stepCost), out);  // money short: the DN needed
        logLine("event upgrade short");
        return true;
    }
    w.money -= stepCost;
    if (--m->second.second <= 0) w.bag.erase(m);
    w.bagLevels[target] = static_cast<uint8_t>(level + 1);
    logLine("event upgrade " + std::to_string(target) + " " + std::to_string(level + 1) + " " +
            std::to_string(w.money));
    sendInventory(peer, w, out);
    sendOwnStatus(peer, w, out);
    return true;
}

}  // namespace fakegame
