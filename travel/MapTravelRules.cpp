/*
 * Reads the map-travel replies into fresh records, puts grounds in order, words the go answers,
 * decides when a request may leave and builds the request packets. The readers take fields
 * straight off the PacketReader in wire order, so the order of the statements is the message
 * format: a field skipped or swapped shifts everything after it. Nothing is kept between calls;
 * the guards get their stamps and the current tick from the caller.
 */
#include "net/Messages.h"
#include "core/Language.h"
#include "travel/MapTravel.h"
#include "ui/ValueWidgets.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace kovrane {

namespace {

// The fewest bytes a ground takes on the wire (empty names, no monsters, no boss): caps the reservation.
constexpr size_t groundMinBytes = 32;

}  // namespace

Ground readGround(PacketReader& r) {
    Ground g;
    g.id = r.readU16();
    g.mapId = r.readI16();
    g.x = r.readI16();
    g.y = r.readI16();
    g.areaX1 = r.readI16();
    g.areaY1 = r.readI16();
    g.areaX2 = r.readI16();
    g.areaY2 = r.readI16();
    g.minLevel = r.readI16();
    g.maxLevel = r.readI16();
    g.level = r.readI16();
    g.fare = r.readI32();
    g.name = r.readString();
    g.nameZh = r.readString();
    const uint8_t monsters = r.readU8();
    // The count is only what the message claims, so the reservation is capped by the bytes left,
    // at 6 for a monster with two empty names: with 60 bytes left a count of 200 reserves 10.
    g.monsters.reserve(std::min<size_t>(monsters, r.remaining() / 6));
    for (uint8_t i = 0; i < monsters; ++i) {
        GroundMonster m;
        m.name = r.readString();
        m.nameZh = r.readString();
        m.level = r.readI16();
        g.monsters.push_back(std::move(m));
    }
    g.boss = r.readU8() != 0;
    if (g.boss) {
        g.bossAlive = r.readI16();
        g.respawnSeconds = r.readI32();
    }
    return g;
}

GroundList readGroundList(PacketReader& r) {
    GroundList list;
    list.freeTravel = (r.readU8() & 1) != 0;
    list.levelMargin = r.readI16();
    // The value is dropped but the read must stay, or the count below would come from these two
    // bytes.
    r.readI16();  // spare: no meaning here
    const uint16_t count = r.readU16();
    list.grounds.reserve(std::min<size_t>(count, r.remaining() / groundMinBytes));
    for (uint16_t i = 0; i < count; ++i) list.grounds.push_back(readGround(r));
    // The chest numbers are taken as a pair: with a single byte left they stay 0 and that byte
    // becomes the drops flag below.
    if (r.remaining() >= 2) {
        list.chestsToday = r.readU8();
        list.chestsMax = r.readU8();
    }
    if (r.remaining() >= 1) list.dropsAvailable = r.readU8() == 1;
    return list;
}

GoAnswer readGoAnswer(PacketReader& r) {
    GoAnswer a;
    a.result = r.readU8();
    a.value = r.readI32();
    a.groundId = r.readU16();
    return a;
}

GroundDropsReply readGroundDrops(PacketReader& r) {
    GroundDropsReply d;
    d.groundId = r.readU16();
    d.levelGap = r.readI16();
    const uint8_t monsters = r.readU8();
    d.monsters.reserve(std::min<size_t>(monsters, r.remaining() / 3));
    for (uint8_t i = 0; i < monsters; ++i) {
        MonsterDrops m;
        const uint8_t rare = r.readU8();
        m.rare.reserve(std::min<size_t>(rare, r.remaining() / 2));
        for (uint8_t k = 0; k < rare; ++k) m.rare.push_back(r.readU16());
        const uint16_t common = r.readU16();
        m.common.reserve(std::min<size_t>(common, r.remaining() / 2));
        for (uint16_t k = 0; k < common; ++k) m.common.push_back(r.readU16());
        d.monsters.push_back(std::move(m));
    }
    return d;
}

