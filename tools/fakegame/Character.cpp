// The own character of the fake world as a server keeps it: level and experience, HP, PP and stamina, money and
// defence, all in the one CharacterStatusNotice that follows every change, so the client's numbers are the
// server's. HP and PP come back slowly; stamina falls while the character walks and comes back while it rests.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"

#include <algorithm>

namespace fakegame {
namespace {

using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr int32_t baseDefence = 10;
constexpr uint32_t restTicks = 30;  // every 3 s
// What comes back every 3 s (40 HP and 40 PP a minute, less than a hunt spends), and the stamina a walk
// spends or a rest gives back in that time.
constexpr int32_t hpReturn = 2, ppReturn = 2, staminaWalked = 3, staminaRested = 5;
constexpr uint32_t nextLevelStep = 1000;  // each level needs this much more experience than the one before

}  // namespace

int32_t ownDefence(const FakeWorld& w) { return baseDefence + wornDefence(w); }

void sendOwnStatus(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeEntity& own = w.entities.at(ownId);
    std::vector<uint8_t> p;
    packetPutU16(p, static_cast<uint16_t>(w.level));
    packetPutU32(p, w.exp);
    packetPutU32(p, w.expNext);
    packetPutU32(p, static_cast<uint32_t>(own.hp));
    packetPutU32(p, static_cast<uint32_t>(own.maxHp));
    packetPutU32(p, 0);
    packetPutU32(p, static_cast<uint32_t>(ownDefence(w)));
    packetPutU32(p, w.money);
    packetPutU32(p, static_cast<uint32_t>(w.pp));
    packetPutU32(p, static_cast<uint32_t>(w.maxPp));
    p.push_back(0);         // class
    packetPutU16(p, 350);   // pace
    packetPutU32(p, static_cast<uint32_t>(w.stamina));
    packetPutU32(p, static_cast<uint32_t>(w.maxStamina));
    peer.seal(msg::CharacterStatusNotice, p, out);
}

void gainExperience(Peer& peer, FakeWorld& w, uint32_t amount, std::vector<uint8_t>& out) {
    peer.seal(msg::EventNotice, eventNotice(3, amount), out);
    w.exp += amount;
    while (w.expNext > 0 && w.exp >= w.expNext) {
        w.exp -= w.expNext;
        w.expNext += nextLevelStep;
        ++w.level;
        logLine("event level " + std::to_string(w.level));
    }
    sendOwnStatus(peer, w, out);
}

void gainMoney(Peer& peer, FakeWorld& w, uint32_t amount, std::vector<uint8_t>& out) {
    peer.seal(msg::EventNotice, eventNotice(10, amount), out);
    w.money += amount;
    sendOwnStatus(peer, w, out);
}

void characterStep(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered || w.tick % restTicks != 0) return;
    FakeEntity& own = w.entities.at(ownId);
    bool changed = false;
    auto raise = [&changed](int32_t& value, int32_t by, int32_t top) {
        const int32_t was = value;
        value = std::clamp(value + by, 0, std::max(top, 0));
        changed = changed || value != was;
    };
    if (own.hp > 0) raise(own.hp, hpReturn, own.maxHp);  // the dead wait for a revive
    raise(w.pp, ppReturn, w.maxPp);
    const bool walked = w.lastStepTick != 0 && w.tick - w.lastStepTick < restTicks;
    raise(w.stamina, walked ? -staminaWalked : staminaRested, w.maxStamina);
    if (changed) sendOwnStatus(peer, w, out);
}

}  // namespace fakegame
