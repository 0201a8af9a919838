// The rune rules without a window: fingerprint, type of a kind, request bytes, money text, names, stat lines and
// the refusal table.

#include "improve/Runes.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// Checks the rune rules as plain functions, with no window or renderer: the fingerprint and the
// request bytes that carry it, and the Korean and Chinese texts for money, runes, stats and
// refusals. The table tests pair inputs with exact results, so a change of wording or rounding
// shows at the entry it touches. heroAttackRune() is the shared sample; its fingerprint 0x872c517e
// returns byte by byte in the request test.
RuneRecord heroAttackRune() {
    RuneRecord r;
    r.kind = 1;
    r.grade = 4;
    r.level = 3;
    r.mainValue = -5;
    r.subOptions = {{2, 7}};
    return r;
}

TEST(RuneFingerprint, AKnownRuneHasItsFingerprintAndBindingDoesNotChangeIt) {
    RuneRecord r = heroAttackRune();
    EXPECT_EQ(runeFingerprint(r), 0x872c517eu);
    r.bound = 1;
    EXPECT_EQ(runeFingerprint(r), 0x872c517eu) << "bound is not part of it";
    r.subOptions[0].second = 8;
    EXPECT_NE(runeFingerprint(r), 0x872c517eu);
    EXPECT_EQ(runeFingerprint(RuneRecord{}), runeFingerprint(RuneRecord{})) << "no state between calls";
}

