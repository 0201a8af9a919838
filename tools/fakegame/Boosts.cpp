// The account boosts and the worn charm of the fake world: BuffListNotice at the entry and at every map change
// (double EXP and better drops, running), SlotActionRequest answered as a renewal (a boost's full time again, or
// a psionic buff's), and a worn charm (item 702) whose uses run down, one every 20 s, until it is gone from the
// equipment.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

namespace fakegame {
namespace {

using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

struct FakeBoost {
    uint8_t kind;
    int16_t item;
    uint32_t fullMs;
};
constexpr FakeBoost kBoosts[] = {
    {1, 901, 30 * 60 * 1000},  // double EXP
    {2, 903, 10 * 60 * 1000},  // better drops
};
constexpr uint32_t renewedBuffMs = 30000;
constexpr uint32_t charmTicks = 200;  // 20 s of 100 ms steps a use

}  // namespace

// Every entry, a map change too, brings the list: the client starts its boosts over at each one.
void sendBoostList(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    p.push_back(static_cast<uint8_t>(std::size(kBoosts)));
    for (const FakeBoost& b : kBoosts) {
        // Time left since the boost was last started (renewed), in ms.
        const auto started = w.boostStart.find(b.kind);
        const uint32_t since = (w.tick - (started == w.boostStart.end() ? w.tick : started->second)) * 100;
        p.push_back(b.kind);
        packetPutU16(p, static_cast<uint16_t>(b.item));
        packetPutU32(p, since < b.fullMs ? b.fullMs - since : 0);
    }
    p.push_back(1);  // the timers run
    peer.seal(msg::BuffListNotice, p, out);
}

void enterBoosts(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    for (const FakeBoost& b : kBoosts) w.boostStart[b.kind] = w.tick;
    sendBoostList(peer, w, out);
}

bool answerBoostRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (opcode != msg::SlotActionRequest || !w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    const uint8_t category = r.readU8();
    const uint8_t id = r.readU8();
    logLine("event slot action " + std::to_string(category) + " " + std::to_string(id));
    if (category == 2 && w.boostStart.count(id)) {
        w.boostStart[id] = w.tick;
        sendBoostList(peer, w, out);
    } else if (category == 1) {
        std::vector<uint8_t> p;
        packetPutU32(p, ownId);
        p.push_back(id);
        packetPutU32(p, renewedBuffMs);
        peer.seal(msg::BuffNotice, p, out);
    }
    return true;
}

void boostsStep(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered || w.charmUses <= 0 || w.tick == 0 || w.tick % charmTicks != 0) return;
    --w.charmUses;
    sendInventory(peer, w, out);
    if (w.charmUses == 0) logLine("event charm used up");
}

}  // namespace fakegame
