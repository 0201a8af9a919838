// Gacha vocabulary: effective grades, grade names and colours, stat texts,
// rate percentages, refusal texts and the simulation line.

#include "assets/Text.h"
#include "improve/GachaTexts.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Runs tables of inputs through the gacha text functions and compares the strings and colours they
// return. The first table covers the grade scale: with three grades in play, 2 becomes 4 and 3
// becomes 6, while with six the grade passes through, clamped to 1..6.
TEST(GachaTexts, EffectiveGrades) {
    struct Case {
        int32_t grade, count, effective;
    } cases[] = {{0, 3, 1}, {1, 3, 1}, {2, 3, 4}, {3, 3, 6}, {9, 3, 6},
                 {0, 6, 1}, {2, 6, 2}, {5, 6, 5}, {6, 6, 6}, {7, 6, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(effectiveTransformGrade(c.grade, c.count), c.effective) << c.grade << " of " << c.count;
}

TEST(GachaTexts, GradeNamesAndColours) {
    // Grades out of range take the nearest end: 7 and 9 read as 6, and -2 gets the same colour as
    // 0.
    EXPECT_EQ(gradeName(0, false), "일반");
    EXPECT_EQ(gradeName(4, false), "영웅");
    EXPECT_EQ(gradeName(6, true), "神话");
    EXPECT_EQ(gradeName(7, true), "神话");
    EXPECT_EQ(transformGradeColour(0), packTextColor(235, 235, 235));
    EXPECT_EQ(transformGradeColour(4), packTextColor(255, 96, 84));
    EXPECT_EQ(transformGradeColour(6), packTextColor(255, 196, 70));
    EXPECT_EQ(transformGradeColour(-2), packTextColor(235, 235, 235));
    EXPECT_EQ(transformGradeColour(9), packTextColor(255, 196, 70));
}

TEST(GachaTexts, StatLines) {
    struct Case {
        std::vector<StatBonus> stats;
        bool zh;
        const char* sep;
        const char* text;
    } cases[] = {
        {{}, false, "  ", ""},
        {{{1, 5}}, false, "  ", "힘+5"},
        {{{22, 10}, {102, 3}}, false, "  ", "공격+10  공격 속도+3%"},
        {{{101, 1}, {106, 2}, {105, -4}}, true, ", ", "?+1, ?+2, 追加伤害+-4%"},
        {{{4, 1}, {5, 2}}, true, "/", "意志+1/智慧+2"},
        {{{36, 7}, {25, 1}}, false, " ", "사이오닉 저항+7 모든 기술+1"},
    };
    // The plus sign is fixed, so -4 prints as +-4%. Kinds 102 and 105 add a percent sign, 101 and
    // 106 show a question mark, and the separator goes between stats only.
    for (const Case& c : cases) EXPECT_EQ(statLines(c.stats, c.zh, c.sep), c.text);
}

TEST(GachaTexts, RatePercent) {
    struct Case {
        int64_t ppm;
        const char* text;
    } cases[] = {{125000, "12.5"}, {1000000, "100"}, {5, "0.0005"}, {0, "0"},
                 {1, "0.0001"},    {10, "0.001"},    {999999, "99.9999"}, {2500000, "250"}};
    // One percent is 10000 parts: 5 becomes 0.0005 and 125000 becomes 12.5. Trailing zeros are
    // dropped and nothing is capped at 100.
    for (const Case& c : cases) EXPECT_EQ(formatRatePercent(c.ppm), c.text) << c.ppm;
}

TEST(GachaTexts, RefusalTexts) {
    struct Case {
        int32_t code;
        uint32_t value;
        bool zh;
        const char* text;
    } cases[] = {
        {1, 0, false, "변신 뽑기 닫힘"},   {2, 3, false, "뽑기권 부족 (3)"},  {2, 3, true, "抽取券不足 (3)"},
        {4, 4, true, "合成: 同等级 4个"},  {5, 0, false, "이 등급은 합성 불가"}, {6, 0, true, "未拥有该变身"},
        {7, 12, false, "전투 중 12초"},   {8, 0, true, "请稍候"},            {10, 0, false, "죽은 상태"},
        {3, 0, false, "지금은 안 됨"},    {9, 0, true, "暂时无法使用"},       {0, 0, false, "지금은 안 됨"},
        {65535, 0, true, "暂时无法使用"},
    };
    // Codes 2, 4 and 7 put the value in the text; 0, 3, 9 and 65535 share the fallback.
    for (const Case& c : cases) EXPECT_EQ(gachaRefusalText(c.code, c.value, c.zh), c.text) << c.code;
}

TEST(GachaTexts, SimulationLine) {
    // 4000000000 is above the signed 32-bit limit of 2147483647, so the counts must be printed
    // unsigned.
    EXPECT_EQ(gachaSimulationText(1000, {3, 4000000000u}), "sim 1000: 3 4000000000");
    EXPECT_EQ(gachaSimulationText(0, {}), "sim 0:");
}

}  // namespace
}  // namespace kovrane
