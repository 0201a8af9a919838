/*
 * Works out where each part of the gacha window lies and answers questions about the gacha state,
 * such as what may be added to a synthesis or which bonuses apply. The rectangles follow from the
 * safe edges L and R or from a parent rectangle, so a changed number moves the hit box in the
 * click code as well. The rule functions only read GachaState and keep nothing between calls. The
 * text builders share one scale for rates, where 1000000 stands for 100 percent.
 */
#include "improve/GachaLayout.h"

#include "assets/Text.h"
#include "improve/GachaTexts.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace kovrane {

// Takes 60 percent of the width left after a margin of 24 on both sides: L = 0 and R = 1136 give
// 1088 * 60 / 100 = 652.
int32_t gachaLeftWidth(int32_t L, int32_t R) { return (R - L - 48) * 60 / 100; }

Rect gachaWindowRect(int32_t L, int32_t R) { return Rect{L, 8, R - L, 624}; }

// a counts from 1 and b is the number of tabs. The width limit ends the row at R - 274 at the
// latest, clear of the probability button at R - 134. Each tab gives up 8 of its step as a gap.
Rect gachaTabRect(int32_t L, int32_t R, int32_t a, int32_t b) {
    const int32_t tw = std::min(128, (R - L - 298) / std::max(1, b));
    return Rect{L + 24 + tw * (a - 1), 72, tw - 8, 46};
}

Rect gachaProbabilityButtonRect(int32_t R) { return Rect{R - 134, 72, 110, 46}; }

// Four columns with three gaps of 8, hence the 24. In a left part of 652 a cell is 157 wide, and i
// = 5 lands in column 1, row 1, at x = L + 189, y = 242.
Rect gachaCellRect(int32_t L, int32_t R, int32_t i) {
    const int32_t cw = (gachaLeftWidth(L, R) - 24) / 4;
    return Rect{L + 24 + (i % 4) * (cw + 8), 128 + (i / 4) * 114, cw, 106};
}

// The 40 is the left margin of 24 plus a gap of 16 beside the grid.
Rect gachaDetailPanelRect(int32_t L, int32_t R) {
    const int32_t x = L + gachaLeftWidth(L, R) + 40;
    return Rect{x, 128, R - x - 24, 334};
}

Rect gachaWearButtonRect(Rect P) { return Rect{P.x + 14, P.y + P.h - 64, (P.w - 38) / 2, 50}; }

// The 38 is two margins of 14 and a gap of 10. The second button takes what the halving rounds
// off, so both margins stay equal.
Rect gachaAddToSynthesisRect(Rect P) {
    const int32_t half = (P.w - 38) / 2;
    return Rect{P.x + half + 24, P.y + P.h - 64, P.w - half - 38, 50};
}

Rect gachaDrawButtonRect(Rect P, int32_t k) {
    const int32_t half = (P.w - 10) / 2;
    if (k == 0) return Rect{P.x, 474, half, 58};
    return Rect{P.x + half + 10, 474, P.w - half - 10, 58};
}

// The touch area starts with the drawn button but reaches down to y = 554, 22 further than the
// button itself.
Rect gachaDrawTapRect(Rect P, int32_t k) {
    Rect r = gachaDrawButtonRect(P, k);
    r.h = 80;
    return r;
}

Rect gachaSynthesisAreaRect(int32_t L, int32_t R) { return Rect{L + 24, 474, gachaLeftWidth(L, R), 80}; }

Rect gachaSynthesisSlotRect(int32_t L, int32_t j) { return Rect{L + 120 + 72 * j, 482, 64, 64}; }

Rect gachaSynthesisButtonRect(int32_t L, int32_t R) { return Rect{L + gachaLeftWidth(L, R) - 120, 486, 132, 56}; }

Rect gachaCollectionWarningRect(int32_t L, int32_t R) { return Rect{L + gachaLeftWidth(L, R) - 240, 500, 112, 28}; }