bool groundBefore(const Ground& a, const Ground& b) {
    const int32_t bandA = a.band(), bandB = b.band();
    if (bandA != bandB) return bandA < bandB;
    // Within the boss band 2 alive goes before 1 alive, then a dead boss due in 30 s, then one
    // with no timer.
    if (bandA == bossBand) {
        const bool aliveA = a.bossAlive > 0, aliveB = b.bossAlive > 0;
        if (aliveA != aliveB) return aliveA;
        if (a.bossAlive != b.bossAlive) return a.bossAlive > b.bossAlive;
        // No timer waits longest.
        const int64_t waitA = a.respawnSeconds < 0 ? std::numeric_limits<int64_t>::max() : a.respawnSeconds;
        const int64_t waitB = b.respawnSeconds < 0 ? std::numeric_limits<int64_t>::max() : b.respawnSeconds;
        if (waitA != waitB) return waitA < waitB;
    }
    if (a.level != b.level) return a.level < b.level;
    if (a.minLevel != b.minLevel) return a.minLevel < b.minLevel;
    return a.id < b.id;
}

void sortGrounds(std::vector<Ground>& grounds) { std::stable_sort(grounds.begin(), grounds.end(), groundBefore); }

std::string goAnswerText(int32_t result, int32_t value, bool chinese) {
    struct Text {
        const char* korean;
        const char* chinese;
    };
    // The result code is the row number, so rows must keep their order; negative codes and those
    // from 13 up get the text below the table.
    static const Text texts[] = {
        {"", ""},
        {"빠른 이동 꺼짐", "快速移动已关闭"},
        {"사망 중 이동 불가", "死亡时无法移动"},
        {"거래·창고 이용 중 이동 불가", "交易或仓库使用中无法移动"},
        {"전쟁 지역 이동 불가", "战争区域无法移动"},
        {"전투 중 · %s초 후 이동", "战斗中 · %s秒后可移动"},
        {"PK 상태 이동 불가", "PK状态无法移动"},
        {"DN 부족 · %s DN", "DN不足 · %s DN"},
        {"갈 수 없는 곳", "无法前往"},
        {"%s초 후 다시", "%s秒后再试"},
        {"Lv %s부터 이동 가능", "Lv %s 以上可前往"},
        {"도착 자리 없음", "目的地没有空位"},
        {"이미 이동 중", "正在移动中"},
    };
    static const Text otherwise = {"이동 불가", "无法移动"};
    const int32_t count = static_cast<int32_t>(std::size(texts));
    const Text& t = result >= 0 && result < count ? texts[result] : otherwise;
    const char* pattern = pickLanguage(chinese, t.korean, t.chinese);
    // The DN needed is grouped; seconds and levels are plain decimals.
    const std::string number = result == 7 ? formatNumber(value) : std::to_string(value);
    char buffer[160];
    // Rows without %s ignore the extra argument, so one call serves them all.
    std::snprintf(buffer, sizeof buffer, pattern, number.c_str());
    return buffer;
}

// The unsigned difference survives a wrap of the tick counter: from 0xFFFFFF00 to 744 is 1000 ms,
// so a request is due.
bool goRequestDue(uint32_t lastGoAt, uint32_t now) { return lastGoAt == 0 || now - lastGoAt >= goGuardMs; }

// An unanswered request may be repeated: asked 1500 ms ago is still too early, 1501 is due.
bool dropsRequestDue(const GroundDrops& drops, uint32_t now) {
    return !drops.known && (drops.at == 0 || sinceStamp(now, drops.at) > dropsAskMs);
}

// Read as signed, now 1000 less stamp 1001 is -1 and gives 0; ages of 2^31 ms or more give 0 too.
uint32_t sinceStamp(uint32_t now, uint32_t stamp) {
    const int32_t age = static_cast<int32_t>(now - stamp);
    return age > 0 ? static_cast<uint32_t>(age) : 0u;
}

Packet mapTravelListPacket() { return makePacket(msg::MapTravelRequest, std::vector<uint8_t>{1}); }

Packet mapTravelGoPacket(uint16_t groundId) {
    std::vector<uint8_t> payload{2};
    putU16(payload, groundId);
    return makePacket(msg::MapTravelRequest, payload);
}

Packet mapTravelDropsPacket(uint16_t groundId) {
    std::vector<uint8_t> payload{3};
    putU16(payload, groundId);
    return makePacket(msg::MapTravelRequest, payload);
}

}  // namespace kovrane
