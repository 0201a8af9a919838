// Map travel's plain rules: the level bands and the ground order, the list's fields and optional tails,
// the go answers' texts (with their Traditional forms), the two request guards and the request frames.

#include "assets/Traditional.h"
#include "tests/ui/frame_support.h"
#include "travel/MapTravel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// Sets just the fields that the order compares. With the default minimum level, two grounds of one
// level fall through to their ids.
Ground mtGround(uint32_t id, int32_t level, int32_t minLevel = 1) {
    Ground g;
    g.id = id;
    g.level = level;
    g.minLevel = minLevel;
    return g;
}

// A boss ground adds the two values that its band is sorted by: how many are alive, and the
// seconds to the respawn, where a negative number means no timer.
Ground mtBoss(uint32_t id, int32_t alive, int32_t respawn, int32_t level = 30, int32_t minLevel = 1) {
    Ground g = mtGround(id, level, minLevel);
    g.boss = true;
    g.bossAlive = alive;
    g.respawnSeconds = respawn;
    return g;
}

std::vector<uint32_t> mtIds(const std::vector<Ground>& grounds) {
    std::vector<uint32_t> ids;
    for (const Ground& g : grounds) ids.push_back(g.id);
    return ids;
}

// Form 1 after the form byte: flags, margin, spare, one ground with every field set, then the tail.
std::vector<uint8_t> mtListPayload(const std::vector<uint8_t>& tail) {
    // The writer's first byte takes the place of the form byte. It is cut off at the end, because
    // readGroundList starts at the flags.
    MessageWriter w(1);
    // Flags 0 means travel is not free. The spare word is deliberately not 0, so a reader that
    // took it for the margin or the count would give a visibly wrong result.
    w.u8(0).u16(15).u16(0x7777).u16(1);
    // The id is read unsigned, but the map and the position are signed: 0xFFFE stays 65534 while
    // 0xFFFF becomes -1 and 0xFF9C becomes -100.
    w.u16(0xFFFE).u16(0xFFFF).u16(120).u16(0xFF9C);  // id 65534, map -1, x 120, y -100
    w.u16(10).u16(20).u16(0xFFF6).u16(40);           // area 10, 20, -10, 40
    // The ground's own level comes after the minimum and maximum. Three different numbers reveal
    // any swap.
    w.u16(25).u16(31).u16(28).u32(0xFFFFFFFF);       // levels 25..31, level 28, fare -1
    w.str("늑대 숲").str("狼林");
    // A count byte, then for each monster the Korean name, the Chinese name and a 16-bit level.
    w.u8(2).str("늑대").str("狼").u16(25).str("우두머리").str("头狼").u16(31);
    w.u8(7).u16(3).u32(0xFFFFFFFF);                  // boss byte 7: a boss, 3 alive, no timer
    for (uint8_t b : tail) w.u8(b);
    return std::vector<uint8_t>(w.bytes.begin() + 1, w.bytes.end());
}

