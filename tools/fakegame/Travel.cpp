// Map travel, the blacksmith's conversation, death and revive in the fake world, answered as a server would:
// the ground list (boss grounds, chests and drop lists in its tail), a go request that takes the fare from the
// purse and moves the character onto the ground, the drops of a ground, the conversation with its grounds,
// services and placeholder names, and a revive that gives the HP back. Each boss ground has its boss: it stands in
// its den, in view of a character near it, until it is killed; it stands again a fixed time after its death by the
// server's clock, and the list tells which, with the seconds left.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdlib>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

struct FakeGroundMonster {
    const char* name;
    const char* nameZh;
    int16_t level;
    std::vector<uint16_t> rare, common;
};
struct FakeGround {
    uint16_t id;
    int16_t map, x, y, x1, y1, x2, y2, minLevel, maxLevel, level;
    uint32_t fare;
    const char* name;
    const char* nameZh;
    std::vector<FakeGroundMonster> monsters;
    bool boss;
};

// In message order; the client keeps them as 3, 4 (boss band), 1, 2, 5. All lie on the generated map 1, each
// marker on an open cell of its walk grid: the boss den behind the long wall, the wolf hill above its rocks.
const std::vector<FakeGround>& grounds() {
    static const std::vector<FakeGround> list = {
        {1, 1, 30, 24, 26, 20, 34, 28, 3, 6, 5, 300, "슬라임 들판", "史莱姆原野",
         {{"슬라임", "史莱姆", 3, {905}, {901, 911}}, {"늑대", "狼", 6, {}, {904}}}, false},
        {2, 1, 40, 27, 36, 26, 44, 34, 12, 18, 15, 1200, "늑대 언덕", "狼之丘",
         {{"늑대", "狼", 14, {910}, {903, 940}}}, false},
        {3, 1, 12, 18, 10, 16, 14, 20, 20, 20, 20, 2500, "[보스] 큰 늑대 굴", "[首领] 巨狼洞",
         {{"큰 늑대", "巨狼", 20, {925}, {941}}}, true},
        {4, 1, 44, 20, 42, 18, 46, 22, 30, 30, 30, 4000, "[보스] 얼음 거인", "[首领] 冰巨人",
         {{"얼음 거인", "冰巨人", 30, {}, {}}}, true},
        {5, 1, 48, 36, 46, 34, 50, 38, 22, 28, 25, 8000, "깊은 동굴", "深洞", {}, false},
    };
    return list;
}

// The boss of a boss ground: the monster standing on a cell of its den (two cells off the marker the travel puts the
// character on), and the seconds from its death until it stands again. The ice giant fell at the world's entry.
struct FakeBossDen {
    uint16_t ground;
    uint32_t id;
    int x, y;
    int32_t look, hp;
    const char* name;
    uint32_t respawnSeconds;
    bool standsAtEntry;
};
const std::vector<FakeBossDen>& bossDens() {
    static const std::vector<FakeBossDen> list = {
        {3, 2903, 14, 16, static_cast<int32_t>(2u | (2u << 28)), 200, "큰 늑대|巨狼", 300, true},
        {4, 2904, 46, 18, 13, 400, "얼음 거인|冰巨人", 600, false},
    };
    return list;
}

// A boss is in view of a character within this many cells of it (the den lies far from the town).
constexpr int bossViewCells = 7;

const FakeBossDen* denOfBoss(uint32_t id) {
    for (const FakeBossDen& d : bossDens())
        if (d.id == id) return &d;
    return nullptr;
}

const FakeBossDen* denOfGround(uint16_t ground) {
    for (const FakeBossDen& d : bossDens())
        if (d.ground == ground) return &d;
    return nullptr;
}

FakeEntity standingBoss(const FakeBossDen& d) {
    FakeEntity e;
    e.id = d.id;
    e.kind = 1;
    e.look = d.look;
    e.x = e.homeX = d.x;
    e.y = e.homeY = d.y;
    e.hp = e.maxHp = d.hp;
    e.name = d.name;
    return e;
}

