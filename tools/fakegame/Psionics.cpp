// The psionics of the fake world: the known list with its cooldowns at the entry, and CastRequest
// answered as a server would: the cast notice, the buff (with an event sparkle) or the hit, the new cooldowns
// and the status with the PP it cost; a monster hit by a psionic answers with its own effect, one it kills
// dies as by any blow.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstring>

namespace fakegame {
namespace {

using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

struct FakePsionic {
    uint8_t id, targetType, kind;
    int16_t pp;
    uint32_t cooldownMs;
    uint8_t range;
    int16_t level;  // suggested for an empty quick slot from this level
};
constexpr FakePsionic kPsionics[] = {
    {30, 3, 1, 8, 1500, 6, 1},    // a bolt at one enemy
    {12, 1, 2, 10, 3000, 1, 1},   // a shield on oneself (buff group 1)
    {5, 5, 1, 15, 4000, 4, 10},   // a blast all around
    {7, 0, 7, 5, 2000, 5, 5},     // a jump forward onto a cell
};
// What the blacksmith teaches, and the psionic each becomes once learnt.
struct FakeLesson {
    uint8_t id;
    int16_t level;
    uint32_t xp, price;
    FakePsionic known;
};
constexpr FakeLesson kLessons[] = {
    {8, 15, 200, 3000, {8, 3, 1, 20, 2500, 5, 15}},  // out of reach of the fake character's experience
    {14, 8, 50, 1200, {14, 2, 2, 12, 3000, 4, 8}},     // a heal on oneself or an ally
};
constexpr uint32_t combatXp = 120;
constexpr uint32_t teacherId = blacksmithId;
constexpr uint32_t buffMs = 30000;
constexpr int32_t psionicHit = 25;

const FakeLesson* lessonOf(uint8_t id) {
    for (const FakeLesson& l : kLessons)
        if (l.id == id) return &l;
    return nullptr;
}

// The psionics the character knows: the fixed ones, then those learnt in this session.
std::vector<FakePsionic> knownOf(const FakeWorld& w) {
    std::vector<FakePsionic> known(std::begin(kPsionics), std::end(kPsionics));
    for (uint8_t id : w.learned)
        if (const FakeLesson* l = lessonOf(id)) known.push_back(l->known);
    return known;
}

const FakePsionic* psionicOf(const FakeWorld& w, uint8_t id) {
    for (const FakePsionic& p : kPsionics)
        if (p.id == id) return &p;
    for (uint8_t learnt : w.learned)
        if (learnt == id) return &lessonOf(id)->known;
    return nullptr;
}

// The known list; a cast just made gives the last cast time and that psionic's cooldown.
void sendKnown(Peer& peer, const FakeWorld& w, const FakePsionic* cast, std::vector<uint8_t>& out) {
    const std::vector<FakePsionic> known = knownOf(w);
    std::vector<uint8_t> p;
    p.push_back(static_cast<uint8_t>(known.size()));
    for (const FakePsionic& k : known) {
        p.push_back(k.id);
        p.push_back(k.targetType);
        p.push_back(k.kind);
        packetPutU16(p, static_cast<uint16_t>(k.pp));
        packetPutU32(p, k.cooldownMs);
        p.push_back(k.range);
    }
    packetPutU32(p, combatXp);
    packetPutU32(p, cast ? 500 : 0);  // global cooldown
    p.push_back(static_cast<uint8_t>(known.size()));
    for (const FakePsionic& k : known) {
        p.push_back(k.id);
        packetPutU16(p, static_cast<uint16_t>(k.level));
    }
    p.push_back(0);  // global cooldown mode
    packetPutU32(p, cast ? 0 : 60000);  // since the last cast
    packetPutU32(p, 0);                 // E-BODY
    p.push_back(cast ? 1 : 0);
    if (cast) {
        p.push_back(cast->id);
        packetPutU32(p, cast->cooldownMs);
        packetPutU32(p, cast->cooldownMs);
    }
    peer.seal(msg::KnownPsionicsNotice, p, out);
}

}  // namespace

void sendTeacherList(Peer& peer, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU32(p, teacherId);
    p.push_back(static_cast<uint8_t>(std::size(kLessons)));
    for (const FakeLesson& l : kLessons) {
        p.push_back(l.id);
        packetPutU16(p, static_cast<uint16_t>(l.level));
        packetPutU32(p, l.xp);
        packetPutU32(p, l.price);
        packetPutU16(p, static_cast<uint16_t>(l.known.pp));
    }
    peer.seal(msg::PsionicTeacherNotice, p, out);
    logLine("event teacher " + std::to_string(teacherId));
}

void enterPsionics(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    sendKnown(peer, s.world, nullptr, out);
}

bool answerPsionicRequest(Peer& peer, Session& s, const Options& o, uint8_t opcode,
                          const std::vector<uint8_t>& payload, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    if (opcode == msg::LearnPsionicRequest) {
        // The server's own check: this teacher, one of its lessons, not known yet, within the level, the
        // experience and the purse; then the price is taken and the psionic is known.
        const uint32_t teacher = r.readU32();
        const uint8_t id = r.readU8();
        const FakeLesson* l = lessonOf(id);
        const char* refusal = teacher != teacherId || !l ? "unknown"
                              : psionicOf(w, id)         ? "known"
                              : w.level < l->level       ? "level"
                              : l->xp > combatXp         ? "xp"
                              : l->price > w.money       ? "money"
                                                         : nullptr;
        if (refusal) {
            logLine("event learn refused " + std::to_string(id) + " " + refusal);
            return true;
        }
        w.money -= l->price;
        w.learned.push_back(id);
        sendOwnStatus(peer, w, out);
        sendKnown(peer, w, nullptr, out);
        logLine("event learn " + std::to_string(id) + " " + std::to_string(w.money));
        return true;
    }
    if (opcode != msg::CastRequest) return false;
    const uint8_t id = r.readU8();
    const uint32_t target = r.readU32();
    const bool cell = r.remaining() >= 4;
    int cellX = 0, cellY = 0;
    if (cell) {
        cellX = r.readI16();
        cellY = r.readI16();
    }
    const FakePsionic* k = psionicOf(w, id);
    if (!k) {
        peer.seal(msg::EventNotice, eventNotice(21, 0), out);
        logLine("event cast unknown " + std::to_string(id));
        return true;
    }
    if (w.pp < k->pp) {
        peer.seal(msg::EventNotice, eventNotice(11, static_cast<uint32_t>(k->pp)), out);
        logLine("event cast short of pp " + std::to_string(id));
        return true;
    }
    FakeEntity& own = w.entities.at(ownId);
    auto hit = w.entities.find(target);
    if (target != 0 && target != ownId && hit == w.entities.end()) {
        logLine("event cast lost target " + std::to_string(id));
        return true;
    }
    w.pp -= k->pp;

    // The cast notice: the target pair first, then the caster's, as cell coordinates.
    float tx = static_cast<float>(own.x), ty = static_cast<float>(own.y);
    if (cell) tx = static_cast<float>(cellX), ty = static_cast<float>(cellY);
    else if (hit != w.entities.end()) tx = static_cast<float>(hit->second.x), ty = static_cast<float>(hit->second.y);
    std::vector<uint8_t> notice{id};
    packetPutU32(notice, ownId);
    packetPutU32(notice, target == 0 ? ownId : target);
    putF32(notice, tx);
    putF32(notice, ty);
    putF32(notice, static_cast<float>(own.x));
    putF32(notice, static_cast<float>(own.y));
    peer.seal(msg::PsionicCastNotice, notice, out);

    if (k->targetType == 1 || k->targetType == 2) {
        std::vector<uint8_t> buff;
        packetPutU32(buff, ownId);
        buff.push_back(id);
        packetPutU32(buff, buffMs);
        peer.seal(msg::BuffNotice, buff, out);
        // The shield comes with a sparkle of the event effects on the caster.
        std::vector<uint8_t> sparkle;
        packetPutU32(sparkle, ownId);
        sparkle.push_back(2);
        peer.seal(msg::TransformEffectNotice, sparkle, out);
    } else if (cell) {
        own.x = cellX, own.y = cellY;
    } else if (hit != w.entities.end() && hit->second.kind == 1 && hit->second.hp > 0) {
        FakeEntity& m = hit->second;
        m.hp = std::max(0, m.hp - psionicHit);
        std::vector<uint8_t> a;
        packetPutU32(a, ownId);
        packetPutU32(a, target);
        packetPutU32(a, psionicHit);
        a.push_back(0);
        peer.seal(msg::AttackNotice, a, out);
        if (m.hp == 0) {
            killMonster(peer, w, o, m, out);
        } else {
            std::vector<uint8_t> e{1};  // the monster's answering effect
            packetPutU32(e, target);
            packetPutU32(e, ownId);
            peer.seal(msg::MonsterEffectNotice, e, out);
        }
    }
    sendKnown(peer, w, k, out);
    sendOwnStatus(peer, w, out);  // the PP it cost
    logLine("event cast " + std::to_string(id) + " " + std::to_string(target) +
            (cell ? " " + std::to_string(cellX) + "," + std::to_string(cellY) : std::string()));
    return true;
}

}  // namespace fakegame
