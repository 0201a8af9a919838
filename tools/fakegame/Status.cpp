// The own character's sheet in the fake world: the stats, combat values and status sheet at the entry, and
// the status window's requests answered as a server would: a raised stat (RaiseStatRequest), a raised skill
// or super-ability (RaiseSkillRequest, 200 + cell for a super-ability) and the level-100 choice
// (ChooseSkillRequest), each with the changed values.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace fakegame {
namespace {

using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr int16_t statCap = 60;
constexpr uint8_t skillLevelCap = 30;
constexpr int32_t superTopLevel = 5;

void putI16(std::vector<uint8_t>& p, int32_t v) { packetPutU16(p, static_cast<uint16_t>(static_cast<int16_t>(v))); }

FakeStatus startingStatus() {
    FakeStatus s;
    s.stats = {20, 18, 15, 12, 10};
    s.abilityPoints = 3;
    // Five skills (one not learnt yet) and the level-100 choice on offer.
    s.skills = {{0, 5}, {1, 3}, {2, 0}, {3, 1}, {13, 2}};
    s.skillPoints = 2;
    s.level100Open = true;
    s.supers = {{2, 0, 0, 50}, {3, 2, 20, 30}, {5, 1, 5, 10}};
    s.superPoints = 1;
    s.ready = true;
    return s;
}

void sendStats(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeStatus& s = w.status;
    std::vector<uint8_t> p;
    for (int32_t v : s.stats) putI16(p, v);
    putI16(p, s.abilityPoints);
    packetPutU32(p, static_cast<uint32_t>(10 + s.stats[0] / 2));  // attack range
    packetPutU32(p, static_cast<uint32_t>(18 + s.stats[0]));
    peer.seal(msg::StatsNotice, p, out);
    // The effective stats: equipment adds two to strength.
    std::vector<uint8_t> c;
    for (size_t i = 0; i < s.stats.size(); ++i) putI16(c, s.stats[i] + (i == 0 ? 2 : 0));
    packetPutU32(c, carriedWeight(w));
    packetPutU32(c, weightLimit);
    putI16(c, 900);        // attack interval
    putI16(c, 200);        // attack and cast delays
    putI16(c, 300);
    peer.seal(msg::CombatValuesNotice, c, out);
}

void sendSheet(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeStatus& s = w.status;
    std::vector<uint8_t> p;
    p.push_back(0);
    packetPutU32(p, static_cast<uint32_t>(ownDefence(w)));  // the same defence as the character status
    for (int32_t v : {31, 24, 7, 40, 0, 16, 3}) putI16(p, v);  // hit, evade, crit, psionic attack, kept, resist, final
    packetPutU32(p, 120);  // combat experience
    packetPutU32(p, 35);   // citizen points
    p.push_back(1);        // citizen grade
    putI16(p, 0);
    putI16(p, s.skillPoints);
    putI16(p, statCap);
    p.push_back(skillLevelCap);
    p.push_back(static_cast<uint8_t>(s.skills.size()));
    for (const auto& [id, level] : s.skills) {
        p.push_back(static_cast<uint8_t>(id));
        p.push_back(static_cast<uint8_t>(level));
        for (int32_t v : {2 * level, 3 * level, level, 0, 0, 0}) putI16(p, v);
    }
    p.push_back(s.level100Open ? 1 : 0);
    for (size_t i = 0; i < s.skills.size(); ++i) p.push_back(i == 0 ? 2 : 0);  // bonus levels from equipment
    putI16(p, -1);  // no psionic attack override
    putI16(p, 3);   // player kills
    p.push_back(2);
    putI16(p, 5);  // a transformation's attack bonus
    putI16(p, 0);
    p.push_back(0xA3);
    p.push_back(static_cast<uint8_t>(s.supers.size()));
    for (const FakeSuper& e : s.supers) {
        p.push_back(static_cast<uint8_t>(e.kind));
        p.push_back(static_cast<uint8_t>(e.level));
        putI16(p, e.value);
        putI16(p, e.nextValue);
    }
    putI16(p, s.superPoints);
    putI16(p, 1);  // the super-abilities show from level 1
    peer.seal(msg::StatusSheetNotice, p, out);
}

}  // namespace

void enterStatus(Peer& peer, Session& session, std::vector<uint8_t>& out) {
    FakeStatus& s = session.world.status;
    if (!s.ready) s = startingStatus();
    sendStats(peer, session.world, out);
    sendSheet(peer, session.world, out);
}

void sendStatusSheet(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    if (!w.status.ready) w.status = startingStatus();
    sendSheet(peer, w, out);
}

bool answerStatusRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out) {
    if (opcode != msg::RaiseStatRequest && opcode != msg::RaiseSkillRequest && opcode != msg::ChooseSkillRequest)
        return false;
    FakeWorld& w = session.world;
    if (!w.entered) return false;
    FakeStatus& s = w.status;
    if (!s.ready) s = startingStatus();
    kovrane::PacketReader r(payload.data(), payload.size());
    const int32_t value = r.readU8();
    if (opcode == msg::RaiseStatRequest) {
        const bool raised = value < 5 && s.abilityPoints > 0 && s.stats[static_cast<size_t>(value)] < statCap;
        logLine("event stat " + std::to_string(value) + (raised ? " raised" : " refused"));
        if (raised) {
            ++s.stats[static_cast<size_t>(value)];
            --s.abilityPoints;
        }
        sendStats(peer, w, out);
        return true;
    }
    if (opcode == msg::ChooseSkillRequest) {
        const bool chosen = s.level100Open && value >= 20 && value <= 23;
        logLine("event choose " + std::to_string(value) + (chosen ? " taken" : " refused"));
        if (chosen) {
            s.level100Open = false;
            s.skills.push_back({value, 1});
        }
        sendSheet(peer, w, out);
        return true;
    }
    bool raised = false;
    if (value >= 200 && value < 200 + static_cast<int32_t>(s.supers.size())) {
        FakeSuper& e = s.supers[static_cast<size_t>(value - 200)];
        raised = s.superPoints > 0 && e.nextValue > 0;
        if (raised) {
            --s.superPoints;
            ++e.level;
            e.value = e.nextValue;
            e.nextValue = e.level >= superTopLevel ? 0 : e.nextValue + 10;
        }
    } else {
        for (auto& [id, level] : s.skills)
            if (id == value && id < 20 && s.skillPoints > 0 && level < skillLevelCap) {
                ++level;
                --s.skillPoints;
                raised = true;
            }
    }
    logLine("event skill " + std::to_string(value) + (raised ? " raised" : " refused"));
    sendSheet(peer, w, out);
    return true;
}

}  // namespace fakegame