bool bossStands(const FakeWorld& w, const FakeBossDen& d) {
    const auto it = w.entities.find(d.id);
    return it != w.entities.end() && it->second.hp > 0;
}

// The list's "alive" and the seconds until the boss stands again (all bits set: no timer, it stands).
std::pair<int16_t, uint32_t> bossState(const FakeWorld& w, const FakeBossDen& d) {
    if (bossStands(w, d)) return {1, 0xFFFFFFFFu};
    const auto back = w.travel.bossBackAt.find(d.ground);
    if (back == w.travel.bossBackAt.end()) return {0, 0xFFFFFFFFu};
    const int64_t left = back->second - serverClockMs();
    return {0, static_cast<uint32_t>(left > 0 ? (left + 999) / 1000 : 0)};
}

const FakeGround* groundOf(uint16_t id) {
    for (const FakeGround& g : grounds())
        if (g.id == id) return &g;
    return nullptr;
}

constexpr int16_t levelMargin = 10;
constexpr int16_t dropLevelGap = 10;
constexpr uint8_t chestsToday = 1, chestsMax = 3;

// The blacksmith's conversation: dialogue 100 sends to grounds 1 and 2 for their fares, offers psionic lessons
// (link 103) and a quest (link 104); link 101 answers with dialogue 101, the quest with dialogue 104, link 102
// with nothing.
constexpr int16_t greetingDialogue = 100, groundsDialogue = 101, questDialogue = 104;
constexpr uint32_t askLink = 101, lessonLink = 103, questLink = 104;  // 102, goodbye, goes unanswered
const std::vector<std::string> placeholderNames = {"Rowan", "서리 군단"};

void sendList(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    if (w.travel.listOff) {
        peer.seal(msg::MapTravelReply, {0}, out);
        logLine("event maptravel list off");
        return;
    }
    std::vector<uint8_t> p{1, static_cast<uint8_t>(w.travel.vip ? 1 : 0)};
    packetPutU16(p, static_cast<uint16_t>(levelMargin));
    packetPutU16(p, 0);
    packetPutU16(p, static_cast<uint16_t>(grounds().size()));
    for (const FakeGround& g : grounds()) {
        packetPutU16(p, g.id);
        for (int16_t v : {g.map, g.x, g.y, g.x1, g.y1, g.x2, g.y2, g.minLevel, g.maxLevel, g.level})
            packetPutU16(p, static_cast<uint16_t>(v));
        packetPutU32(p, g.fare);
        packetPutString(p, g.name);
        packetPutString(p, g.nameZh);
        p.push_back(static_cast<uint8_t>(g.monsters.size()));
        for (const FakeGroundMonster& m : g.monsters) {
            packetPutString(p, m.name);
            packetPutString(p, m.nameZh);
            packetPutU16(p, static_cast<uint16_t>(m.level));
        }
        const FakeBossDen* den = g.boss ? denOfGround(g.id) : nullptr;
        p.push_back(den ? 1 : 0);
        if (den) {
            const auto [alive, respawn] = bossState(w, *den);
            packetPutU16(p, static_cast<uint16_t>(alive));
            packetPutU32(p, respawn);
        }
    }
    p.push_back(chestsToday);
    p.push_back(chestsMax);
    p.push_back(1);  // drop lists offered
    peer.seal(msg::MapTravelReply, p, out);
    logLine("event maptravel list " + std::to_string(grounds().size()) + (w.travel.vip ? " vip" : ""));
}

void sendGoAnswer(Peer& peer, uint8_t result, uint32_t value, uint16_t ground, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{2, result};
    packetPutU32(p, value);
    packetPutU16(p, ground);
    peer.seal(msg::MapTravelReply, p, out);
}

