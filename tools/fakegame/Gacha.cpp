// The transformation gacha of the fake world: a six-grade catalogue of twelve transformations with two collection
// sets and two count bonuses, 30 draw tickets, and scripted rolls so that tests know what comes: the first draw of
// ten holds a legend (501) and a myth (601). A draw costs one ticket per card; a synthesis takes four owned copies of
// one grade and gives one of the next grade (grade 1 always, the others succeed and fail in turn); wearing a
// transformation sends the own EntityGearNotice with its look (none while the own look is kept). Every answer that
// changes a number is followed by the state reply, so the client's tickets and owned counts match the server's.
// "/gacha three" sends the catalogue in the three-grade form instead ("/gacha six" back); "/gacha sim" a simulation
// summary of 1000 draws.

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

struct Kind {
    int16_t id, look;
    uint8_t grade;
    const char* ko;
    const char* zh;
    int16_t startOwned;
    uint8_t bodyRow, bodyVariant;
};
// Looks 11..16 are the generated world's transformation looks.
constexpr Kind kKinds[] = {
    {101, 11, 1, "슬라임 변신", "史莱姆变身", 5, 0, 0},   {102, 12, 1, "늑대 변신", "狼变身", 1, 0, 0},
    {201, 13, 2, "바위 거인", "岩石巨人", 4, 0, 0},       {202, 14, 2, "숲의 정령", "森林精灵", 0, 0, 0},
    {301, 15, 3, "얼음 마녀", "冰之魔女", 1, 0, 0},       {302, 11, 3, "황금 슬라임", "黄金史莱姆", 0, 0, 0},
    {401, 12, 4, "붉은 늑대왕", "赤狼王", 0, 0, 0},       {402, 13, 4, "강철 거인", "钢铁巨人", 0, 0, 0},
    {501, 14, 5, "전설의 정령왕", "传说精灵王", 0, 0, 0}, {502, 15, 5, "눈보라 여왕", "暴雪女王", 0, 0, 0},
    {601, 16, 6, "신화의 용", "神话之龙", 0, 0, 0},       {602, 16, 6, "용의 갑옷", "龙之铠甲", 0, 2, 1},
};
// Draw rate and synthesis rate of grades 1..6 in parts per million.
constexpr uint32_t kDrawRate[6] = {600000, 250000, 100000, 40000, 8000, 2000};
constexpr uint32_t kSynthesisRate[6] = {1000000, 600000, 400000, 200000, 100000, 0};
constexpr uint32_t sureRate = 1000000;
constexpr uint8_t synthesisCount = 4, multiDraw = 10;
// The rolls, in order, over and over.
constexpr int16_t kDrawScript[] = {101, 102, 201, 101, 301, 501, 102, 202, 601, 101,
                                   102, 201, 101, 302, 101, 401, 202, 101, 102, 201};

const Kind* kindOf(int32_t id) {
    for (const Kind& k : kKinds)
        if (k.id == id) return &k;
    return nullptr;
}

// The three-grade form ("/gacha three") folds grades 1-2, 3-4 and 5-6 into 1, 2 and 3; grades 1 and 2 always
// synthesise there, grade 3 never, and the draw rates go out in 1/10000.
constexpr int16_t kThreeGradeRate[3] = {7000, 2500, 500};
int gradeIn(const FakeGacha& g, const Kind& k) { return g.threeGrades ? (k.grade + 1) / 2 : k.grade; }
uint32_t synthesisRateOf(const FakeGacha& g, int grade) {
    if (g.threeGrades) return grade <= 2 ? sureRate : 0;
    return kSynthesisRate[grade - 1];
}

// The first transformation of a grade.
const Kind* firstOfGrade(const FakeGacha& g, int grade) {
    for (const Kind& k : kKinds)
        if (gradeIn(g, k) == grade) return &k;
    return nullptr;
}

void putStats(std::vector<uint8_t>& p, std::initializer_list<std::pair<uint8_t, int16_t>> stats) {
    p.push_back(static_cast<uint8_t>(stats.size()));
    for (const auto& [type, value] : stats) {
        p.push_back(type);
        packetPutU16(p, static_cast<uint16_t>(value));
    }
}

