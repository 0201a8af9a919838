// Another player's equipment in the fake world. The entry tells the own visibility switch (on); the switch request is
// answered with the new state. Rowan (1001), who paces near the own character, can be viewed: a sword, a gi and a
// ring worn, an E-BODY head and a guardian without energy, five runes in the ring (and a seventh entry the client
// drops) resonating as a hero ring, and the legend transformation card 501. "/gear" brings Mira (1002), who hides her
// equipment, and the gear notices of the players in view: Rowan wears the look of 501 at 80 %, Mira none, the own
// character its worn transformation. A request for Mira is refused with reason 1, one for anything else with reason
// 2, and a second request within 1 s with reason 3. "/identify", "/refine" and "/refine result" send the identify and
// refine openers.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr uint32_t viewGapTicks = 10;  // 1 s of snapshots
constexpr int32_t rowanLook = 14;      // the look of transformation 501
constexpr uint8_t rowanScale = 80;

void putRecord(std::vector<uint8_t>& p, uint8_t slot, int32_t id, int16_t count, uint8_t grade, uint8_t level) {
    p.push_back(slot);
    packetPutU32(p, static_cast<uint32_t>(id));
    packetPutU16(p, static_cast<uint16_t>(count));
    packetPutU16(p, 90);  // durability
    packetPutU16(p, 0);   // charge
    p.push_back(grade);
    p.insert(p.end(), 5, 0);
    p.push_back(level);
}

struct ViewRune {
    bool present;
    uint8_t kind, grade, level;
    int16_t mainValue;
    std::vector<std::pair<uint8_t, int16_t>> subs;
};

std::vector<uint8_t> rowanRecord(const FakeEntity& rowan) {
    std::vector<uint8_t> p{1};
    packetPutU32(p, viewedPlayerId);
    packetPutString(p, rowan.name);
    packetPutU16(p, 30);
    p.push_back(2);
    packetPutString(p, "서리 군단");
    packetPutU32(p, static_cast<uint32_t>(rowan.look));
    p.push_back(0x01);  // the guardian protector on, the guardian without energy
    p.push_back(3);
    putRecord(p, 4, 922, 1, 2, 3);
    putRecord(p, 1, 928, 1, 1, 0);
    putRecord(p, 7, 930, 1, 0, 0);
    p.push_back(2);
    putRecord(p, 34, 940, 1, 1, 0);
    putRecord(p, 38, 945, 1, 3, 0);
    p.push_back(3);  // state bytes; slot 20 is none of the view's
    p.insert(p.end(), {4, 1, 0, 34, 2, 1, 20, 1, 1});
    const std::vector<ViewRune> runes = {
        {true, 3, 4, 2, 30, {{4, 40}}}, {true, 1, 5, 1, 20, {{2, 6}, {6, 4}}}, {false, 0, 0, 0, 0, {}},
        {true, 4, 3, 0, 45, {}},        {true, 2, 4, 0, 15, {}},               {true, 8, 6, 3, 10, {{7, 12}}},
        {true, 1, 1, 0, 1, {}},  // a seventh entry
    };
    p.push_back(static_cast<uint8_t>(runes.size()));
    for (const ViewRune& r : runes) {
        p.push_back(r.present ? 1 : 0);
        if (!r.present) continue;
        p.insert(p.end(), {r.kind, r.grade, r.level, 0});
        packetPutU16(p, static_cast<uint16_t>(r.mainValue));
        p.push_back(static_cast<uint8_t>(r.subs.size()));
        for (const auto& [stat, value] : r.subs) {
            p.push_back(stat);
            packetPutU16(p, static_cast<uint16_t>(value));
        }
    }
    p.push_back(4);  // resonance: hero
    p.push_back(1);  // the card
    packetPutU16(p, 501);
    p.push_back(5);
    packetPutString(p, "전설의 정령왕");
    p.push_back(2);
    p.push_back(33);
    packetPutU16(p, 100);
    p.push_back(102);
    packetPutU16(p, 5);
    return p;
}

void sendVisibility(Peer& peer, bool visible, std::vector<uint8_t>& out) {
    peer.seal(msg::EquipmentViewReply, {0, static_cast<uint8_t>(visible ? 1 : 0)}, out);
}

