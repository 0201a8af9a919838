// The world scenario of the fake game server: entry to the generated map 1, a
// snapshot every 100 ms (the own character, wandering monsters, an NPC, floor items
// and another player), a StepReply per step report with refusal switches, attacks
// that kill a monster, pick-ups, PK mode and the talkable-monster and blocked-cell
// messages.

#include "FakeGame.h"
#include "ItemTables.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr uint32_t otherPlayerId = 1001;
constexpr uint32_t talkingMonsterId = 2003;
constexpr int32_t hitAmount = 20;
constexpr int deadSnapshots = 10;     // a killed monster lies there 1 s, then it is gone
constexpr int respawnSnapshots = 50;  // and comes back home 5 s later

void putEntity(std::vector<uint8_t>& p, const FakeEntity& e) {
    packetPutU32(p, e.id);
    p.push_back(e.kind);
    packetPutU32(p, static_cast<uint32_t>(e.look));
    putF32(p, static_cast<float>(e.x));
    putF32(p, static_cast<float>(e.y));
    p.push_back(e.direction);
    p.push_back(e.action);
    packetPutU32(p, static_cast<uint32_t>(e.hp));
    packetPutU32(p, static_cast<uint32_t>(e.maxHp));
    packetPutU16(p, 0);
    packetPutString(p, e.name);
}

FakeEntity entity(uint32_t id, uint8_t kind, int32_t look, int x, int y, int32_t hp, const std::string& name) {
    FakeEntity e;
    e.id = id;
    e.kind = kind;
    e.look = look;
    e.x = e.homeX = x;
    e.y = e.homeY = y;
    e.hp = e.maxHp = hp;
    e.name = name;
    return e;
}

