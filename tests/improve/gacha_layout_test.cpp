// The gacha window's layout over two safe areas, the probability sheet and the collection rows, and the
// rules behind its buttons: which may be pressed, what the synthesis button says, when the selection
// breaks a collection bonus and what the collection adds up to.

#include "assets/Text.h"
#include "improve/GachaLayout.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// One piece of the window: its label, the rectangle computed and the one expected. The layout
// functions run while the table is being built, so the helper below only compares.
struct GachaRectCase {
    const char* piece;
    Rect got, want;
};

// Goes on after a mismatch, so one run lists all the pieces that moved.
void expectGachaRects(const std::vector<GachaRectCase>& cases) {
    for (const GachaRectCase& c : cases) EXPECT_EQ(c.got, c.want) << c.piece;
}

// The left side is four cells wide with gaps of 8: (652 - 24) / 4 = 157. Cell 5 is column 1 of row
// 1, so x = 24 + 157 + 8 = 189 and y = 128 + 106 + 8 = 242.
TEST(GachaLayout, WindowPiecesOnAFullWidthSafeArea) {
    const int32_t L = 0, R = 1136;  // leftW = 1088 * 60 / 100 = 652
    // Starts 16 to the right of the left part, at 24 + 652 + 16 = 692, and ends 24 before R, which
    // leaves 420. The wear, add and draw buttons are placed from this rectangle and not from the
    // safe area.
    const Rect P = gachaDetailPanelRect(L, R);
    EXPECT_EQ(gachaLeftWidth(L, R), 652);
    expectGachaRects({
        {"window", gachaWindowRect(L, R), {0, 8, 1136, 624}},
        {"tab 1 of 4", gachaTabRect(L, R, 1, 4), {24, 72, 120, 46}},  // tw capped at 128
        {"tab 2 of 4", gachaTabRect(L, R, 2, 4), {152, 72, 120, 46}},
        {"probability", gachaProbabilityButtonRect(R), {1002, 72, 110, 46}},
        {"cell 0", gachaCellRect(L, R, 0), {24, 128, 157, 106}},
        {"cell 5", gachaCellRect(L, R, 5), {189, 242, 157, 106}},
        {"detail", P, {692, 128, 420, 334}},
        {"wear", gachaWearButtonRect(P), {706, 398, 191, 50}},
        {"add", gachaAddToSynthesisRect(P), {907, 398, 191, 50}},
        {"draw 1", gachaDrawButtonRect(P, 0), {692, 474, 205, 58}},
        {"draw n", gachaDrawButtonRect(P, 1), {907, 474, 205, 58}},
        {"draw n tap", gachaDrawTapRect(P, 1), {907, 474, 205, 80}},
        {"synthesis area", gachaSynthesisAreaRect(L, R), {24, 474, 652, 80}},
        {"slot 2", gachaSynthesisSlotRect(L, 2), {264, 482, 64, 64}},
        {"synthesis button", gachaSynthesisButtonRect(L, R), {532, 486, 132, 56}},
        {"warning", gachaCollectionWarningRect(L, R), {412, 500, 112, 28}},
        {"keep look", gachaKeepLookRowRect(R), {812, 562, 300, 46}},
        {"message", gachaMessageLineRect(L, R), {24, 564, 1088, 40}},
    });
}