// Ten levels make a band, counted from 1: level 10 gives band 0, 11 gives 1, 100 gives 9 and 101
// gives 10. Zero and negative levels fall into band 0 too. A boss ground answers -1 whatever its
// level, so level 5 does not put it in band 0.
TEST(MapTravelRules, LevelBands) {
    const std::pair<int32_t, int32_t> cases[] = {{-5, 0}, {0, 0}, {1, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {100, 9}, {101, 10}};
    for (const auto& [level, band] : cases) EXPECT_EQ(levelBand(level), band) << level;
    EXPECT_EQ(mtBoss(1, 0, -1, 5).band(), -1);
    EXPECT_EQ(mtGround(1, 0).band(), mtGround(2, 10).band());
    EXPECT_EQ(mtGround(1, 11).band(), 1);
}

TEST(MapTravelRules, GroundOrderPairs) {
    // In all rows but the two about ids, the ground that belongs first has id 9 and the other id
    // 1, so an order that fell back on the id too early would fail. Later keys often point the
    // wrong way too: in "a timer before none" the boss with 120 seconds wins although its level is
    // 90 against 10.
    struct Case {
        const char* what;
        Ground first, second;  // first belongs before second
    } cases[] = {
        {"the boss band leads", mtBoss(9, 0, -1, 90), mtGround(1, 1)},
        {"lower band first", mtGround(9, 10, 9), mtGround(1, 11, 1)},
        {"level 0 and 10 share band 0: level decides", mtGround(9, 0), mtGround(1, 10)},
        {"lower level in a band", mtGround(9, 12, 9), mtGround(1, 13, 1)},
        {"then lower minimum level", mtGround(9, 15, 3), mtGround(1, 15, 4)},
        {"then lower id", mtGround(1, 15, 3), mtGround(2, 15, 3)},
        {"alive bosses before none", mtBoss(9, 1, 9999, 90), mtBoss(1, 0, 0, 10)},
        {"more alive first", mtBoss(9, 3, 500, 90), mtBoss(1, 2, 0, 10)},
        {"a timer before none", mtBoss(9, 0, 120, 90), mtBoss(1, 0, -1, 10)},
        {"any negative timer counts as none", mtBoss(9, 0, 2000000000, 90), mtBoss(1, 0, -7, 10)},
        {"sooner timer first", mtBoss(9, 0, 60, 90), mtBoss(1, 0, 61, 10)},
        {"same timer: lower level", mtBoss(9, 0, 120, 20), mtBoss(1, 0, 120, 21)},
        {"same aliveness and timer: lower level", mtBoss(9, 2, 0, 20), mtBoss(1, 2, 0, 21)},
        {"then lower minimum level", mtBoss(9, 0, -1, 20, 2), mtBoss(1, 0, -1, 20, 3)},
        {"then lower id", mtBoss(1, 0, -1, 20, 2), mtBoss(2, 0, -1, 20, 2)},
    };
    // The order must hold one way and fail the other way, as a sort's comparison needs. The pair
    // is then handed over reversed, so sortGrounds has to swap it.
    for (const Case& c : cases) {
        EXPECT_TRUE(groundBefore(c.first, c.second)) << c.what;
        EXPECT_FALSE(groundBefore(c.second, c.first)) << c.what;
        std::vector<Ground> two{c.second, c.first};
        sortGrounds(two);
        EXPECT_EQ(mtIds(two), (std::vector<uint32_t>{c.first.id, c.second.id})) << c.what;
    }
}

TEST(MapTravelRules, SortIsStableAndWhole) {
    // The twins agree in id, level and minimum level, so neither comes before the other. Their
    // names alone show whether they kept the order of the message.
    Ground twinA = mtGround(5, 14, 12), twinB = mtGround(5, 14, 12);
    twinA.name = "first in the message";
    twinB.name = "second in the message";
    std::vector<Ground> list{mtGround(40, 35), twinA,          mtBoss(30, 0, -1, 5), mtGround(10, 2),
                             twinB,            mtBoss(31, 0, 120), mtGround(11, 2, 1), mtBoss(32, 1, -1)};
    sortGrounds(list);
    // Bosses first: 32 has one alive, 31 has a timer of 120, 30 has neither. Then band 0 with 10
    // and 11, equal in level and minimum level and so ordered by id. Then the twins of level 14 in
    // band 1, and last 40, whose level 35 is band 3.
    EXPECT_EQ(mtIds(list), (std::vector<uint32_t>{32, 31, 30, 10, 11, 5, 5, 40}));
    EXPECT_EQ(list[5].name, "first in the message");
    EXPECT_EQ(list[6].name, "second in the message");
}

TEST(MapTravelRules, ListFieldsAndTails) {
    // The meaning of the tail depends on how many bytes are left: one is the drops flag, two are
    // the chests of today and their maximum, three or more are the chests and then the flag. The
    // flag is true for exactly 1, and the chest bytes are unsigned, so 255 stays 255.
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
        int32_t today, max;
        bool drops;
    } cases[] = {
        {"no tail", {}, 0, 0, false},
        {"one byte is the drops flag", {1}, 0, 0, true},
        {"one byte of 2 is no drops", {2}, 0, 0, false},
        {"two bytes are the chests", {3, 5}, 3, 5, false},
        {"chests and drops", {3, 5, 1}, 3, 5, true},
        {"drops byte 2 counts as false", {3, 5, 2}, 3, 5, false},
        {"drops byte 0", {3, 5, 0}, 3, 5, false},
        {"bytes after the tail are left", {255, 254, 1, 9, 9}, 255, 254, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> payload = mtListPayload(c.tail);
        PacketReader r(payload.data(), payload.size());
        const GroundList list = readGroundList(r);
        EXPECT_EQ(list.chestsToday, c.today) << c.what;
        EXPECT_EQ(list.chestsMax, c.max) << c.what;
        EXPECT_EQ(list.dropsAvailable, c.drops) << c.what;
        // The ground before the tail must come through whatever the tail holds. This also covers
        // the index below, since the first case has the same empty tail.
        ASSERT_EQ(list.grounds.size(), 1u) << c.what;
    }

    const std::vector<uint8_t> payload = mtListPayload({});
    PacketReader r(payload.data(), payload.size());
    const GroundList list = readGroundList(r);
    EXPECT_FALSE(list.freeTravel);
    EXPECT_EQ(list.levelMargin, 15);
    const Ground& g = list.grounds[0];
    EXPECT_EQ(g.id, 65534u);
    EXPECT_EQ(g.mapId, -1);
    EXPECT_EQ(g.x, 120);
    EXPECT_EQ(g.y, -100);
    EXPECT_EQ(g.areaX1, 10);
    EXPECT_EQ(g.areaY1, 20);
    // The second corner lies left of the first, 10 against -10. The reader keeps the corners as
    // they were sent and does not order them.
    EXPECT_EQ(g.areaX2, -10);
    EXPECT_EQ(g.areaY2, 40);
    EXPECT_EQ(g.minLevel, 25);
    EXPECT_EQ(g.maxLevel, 31);
    EXPECT_EQ(g.level, 28);
    EXPECT_EQ(g.fare, -1);
    EXPECT_EQ(g.name, "늑대 숲");
    EXPECT_EQ(g.nameZh, "狼林");
    ASSERT_EQ(g.monsters.size(), 2u);
    // Comparing the second monster whole also shows that the reader stepped over the first one by
    // the right number of bytes.
    EXPECT_EQ(g.monsters[1], (GroundMonster{"우두머리", "头狼", 31}));
    EXPECT_TRUE(g.boss);
    EXPECT_EQ(g.bossAlive, 3);
    // The unsigned 0xFFFFFFFF on the wire arrives as -1, which the order treats as no timer.
    EXPECT_EQ(g.respawnSeconds, -1);
    EXPECT_EQ(g.band(), -1);
}

// The Traditional column is the drawn conversion: 后 alone stays 后 (only the phrase table makes it 後).
TEST(MapTravelRules, GoAnswerTexts) {
    // The value shows up in the texts of results 5, 7, 9 and 10. Result 7 groups it by thousands
    // and keeps the sign, so 1234567 reads 1,234,567 and 999 stays as it is, while result 5 prints
    // 12345 ungrouped. Result 0 has no text. The unknown results 13, 255 and -1 share one general
    // refusal and ignore their value of 5.
    struct Case {
        int32_t result, value;
        const char* korean;
        const char* chinese;
        const char* traditional;
    } cases[] = {
        {0, 0, "", "", ""},
        {1, 0, "빠른 이동 꺼짐", "快速移动已关闭", "快速移動已關閉"},
        {2, 0, "사망 중 이동 불가", "死亡时无法移动", "死亡時無法移動"},
        {3, 0, "거래·창고 이용 중 이동 불가", "交易或仓库使用中无法移动", "交易或倉庫使用中無法移動"},
        {4, 0, "전쟁 지역 이동 불가", "战争区域无法移动", "戰爭區域無法移動"},
        {5, 12, "전투 중 · 12초 후 이동", "战斗中 · 12秒后可移动", "戰鬥中 · 12秒后可移動"},
        {5, -3, "전투 중 · -3초 후 이동", "战斗中 · -3秒后可移动", "戰鬥中 · -3秒后可移動"},
        {5, 12345, "전투 중 · 12345초 후 이동", "战斗中 · 12345秒后可移动", "戰鬥中 · 12345秒后可移動"},
        {6, 0, "PK 상태 이동 불가", "PK状态无法移动", "PK狀態無法移動"},
        {7, 1234567, "DN 부족 · 1,234,567 DN", "DN不足 · 1,234,567 DN", "DN不足 · 1,234,567 DN"},
        {7, -1234567, "DN 부족 · -1,234,567 DN", "DN不足 · -1,234,567 DN", "DN不足 · -1,234,567 DN"},
        {7, 999, "DN 부족 · 999 DN", "DN不足 · 999 DN", "DN不足 · 999 DN"},
        {8, 0, "갈 수 없는 곳", "无法前往", "無法前往"},
        {9, 30, "30초 후 다시", "30秒后再试", "30秒后再試"},
        {10, 45, "Lv 45부터 이동 가능", "Lv 45 以上可前往", "Lv 45 以上可前往"},
        {11, 0, "도착 자리 없음", "目的地没有空位", "目的地沒有空位"},
        {12, 0, "이미 이동 중", "正在移动中", "正在移動中"},
        {13, 5, "이동 불가", "无法移动", "無法移動"},
        {255, 5, "이동 불가", "无法移动", "無法移動"},
        {-1, 5, "이동 불가", "无法移动", "無法移動"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(goAnswerText(c.result, c.value, false), c.korean) << c.result;
        const std::string chinese = goAnswerText(c.result, c.value, true);
        EXPECT_EQ(chinese, c.chinese) << c.result;
        // The conversion is fed the text that goAnswerText returned, so the two functions are
        // checked in the chain they are used in.
        EXPECT_EQ(toTraditionalPiece(chinese), c.traditional) << c.result;
    }
}

TEST(MapTravelRules, GoGuardOnTheClock) {
    // The first argument is the time of the last request and the second is now. A last time of 0
    // means none yet, so the request is due at once. Otherwise a full second must pass: from 5000,
    // 5999 is held and 6000 goes.
    EXPECT_TRUE(goRequestDue(0, 0));
    EXPECT_TRUE(goRequestDue(0, 5));
    EXPECT_FALSE(goRequestDue(5000, 5000));
    EXPECT_FALSE(goRequestDue(5000, 5999));
    EXPECT_TRUE(goRequestDue(5000, 6000));
    // The sum wraps round to 743, a smaller number than the last time. The unsigned difference is
    // still 999, so the request is held; one millisecond later it is due.
    EXPECT_FALSE(goRequestDue(0xFFFFFF00u, 0xFFFFFF00u + 999));  // across the ticks' wrap
    EXPECT_TRUE(goRequestDue(0xFFFFFF00u, 0xFFFFFF00u + 1000));
}

TEST(MapTravelRules, DropsGuardOnTheClock) {
    GroundDrops never;
    // A fresh entry has never been asked for, so it is due even at tick 0.
    EXPECT_TRUE(dropsRequestDue(never, 0));
    GroundDrops asked;
    asked.at = 10001;  // asked at 10000 or 10001, bit 0 set
    EXPECT_FALSE(dropsRequestDue(asked, 10001));
    // Now is one tick before the stamp. A plain unsigned difference would be 4294967295 and look
    // long overdue, so the guard has to treat a stamp slightly ahead as recent.
    EXPECT_FALSE(dropsRequestDue(asked, 10000)) << "asked on an even tick: the stamp is 1 ms ahead";
    // Exactly 1500 ms after the stamp is still held; 1501 ms is the first time that passes.
    EXPECT_FALSE(dropsRequestDue(asked, 11501));
    EXPECT_TRUE(dropsRequestDue(asked, 11502));
    GroundDrops known = asked;
    known.known = true;
    // Once the drops are known, time no longer matters and the ground is not asked about again.
    EXPECT_FALSE(dropsRequestDue(known, 11502));
    EXPECT_FALSE(dropsRequestDue(known, 900000));
}

TEST(MapTravelRules, RequestFramesByteForByte) {
    // A frame starts with a 16-bit length, low byte first, that counts the bytes after it: 2 here,
    // 4 where a ground follows. Then come the message byte 0xD5, the form (1 list, 2 go, 3 drops)
    // and the ground id, also low byte first, so 0x1234 is sent as 34 12.
    EXPECT_EQ(mapTravelListPacket(), (Packet{0x02, 0x00, 0xD5, 0x01}));
    EXPECT_EQ(mapTravelGoPacket(0x1234), (Packet{0x04, 0x00, 0xD5, 0x02, 0x34, 0x12}));
    EXPECT_EQ(mapTravelGoPacket(7), (Packet{0x04, 0x00, 0xD5, 0x02, 0x07, 0x00}));
    EXPECT_EQ(mapTravelDropsPacket(0xFFFF), (Packet{0x04, 0x00, 0xD5, 0x03, 0xFF, 0xFF}));
    EXPECT_EQ(mapTravelDropsPacket(0x0201), (Packet{0x04, 0x00, 0xD5, 0x03, 0x01, 0x02}));
}

}  // namespace
}  // namespace kovrane::test