// Places the look below the stats if at least 110 of height remains, otherwise beside them. With
// P.y = 128 and P.h = 334, a bottom of 228 leaves 334 - 100 - 78 = 156 and it goes below; a bottom
// of 300 leaves 84 and it goes beside. The 78 keeps the button row free.
Rect gachaDetailLookBox(Rect P, int32_t bottom, int32_t statsWidth) {
    const int32_t room = P.h - std::max(54, bottom - P.y) - 78;
    if (room >= 110) return Rect{P.x + 10, std::max(P.y + 54, bottom), P.w - 20, room};
    return Rect{P.x + statsWidth + 24, P.y + 46, P.w - statsWidth - 34, P.h - 124};
}

std::string gachaDetailStatLine(const StatBonus& stat, bool chinese) {
    // Stat types 102 to 105 are percentages; the others are plain amounts.
    const bool rate = stat.type >= 102 && stat.type <= 105;
    return statName(stat.type, chinese) + " +" + std::to_string(stat.value) + (rate ? "%" : "");
}

uint32_t gachaCellTint(int32_t effectiveGrade) {
    static constexpr uint32_t tints[7] = {packTextColor(255, 255, 255), packTextColor(255, 255, 255),
                                          packTextColor(180, 255, 190), packTextColor(175, 205, 255),
                                          packTextColor(255, 170, 160), packTextColor(220, 175, 255),
                                          packTextColor(255, 215, 140)};
    // The clamp keeps unknown grades inside the table; 0 and 1 both leave the picture untinted.
    return tints[std::clamp(effectiveGrade, 0, 6)];
}

Rect gachaKeepLookRowRect(int32_t R) { return Rect{R - 324, 562, 300, 46}; }

Rect gachaMessageLineRect(int32_t L, int32_t R) { return Rect{L + 24, 564, R - L - 48, 40}; }

Rect gachaProbabilitySheetRect(int32_t screenWidth) {
    const int32_t W = std::min(screenWidth - 32, 1060);
    return Rect{screenWidth / 2 - W / 2, 24, W, 592};
}

// k counts from 1, three boxes to a row, with the row count rounded up. Six grades give two rows
// of (514 - 20) / 2 = 247, and grade 4 starts the second row at y = 351.
Rect gachaProbabilityBoxRect(Rect sheet, int32_t k, int32_t gradeCount) {
    const int32_t cw = (sheet.w - 72) / 3;
    const int32_t rows = (gradeCount + 2) / 3;
    const int32_t rh = (514 - 10 * rows) / std::max(1, rows);
    return Rect{sheet.x + 24 + ((k - 1) % 3) * (cw + 12), 94 + ((k - 1) / 3) * (rh + 10), cw, rh};
}

// Entries stand two to a line, so n is halved and rounded up. In a box of 247, 10 entries would
// allow 31 and are capped at 26, while 20 entries shrink the line to 15.
int32_t gachaProbabilityLineHeight(int32_t boxHeight, int32_t n) {
    return std::min(26, (boxHeight - 88) / std::max(1, (n + 1) / 2));
}

int32_t gachaProbabilityColumnWidth(Rect box) { return (box.w - 40) / 2; }

Point gachaProbabilityEntryPoint(Rect box, int32_t j, int32_t lineHeight) {
    const int32_t cc = gachaProbabilityColumnWidth(box);
    return Point{box.x + 14 + (j % 2) * (cc + 12), box.y + 82 + (j / 2) * lineHeight};
}

// Rows shrink so that all sets fit: 5 sets reach the cap of 54, 10 sets get (388 - 60) / 10 = 32.
// No sets at all yields 54 instead of a division by zero.
int32_t gachaCollectionRowHeight(int32_t sets) { return std::min(54, (388 - 6 * sets) / std::max(1, sets)); }

Rect gachaCollectionRowRect(int32_t L, int32_t R, int32_t i, int32_t sets) {
    const int32_t h = gachaCollectionRowHeight(sets);
    return Rect{L + 24, 128 + i * (h + 6), R - L - 48, h};
}

Rect gachaCollectionMemberRect(int32_t L, Rect row, int32_t m) {
    return Rect{L + 210 + m * (row.h + 14), row.y + 3, row.h + 8, row.h - 6};
}