int signOf(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Direction 0..7 of a cell step, as the client numbers them.
uint8_t directionOf(int dx, int dy) {
    static const uint8_t table[3][3] = {{4, 3, 2}, {5, 0, 1}, {6, 7, 0}};
    return table[signOf(dx) + 1][signOf(dy) + 1];
}

std::vector<uint8_t> cellPair(int x, int y) {
    std::vector<uint8_t> p;
    packetPutU16(p, static_cast<uint16_t>(x));
    packetPutU16(p, static_cast<uint16_t>(y));
    return p;
}

std::vector<uint8_t> attackNotice(uint32_t attacker, uint32_t target, int32_t amount, uint8_t flags) {
    std::vector<uint8_t> p;
    packetPutU32(p, attacker);
    packetPutU32(p, target);
    packetPutU32(p, static_cast<uint32_t>(amount));
    p.push_back(flags);
    return p;
}

std::vector<uint8_t> pkState(uint32_t id, int8_t levelClass, uint8_t flags) {
    std::vector<uint8_t> p;
    packetPutU32(p, id);
    p.push_back(static_cast<uint8_t>(levelClass));
    p.push_back(flags);
    return p;
}

std::vector<uint8_t> centreText(const std::string& text) {
    std::vector<uint8_t> p{0};
    packetPutString(p, text);
    return p;
}

// The answer to a step report whose last cell is (x, y) and first (x1, y1).
void answerStep(Peer& peer, Session& s, const Options& o, bool run, int x1, int y1, int x, int y, uint8_t direction,
                std::vector<uint8_t>& out) {
    FakeEntity& own = s.world.entities[ownId];
    const int fromX = own.x, fromY = own.y;
    // Out of a run's reach of where the server has the character: sent before the client heard that the character
    // was put elsewhere (a trip to another map, say). Refused, so the character stays where the server put it.
    if (std::max(std::abs(x1 - fromX), std::abs(y1 - fromY)) > 2) {
        peer.seal(msg::MoveRefusedNotice, cellPair(fromX, fromY), out);
        logLine("event refused " + std::to_string(x) + " " + std::to_string(y));
        return;
    }
    ++s.world.reports;
    const bool refuse = o.refuseEvery > 0 && s.world.reports % o.refuseEvery == 0 && o.refusal != Refusal::none;
    if (refuse && o.refusal == Refusal::refused) {
        peer.seal(msg::MoveRefusedNotice, cellPair(fromX, fromY), out);
        logLine("event refused " + std::to_string(x) + " " + std::to_string(y));
        return;
    }
    if (refuse && o.refusal == Refusal::position) {
        std::vector<uint8_t> p = cellPair(fromX, fromY);
        p.push_back(own.direction);
        peer.seal(msg::PositionNotice, p, out);
        logLine("event placed " + std::to_string(fromX) + " " + std::to_string(fromY));
        return;
    }
    std::vector<uint8_t> p{static_cast<uint8_t>(run || refuse ? 1 : 0)};
    std::vector<uint8_t> first = cellPair(x1, y1);
    p.insert(p.end(), first.begin(), first.end());
    if (refuse) {  // the second cell of the run was not taken
        own.x = x1;
        own.y = y1;
        packetPutU16(p, 0xFFFF);
        packetPutU16(p, 0xFFFF);
        logLine("event run cut " + std::to_string(x1) + " " + std::to_string(y1));
    } else {
        own.x = x;
        own.y = y;
        std::vector<uint8_t> answered = cellPair(x, y);
        p.insert(p.end(), answered.begin(), answered.end());
        logLine("event step " + std::to_string(x) + " " + std::to_string(y));
    }
    own.direction = direction & 7;
    own.action = run ? 4 : 1;
    s.world.lastStepTick = s.world.tick;
    peer.seal(msg::StepReply, p, out);
}

constexpr int entryX = 30, entryY = 24;

// The characters, NPC and floor items of the entry (and the hunt's monsters with --hunt 1).
void addEntryEntities(FakeWorld& w, bool hunting, const std::string& name) {
    w.entities[ownId] = entity(ownId, 0, 17764367, entryX, entryY, 120, name.empty() ? "나" : name);
    FakeEntity other = entity(otherPlayerId, 0, 17764368, 26, 26, 90, "Rowan");
    w.entities[otherPlayerId] = other;
    // Slimes and a wolf in its second colour (variant bits 28..30).
    w.entities[2001] = entity(2001, 1, 1, 33, 22, 50, "슬라임|史莱姆");
    w.entities[2002] = entity(2002, 1, static_cast<int32_t>(2u | (1u << 28)), 28, 28, 50, "늑대|狼");
    w.entities[talkingMonsterId] = entity(talkingMonsterId, 1, 1, 34, 26, 50, "말하는 슬라임|会说话的史莱姆");
    w.entities[3001] = entity(3001, 2, 3, 26, 20, 1, "대장장이|铁匠");
    w.entities[4001] = entity(4001, 3, kEntryFloorItem, 31, 25, 1, std::to_string(kEntryFloorItem) + ":2");
    w.entities[4002] = entity(4002, 3, -2, 29, 23, 1, "DN1500");
    if (hunting) addHuntingMonsters(w);
}

}  // namespace

const std::vector<std::pair<int, int>>& blockedCells() {
    static const std::vector<std::pair<int, int>> cells = {{32, 27}, {33, 27}};
    return cells;
}

std::vector<FakeSpot> placementSpots() {
    FakeWorld w;
    addEntryEntities(w, true, "");
    std::vector<FakeSpot> all;
    for (const auto& [id, e] : w.entities)
        if (e.kind != 3) all.push_back({"entity " + std::to_string(id) + " " + e.name, 1, e.x, e.y, id == ownId});
    for (auto list : {travelSpots(), savedPlaceSpots(), questSpots()}) all.insert(all.end(), list.begin(), list.end());
    return all;
}