// The same pieces with a left inset and less width. Horizontal positions follow L and R while the
// vertical ones stay as they were, and the divisions now leave remainders that are cut off.
TEST(GachaLayout, WindowPiecesOnAnInsetNarrowSafeArea) {
    const int32_t L = 44, R = 916;  // 872 wide: leftW = 824 * 60 / 100 = 494
    const Rect P = gachaDetailPanelRect(L, R);
    EXPECT_EQ(gachaLeftWidth(L, R), 494);
    // Cell 11 is column 3 of row 2: the width is (494 - 24) / 4 = 117, so x = 68 + 3 * 125 = 443
    // and y = 128 + 2 * 114 = 356. Tabs are drawn 8 narrower than their step, 74 for a step of 82.
    expectGachaRects({
        {"window", gachaWindowRect(L, R), {44, 8, 872, 624}},
        {"tab 7 of 7", gachaTabRect(L, R, 7, 7), {560, 72, 74, 46}},  // tw = 574 / 7 = 82
        {"tab 1 of 6", gachaTabRect(L, R, 1, 6), {68, 72, 87, 46}},   // tw = 574 / 6 = 95
        {"cell 11", gachaCellRect(L, R, 11), {443, 356, 117, 106}},
        {"detail", P, {578, 128, 314, 334}},
        {"wear", gachaWearButtonRect(P), {592, 398, 138, 50}},
        {"add", gachaAddToSynthesisRect(P), {740, 398, 138, 50}},
        {"draw 1", gachaDrawButtonRect(P, 0), {578, 474, 152, 58}},
        {"draw n", gachaDrawButtonRect(P, 1), {740, 474, 152, 58}},
        {"slot 0", gachaSynthesisSlotRect(L, 0), {164, 482, 64, 64}},
        {"synthesis button", gachaSynthesisButtonRect(L, R), {418, 486, 132, 56}},
        {"warning", gachaCollectionWarningRect(L, R), {298, 500, 112, 28}},
        {"keep look", gachaKeepLookRowRect(R), {592, 562, 300, 46}},
        {"message", gachaMessageLineRect(L, R), {68, 564, 824, 40}},
    });
}

// The second argument is the y at which the stat lines end, the third their width. Wherever the
// box goes it ends at y = 384, 14 above the wear and add buttons at 398, so only its top and left
// edge move.
TEST(GachaLayout, DetailLookBoxGoesBesideTheStatsWhenBelowThemIsTooLow) {
    const Rect P{692, 128, 420, 334};
    // No stats: bottom = P.y + 46, room = 334 - 54 - 78 = 202.
    EXPECT_EQ(gachaDetailLookBox(P, 174, 0), (Rect{702, 182, 400, 202}));
    // Five lines end at 46 + 105 = 151 below P.y: room = 334 - 151 - 78 = 105 < 110, beside the 120 wide lines.
    EXPECT_EQ(gachaDetailLookBox(P, 128 + 151, 120), (Rect{836, 174, 266, 210}));
    // 146 below P.y: room 110 still fits below.
    EXPECT_EQ(gachaDetailLookBox(P, 128 + 146, 120), (Rect{702, 274, 400, 110}));
}

// The sheet is at most 1060 wide and centred: (1136 - 1060) / 2 = 38.
TEST(GachaLayout, ProbabilitySheetAndItsBoxes) {
    // A wide screen: 1060 wide; six grades make two rows of three 329 x 247 boxes.
    const Rect wide = gachaProbabilitySheetRect(1136);
    EXPECT_EQ(wide, (Rect{38, 24, 1060, 592}));
    // Boxes are numbered from 1 like the grades, three to a row. The width is (1060 - 48 - 24) / 3
    // = 329 and the height with two rows (504 - 10) / 2 = 247. Box 5 is the second of the second
    // row: x = 62 + 329 + 12 = 403, y = 94 + 247 + 10 = 351.
    EXPECT_EQ(gachaProbabilityBoxRect(wide, 1, 6), (Rect{62, 94, 329, 247}));
    EXPECT_EQ(gachaProbabilityBoxRect(wide, 5, 6), (Rect{403, 351, 329, 247}));
    // A narrow screen: screen width - 32; three grades in one row 504 high.
    const Rect narrow = gachaProbabilitySheetRect(800);
    EXPECT_EQ(narrow, (Rect{16, 24, 768, 592}));
    EXPECT_EQ(gachaProbabilityBoxRect(narrow, 3, 3), (Rect{528, 94, 232, 504}));

    // Entries stand in two columns, so ten of them need five lines.
    EXPECT_EQ(gachaProbabilityLineHeight(247, 10), 26);  // (247 - 88) / 5 = 31, capped
    EXPECT_EQ(gachaProbabilityLineHeight(247, 20), 15);  // 159 / 10
    // No entries must not lead to a division by zero; the height is then the cap.
    EXPECT_EQ(gachaProbabilityLineHeight(247, 0), 26);
    const Rect box{403, 351, 329, 247};
    EXPECT_EQ(gachaProbabilityColumnWidth(box), 144);
    EXPECT_EQ(gachaProbabilityEntryPoint(box, 0, 26), (Point{417, 433}));
    EXPECT_EQ(gachaProbabilityEntryPoint(box, 3, 26), (Point{573, 459}));
}