// The extra tab exists only when there is a set or a count bonus to show on it.
int32_t gachaTabCount(const GachaState& g) {
    return g.gradeCount + (g.sets.empty() && g.countBonuses.empty() ? 0 : 1);
}

// Returns catalogue indices in catalogue order. Entries of the grade beyond gridCells are left
// out, so they can be neither shown nor clicked.
std::vector<size_t> gachaPageEntries(const GachaState& g, int32_t grade) {
    std::vector<size_t> out;
    for (size_t i = 0; i < g.catalogue.size() && out.size() < gachalayout::gridCells; ++i)
        if (g.catalogue[i].grade == grade) out.push_back(i);
    return out;
}

int32_t gachaCopiesSelected(const GachaState& g, int32_t id) {
    return static_cast<int32_t>(std::count(g.selection.begin(), g.selection.end(), id));
}

// Returns null for an unknown id. The pointer leads into the catalogue, so do not hold it while
// the catalogue is being changed.
const TransformKind* gachaFind(const GachaState& g, int32_t id) {
    for (const TransformKind& k : g.catalogue)
        if (k.id == id) return &k;
    return nullptr;
}

bool gachaWearEnabled(const GachaState& g, const TransformKind& kind) {
    // The look being worn stays enabled even with no copy left, so that it can still be taken off.
    return kind.owned > 0 || kind.id == g.currentTransform;
}

// Each copy can be used once, so owning two allows selecting two. The grade range has to be
// checked before the grade serves as an index into synthesisRate; it also excludes the top grade,
// which has nothing above it.
bool gachaCanAddToSynthesis(const GachaState& g, const TransformKind& kind) {
    if (gachaCopiesSelected(g, kind.id) >= kind.owned) return false;
    if (kind.grade <= 0 || kind.grade >= g.gradeCount) return false;
    if (g.synthesisRate[static_cast<size_t>(kind.grade)] <= 0) return false;
    return static_cast<int32_t>(g.selection.size()) < g.synthesisCount;
}

bool gachaSynthesisReady(const GachaState& g) {
    return static_cast<int32_t>(g.selection.size()) == g.synthesisCount;
}

std::string gachaSynthesisButtonText(const GachaState& g, bool chinese) {
    std::string text = chinese ? "合成" : "합성";
    if (g.selection.empty()) return text;
    const TransformKind* first = gachaFind(g, g.selection.front());
    if (!first || first->grade <= 0 || first->grade >= g.gradeCount) return text;
    const int32_t rate = g.synthesisRate[static_cast<size_t>(first->grade)];
    // A rate of 1000000 is certain success and is left off the button; 250000 appears as 25
    // percent.
    if (rate >= 1 && rate <= 999999) text += " " + formatRatePercent(rate) + "%";
    return text;
}

// A set without members counts as complete, so callers that care must test for that themselves.
bool gachaSetComplete(const GachaState& g, const CollectionSet& set) {
    for (int32_t id : set.members) {
        const TransformKind* k = gachaFind(g, id);
        if (!k || k->owned <= 0) return false;
    }
    return true;
}

int32_t gachaOwnedKinds(const GachaState& g) {
    return static_cast<int32_t>(
        std::count_if(g.catalogue.begin(), g.catalogue.end(), [](const TransformKind& k) { return k.owned > 0; }));
}

// Treats the selected copies as spent and asks whether a bonus active now would be lost, either
// through a complete set or through the number of kinds owned.
bool gachaSelectionBreaksCollection(const GachaState& g) {
    if (g.selection.empty()) return false;
    std::map<int32_t, int32_t> copies;
    for (int32_t id : g.selection) ++copies[id];
    auto left = [&](const TransformKind& k) {
        auto c = copies.find(k.id);
        return k.owned - (c == copies.end() ? 0 : c->second);
    };
    for (const CollectionSet& set : g.sets) {
        if (set.members.empty() || !gachaSetComplete(g, set)) continue;
        for (int32_t id : set.members)
            if (left(*gachaFind(g, id)) <= 0) return true;
    }
    const int32_t have = gachaOwnedKinds(g);
    const int32_t after = static_cast<int32_t>(
        std::count_if(g.catalogue.begin(), g.catalogue.end(), [&](const TransformKind& k) { return left(k) > 0; }));
    for (const CountBonus& b : g.countBonuses)
        if (have >= b.kinds && b.kinds > after) return true;
    return false;
}