void enterWorld(Peer& peer, Session& s, const Options& o, const std::string& name, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    w = FakeWorld{};
    w.entered = true;
    addEntryEntities(w, o.hunting, name);
    enterBosses(w);

    std::vector<uint8_t> p;
    packetPutU32(p, ownId);
    packetPutU32(p, 1);
    for (int k = 0; k < 4; ++k) packetPutU32(p, 0);
    peer.seal(msg::EnterWorldNotice, p, out);

    std::vector<uint8_t> talkable;
    packetPutU16(talkable, 1);
    packetPutU32(talkable, talkingMonsterId);
    peer.seal(msg::TalkableMonstersNotice, talkable, out);

    std::vector<uint8_t> blocked;
    packetPutU16(blocked, static_cast<uint16_t>(blockedCells().size()));
    for (const auto& [x, y] : blockedCells()) {
        packetPutU16(blocked, static_cast<uint16_t>(x));
        packetPutU16(blocked, static_cast<uint16_t>(y));
    }
    peer.seal(msg::BlockedCellsNotice, blocked, out);

    // The other player stands in a war zone on another side.
    peer.seal(msg::PkStateNotice, pkState(otherPlayerId, 1, 0x04), out);
    peer.seal(msg::CentreTextNotice, centreText("전쟁 지역에 들어왔어요"), out);
    logLine("event world 1");
}

void placeOwnOn(Peer& peer, FakeWorld& w, int32_t map, int x, int y, std::vector<uint8_t>& out) {
    FakeEntity& own = w.entities.at(ownId);
    own.x = x;
    own.y = y;
    own.action = 0;
    std::vector<uint8_t> enter;
    packetPutU32(enter, ownId);
    packetPutU32(enter, static_cast<uint32_t>(map));
    for (int k = 0; k < 4; ++k) packetPutU32(enter, 0);
    peer.seal(msg::EnterWorldNotice, enter, out);
    std::vector<uint8_t> at;
    packetPutU16(at, static_cast<uint16_t>(x));
    packetPutU16(at, static_cast<uint16_t>(y));
    at.push_back(own.direction);
    peer.seal(msg::PositionNotice, at, out);
    sendBoostList(peer, w, out);
    // Every entry is followed by the bag and the worn items: the client records them afresh after each one.
    sendInventory(peer, w, out);
}

void killMonster(Peer& peer, FakeWorld& w, const Options& o, FakeEntity& m, std::vector<uint8_t>& out) {
    m.hp = 0;
    m.action = 3;
    m.deadTicks = 0;
    logLine("event kill " + std::to_string(m.id));
    bossKilled(w, m);
    if (o.hunting) dropLoot(peer, w, m, out);
    questKill(peer, w, m, out);
    dailyKill(peer, w, out);  // the daily hunting task
}

bool answerWorldRequest(Peer& peer, Session& s, const Options& o, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (opcode) {
    case msg::WalkStepReport: {
        r.readU8();
        int x = r.readU16(), y = r.readU16();
        uint8_t direction = r.readU8();
        answerStep(peer, s, o, false, x, y, x, y, direction, out);
        return true;
    }
    case msg::RunStepReport: {
        r.readU8();
        int x1 = r.readU16(), y1 = r.readU16(), x2 = r.readU16(), y2 = r.readU16();
        uint8_t direction = r.readU8();
        answerStep(peer, s, o, true, x1, y1, x2, y2, direction, out);
        return true;
    }
    case msg::AttackRequest: {
        uint32_t target = r.readU32();
        auto it = w.entities.find(target);
        if (it == w.entities.end() || it->second.kind != 1 || it->second.hp <= 0) return true;
        FakeEntity& m = it->second;
        m.hp -= hitAmount;
        // Some blows feel different: a critical one, and a special one that stuns the monster for 1.5 s.
        ++w.ownHits;
        const bool special = w.ownHits % 6 == 0, critical = !special && w.ownHits % 4 == 0;
        peer.seal(msg::AttackNotice, attackNotice(ownId, target, hitAmount, special ? 0x10 : critical ? 0x02 : 0), out);
        if (special && m.hp > 0) {
            std::vector<uint8_t> stun;
            packetPutU32(stun, target);
            stun.push_back(249);
            packetPutU32(stun, 1500);
            peer.seal(msg::BuffNotice, stun, out);
        }
        if (m.hp <= 0) {
            killMonster(peer, w, o, m, out);
        } else {
            // It strikes back, and misses every other time.
            const bool miss = m.hp % 40 == 10;
            peer.seal(msg::AttackNotice, attackNotice(target, ownId, 3, miss ? 1 : 0), out);
            if (!miss) hurtOwn(peer, s, 3, out);
        }
        return true;
    }
    case msg::PickUpRequest: {
        uint32_t item = r.readU32();
        auto it = w.entities.find(item);
        if (it == w.entities.end() || it->second.kind != 3) return true;
        if (o.hunting && !bagHasRoomFor(w, it->second)) {
            peer.seal(msg::EventNotice, eventNotice(5, 0), out);  // the bag is full: it stays on the ground
            logLine("event pickup refused " + std::to_string(item));
            return true;
        }
        const FakeEntity picked = it->second;
        w.entities.erase(it);
        std::vector<uint8_t> gone;
        packetPutU32(gone, item);
        peer.seal(msg::EntityGoneNotice, gone, out);
        logLine("event pickup " + std::to_string(item));
        if (o.hunting) pickUp(peer, w, picked, out);
        return true;
    }
    case msg::PkModeRequest: {
        bool on = r.readU8() != 0;
        peer.seal(msg::PkStateNotice, pkState(ownId, 0, on ? 0x02 : 0x00), out);
        peer.seal(msg::CentreTextNotice, centreText(on ? "PK 모드를 켰어요" : "PK 모드를 껐어요"), out);
        logLine(std::string("event pk ") + (on ? "on" : "off"));
        return true;
    }
    default:
        return false;
    }
}