// A trip to a ground for a fare, by the map-travel window (go) or the NPC's menu: refused while dead, while travel
// is off, to an unknown ground and without the fare; else the fare is taken and the character enters the ground's
// map on its marker cell. Logged as "event maptravel go GROUND RESULT MONEY".
void travelTo(Peer& peer, Session& s, uint16_t id, uint32_t fare, bool byNpc, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    const FakeGround* g = groundOf(id);
    uint8_t result = 0;
    uint32_t value = 0;
    if (ownDead(w)) result = 2;
    else if (w.travel.listOff && !byNpc) result = 1;
    else if (!g) result = 8;
    else if (fare > w.money) result = 7, value = fare;
    auto logGo = [&] {
        logLine("event maptravel go " + std::to_string(id) + " " + std::to_string(result) + " " +
                std::to_string(w.money));
    };
    if (result != 0) {
        if (!byNpc) sendGoAnswer(peer, result, value, id, out);
        logGo();
        return;
    }
    w.money -= fare;
    sendOwnStatus(peer, w, out);
    if (!byNpc) sendGoAnswer(peer, 0, fare, id, out);
    logGo();
    // The entry onto the ground's map; the next snapshot shows the character on its marker cell.
    placeOwnOn(peer, w, g->map, g->x, g->y, out);
    if (g->boss) dailyTaskDone(peer, w, 1, out);
}

void sendDrops(Peer& peer, uint16_t id, std::vector<uint8_t>& out) {
    const FakeGround* g = groundOf(id);
    if (!g) {
        logLine("event maptravel drops " + std::to_string(id) + " unknown");
        return;
    }
    std::vector<uint8_t> p{3};
    packetPutU16(p, id);
    packetPutU16(p, static_cast<uint16_t>(dropLevelGap));
    p.push_back(static_cast<uint8_t>(g->monsters.size()));
    for (const FakeGroundMonster& m : g->monsters) {
        p.push_back(static_cast<uint8_t>(m.rare.size()));
        for (uint16_t item : m.rare) packetPutU16(p, item);
        packetPutU16(p, static_cast<uint16_t>(m.common.size()));
        for (uint16_t item : m.common) packetPutU16(p, item);
    }
    peer.seal(msg::MapTravelReply, p, out);
    logLine("event maptravel drops " + std::to_string(id) + " " + std::to_string(g->monsters.size()));
}

// NpcTalkNotice of the blacksmith: the greeting offers grounds 1 and 2 for their fares and two services.
void sendConversation(Peer& peer, int16_t dialogue, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU32(p, blacksmithId);
    packetPutU16(p, static_cast<uint16_t>(dialogue));
    const bool greeting = dialogue == greetingDialogue;
    std::vector<const FakeGround*> offered;
    if (greeting) offered = {groundOf(1), groundOf(2)};
    p.push_back(static_cast<uint8_t>(offered.size()));
    for (const FakeGround* g : offered) {
        p.push_back(static_cast<uint8_t>(g->id));
        packetPutU16(p, static_cast<uint16_t>(g->minLevel));
        packetPutU16(p, static_cast<uint16_t>(g->maxLevel));
        packetPutU32(p, g->fare);
    }
    p.push_back(greeting ? 2 : 0);
    if (greeting) {
        p.push_back(6);
        packetPutU32(p, lessonLink);
        p.push_back(14);
        packetPutU32(p, questLink);
    }
    p.push_back(static_cast<uint8_t>(placeholderNames.size()));
    for (const std::string& n : placeholderNames) packetPutString(p, n);
    peer.seal(msg::NpcTalkNotice, p, out);
    logLine("event npc talk " + std::to_string(blacksmithId) + " " + std::to_string(dialogue));
}

}  // namespace

std::vector<FakeSpot> travelSpots() {
    std::vector<FakeSpot> all;
    for (const FakeGround& g : grounds()) {
        all.push_back({"ground " + std::to_string(g.id) + " " + g.name, g.map, g.x, g.y});
        if (const FakeBossDen* d = g.boss ? denOfGround(g.id) : nullptr)
            all.push_back({"ground " + std::to_string(g.id) + " boss " + d->name, g.map, d->x, d->y, false});
    }
    return all;
}

void enterBosses(FakeWorld& w) {
    for (const FakeBossDen& d : bossDens()) {
        if (d.standsAtEntry)
            w.entities[d.id] = standingBoss(d);
        else
            w.travel.bossBackAt[d.ground] = serverClockMs() + d.respawnSeconds * 1000LL;
    }
}

bool isBoss(uint32_t id) { return denOfBoss(id) != nullptr; }

