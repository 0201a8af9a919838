// The quest chain of the fake world, as a server would run it: hunt three slimes, reach level 13, hunt two wolves.
// The current quest goes out on request and whenever a kill counts; a reached goal is claimed with the travel
// request and pays its EXP and DN (with the status, so the purse and the experience agree) and, at the end, a
// weapon into the bag; travel moves the character onto the quest's place or hunting ground and tells the client
// to switch auto-hunt back on. Refusals: dead (2), no quest left (9), a level not reached (11), no such place (6).

#include "FakeGame.h"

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

// One step of the chain; quest is its index in the generated Data/quests.json.
struct ChainStep {
    int32_t quest;
    int32_t flag;
    uint8_t state;  // 1 hunt, 3 wait for a level
    const char* monster;
    int16_t needed;
    int16_t level;
    uint32_t exp, dn;
    int16_t weapon;  // item id; -1 none
};

const std::vector<ChainStep>& chain() {
    static const std::vector<ChainStep> steps = {
        {1, 101, 1, "슬라임", 3, 1, 5400, 500, -1},
        {2, 102, 3, "", 0, 13, 1000, 300, -1},
        {3, 103, 1, "늑대", 2, 13, 2000, 800, 922},
    };
    return steps;
}

// Where a quest's travel leads (all on map 1): kind 0 its place, kind 1 its hunting ground. Quests the list offers
// travel for, with their kinds; the cave quest's level is out of most characters' reach.
struct QuestPlace {
    int32_t quest;
    uint8_t kinds;
    int16_t level;  // the quest's minimum level
    int16_t placeX, placeY, groundX, groundY;
};
const std::vector<QuestPlace>& places() {
    static const std::vector<QuestPlace> list = {
        {1, 3, 1, 26, 21, 33, 23},
        {3, 2, 13, 26, 21, 28, 27},
        {4, 2, 20, 26, 21, 48, 36},
        {5, 1, 1, 26, 21, 26, 21},
    };
    return list;
}

const QuestPlace* placeOf(int32_t quest) {
    for (const QuestPlace& p : places())
        if (p.quest == quest) return &p;
    return nullptr;
}

constexpr int16_t questMap = 1;

void sendFlags(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU16(p, static_cast<uint16_t>(w.quests.doneFlags.size()));
    for (int32_t f : w.quests.doneFlags) packetPutU32(p, static_cast<uint32_t>(f));
    peer.seal(msg::QuestFlagsNotice, p, out);
}

void sendCurrent(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeQuests& q = w.quests;
    const uint16_t steps = static_cast<uint16_t>(chain().size());
    if (q.step >= chain().size()) {
        std::vector<uint8_t> p{1, 2};
        packetPutU16(p, steps);
        packetPutU16(p, steps);
        peer.seal(msg::QuestReply, p, out);
        logLine("event quest current done");
        return;
    }
    const ChainStep& c = chain()[q.step];
    std::vector<uint8_t> p{1, c.state};
    packetPutU16(p, static_cast<uint16_t>(q.step + 1));
    packetPutU16(p, steps);
    packetPutU16(p, static_cast<uint16_t>(c.level));
    packetPutU16(p, static_cast<uint16_t>(c.quest));
    packetPutString(p, c.monster);
    packetPutU16(p, static_cast<uint16_t>(q.kills));
    packetPutU16(p, static_cast<uint16_t>(c.needed));
    packetPutU16(p, 0);
    packetPutU32(p, c.exp);
    packetPutU32(p, c.dn);
    p.push_back(c.weapon >= 0 ? 1 : 0);
    peer.seal(msg::QuestReply, p, out);
    logLine("event quest current " + std::to_string(q.step + 1) + " " + std::to_string(q.kills) + "/" +
            std::to_string(c.needed));
}

void sendTargets(Peer& peer, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{5, static_cast<uint8_t>(places().size())};
    for (const QuestPlace& place : places()) {
        p.push_back(static_cast<uint8_t>(place.quest));
        p.push_back(place.kinds);
    }
    peer.seal(msg::QuestReply, p, out);
}

void refuse(Peer& peer, uint8_t code, uint32_t value, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{3, code};
    packetPutU32(p, value);
    peer.seal(msg::QuestReply, p, out);
    logLine("event quest refused " + std::to_string(code) + " " + std::to_string(value));
}

// The character enters the map again on the cell, and the client hears that the travel is done.
void moveTo(Peer& peer, FakeWorld& w, int16_t x, int16_t y, bool resume, std::vector<uint8_t>& out) {
    placeOwnOn(peer, w, questMap, x, y, out);
    std::vector<uint8_t> done{4, static_cast<uint8_t>(resume ? 1 : 0)};
    packetPutU16(done, static_cast<uint16_t>(questMap));
    peer.seal(msg::QuestReply, done, out);
    logLine("event quest travel " + std::to_string(x) + " " + std::to_string(y) + (resume ? " resume" : ""));
}

