// The daily check-in's plain rules: the notices of claims and refusals, the reward list's text, the countdown and
// amounts, the badge, and the window's geometry (boxes placed on the gauge by threshold, day cells and their
// reward sizes, the frame in narrow and wide safe areas).

#include "travel/Daily.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane {
namespace {

// Compares the results of plain functions with exact strings, flags and rectangles, so no Game,
// clock or renderer is built here. The bool argument of the text functions picks Chinese when true
// and Korean when false. The geometry cases start from a DailyFrame made of the safe area's left
// and right edges, and the other rectangles are derived from it. Item names reach the list text
// through a callback such as this one, which gives a real name to id 901 alone.
std::string dailyItemNames(int32_t id) { return id == 901 ? "작은 HP 물약" : "item" + std::to_string(id); }

TEST(DailyTexts, RefusalsInBothLanguages) {
    struct Case {
        int32_t code;
        uint32_t value;
        const char* zh;
        const char* ko;
    };
    // Code 4 puts its value into the text, so 50 gives "50점부터". Codes 9 and 0 have no text of
    // their own and share the general refusal, where the 7 sent with code 0 must not appear.
    const Case cases[] = {
        {1, 0, "暂未开放", "지금은 쉬는 중"},      {2, 0, "今日已领取", "오늘은 받았어요"},
        {3, 0, "当前无法领取", "지금은 받을 수 없음"}, {4, 50, "50分起", "50점부터"},
        {5, 0, "请更新游戏", "앱 업데이트 필요"},   {6, 0, "请稍后再试", "잠시 뒤 다시"},
        {9, 0, "无法领取", "받을 수 없음"},         {0, 7, "无法领取", "받을 수 없음"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dailyRefusalText(c.code, c.value, true), c.zh) << c.code;
        EXPECT_EQ(dailyRefusalText(c.code, c.value, false), c.ko) << c.code;
    }
}

TEST(DailyTexts, ClaimResultsAndTheBoxNotice) {
    // The fields are kind, number, flags and rewards. The reward text is passed in ready made, so
    // the empty list here does not matter. A stamp's number is printed as the day; a box's number
    // is left out of its notice.
    DailyClaimResult stamp{1, 4, 0, {}};
    EXPECT_EQ(dailyClaimText(stamp, "300 DN", true), "签到 4天 · 300 DN");
    EXPECT_EQ(dailyClaimText(stamp, "300 DN", false), "출석 4일째 · 300 DN");
    DailyClaimResult box{2, 1, 2, {}};
    EXPECT_EQ(dailyClaimText(box, "300 DN", true), "宝箱 · 300 DN · 部分邮件发送");
    EXPECT_EQ(dailyClaimText(box, "300 DN", false), "상자 · 300 DN · 일부 우편");
    box.flags = 1;  // only bit 1 means mail
    EXPECT_EQ(dailyClaimText(box, "x", true), "宝箱 · x");
    box.kind = 7;  // any kind but 1 is a box
    EXPECT_EQ(dailyClaimText(box, "x", false), "상자 · x");

    EXPECT_EQ(dailyBoxNoticeText(50, "뽑기권 x2", false), "50점 상자 · 뽑기권 x2");
    EXPECT_EQ(dailyBoxNoticeText(20, "抽奖券 x2", true), "20分宝箱 · 抽奖券 x2");
}

TEST(DailyTexts, RewardListJoinsKnownKindsOnly) {
    // An item drops its count when it is 1, while a ticket keeps "x1" and money is a bare amount
    // before "DN".
    const std::vector<DailyReward> list = {{1, 901, 1}, {1, 905, 3}, {2, 0, 1}, {3, 0, 5000}};
    EXPECT_EQ(dailyRewardListText(list, false, dailyItemNames), "작은 HP 물약, item905 x3, 뽑기권 x1, 5000 DN");
    EXPECT_EQ(dailyRewardListText(list, true, dailyItemNames), "작은 HP 물약、item905 x3、抽奖券 x1、5000 DN");
    // Unknown kinds add neither an entry nor a separator, wherever they stand.
    const std::vector<DailyReward> odd = {{9, 0, 5}, {3, 0, 300}, {0, 0, 1}, {2, 0, 4}};
    EXPECT_EQ(dailyRewardListText(odd, false, dailyItemNames), "300 DN, 뽑기권 x4");
    EXPECT_EQ(dailyRewardListText({}, true, dailyItemNames), "");
    // An item whose name is empty still takes its place in the list.
    EXPECT_EQ(dailyRewardListText({{1, 1, 1}, {3, 0, 1}}, false, [](int32_t) { return std::string(); }), ", 1 DN");
}

TEST(DailyTexts, CountdownAndAmounts) {
    DailyState s;
    s.secondsToReset = 2 * 3600 + 5 * 60 + 30;
    s.receivedAt = 100;
    // Only 0.9 s have passed, which counts as 0 whole seconds. Subtracting first and cutting
    // afterwards would turn 7530 into 7529.
    EXPECT_EQ(dailyRemainingSeconds(s, 100.9f), s.secondsToReset) << "whole seconds only";
    EXPECT_EQ(dailyRemainingSeconds(s, 131), s.secondsToReset - 31);
    EXPECT_EQ(dailyRemainingSeconds(s, 100 + static_cast<float>(s.secondsToReset)), 0);
    EXPECT_EQ(dailyRemainingSeconds(s, 100000), 0) << "never below zero once past";
    // 7530 s is 2 h 5 min 30 s: the seconds are dropped, and the minutes, but not the hours, are
    // padded to two digits.
    EXPECT_EQ(dailyCountdownText(s.secondsToReset, true), "距离刷新 2:05");
    EXPECT_EQ(dailyCountdownText(0, false), "새 날까지 0:00");
    EXPECT_EQ(dailyCountdownText(59 * 60 + 59, false), "새 날까지 0:59");

    struct Case {
        DailyReward reward;
        const char* ko;
        const char* zh;
    };
    // From 10000 up the amount is cut to whole ten-thousands, so 25000 shows 2, not 2.5 or 3. An
    // item shows no amount even at 5, and a ticket shows none only for a single one.
    const Case cases[] = {
        {{3, 0, 1}, "1", "1"},           {{3, 0, 9999}, "9999", "9999"}, {{3, 0, 10000}, "1만", "1万"},
        {{3, 0, 25000}, "2만", "2万"},   {{2, 0, 1}, "", ""},            {{2, 0, 2}, "2", "2"},
        {{1, 901, 5}, "", ""},           {{8, 0, 3}, "3", "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dailyAmountText(c.reward, false), c.ko) << c.reward.kind << " " << c.reward.amount;
        EXPECT_EQ(dailyAmountText(c.reward, true), c.zh) << c.reward.kind << " " << c.reward.amount;
    }
}

TEST(DailyRules, BadgeGaugeGoButtonsAndBuild) {
    DailyState s;
    s.stampReady = true;
    EXPECT_FALSE(dailyBadgeOn(s)) << "nothing loaded";
    s.loaded = true;
    EXPECT_TRUE(dailyBadgeOn(s));
    s.stampReady = false;
    // State 2 is an opened box and 0 a locked one, so neither lights the badge; changing one box
    // to 1 (ready) is enough.
    s.boxes = {{20, 2, {}}, {50, 0, {}}};
    EXPECT_FALSE(dailyBadgeOn(s));
    s.boxes[1].state = 1;
    EXPECT_TRUE(dailyBadgeOn(s));

    s.points = 30;
    s.pointsMax = 120;
    EXPECT_FLOAT_EQ(dailyPointsFraction(s), 0.25f);
    s.points = 300;
    EXPECT_FLOAT_EQ(dailyPointsFraction(s), 1.0f);
    // The points are still 300 here, so a maximum of 0 has to be caught before the division.
    s.pointsMax = 0;
    EXPECT_FLOAT_EQ(dailyPointsFraction(s), 0.0f);

    EXPECT_FALSE(dailyTaskHasGo({0, "", 0, 1, 5, false}));
    EXPECT_TRUE(dailyTaskHasGo({1, "", 0, 1, 5, false}));
    EXPECT_TRUE(dailyTaskHasGo({2, "", 0, 1, 5, false}));
    EXPECT_FALSE(dailyTaskHasGo({2, "", 1, 1, 5, true}));

    EXPECT_FALSE(dailyAllowed(17));
    EXPECT_TRUE(dailyAllowed(18));
    EXPECT_TRUE(dailyAllowed(46));
}

TEST(DailyGeometry, FrameKeepsItsOffsetsAndNarrowsWithTheSafeArea) {
    // 1600 wide: capped at 920 and centred; 960: the whole safe area.
    const DailyFrame wide = dailyFrame(0, 1600), narrow = dailyFrame(0, 960), inset = dailyFrame(44, 916);
    EXPECT_EQ(dailyWindowRect(wide), (Rect{340, 20, 920, 600}));
    EXPECT_EQ(dailyWindowRect(narrow), (Rect{20, 20, 920, 600}));
    EXPECT_EQ(dailyWindowRect(inset), (Rect{44, 20, 872, 600}));
    for (const DailyFrame& f : {wide, narrow, inset}) {
        EXPECT_EQ(dailyTabRect(f, 1), (Rect{f.x0 + 210, 86, 166, 52}));
        EXPECT_EQ(dailyPointsBarRect(f), (Rect{f.x0 + 54, 234, f.w - 218, 16}));
        EXPECT_EQ(dailyClaimRect(f), (Rect{f.x0 + f.w / 2 - 120, 548, 240, 56}));
        EXPECT_EQ(dailyDayCellRect(f, 0).x, f.x0 + 34);
    }
    // Cells narrow with W: (920 - 116) / 7 = 114, (872 - 116) / 7 = 108.
    EXPECT_EQ(dailyDayCellRect(wide, 9), (Rect{340 + 34 + 2 * 122, 250, 114, 92}));
    // Seven days make a row and rows are 100 apart, so index 27 is row 3, column 6. The 116 taken
    // from the width is two margins of 34 and six gaps of 8; the step here is 108 + 8 = 116 as
    // well.
    EXPECT_EQ(dailyDayCellRect(inset, 27), (Rect{44 + 34 + 6 * 116, 450, 108, 92}));
    // Two columns of five tasks.
    EXPECT_EQ(dailyTaskRect(wide, 0), (Rect{374, 282, 419, 58}));
    EXPECT_EQ(dailyTaskRect(wide, 4), (Rect{374, 538, 419, 58}));
    // Index 7 is column 1, row 2: one column step is 419 + 14 = 433, and y is 282 + 2 * 64 = 410.
    EXPECT_EQ(dailyTaskRect(wide, 7), (Rect{374 + 433, 410, 419, 58}));
    EXPECT_EQ(dailyGoRect(dailyTaskRect(wide, 7)), (Rect{807 + 419 - 96, 417, 88, 44}));
}

TEST(DailyGeometry, BoxSitsOnTheGaugeAtItsThreshold) {
    const DailyFrame f = dailyFrame(0, 1600);
    const Rect bar = dailyPointsBarRect(f);
    struct Case {
        int32_t threshold, max, centreX;
    };
    const Case cases[] = {
        {0, 100, bar.x},                      // the left end
        {-5, 100, bar.x},                     // below 0: the left end
        {50, 100, bar.x + bar.w / 2},         // half way
        {100, 100, bar.x + bar.w},            // the right end
        {150, 100, bar.x + bar.w},            // above the maximum: the right end
        {20, 0, bar.x + bar.w},               // max 0 counts as 1
        {0, 0, bar.x},
        {1, 3, bar.x + bar.w / 3},
    };
    // The bar starts at 394 and is 702 wide, so 50 of 100 centres on 745 and 1 of 3 on 628. At
    // either end half the box, 36 units, hangs over the gauge.
    for (const Case& c : cases) {
        const Rect r = dailyBoxRect(f, c.threshold, c.max);
        EXPECT_EQ(r.x + r.w / 2, c.centreX) << c.threshold << "/" << c.max;
        EXPECT_EQ(r.y, 150);
        EXPECT_EQ(r.w, 72);
        EXPECT_EQ(r.h, 72);
    }
}

TEST(DailyGeometry, DayRewardsShrinkWithTheirCountAndCentre) {
    const Rect cell{100, 150, 114, 92};
    struct Case {
        int32_t count, side;
    };
    // One: min(114 - 24, 56); two: min(96 / 2, 46); three: min(98 / 3, 36); four are drawn as three.
    for (const Case& c : {Case{1, 56}, Case{2, 46}, Case{3, 32}, Case{4, 32}}) {
        const int32_t shown = std::min(c.count, 3);
        // Gaps of 4 stand between the pictures but not after the last, hence the - 4. Two of 46
        // take 2 * 50 - 4 = 96, which leaves 9 units on each side of a 114 cell.
        const int32_t total = shown * (c.side + 4) - 4;
        for (int32_t j = 0; j < shown; ++j) {
            const Rect r = dailyDayRewardRect(cell, c.count, j);
            EXPECT_EQ(r, (Rect{100 + (114 - total) / 2 + j * (c.side + 4), 150 + 24 + (68 - c.side) / 2, c.side,
                               c.side}))
                << c.count << " " << j;
        }
    }
    // A narrow cell is bound by its width.
    EXPECT_EQ(dailyDayRewardRect(Rect{0, 0, 60, 92}, 1, 0).w, 36);
}

TEST(DailyGeometry, TabsTakeHalfOpenColumnsAndInclusiveRows) {
    const DailyFrame f = dailyFrame(0, 960);
    struct Case {
        Point p;
        int32_t tab;
    };
    const int32_t x = f.x0;
    // Each tab is 166 wide with a gap of 10 between them, so offsets 34 to 199 hit tab 0, 200 to
    // 209 hit nothing and 210 to 375 hit tab 1. Rows 86 to 137 count; 85 and 138 miss.
    const Case cases[] = {
        {{x + 34, 86}, 0},  {{x + 199, 137}, 0}, {{x + 200, 100}, -1}, {{x + 209, 100}, -1},
        {{x + 210, 86}, 1}, {{x + 375, 137}, 1}, {{x + 376, 100}, -1}, {{x + 100, 138}, -1},
        {{x + 100, 85}, -1}, {{x + 33, 100}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(dailyTabAt(f, c.p), c.tab) << c.p.x - x << "," << c.p.y;
}

}  // namespace
}  // namespace kovrane