void sendState(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeGacha& g = w.gacha;
    std::vector<uint8_t> p{static_cast<uint8_t>(g.threeGrades ? 1 : 6)};
    packetPutU32(p, static_cast<uint32_t>(g.tickets));
    packetPutU16(p, static_cast<uint16_t>(g.current));
    p.push_back(synthesisCount);
    p.push_back(multiDraw);
    if (g.threeGrades) {
        p.push_back(3);
        for (int grade = 1; grade <= 3; ++grade) {
            p.push_back(static_cast<uint8_t>(grade));
            packetPutU16(p, static_cast<uint16_t>(kThreeGradeRate[grade - 1]));
        }
    } else {
        p.push_back(6);
        for (int grade = 1; grade <= 6; ++grade) {
            p.push_back(static_cast<uint8_t>(grade));
            packetPutU32(p, kDrawRate[grade - 1]);
            packetPutU32(p, kSynthesisRate[grade - 1]);
        }
    }
    packetPutU16(p, static_cast<uint16_t>(std::size(kKinds)));
    for (const Kind& k : kKinds) {
        packetPutU16(p, static_cast<uint16_t>(k.id));
        packetPutU16(p, static_cast<uint16_t>(k.look));
        p.push_back(static_cast<uint8_t>(gradeIn(g, k)));
        p.push_back(100);
        packetPutString(p, k.ko);
        packetPutString(p, k.zh);
        const auto owned = g.owned.find(k.id);
        packetPutU16(p, static_cast<uint16_t>(owned == g.owned.end() ? 0 : owned->second));
    }
    for (const Kind& k : kKinds)  // HP 20 a grade, and attack speed on the higher ones
        if (k.grade >= 4)
            putStats(p, {{33, static_cast<int16_t>(20 * k.grade)}, {102, static_cast<int16_t>(k.grade)}});
        else
            putStats(p, {{33, static_cast<int16_t>(20 * k.grade)}});
    p.push_back(2);  // sets
    packetPutU16(p, 1);
    packetPutString(p, "초원 친구");
    packetPutString(p, "草原伙伴");
    p.push_back(2);
    packetPutU16(p, 101);
    packetPutU16(p, 102);
    putStats(p, {{1, 5}});
    packetPutU16(p, 2);
    packetPutString(p, "전설의 짝");
    packetPutString(p, "传说之伴");
    p.push_back(2);
    packetPutU16(p, 501);
    packetPutU16(p, 601);
    putStats(p, {{22, 30}, {104, 3}});
    p.push_back(2);  // count bonuses
    packetPutU16(p, 3);
    putStats(p, {{33, 50}});
    packetPutU16(p, 6);
    putStats(p, {{31, 10}});
    if (!g.threeGrades) {
        for (const Kind& k : kKinds) {
            p.push_back(k.bodyRow);
            p.push_back(k.bodyVariant);
        }
        p.push_back(g.keepLook ? 1 : 0);
    }
    peer.seal(msg::GachaReply, p, out);
}

void gachaRefuse(Peer& peer, uint16_t code, uint32_t value, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{4};
    packetPutU16(p, code);
    packetPutU32(p, value);
    peer.seal(msg::GachaReply, p, out);
    logLine("event gacha refused " + std::to_string(code) + " " + std::to_string(value));
}

void sendOwnGear(Peer& peer, const FakeWorld& w, std::vector<uint8_t>& out) {
    sendEntityGear(peer, ownId, 0x02, ownTransformLook(w), 100, out);
}

void gachaDraw(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeGacha& g = w.gacha;
    const int n = r.readU8();
    if (n != 1 && n != multiDraw) return gachaRefuse(peer, 3, 0, out);
    if (n > g.tickets) return gachaRefuse(peer, 2, static_cast<uint32_t>(n), out);
    g.tickets -= n;
    std::vector<uint8_t> p{2, static_cast<uint8_t>(n)};
    std::string ids;
    for (int i = 0; i < n; ++i) {
        const int16_t id = kDrawScript[g.drawAt++ % std::size(kDrawScript)];
        const bool fresh = g.owned[id] == 0;
        ++g.owned[id];
        packetPutU16(p, static_cast<uint16_t>(id));
        p.push_back(fresh ? 1 : 0);
        ids += " " + std::to_string(id) + (fresh ? "*" : "");
    }
    peer.seal(msg::GachaReply, p, out);
    sendState(peer, w, out);
    logLine("event gacha draw " + std::to_string(n) + " tickets " + std::to_string(g.tickets) + ids);
}

