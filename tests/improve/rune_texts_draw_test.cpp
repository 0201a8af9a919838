// The texts the rune window and the resonance ring draw, read back through the text-fit probe: the resonance
// line and the effect list, what a foreign ring leaves out, the slot captions, the synthesis rate and the
// confirmation's money line.

#include "assets/TextFit.h"
#include "improve/RuneLayout.h"
#include "tests/ui/kit_fixture.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kovrane::test {
namespace {

// Draws the ring and the rune window and checks the strings that reach the text-fit probe, not the
// pixels. SetUp switches the shared probe on; drawRing() and drawWindow() empty its records before
// they draw, so texts() and drew() speak of the last frame only, and TearDown gives the probe back
// as it was. The tests set the rune state they need, draw and ask for exact lines, often changing
// one value and drawing again.
struct RuneTextsDraw : KitFixture {
    RuneTextsDraw() : KitFixture(1136, 640) {}
    // Taken when the fixture is built, before SetUp turns the probe on.
    bool probeWas = fitProbe().on;
    RuneState& runes() { return game->improve.runes; }
    void SetUp() override {
        KitFixture::SetUp();
        fitProbe().on = true;
        fitProbe().records.clear();
        game->now = 20;
        game->options.lessMotion = true;
    }
    void TearDown() override {
        fitProbe().records.clear();
        fitProbe().on = probeWas;
        KitFixture::TearDown();
    }
    void withData() {
        runes().loaded = runes().enabled = true;
        for (int32_t i = 0; i < 6; ++i) {
            RuneSlot s;
            s.type = i % 3;
            s.state = 2;
            runes().slots.push_back(s);
        }
    }
    std::vector<FitProbeRecord> texts() const {
        std::vector<FitProbeRecord> out;
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == 'T') out.push_back(r);
        return out;
    }
    bool drew(const std::string& text) const {
        const auto t = texts();
        return std::any_of(t.begin(), t.end(), [&](const FitProbeRecord& r) { return r.text == text; });
    }
    void drawRing() {
        fitProbe().records.clear();
        game->drawRuneRing(Rect{33, 4, 439, 632});
    }
    void drawWindow() {
        fitProbe().records.clear();
        game->drawRuneWindow(Rect{649, 4, 439, 632});
    }
};

TEST_F(RuneTextsDraw, WithoutRuneDataTheRingSaysItIsNotReady) {
    drawRing();
    // Without this the checks for absent texts would pass just because nothing was recorded.
    ASSERT_FALSE(texts().empty()) << "no font for the probe to see";
    EXPECT_TRUE(drew("룬 세트 효과:"));
    EXPECT_TRUE(drew("룬 기능 준비 중"));
    EXPECT_TRUE(drew("머리")) << "slot labels";
    EXPECT_FALSE(drew("룬 효과 (한도):"));
}

TEST_F(RuneTextsDraw, AnEmptyRingCountsItsRunesAndSaysNoneIsIn) {
    withData();
    drawRing();
    EXPECT_TRUE(drew("룬 효과 (한도):"));
    EXPECT_TRUE(drew("공명: 6칸을 모두 끼우면 발동 (지금 0/6)"));
    EXPECT_TRUE(drew("끼운 룬이 없어요"));
    runes().slots[1].hasRune = runes().slots[4].hasRune = true;
    runes().slots[5].hasRune = true;
    runes().slots[5].state = 1;  // not open: not counted
    drawRing();
    EXPECT_TRUE(drew("공명: 6칸을 모두 끼우면 발동 (지금 2/6)"));
    game->language = 1;
    drawRing();
    EXPECT_TRUE(drew("共鸣: 镶满6槽发动 (现在 2/6)"));
    // Two runes are in, yet the line still shows: it follows the effect values, which are all
    // unset here, and not the slots.
    EXPECT_TRUE(drew("未镶嵌符文"));
}

TEST_F(RuneTextsDraw, TheResonanceNamesItsGradeAndBonusesAndNineEffectsTakeFiveRows) {
    withData();
    runes().resonanceGrade = 5;
    runes().resonanceBonuses = {{0, 12}, {42, 1}};
    for (size_t e = 0; e < 9; ++e) {
        runes().effectRaw[e] = 1;
        runes().effectNow[e] = static_cast<int32_t>(e) + 1;
        runes().effectCap[e] = 10;
    }
    drawRing();
    EXPECT_TRUE(drew("공명 전설: 공격 +12, 모든 기술 +1")) << "an index past 9 reads as 9";
    EXPECT_TRUE(drew("공격 +1 / 10"));
    EXPECT_TRUE(drew("주능력치 +9 / 10"));
    EXPECT_FALSE(drew("끼운 룬이 없어요"));
    std::vector<float> tops;
    std::set<int> columns;
    for (const FitProbeRecord& r : texts()) {
        // The cap of 10 marks the effect lines, which picks the nine of them out of all the ring's
        // texts.
        if (r.text.find(" / 10") == std::string::npos) continue;
        tops.push_back(r.y);
        columns.insert(r.x < 220 ? 0 : 1);
        EXPECT_EQ(r.size, 13) << r.text << ": lines of 14 take size 13";
    }
    ASSERT_EQ(tops.size(), 9u);
    std::sort(tops.begin(), tops.end());
    int rows = 1;
    // A gap above 7, half the line height of 14, starts a new row, so small differences inside a
    // row don't count; nine lines in two columns make 4 full rows and one single.
    for (size_t i = 1; i < tops.size(); ++i) rows += tops[i] - tops[i - 1] > 7 ? 1 : 0;
    EXPECT_EQ(rows, 5) << "14 apart";
    EXPECT_EQ(columns.size(), 2u);
}