// Rows are 54 high while there is room and shrink once the sets would no longer fit in 388.
TEST(GachaLayout, CollectionRowsShrinkWithTheNumberOfSets) {
    EXPECT_EQ(gachaCollectionRowHeight(0), 54);
    EXPECT_EQ(gachaCollectionRowHeight(3), 54);
    // The 48 is eight gaps of 6, and 42.5 is cut to 42.
    EXPECT_EQ(gachaCollectionRowHeight(8), 42);  // (388 - 48) / 8
    const Rect row = gachaCollectionRowRect(0, 1136, 2, 8);
    // Row 2 starts two steps of 42 + 6 below 128, at 224.
    EXPECT_EQ(row, (Rect{24, 224, 1088, 42}));
    EXPECT_EQ(gachaCollectionMemberRect(0, row, 0), (Rect{210, 227, 50, 36}));
    EXPECT_EQ(gachaCollectionMemberRect(0, row, 1), (Rect{266, 227, 50, 36}));
}

// Sets only the three fields that the rules here look at; the rest keep their defaults.
TransformKind gachaKindOf(int32_t id, int32_t grade, int32_t owned) {
    TransformKind k;
    k.id = id;
    k.grade = grade;
    k.owned = owned;
    return k;
}

// Three grades, synthesis of four; grades 1 and 2 always succeed, grade 3 cannot be synthesised.
GachaState gachaRulesState() {
    GachaState g;
    g.gradeCount = 3;
    g.synthesisCount = 4;
    // Indexed by grade, so entry 0 is a filler. The unit is one millionth: 1000000 is 100%.
    g.synthesisRate = {0, 1000000, 1000000, 0, 0, 0, 0};
    // Grade 1 has an entry with three copies and one with none, so owned and unowned can be
    // compared within a grade. Later tests rely on this order: catalogue[1] is id 2.
    g.catalogue = {gachaKindOf(1, 1, 3), gachaKindOf(2, 1, 0), gachaKindOf(3, 2, 2), gachaKindOf(4, 3, 1)};
    return g;
}

// The page holds positions in the catalogue, not ids, so a grade filter has to skip over other
// entries without renumbering them.
TEST(GachaRules, AGradePageHoldsTwelveEntriesAtMost) {
    GachaState g;
    for (int32_t i = 0; i < 14; ++i) g.catalogue.push_back(gachaKindOf(100 + i, 2, 1));
    // Puts a grade-1 entry at position 3, which moves ids 103 to 113 one place up.
    g.catalogue.insert(g.catalogue.begin() + 3, gachaKindOf(7, 1, 1));
    const std::vector<size_t> page = gachaPageEntries(g, 2);
    // ASSERT and not EXPECT, because the lines below index into the page.
    ASSERT_EQ(page.size(), 12u);
    EXPECT_EQ(page.front(), 0u);
    EXPECT_EQ(page[3], 4u) << "the grade-1 entry is skipped";
    // The twelfth grade-2 entry is at position 12, past the inserted one, and that is id 111.
    EXPECT_EQ(g.catalogue[page.back()].id, 111) << "entries 112 and 113 are not on the page";
    EXPECT_EQ(gachaPageEntries(g, 1).size(), 1u);
}