void synthesise(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeGacha& g = w.gacha;
    const int n = r.readU8();
    std::vector<int32_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back(r.readI16());
    if (n != synthesisCount) return gachaRefuse(peer, 4, synthesisCount, out);
    const Kind* first = kindOf(ids[0]);
    std::map<int32_t, int32_t> wanted;
    for (int32_t id : ids) {
        const Kind* k = kindOf(id);
        if (!k || !first || gradeIn(g, *k) != gradeIn(g, *first)) return gachaRefuse(peer, 4, synthesisCount, out);
        ++wanted[id];
    }
    const int grade = gradeIn(g, *first);
    const uint32_t rate = synthesisRateOf(g, grade);
    if (rate == 0) return gachaRefuse(peer, 5, static_cast<uint32_t>(grade), out);
    for (const auto& [id, copies] : wanted)
        if (g.owned[id] < copies) return gachaRefuse(peer, 6, static_cast<uint32_t>(id), out);
    const bool success = rate >= sureRate || g.synthTries++ % 2 == 0;
    for (const auto& [id, copies] : wanted) g.owned[id] -= copies;
    // The result is the next grade's first transformation, or on a failure the same grade's.
    const Kind* result = firstOfGrade(g, success ? grade + 1 : grade);
    ++g.owned[result->id];
    std::vector<uint8_t> p{7};
    packetPutU16(p, static_cast<uint16_t>(result->id));
    p.push_back(success ? 1 : 0);
    peer.seal(msg::GachaReply, p, out);
    sendState(peer, w, out);
    logLine(std::string("event gacha synthesis ") + (success ? "success " : "failure ") + std::to_string(result->id) +
            " grade " + std::to_string(grade));
}

void wearTransform(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeGacha& g = w.gacha;
    const int32_t id = r.readI16();
    if (id != 0 && (!kindOf(id) || g.owned[id] < 1)) return gachaRefuse(peer, 6, static_cast<uint32_t>(id), out);
    g.current = id;
    sendState(peer, w, out);
    sendOwnGear(peer, w, out);
    logLine("event gacha wear " + std::to_string(id) + " look " + std::to_string(ownTransformLook(w)));
}

void keepLook(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    w.gacha.keepLook = r.readU8() != 0;
    sendState(peer, w, out);
    sendOwnGear(peer, w, out);
    logLine(std::string("event gacha keep look ") + (w.gacha.keepLook ? "on" : "off"));
}

}  // namespace

int32_t ownTransformLook(const FakeWorld& w) {
    const Kind* k = kindOf(w.gacha.current);
    return k && !w.gacha.keepLook ? k->look : -1;
}

bool answerGachaRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out) {
    if (opcode != msg::GachaRequest || !s.world.entered) return false;
    FakeWorld& w = s.world;
    if (w.gacha.owned.empty())
        for (const Kind& k : kKinds) w.gacha.owned[k.id] = k.startOwned;
    kovrane::PacketReader r(payload.data(), payload.size());
    const uint8_t sub = r.readU8();
    if (w.gacha.closed) {
        gachaRefuse(peer, 1, 0, out);
        return true;
    }
    switch (sub) {
        case 1:
            sendState(peer, w, out);
            logLine("event gacha state tickets " + std::to_string(w.gacha.tickets));
            break;
        case 2:
            gachaDraw(peer, w, r, out);
            break;
        case 3:
            synthesise(peer, w, r, out);
            break;
        case 4:
            wearTransform(peer, w, r, out);
            break;
        case 5:
            keepLook(peer, w, r, out);
            break;
        default:
            gachaRefuse(peer, 3, sub, out);
            break;
    }
    return true;
}

bool answerGachaChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (text == "/gacha three" || text == "/gacha six") {
        if (w.gacha.owned.empty())
            for (const Kind& k : kKinds) w.gacha.owned[k.id] = k.startOwned;
        w.gacha.threeGrades = text == "/gacha three";
        sendState(peer, w, out);
        logLine(std::string("event gacha grades ") + (w.gacha.threeGrades ? "3" : "6"));
        return true;
    }
    if (text == "/gacha sim") {  // the simulation summary: what 1000 draws give by grade at the draw rates
        std::vector<uint8_t> p{5};
        packetPutU32(p, 1000);
        p.push_back(6);
        for (int grade = 1; grade <= 6; ++grade) {
            p.push_back(static_cast<uint8_t>(grade));
            packetPutU32(p, kDrawRate[grade - 1] / 1000);
        }
        peer.seal(msg::GachaReply, p, out);
        logLine("event gacha sim 1000");
        return true;
    }
    if (text == "/gacha open" || text == "/gacha closed") {
        w.gacha.closed = text == "/gacha closed";
        logLine(std::string("event gacha ") + (w.gacha.closed ? "closed" : "open"));
        return true;
    }
    if (text.rfind("/tickets", 0) != 0) return false;
    if (w.gacha.owned.empty())
        for (const Kind& k : kKinds) w.gacha.owned[k.id] = k.startOwned;
    // "/tickets" alone gives ten more; "/tickets N" sets the count.
    const std::string arg = text.size() > 9 ? text.substr(9) : "";
    w.gacha.tickets = arg.empty() ? w.gacha.tickets + 10 : std::clamp(std::atoi(arg.c_str()), 0, 1000000);
    sendState(peer, w, out);
    logLine("event gacha tickets " + std::to_string(w.gacha.tickets));
    return true;
}

}  // namespace fakegame