TEST(RuneFingerprint, TypeOfKind) {
    // Kinds 1 and 2 give type 0, 3 and 5 type 1, 6 and 8 type 2; 0 and 9 lie just outside and give
    // -1.
    const std::pair<int32_t, int32_t> cases[] = {{0, -1}, {1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {8, 2}, {9, -1}};
    for (auto [kind, type] : cases) EXPECT_EQ(runeTypeOfKind(kind), type) << kind;
}

TEST(RuneRequestBytes, FingerprintsFollowOnlyWhenWantedAndZeroOutsideTheBag) {
    const std::vector<RuneRecord> bag{RuneRecord{}, heroAttackRune()};
    auto plain = runeRequestPayload({2, 1, 4}, {1}, bag, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (std::vector<uint8_t>{2, 1, 4}));
    // Each bag index in the second list adds four bytes in list order, so the five arguments grow
    // to 5 + 3 x 4 = 17.
    auto withFp = runeRequestPayload({5, 1, 0, 7, 3}, {1, 0, 7}, bag, true);
    ASSERT_TRUE(withFp);
    const uint32_t empty = runeFingerprint(RuneRecord{});
    // 0x872c517e goes out lowest byte first.
    std::vector<uint8_t> want{5, 1, 0, 7, 3, 0x7e, 0x51, 0x2c, 0x87};
    for (int i = 0; i < 4; ++i) want.push_back(static_cast<uint8_t>(empty >> (8 * i)));
    for (int i = 0; i < 4; ++i) want.push_back(0);  // index 7 is outside the bag
    EXPECT_EQ(*withFp, want);
}

TEST(RuneRequestBytes, AnArgumentOutsideAByteIsNotSentWrapped) {
    const std::vector<RuneRecord> bag;
    EXPECT_TRUE(runeRequestPayload({7, 255}, {}, bag, false));
    EXPECT_FALSE(runeRequestPayload({7, 256}, {}, bag, false)) << "256 would go out as index 0";
    EXPECT_FALSE(runeRequestPayload({7, -1}, {}, bag, false));
}

TEST(RuneMoneyText, FormatDnEdges) {
    struct Case {
        int64_t amount;
        bool chinese;
        const char* text;
    };
    // Multiples of 10,000,000 from 100,000,000 up show one decimal, as in 150,000,000 = 1.5; other
    // multiples of 10,000 from 10,000 up show whole ten-thousands, so 105,000,000 is 10500. The
    // rest, negative amounts too, print as plain numbers.
    const Case cases[] = {
        {150000000, false, "1.5억 DN"},   {123450000, false, "12345만 DN"}, {9999, false, "9999 DN"},
        {10000, false, "1만 DN"},         {10001, false, "10001 DN"},       {250000000, true, "2.5亿 DN"},
        {1000000000, false, "10.0억 DN"}, {100000000, false, "1.0억 DN"},    {99990000, false, "9999만 DN"},
        {110000000, true, "1.1亿 DN"},    {105000000, true, "10500万 DN"},  {-20000, false, "-20000 DN"},
        {20000, true, "2万 DN"},          {5000, false, "5000 DN"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatDn(c.amount, c.chinese), c.text) << c.amount;
}

TEST(RuneTexts, NamesAndStatLines) {
    EXPECT_EQ(runeNameText(heroAttackRune(), 0), "영웅 공격 룬 +3");
    EXPECT_EQ(runeNameText(heroAttackRune(), 1), "英雄 攻击符文 +3");
    RuneRecord odd;
    odd.kind = 12;
    odd.grade = 9;
    EXPECT_EQ(runeNameText(odd, 0), "신화  룬") << "grade clamped to 6, no type, no level";
    struct Case {
        int32_t stat, value, charClass, language;
        const char* text;
    };
    // Class 1 reads stat 1 as another attack at one and a half times the value, 12 to 18 and 5 to
    // 7.5 rounded up to 8, and stat 2 as five times, 4 to 20. Stat 8 takes its name from the
    // class. The plus is fixed, so -3 prints as +-3.
    const Case cases[] = {
        {1, 12, 3, 0, "공격력 +12"},    {1, 12, 1, 0, "사이오닉 공격 +18"}, {1, 5, 1, 1, "魔法攻击 +8"},
        {2, 4, 1, 0, "최대 정신 +20"},  {2, 4, 0, 1, "命中 +4"},            {5, 3, 2, 1, "魔法抗斥力 +3"},
        {8, 2, 1, 0, "지혜 +2"},        {8, 2, 3, 1, "敏捷 +2"},            {8, 2, 0, 0, "힘 +2"},
        {9, 1, 0, 0, "? +1"},           {7, -3, 0, 0, "최대 정신 +-3"},
    };
    for (const Case& c : cases) EXPECT_EQ(runeStatLine(c.stat, c.value, c.charClass, c.language), c.text) << c.stat;
}

TEST(RuneTexts, RefusalTable) {
    struct Case {
        int32_t code, value;
        const char* chinese;
        const char* korean;
    };
    // The code decides what value means: a level for 4, money for 5 and 7, the number shown for 8.
    // For 14, 983 has its own line although 999 reads as fragments, and 0 leaves the number out.
    const Case cases[] = {
        {1, 0, "符文暂未开放", "룬은 지금 쉬는 중"},
        {4, 35, "35级开放", "Lv35부터"},
        {5, 20000, "DN不足: 2万 DN", "DN 부족: 2만 DN"},
        {7, 300000000, "请先开启: 3.0亿 DN", "칸을 먼저 여세요: 3.0억 DN"},
        {8, 60, "符文背包已满 (60)", "룬 가방이 꽉 참 (60)"},
        {9, 0, "没有未鉴定符文", "미감정 룬이 없어요"},
        {9, 1476, "没有未鉴定符文", "미감정 룬이 없어요"},
        {9, 5, "材料不足", "재료가 부족해요"},
        {12, 0, "无法操作", "할 수 없음"},
        {14, 1477, "符文碎片不足 (1477)", "룬 조각이 부족해요 (1477)"},
        {14, 999, "符文碎片不足 (999)", "룬 조각이 부족해요 (999)"},
        {14, 983, "没有祝福宝石", "축복 보석이 없어요"},
        {14, 1000, "材料不足 (1000)", "재료가 부족해요 (1000)"},
        {14, 1479, "没有稀有符文箱", "희귀 룬 상자가 없어요"},
        {14, 1480, "没有英雄符文箱", "영웅 룬 상자가 없어요"},
        {14, 1481, "没有符文保护符", "보호부가 없어요"},
        {14, 0, "材料不足", "재료가 부족해요"},
        {15, 0, "无法操作", "할 수 없음"},
        {0, 0, "无法操作", "할 수 없음"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runeRefusalLine(c.code, c.value, 1), c.chinese) << c.code << "/" << c.value;
        EXPECT_EQ(runeRefusalLine(c.code, c.value, 0), c.korean) << c.code << "/" << c.value;
    }
}

}  // namespace
}  // namespace kovrane::test