// There is one tab per grade, plus one for the collection as soon as it has a set or a count
// bonus. Either is enough.
TEST(GachaRules, TabsCountTheCollectionOnlyWhenItHasSomethingToShow) {
    GachaState g = gachaRulesState();
    EXPECT_EQ(gachaTabCount(g), 3);
    g.countBonuses.push_back(CountBonus{2, {}});
    EXPECT_EQ(gachaTabCount(g), 4);
    // Leaves only the set, so the seventh tab, 6 + 1, comes from it alone.
    g.countBonuses.clear();
    g.sets.push_back(CollectionSet{});
    g.gradeCount = 6;
    EXPECT_EQ(gachaTabCount(g), 7);
}

// An entry can be added while a copy is left unchosen, the selection has fewer than four, and its
// grade can be synthesised. The last row shows that the grade need not match what is already
// chosen.
TEST(GachaRules, AddToSynthesisConditions) {
    struct Case {
        const char* what;
        int32_t id;
        std::vector<int32_t> selection;
        // Replaces only the rate of grade 1, so it matters just for the rows that add id 1.
        int32_t grade1Rate;
        bool want;
    } cases[] = {
        {"owned grade 1, empty selection", 1, {}, 1000000, true},
        {"two of three copies chosen", 1, {1, 1}, 1000000, true},
        {"all three copies chosen", 1, {1, 1, 1}, 1000000, false},
        {"not owned", 2, {}, 1000000, false},
        {"the top grade", 4, {}, 1000000, false},
        {"grade rate 0", 1, {}, 0, false},
        {"selection full", 3, {1, 1, 1, 3}, 1000000, false},
        {"other grade in a selection of three", 3, {1, 1, 1}, 1000000, true},
    };
    for (const Case& c : cases) {
        GachaState g = gachaRulesState();
        g.selection = c.selection;
        g.synthesisRate[1] = c.grade1Rate;
        // gachaFind is dereferenced unchecked, so each row's id must be one from gachaRulesState.
        EXPECT_EQ(gachaCanAddToSynthesis(g, *gachaFind(g, c.id)), c.want) << c.what;
    }
}

TEST(GachaRules, WearAndSynthesisButtons) {
    GachaState g = gachaRulesState();
    EXPECT_TRUE(gachaWearEnabled(g, *gachaFind(g, 1)));
    EXPECT_FALSE(gachaWearEnabled(g, *gachaFind(g, 2)));
    g.currentTransform = 2;  // worn though the new state says none is owned: it can still be taken off
    EXPECT_TRUE(gachaWearEnabled(g, *gachaFind(g, 2)));

    g.selection = {1, 1, 1};
    EXPECT_FALSE(gachaSynthesisReady(g));
    // Id 2 has no copies, yet the fourth entry makes the selection ready: the number chosen is
    // what changes the answer here.
    g.selection.push_back(2);
    EXPECT_TRUE(gachaSynthesisReady(g));

    // Rates are in millionths, so 125000 reads 12.5% and 1 reads 0.0001%. Up to four decimals are
    // needed to keep 999999 from looking like a certain success.
    struct Case {
        int32_t rate;
        std::vector<int32_t> selection;
        const char* want;
    } cases[] = {
        {1000000, {1}, "합성"},      // never fails: no rate
        {125000, {1}, "합성 12.5%"},
        {1, {1}, "합성 0.0001%"},
        {999999, {1}, "합성 99.9999%"},
        {125000, {}, "합성"},
        {125000, {4}, "합성"},       // the top grade has no synthesis
        {125000, {99}, "합성"},      // not in the catalogue
    };
    for (const Case& c : cases) {
        g.synthesisRate[1] = c.rate;
        // Grade 3 gets a rate too, so the row that selects id 4 shows that the top grade has no
        // percentage even when its rate is not zero.
        g.synthesisRate[3] = c.rate;
        g.selection = c.selection;
        EXPECT_EQ(gachaSynthesisButtonText(g, false), c.want);
    }
    g.synthesisRate[1] = 500000;
    g.selection = {1};
    EXPECT_EQ(gachaSynthesisButtonText(g, true), "合成 50%");
}

