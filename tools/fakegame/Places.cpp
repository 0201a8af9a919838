// Saved places and rankings in the fake world, answered as a server would.
//
// Saved places: the list holds the player's own places (slots 1..60, saved at the own character's cell) and two
// built-in places (61 and 62). A save takes the lowest free slot (EventNotice 125 with it; 127 for a name already
// saved), a delete needs the slot and its name (126), and a go spends one gate stone from the named bag cell
// (123 when the cell holds none) and moves the character onto the place's cell. Every answer that changes the
// list sends it again; each is logged as "event places ...".
//
// Rankings: 136 made-up characters and the own one, ranked by level, then experience. Tab 0 ranks everyone, tab
// 1..4 one class, renumbered; each reply holds the top 50 rows, the tab's total and the own row when the own
// character is on that tab. Offered at the entry with EventNotice 221 ("/rankings off" and "/rankings on" say so
// again with 0 or 1). Logged as "event rankings TAB ROWS TOTAL MINE".

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <string>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr uint8_t placeSlotLimit = 60;
constexpr size_t rankedOtherPlayers = 136;
constexpr size_t rankingRowLimit = 50;

// Built-in places of the server: slot 61 and above, never deleted.
const std::vector<FakePlace>& builtInPlaces() {
    static const std::vector<FakePlace> list = {
        {61, 1, 30, 24, "마을 광장"},
        {62, 1, 26, 21, "대장간 앞"},
    };
    return list;
}

std::vector<FakePlace> listedPlaces(const FakeWorld& w) {
    std::vector<FakePlace> all = w.places.own;
    std::sort(all.begin(), all.end(), [](const FakePlace& a, const FakePlace& b) { return a.slot < b.slot; });
    const std::vector<FakePlace>& built = builtInPlaces();
    all.insert(all.end(), built.begin(), built.end());
    return all;
}

void sendPlaces(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    const std::vector<FakePlace> all = listedPlaces(w);
    std::vector<uint8_t> p{static_cast<uint8_t>(all.size())};
    for (const FakePlace& place : all) {
        p.push_back(place.slot);
        packetPutU16(p, static_cast<uint16_t>(place.map));
        packetPutString(p, place.name);
    }
    peer.seal(msg::SavedPlacesNotice, p, out);
    logLine("event places list " + std::to_string(all.size()));
}

void placeEvent(Peer& peer, uint16_t code, uint32_t value, std::vector<uint8_t>& out) {
    peer.seal(msg::EventNotice, eventNotice(code, value), out);
}

void savePlace(Peer& peer, FakeWorld& w, const std::string& name, std::vector<uint8_t>& out) {
    std::vector<FakePlace>& own = w.places.own;
    if (name.empty() || own.size() >= placeSlotLimit) {
        logLine("event places save refused");
        return;
    }
    if (std::any_of(own.begin(), own.end(), [&](const FakePlace& p) { return p.name == name; })) {
        placeEvent(peer, 127, 0, out);
        logLine("event places save taken");
        return;
    }
    uint8_t slot = 1;
    while (std::any_of(own.begin(), own.end(), [slot](const FakePlace& p) { return p.slot == slot; })) ++slot;
    const FakeEntity& me = w.entities.at(ownId);
    own.push_back(FakePlace{slot, 1, me.x, me.y, name});
    placeEvent(peer, 125, slot, out);
    sendPlaces(peer, w, out);
    logLine("event places save " + std::to_string(slot) + " " + std::to_string(me.x) + " " + std::to_string(me.y));
}

void deletePlace(Peer& peer, FakeWorld& w, uint8_t slot, const std::string& name, std::vector<uint8_t>& out) {
    std::vector<FakePlace>& own = w.places.own;
    const auto it =
        std::find_if(own.begin(), own.end(), [&](const FakePlace& p) { return p.slot == slot && p.name == name; });
    if (it == own.end()) {
        logLine("event places delete refused " + std::to_string(slot));
        return;
    }
    own.erase(it);
    placeEvent(peer, 126, slot, out);
    sendPlaces(peer, w, out);
    logLine("event places delete " + std::to_string(slot));
}

// The stone is spent and the character enters the place's map on its cell.
void goToPlace(Peer& peer, FakeWorld& w, int cell, uint8_t slot, std::vector<uint8_t>& out) {
    const auto stone = w.bag.find(cell);
    if (stone == w.bag.end() || stone->second.first != gateStoneId || stone->second.second <= 0) {
        placeEvent(peer, 123, 0, out);
        logLine("event places go " + std::to_string(slot) + " no stone");
        return;
    }
    const std::vector<FakePlace> all = listedPlaces(w);
    const auto place = std::find_if(all.begin(), all.end(), [slot](const FakePlace& p) { return p.slot == slot; });
    FakeEntity& me = w.entities.at(ownId);
    if (place == all.end() || me.hp <= 0) {
        placeEvent(peer, 124, 0, out);
        logLine("event places go " + std::to_string(slot) + " refused");
        return;
    }
    if (--stone->second.second <= 0) w.bag.erase(stone);
    sendInventory(peer, w, out);
    placeOwnOn(peer, w, place->map, place->x, place->y, out);
    int stones = 0;
    for (const auto& [c, item] : w.bag)
        if (item.first == gateStoneId) stones += item.second;
    logLine("event places go " + std::to_string(slot) + " " + std::to_string(stones) + " " + std::to_string(me.x) +
            " " + std::to_string(me.y));
}