bool goalReached(const FakeWorld& w) {
    if (w.quests.step >= chain().size()) return false;
    const ChainStep& c = chain()[w.quests.step];
    return c.state == 1 ? w.quests.kills >= c.needed : w.level >= c.level;
}

// Pays the current quest and moves on; a following level wait that is met already completes at once.
void complete(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    while (goalReached(w)) {
        const ChainStep& c = chain()[w.quests.step];
        std::vector<uint8_t> p{2};
        packetPutU16(p, static_cast<uint16_t>(c.quest));
        packetPutU32(p, c.exp);
        packetPutU32(p, c.dn);
        packetPutU16(p, static_cast<uint16_t>(c.weapon));
        peer.seal(msg::QuestReply, p, out);
        w.quests.doneFlags.push_back(c.flag);
        ++w.quests.step;
        w.quests.kills = 0;
        logLine("event quest done " + std::to_string(c.quest) + " " + std::to_string(c.exp) + " " +
                std::to_string(c.dn));
        gainExperience(peer, w, c.exp, out);
        gainMoney(peer, w, c.dn, out);
        const int cell = c.weapon >= 0 ? freeCell(w) : -1;
        if (cell >= 0) {
            w.bag[cell] = {c.weapon, 1};
            peer.seal(msg::EventNotice, eventNotice(4, static_cast<uint32_t>(c.weapon)), out);
            if (w.inventoryScenario)
                sendScenarioInventory(peer, w, out);
            else
                sendInventory(peer, w, out);
        }
        sendFlags(peer, w, out);
        sendCurrent(peer, w, out);
        dailyTaskDone(peer, w, 2, out);
    }
}

}  // namespace

std::vector<FakeSpot> questSpots() {
    std::vector<FakeSpot> all;
    for (const QuestPlace& p : places()) {
        const std::string quest = "quest " + std::to_string(p.quest);
        all.push_back({quest + " place", questMap, p.placeX, p.placeY});
        all.push_back({quest + " ground", questMap, p.groundX, p.groundY});
    }
    return all;
}

void enterQuests(Peer& peer, Session& s, std::vector<uint8_t>& out) { sendFlags(peer, s.world, out); }

bool answerQuestRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (opcode != msg::QuestRequest || !w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    const uint8_t form = r.readU8();
    if (form == 1) {
        sendCurrent(peer, w, out);
        if (!w.quests.listSent) sendTargets(peer, out);
        w.quests.listSent = true;
    } else if (form == 2) {
        if (ownDead(w)) {
            refuse(peer, 2, 0, out);
        } else if (w.quests.step >= chain().size()) {
            refuse(peer, 9, 0, out);
        } else if (goalReached(w)) {
            complete(peer, w, out);
        } else if (chain()[w.quests.step].state == 3) {
            refuse(peer, 11, static_cast<uint32_t>(chain()[w.quests.step].level), out);
        } else {
            const QuestPlace* place = placeOf(chain()[w.quests.step].quest);
            moveTo(peer, w, place->groundX, place->groundY, true, out);
        }
    } else if (form == 3) {
        const uint8_t quest = r.readU8();
        const uint8_t kind = r.readU8();
        const QuestPlace* place = placeOf(quest);
        if (ownDead(w))
            refuse(peer, 2, 0, out);
        else if (!place || kind > 1 || !(place->kinds & (1 << kind)))
            refuse(peer, 6, 0, out);
        else if (w.level < place->level)
            refuse(peer, 11, static_cast<uint32_t>(place->level), out);
        else if (kind == 0)
            moveTo(peer, w, place->placeX, place->placeY, false, out);
        else
            moveTo(peer, w, place->groundX, place->groundY, true, out);
    } else {
        logLine("event quest form " + std::to_string(form));
    }
    return true;
}

void questKill(Peer& peer, FakeWorld& w, const FakeEntity& monster, std::vector<uint8_t>& out) {
    if (!w.entered || w.quests.step >= chain().size()) return;
    const ChainStep& c = chain()[w.quests.step];
    if (c.state == 1) {
        const std::string kind = monster.name.substr(0, monster.name.find('|'));
        if (kind != c.monster || w.quests.kills >= c.needed) return;
        ++w.quests.kills;
        sendCurrent(peer, w, out);
        return;
    }
    complete(peer, w, out);  // the kill's experience may have brought the level
}

}  // namespace fakegame