bool inViewOfOwn(const FakeWorld& w, const FakeEntity& e) {
    if (!isBoss(e.id)) return true;
    const FakeEntity& own = w.entities.at(ownId);
    return std::max(std::abs(e.x - own.x), std::abs(e.y - own.y)) <= bossViewCells;
}

void bossKilled(FakeWorld& w, const FakeEntity& boss) {
    const FakeBossDen* d = denOfBoss(boss.id);
    if (!d) return;
    w.travel.bossBackAt[d->ground] = serverClockMs() + d->respawnSeconds * 1000LL;
    logLine("event boss down " + std::to_string(d->ground) + " back in " + std::to_string(d->respawnSeconds));
}

void bossesStep(FakeWorld& w) {
    const int64_t now = serverClockMs();
    for (const FakeBossDen& d : bossDens()) {
        const auto back = w.travel.bossBackAt.find(d.ground);
        if (back == w.travel.bossBackAt.end() || back->second > now) continue;
        w.travel.bossBackAt.erase(back);
        w.entities[d.id] = standingBoss(d);  // also in place of a body still lying there
        logLine("event boss up " + std::to_string(d.ground));
    }
}

void talkToNpc(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
               std::vector<uint8_t>& out) {
    if (opcode != msg::TalkRequest || !s.world.entered || payload.size() < 4) return;
    kovrane::PacketReader r(payload.data(), payload.size());
    if (r.readU32() == blacksmithId) sendConversation(peer, greetingDialogue, out);
}

bool answerTravelRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (opcode) {
    case msg::MapTravelRequest: {
        const uint8_t form = r.readU8();
        if (form == 1) {
            sendList(peer, w, out);
        } else if (form == 2) {
            const uint16_t id = r.readU16();
            const FakeGround* g = groundOf(id);
            travelTo(peer, s, id, g && !w.travel.vip ? g->fare : 0, false, out);
        } else if (form == 3) {
            sendDrops(peer, r.readU16(), out);
        } else {
            logLine("event maptravel form " + std::to_string(form));
        }
        return true;
    }
    case msg::NpcMenuRequest: {
        const uint32_t npc = r.readU32();
        const uint8_t action = r.readU8();
        logLine("event npc menu " + std::to_string(npc) + " " + std::to_string(action));
        // An action naming a ground the blacksmith offers sends the character there for its fare.
        if (npc == blacksmithId && (action == 1 || action == 2)) travelTo(peer, s, action, groundOf(action)->fare, true, out);
        return true;
    }
    case msg::NpcLinkRequest: {
        const uint32_t npc = r.readU32();
        const uint32_t link = r.readU32();
        logLine("event npc link " + std::to_string(npc) + " " + std::to_string(link));
        if (npc != blacksmithId) return true;
        if (link == askLink) sendConversation(peer, groundsDialogue, out);
        else if (link == lessonLink) sendTeacherList(peer, out);
        else if (link == questLink) sendConversation(peer, questDialogue, out);
        // goodbye: no answer, the client's window closes by itself
        return true;
    }
    case msg::ReviveRequest: {
        FakeEntity& own = w.entities.at(ownId);
        if (own.hp > 0) {
            logLine("event revive refused");
            return true;
        }
        own.hp = own.maxHp;
        own.action = 0;
        sendOwnStatus(peer, w, out);
        logLine("event revive " + std::to_string(own.hp));
        return true;
    }
    default:
        return false;
    }
}

bool answerTravelChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (text == "/die") {
        FakeEntity& own = w.entities.at(ownId);
        own.hp = 0;
        own.action = 3;
        sendOwnStatus(peer, w, out);
        logLine("event death");
        return true;
    }
    static const std::pair<const char*, int> switches[] = {
        {"/maptravel off", 0}, {"/maptravel on", 1}, {"/maptravel vip", 2}, {"/maptravel paid", 3}};
    for (const auto& [word, what] : switches) {
        if (text != word) continue;
        if (what <= 1) w.travel.listOff = what == 0;
        else w.travel.vip = what == 2;
        sendList(peer, w, out);
        return true;
    }
    return false;
}

}  // namespace fakegame