void refuseView(Peer& peer, uint32_t id, uint8_t reason, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{2};
    packetPutU32(p, id);
    p.push_back(reason);
    peer.seal(msg::EquipmentViewReply, p, out);
    logLine("event equipview view " + std::to_string(id) + " refused " + std::to_string(reason));
}

}  // namespace

void sendEntityGear(Peer& peer, uint32_t id, uint8_t flags, int32_t look, uint8_t scale, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU32(p, id);
    p.push_back(flags);
    packetPutU16(p, 0xFFFF);  // value -1
    p.push_back(id == viewedPlayerId ? 2 : 0);  // guardian level
    p.push_back(id == viewedPlayerId ? 1 : 0);  // guardian form
    for (int i = 0; i < 4; ++i) packetPutU16(p, 0xFFFF);
    if (look >= 0) {
        packetPutU16(p, static_cast<uint16_t>(look));
        p.push_back(scale);
    }
    peer.seal(msg::EntityGearNotice, p, out);
    logLine("event gear " + std::to_string(id) + " look " + std::to_string(look) + " scale " +
            std::to_string(look >= 0 ? scale : 100));
}

void enterEquipView(Peer& peer, Session& s, std::vector<uint8_t>& out) { sendVisibility(peer, s.world.equipVisible, out); }

bool answerEquipViewRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                            std::vector<uint8_t>& out) {
    if (opcode != msg::EquipmentViewRequest || !s.world.entered) return false;
    FakeWorld& w = s.world;
    kovrane::PacketReader r(payload.data(), payload.size());
    const uint8_t sub = r.readU8();
    if (sub == 2) {
        w.equipVisible = r.readU8() != 0;
        sendVisibility(peer, w.equipVisible, out);
        logLine(std::string("event equipview visible ") + (w.equipVisible ? "1" : "0"));
        return true;
    }
    if (sub != 1) return true;
    const uint32_t id = r.readU32();
    if (w.lastViewTick != 0 && w.tick - w.lastViewTick < viewGapTicks) {
        refuseView(peer, id, 3, out);
        return true;
    }
    w.lastViewTick = w.tick == 0 ? 1 : w.tick;
    const auto it = w.entities.find(id);
    if (id == hiddenPlayerId && it != w.entities.end()) {
        refuseView(peer, id, 1, out);
    } else if (id == viewedPlayerId && it != w.entities.end()) {
        peer.seal(msg::EquipmentViewReply, rowanRecord(it->second), out);
        logLine("event equipview view " + std::to_string(id) + " sent runes 5 resonance 4 card 501");
    } else {
        refuseView(peer, id, 2, out);
    }
    return true;
}

void showHiddenPlayer(FakeWorld& w) {
    if (w.hiddenPlayerShown) return;
    FakeEntity mira;
    mira.id = hiddenPlayerId;
    mira.kind = 0;
    mira.look = 17764369;
    mira.x = mira.homeX = 28;
    mira.y = mira.homeY = 25;
    mira.hp = mira.maxHp = 80;
    mira.name = "Mira";
    w.entities[hiddenPlayerId] = mira;
    w.hiddenPlayerShown = true;
}

bool answerGearChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (text == "/gear") {
        showHiddenPlayer(w);
        sendEntityGear(peer, viewedPlayerId, 0x03, rowanLook, rowanScale, out);
        sendEntityGear(peer, hiddenPlayerId, 0x00, -1, 100, out);
        sendEntityGear(peer, ownId, 0x02, ownTransformLook(w), 100, out);
        return true;
    }
    if (text == "/identify") {
        std::vector<uint8_t> p;
        for (uint32_t v : {1u, 200u, 30u}) packetPutU32(p, v);
        peer.seal(msg::IdentifyWindowNotice, p, out);
        logLine("event identify open 200 30");
        return true;
    }
    if (text == "/refine") {
        std::vector<uint8_t> p{1};
        packetPutU32(p, 1);
        peer.seal(msg::RefineResultNotice, p, out);
        logLine("event refine open");
        return true;
    }
    if (text == "/refine result") {
        std::vector<uint8_t> p{2, 1, 2};
        packetPutU32(p, 903);
        packetPutU16(p, 5);
        packetPutU32(p, 911);
        packetPutU16(p, 2);
        peer.seal(msg::RefineResultNotice, p, out);
        logLine("event refine result 903:5 911:2");
        return true;
    }
    return false;
}

}  // namespace fakegame