// Adds up the stats of complete sets and reached count bonuses. The map merges equal types and
// returns them in ascending type order.
std::vector<StatBonus> gachaCollectionTotal(const GachaState& g) {
    std::map<int32_t, int32_t> sum;
    for (const CollectionSet& set : g.sets)
        if (gachaSetComplete(g, set))
            for (const StatBonus& s : set.stats) sum[s.type] += s.value;
    const int32_t have = gachaOwnedKinds(g);
    for (const CountBonus& b : g.countBonuses)
        if (have >= b.kinds)
            for (const StatBonus& s : b.stats) sum[s.type] += s.value;
    std::vector<StatBonus> out;
    for (const auto& [type, value] : sum) out.push_back(StatBonus{type, value});
    return out;
}

bool gachaKeepLookGuardPassed(uint32_t last, uint32_t nowTicks) {
    // A last value of 0 means no toggle yet. The unsigned difference stays right when the tick
    // counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
    return last == 0 || nowTicks - last >= gachalayout::keepLookGuardMs;
}

namespace {

std::string gachaGradeNameOf(const GachaState& g, int32_t k, bool chinese) {
    return gradeName(effectiveTransformGrade(k, g.gradeCount), chinese);
}

}  // namespace

std::string gachaProbabilityHeader(const GachaState& g, int32_t k, bool chinese) {
    const int32_t rate = g.drawRate[static_cast<size_t>(std::clamp(k, 0, 6))];
    const std::string name = gachaGradeNameOf(g, k, chinese);
    // A grade that cannot be drawn is described as one obtained through synthesis.
    if (rate < 1) return name + "  " + (chinese ? "抽取 0% · 合成获得" : "뽑기 0% · 합성으로");
    return name + "  " + formatRatePercent(rate) + "%";
}

std::string gachaProbabilitySynthesisLine(const GachaState& g, int32_t k, bool chinese) {
    const int32_t rate = g.synthesisRate[static_cast<size_t>(std::clamp(k, 0, 6))];
    if (k >= g.gradeCount || rate <= 0) return chinese ? "无法合成" : "합성 불가";
    int32_t next = std::min(k + 1, 6);
    // With three grades the names come from a wider scale: grade 1 leads to 4 and grade 2 to 6.
    // Grade 3 has already returned above.
    if (g.gradeCount == 3) next = k == 1 ? 4 : 6;
    const std::string nextName = gradeName(next, chinese);
    char text[256];
    // Below certainty the line also gives the chance and what a failure returns; at 1000000 or
    // more the short form is enough.
    if (rate < 1000000)
        std::snprintf(text, sizeof text,
                      chinese ? "合成 %d个 → %s 成功 %s%% (失败: 同等级 1个)" : "합성 %d개 → %s 성공 %s%% (실패: 같은 등급 1개)",
                      g.synthesisCount, nextName.c_str(), formatRatePercent(rate).c_str());
    else
        std::snprintf(text, sizeof text, chinese ? "合成 %d个 → %s" : "합성 %d개 → %s", g.synthesisCount,
                      nextName.c_str());
    return text;
}

std::string gachaProbabilityEntryRate(const GachaState& g, int32_t k, int32_t entries) {
    const int32_t rate = g.drawRate[static_cast<size_t>(std::clamp(k, 0, 6))];
    if (rate <= 0 || entries <= 0) return "-";
    char text[64];
    // The grade's rate is divided evenly among its entries: 50000 is 5 percent, and over 8 entries
    // each shows 0.6250%.
    std::snprintf(text, sizeof text, "%.4f%%", static_cast<double>(rate) / 10000.0 / entries);
    return text;
}

}  // namespace kovrane