void worldStep(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return;
    ++w.tick;
    for (auto it = w.entities.begin(); it != w.entities.end();) {
        FakeEntity& e = it->second;
        if (e.kind == 1 && e.action == 3 && ++e.deadTicks >= deadSnapshots) {
            std::vector<uint8_t> gone;
            packetPutU32(gone, e.id);
            peer.seal(msg::EntityGoneNotice, gone, out);
            logLine("event gone " + std::to_string(e.id));
            if (!isBoss(e.id)) {  // a boss comes back by its own timer
                w.respawnIn[e.id] = respawnSnapshots;
                w.dead[e.id] = e;
            }
            it = w.entities.erase(it);
            continue;
        }
        // Monsters wander one cell at a time within two cells of home (a boss keeps to its den cell); the other
        // player paces.
        if (e.kind == 1 && e.action != 3 && !isBoss(e.id) && w.tick % 10 == e.id % 10) {
            int dx = static_cast<int>((w.tick / 10 + e.id) % 3) - 1, dy = static_cast<int>((w.tick / 7 + e.id) % 3) - 1;
            if (std::abs(e.x + dx - e.homeX) > 2) dx = -dx;
            if (std::abs(e.y + dy - e.homeY) > 2) dy = -dy;
            e.x += dx;
            e.y += dy;
            e.action = dx || dy ? 1 : 0;
            if (dx || dy) e.direction = directionOf(dx, dy);
        } else if (e.id == otherPlayerId && w.tick % 5 == 0) {
            int dx = (w.tick / 20) % 2 == 0 ? 1 : -1;
            e.x += dx;
            e.action = 1;
            e.direction = directionOf(dx, 0);
        }
        ++it;
    }
    for (auto it = w.respawnIn.begin(); it != w.respawnIn.end();) {
        if (--it->second > 0) {
            ++it;
            continue;
        }
        FakeEntity e = w.dead[it->first];
        e.x = e.homeX;
        e.y = e.homeY;
        e.hp = e.maxHp;
        e.action = 0;
        e.deadTicks = 0;
        w.entities[e.id] = e;
        w.dead.erase(it->first);
        it = w.respawnIn.erase(it);
    }
    bossesStep(w);

    std::vector<const FakeEntity*> seen;
    for (const auto& [id, e] : w.entities)
        if (inViewOfOwn(w, e)) seen.push_back(&e);
    std::vector<uint8_t> p;
    packetPutU16(p, static_cast<uint16_t>(seen.size()));
    for (const FakeEntity* e : seen) putEntity(p, *e);
    packetPutU32(p, w.tick);
    peer.seal(msg::EntitySnapshotNotice, p, out);
    // Standing still after a step: the next snapshot shows it.
    FakeEntity& own = w.entities[ownId];
    if (own.action == 1 || own.action == 4) own.action = 0;
}

}  // namespace fakegame