// One set complete and one not, and one count bonus met and one not. With three kinds owned, using
// up any of them loses the bonus for three.
GachaState gachaCollectionState() {
    GachaState g = gachaRulesState();  // owned: 1 x3, 2 none, 3 x2, 4 x1
    CollectionSet pair;
    pair.members = {1, 3};
    pair.stats = {{33, 100}};
    CollectionSet missing;
    missing.members = {1, 2};
    missing.stats = {{1, 5}};
    g.sets = {pair, missing};
    g.countBonuses = {CountBonus{3, {{33, 20}, {102, 2}}}, CountBonus{4, {{34, 50}}}};
    return g;
}

// A set needs at least one copy of each member.
TEST(GachaRules, SetsAreCompleteWhenEveryMemberIsOwned) {
    const GachaState g = gachaCollectionState();
    EXPECT_TRUE(gachaSetComplete(g, g.sets[0]));
    EXPECT_FALSE(gachaSetComplete(g, g.sets[1])) << "member 2 is not owned";
    // With no members there is nothing missing, so an empty set counts as complete.
    EXPECT_TRUE(gachaSetComplete(g, CollectionSet{}));
    CollectionSet unknown;
    // Id 77 is not in the catalogue and is treated as not owned.
    unknown.members = {1, 77};
    EXPECT_FALSE(gachaSetComplete(g, unknown));
    // Counts kinds, not copies: 3 + 2 + 1 copies are still three kinds.
    EXPECT_EQ(gachaOwnedKinds(g), 3);
}

// Using up 1 or 3 breaks the pair set and also brings the kinds owned from three to two. Id 4 is
// in no set, so its row rests on the count bonus alone.
TEST(GachaRules, SelectionBreaksACollectionWhenItTakesTheLastCopy) {
    struct Case {
        const char* what;
        std::vector<int32_t> selection;
        bool want;
    } cases[] = {
        {"nothing chosen", {}, false},
        {"two of three copies of 1", {1, 1}, false},
        {"every copy of 1 (complete set)", {1, 1, 1}, true},
        {"both copies of 3 (complete set)", {3, 3}, true},
        {"one copy of 3", {3}, false},
        {"the only copy of 4: three kinds owned drop to two", {4}, true},
    };
    for (const Case& c : cases) {
        GachaState g = gachaCollectionState();
        g.selection = c.selection;
        EXPECT_EQ(gachaSelectionBreaksCollection(g), c.want) << c.what;
    }
    // Without the count bonus for three kinds, the last copy of 4 breaks nothing.
    GachaState g = gachaCollectionState();
    // Removes the bonus for three kinds. The one left needs four, which is not met before the
    // synthesis either, so it cannot be lost.
    g.countBonuses.erase(g.countBonuses.begin());
    g.selection = {4};
    EXPECT_FALSE(gachaSelectionBreaksCollection(g));
    // An empty set (complete by definition) never breaks.
    g.sets = {CollectionSet{}};
    EXPECT_FALSE(gachaSelectionBreaksCollection(g));
}

// Bonuses of the same type are added up, here 100 + 20 = 120 for type 33, and the result is sorted
// by type.
TEST(GachaRules, CollectionTotalSumsCompleteSetsAndMetCountBonusesByType) {
    GachaState g = gachaCollectionState();
    // The pair set (HP 100) and the three-kind bonus (HP 20, attack speed 2); the four-kind bonus is not met.
    EXPECT_EQ(gachaCollectionTotal(g), (std::vector<StatBonus>{{33, 120}, {102, 2}}));
    // This is id 2. It completes the second set and makes four kinds, so types 1 and 34 join in;
    // type 1 comes first although its set is the second.
    g.catalogue[1].owned = 1;  // now set 2 is complete and four kinds are owned
    EXPECT_EQ(gachaCollectionTotal(g), (std::vector<StatBonus>{{1, 5}, {33, 120}, {34, 50}, {102, 2}}));
    g = GachaState{};
    EXPECT_TRUE(gachaCollectionTotal(g).empty());
}