struct RankedPlayer {
    std::string name;
    uint8_t job = 0;
    uint32_t level = 0, exp = 0;
    bool own = false;
};

// Everyone on the server, best first.
std::vector<RankedPlayer> rankedEveryone(const Session& s) {
    static const char* const first[] = {"하늘", "바람", "서리", "별빛", "강철", "번개", "달빛", "은하"};
    static const char* const second[] = {"검객", "사수", "주먹", "마법사", "기사", "방랑자", "수호자"};
    std::vector<RankedPlayer> all;
    for (size_t i = 0; i < rankedOtherPlayers; ++i) {
        RankedPlayer r;
        // A few players write their names in Chinese; the client shows them as written.
        r.name = i % 17 == 1 ? "龙骑士" + std::to_string(i) : std::string(first[i % 8]) + second[i % 7] + std::to_string(i);
        r.job = static_cast<uint8_t>((i * 5 + i / 3) % 4);
        r.level = static_cast<uint32_t>(60 - i * 2 / 5);
        r.exp = static_cast<uint32_t>(1000000 - i * 6151 % 900000);
        all.push_back(r);
    }
    const FakeWorld& w = s.world;
    RankedPlayer me;
    me.name = w.entities.at(ownId).name;
    for (const FakeCharacter& c : s.characters)
        if (c.name == me.name) me.job = c.cls;
    me.level = static_cast<uint32_t>(w.level);
    me.exp = w.exp;
    me.own = true;
    all.push_back(me);
    std::stable_sort(all.begin(), all.end(), [](const RankedPlayer& a, const RankedPlayer& b) {
        return a.level != b.level ? a.level > b.level : a.exp > b.exp;
    });
    return all;
}

void putRankedRow(std::vector<uint8_t>& p, uint32_t rank, const RankedPlayer& r) {
    packetPutU32(p, rank);
    packetPutString(p, r.name);
    p.push_back(r.job);
    packetPutU32(p, r.level);
    packetPutU32(p, r.exp);
}

void sendRanking(Peer& peer, const Session& s, uint8_t tab, std::vector<uint8_t>& out) {
    std::vector<RankedPlayer> ranked;
    for (const RankedPlayer& r : rankedEveryone(s))
        if (tab == 0 || r.job + 1 == tab) ranked.push_back(r);
    const size_t rows = std::min(ranked.size(), rankingRowLimit);
    std::vector<uint8_t> p{tab};
    packetPutU32(p, static_cast<uint32_t>(ranked.size()));
    p.push_back(static_cast<uint8_t>(rows));
    for (size_t i = 0; i < rows; ++i) putRankedRow(p, static_cast<uint32_t>(i + 1), ranked[i]);
    const auto me = std::find_if(ranked.begin(), ranked.end(), [](const RankedPlayer& r) { return r.own; });
    p.push_back(me != ranked.end() ? 1 : 0);
    if (me != ranked.end()) putRankedRow(p, static_cast<uint32_t>(me - ranked.begin() + 1), *me);
    peer.seal(msg::RankingReply, p, out);
    logLine("event rankings " + std::to_string(tab) + " " + std::to_string(rows) + " " +
            std::to_string(ranked.size()) + " " +
            (me != ranked.end() ? std::to_string(me - ranked.begin() + 1) : std::string("-")));
}

}  // namespace

void enterPlaces(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    w.bag[gateStoneCell] = {gateStoneId, gateStonesAtEntry};
    placeEvent(peer, 221, w.places.rankingsOff ? 0 : 1, out);
}

std::vector<FakeSpot> savedPlaceSpots() {
    std::vector<FakeSpot> all;
    for (const FakePlace& p : builtInPlaces())
        all.push_back({"place " + std::to_string(p.slot) + " " + p.name, p.map, p.x, p.y});
    return all;
}

bool answerPlacesRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered || (opcode != msg::SavedPlaceRequest && opcode != msg::RankingRequest)) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    if (opcode == msg::RankingRequest) {
        const uint8_t tab = r.readU8();
        if (w.places.rankingsOff || tab > 4)
            logLine("event rankings refused " + std::to_string(tab));
        else
            sendRanking(peer, s, tab, out);
        return true;
    }
    const uint8_t form = r.readU8();
    switch (form) {
    case 0: sendPlaces(peer, w, out); break;
    case 1: savePlace(peer, w, r.readString(), out); break;
    case 2: {
        const uint8_t slot = r.readU8();
        deletePlace(peer, w, slot, r.readString(), out);
        break;
    }
    case 3: {
        // The narrow link carries the bag cell as one byte.
        const int cell = payload.size() >= 4 ? r.readU16() : r.readU8();
        goToPlace(peer, w, cell, r.readU8(), out);
        break;
    }
    default: logLine("event places form " + std::to_string(form)); break;
    }
    return true;
}

bool answerPlacesChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    if (text != "/rankings off" && text != "/rankings on") return false;
    s.world.places.rankingsOff = text == "/rankings off";
    placeEvent(peer, 221, s.world.places.rankingsOff ? 0 : 1, out);
    logLine(std::string("event rankings ") + (s.world.places.rankingsOff ? "off" : "on"));
    return true;
}

}  // namespace fakegame