TEST_F(RuneTextsDraw, AForeignRingLeavesTheTextsOutButKeepsItsCaptions) {
    withData();
    runes().slots[3].state = 0;
    runes().slots[3].levelNeeded = 45;
    runes().slots[4].state = 1;
    game->improve.ringForeign = true;
    drawRing();
    EXPECT_FALSE(drew("룬 효과 (한도):"));
    EXPECT_FALSE(drew("끼운 룬이 없어요"));
    EXPECT_TRUE(drew("Lv45"));
    EXPECT_TRUE(drew("DN 열기"));
    EXPECT_TRUE(drew("가슴")) << "a closed slot's label at its top";
}

TEST_F(RuneTextsDraw, TheSynthesisRateWithBlessingAndGuarantee) {
    withData();
    RuneRecord r;
    r.kind = 1;
    r.grade = 2;
    runes().bag = {r, r, r};
    runes().tab = 1;
    runes().picks = {0};
    // One pick is enough for the rate: its grade 2 reads entry 1 of the tables, in millionths, so
    // 250000 is 25% and the bonus 55000 is 5.5%.
    runes().successRate = {0, 250000, 0, 0, 0};
    runes().synthCost = {0, 3000, 0, 0, 0};
    runes().blessingBonus = 55000;
    drawWindow();
    EXPECT_TRUE(drew("성공률 25%"));
    EXPECT_TRUE(drew("희귀")) << "the next grade's name";
    EXPECT_TRUE(drew("비용 3000 DN"));
    EXPECT_TRUE(drew("실패하면 1개 돌려받음"));
    EXPECT_TRUE(drew("축복 +5.5% 0"));
    runes().useBlessing = true;
    drawWindow();
    EXPECT_TRUE(drew("성공률 30.5%"));
    // 99 + 5.5 would be 104.5%, so the shown rate must stop at 100.
    runes().successRate[1] = 990000;
    drawWindow();
    EXPECT_TRUE(drew("성공률 100%")) << "capped";
    runes().pityMax[1] = 5;
    runes().pityCount[1] = 4;
    drawWindow();
    EXPECT_TRUE(drew("보장(保底) 4 / 5"));
    // The count has reached pityMax. The capped rate is already 100%, so the added mark is what
    // tells the guarantee apart.
    runes().pityCount[1] = 5;
    drawWindow();
    EXPECT_TRUE(drew("성공률 100% (확정)"));
    runes().useCharm = true;
    drawWindow();
    EXPECT_TRUE(drew("보호부: 실패해도 2개 받음"));
}

TEST_F(RuneTextsDraw, TheReplaceConfirmationSaysWhatTheRemovalCosts) {
    withData();
    RuneRecord in;
    in.kind = 1;
    in.grade = 4;
    in.level = 3;
    runes().slots[0].hasRune = true;
    runes().slots[0].rune = in;
    RuneRecord bagRune;
    bagRune.kind = 2;
    bagRune.grade = 1;
    runes().bag = {bagRune};
    // Sets by hand what a tap on the action button leaves behind: mode 2 is the replace question,
    // with bag rune 0 for slot 0 and that rune's fingerprint.
    runes().confirmMode = 2;
    runes().confirmBagIndex = 0;
    runes().confirmSlot = 0;
    runes().confirmFingerprint = runeFingerprint(bagRune);
    struct CostCase {
        int32_t cost;
        int64_t money;
        const char* line;
    };
    // 49999 is one short of the cost and 50000 just enough; 0 says there is no cost, and -1 gives
    // a line without an amount.
    for (const CostCase& c : {CostCase{50000, 49999, "빼는 값 5만 DN  (DN 부족)"}, CostCase{50000, 50000, "빼는 값 5만 DN"},
                              CostCase{0, 0, "빼는 값 없음"}, CostCase{-1, 0, "끼운 룬을 빼는 값(DN)이 들어요"}}) {
        // Entry 3 belongs to grade 4, the grade of the rune being taken out.
        runes().removalCost = {0, 0, 0, c.cost, 0, 0};
        game->items.money = c.money;
        drawWindow();
        EXPECT_TRUE(drew(c.line)) << c.line;
        EXPECT_TRUE(drew("빼는 룬: 영웅 공격 룬 +3"));
    }
}

}  // namespace
}  // namespace kovrane::test