// The guard passes once 1000 ms have gone by since the toggle, that value included. A toggle time
// of 0 means there was none, so 5 already passes.
TEST(GachaRules, KeepLookGuardHoldsForOneSecond) {
    EXPECT_TRUE(gachaKeepLookGuardPassed(0, 5));  // never toggled
    EXPECT_FALSE(gachaKeepLookGuardPassed(5000, 5999));
    EXPECT_TRUE(gachaKeepLookGuardPassed(5000, 6000));
    // The unsigned difference stays right across the wrap: 0x200 ticks up to it and 0x1E8 after it
    // are 512 + 488 = 1000.
    EXPECT_TRUE(gachaKeepLookGuardPassed(0xFFFFFE00u, 0x000001E8u)) << "1000 ms across the tick wrap";
    EXPECT_FALSE(gachaKeepLookGuardPassed(0xFFFFFE00u, 0x000001E7u));
}

// The last argument chooses Chinese over Korean. Rates are read by grade, so 700000 in entry 1 is
// the 70% of grade 1.
TEST(GachaRules, ProbabilityTexts) {
    GachaState g = gachaRulesState();
    g.drawRate = {0, 700000, 250000, 0, 0, 0, 0};
    g.synthesisRate = {0, 1000000, 600000, 0, 0, 0, 0};
    EXPECT_EQ(gachaProbabilityHeader(g, 1, false), "일반  70%");
    // A grade with a draw rate of 0 is said to come from synthesis only.
    EXPECT_EQ(gachaProbabilityHeader(g, 3, false), "신화  뽑기 0% · 합성으로");
    EXPECT_EQ(gachaProbabilityHeader(g, 2, true), "英雄  25%");
    EXPECT_EQ(gachaProbabilitySynthesisLine(g, 1, false), "합성 4개 → 영웅");
    // The success rate and the result of a failure appear only when the synthesis can fail; grade
    // 1 at 1000000 leaves them out.
    EXPECT_EQ(gachaProbabilitySynthesisLine(g, 2, false), "합성 4개 → 신화 성공 60% (실패: 같은 등급 1개)");
    EXPECT_EQ(gachaProbabilitySynthesisLine(g, 3, false), "합성 불가");
    EXPECT_EQ(gachaProbabilitySynthesisLine(g, 3, true), "无法合成");
    // Grade 3 was the top grade and could not be synthesised. With six grades and a rate it leads
    // to grade 4, and that one now bears the name grade 2 had among three.
    g.gradeCount = 6;
    g.synthesisRate[3] = 1000000;
    EXPECT_EQ(gachaProbabilitySynthesisLine(g, 3, false), "합성 4개 → 영웅");  // six grades: the next one
    // The grade's rate is shared equally by its entries: 70% / 3 = 23.3333%.
    EXPECT_EQ(gachaProbabilityEntryRate(g, 1, 3), "23.3333%");
    // Grade 3 has a draw rate of 0, so its entries show a dash and not 0%.
    EXPECT_EQ(gachaProbabilityEntryRate(g, 3, 3), "-");
}

TEST(GachaRules, DetailStatLinesAndCellTints) {
    EXPECT_EQ(gachaDetailStatLine({33, 120}, false), "HP +120");
    // Type 102 is shown as a percentage, while type 33 above is a plain number.
    EXPECT_EQ(gachaDetailStatLine({102, 5}, false), "공격 속도 +5%");
    EXPECT_EQ(gachaDetailStatLine({105, -3}, true), "追加伤害 +-3%");
    // A grade of 0 takes the tint of grade 1.
    EXPECT_EQ(gachaCellTint(0), gachaCellTint(1));
    EXPECT_EQ(gachaCellTint(4), packTextColor(255, 170, 160));
    EXPECT_EQ(gachaCellTint(9), packTextColor(255, 215, 140));
}

}  // namespace
}  // namespace kovrane
