/*
 * Works out supply decisions from its arguments alone, keeping no state between calls; the warning
 * bits live in the caller's variable. The bag scans look up a cell's item data first, so empty
 * cells and ids not in the item table are passed over, then test what the item restores. The
 * choosers return a cell index, the counters a sum of stack sizes. The rest are small numeric
 * rules for percentages, spacing, thresholds, landing order and directions.
 */
#include "control/HuntSupplies.h"

#include "core/Entity.h"

#include <algorithm>

namespace kovrane {

bool isAttackPsionic(const Psionic& p) {
    if (p.kind == 20 || p.kind == 21) return false;
    if (p.targetType != 3 && p.targetType != 5) return false;
    return p.kind != 7 && p.kind != 8 && p.kind != 15;
}

bool isFinishingMove(const Psionic& p) { return p.kind == 20 || p.kind == 21; }
bool isTeleportPsionic(const Psionic& p) { return p.id == 7 && p.kind == 7; }

int32_t percentOf(int32_t value, int32_t maximum) {
    if (maximum <= 0) return 100;
    // Widened to 64 bits because value * 100 leaves the 32-bit range above 21,474,836. The
    // division drops the fraction, so 199 of 200 gives 99 and 100 appears only once the maximum is
    // reached.
    return static_cast<int32_t>(static_cast<int64_t>(value) * 100 / maximum);
}

int32_t potionRestore(const ItemInfo& info, int32_t kind) {
    if (info.wear != 101) return 0;
    // Any kind other than PotionHp reads the PP value.
    return kind == PotionHp ? info.hp : info.pp;
}

bool isSpFood(const ItemInfo& info) { return info.wear == 101 && info.stamina >= 1 && info.hp == 0 && info.pp == 0; }

namespace {
const ItemInfo* infoOf(const ItemRecord& r, const ItemTable& items) {
    if (r.isEmpty()) return nullptr;
    auto it = items.find(r.itemId);
    return it == items.end() ? nullptr : &it->second;
}
}  // namespace

int32_t choosePotionCell(const ItemRecord* bag, int32_t openCells, const ItemTable& items, int32_t kind,
                         bool preferBig, int32_t missing) {
    const int32_t other = kind == PotionHp ? PotionPp : PotionHp;
    const int32_t need = std::max(0, missing);
    int32_t chosen = -1, chosenRestore = 0, chosenOver = 0;
    bool chosenMixed = false;
    for (int32_t i = 0; i < openCells; ++i) {
        const ItemInfo* info = infoOf(bag[i], items);
        if (!info) continue;
        const int32_t r = potionRestore(*info, kind);
        if (r <= 0) continue;
        // Waste is what exceeds the need: with 100 missing, pure potions of 60, 90 and 150 waste
        // 0, 0 and 50, so 90 wins on size.
        const int32_t over = std::max(0, r - need);
        const bool mixed = potionRestore(*info, other) > 0;
        bool take = chosen < 0;
        if (!take) {
            if (mixed != chosenMixed)
                take = chosenMixed;  // a pure potion replaces a mixed one, never the other way
            else if (preferBig)
                take = r > chosenRestore;
            else
                take = over < chosenOver || (over == chosenOver && r > chosenRestore);
        }
        // The four values describe one cell and must change together. A full tie does not replace
        // the choice, so the lowest cell index stays.
        if (take) chosen = i, chosenRestore = r, chosenOver = over, chosenMixed = mixed;
    }
    return chosen;
}

int32_t chooseSpFoodCell(const ItemRecord* bag, int32_t openCells, const ItemTable& items, int32_t missing) {
    const int32_t need = std::max(0, missing);
    int32_t chosen = -1, chosenValue = 0, chosenOver = 0;
    for (int32_t i = 0; i < openCells; ++i) {
        const ItemInfo* info = infoOf(bag[i], items);
        if (!info || !isSpFood(*info)) continue;
        const int32_t over = std::max(0, info->stamina - need);
        if (chosen < 0 || over < chosenOver || (over == chosenOver && info->stamina > chosenValue))
            chosen = i, chosenValue = info->stamina, chosenOver = over;
    }
    return chosen;
}

int32_t countPotions(const ItemRecord* bag, int32_t cells, const ItemTable& items, int32_t kind) {
    int32_t n = 0;
    // Adds the stack size, not 1 per cell: stacks of 30 and 5 give 35.
    for (int32_t i = 0; i < cells; ++i)
        if (const ItemInfo* info = infoOf(bag[i], items); info && potionRestore(*info, kind) > 0) n += bag[i].count;
    return n;
}

int32_t countSpFood(const ItemRecord* bag, int32_t cells, const ItemTable& items) {
    int32_t n = 0;
    for (int32_t i = 0; i < cells; ++i)
        if (const ItemInfo* info = infoOf(bag[i], items); info && isSpFood(*info)) n += bag[i].count;
    return n;
}

bool potionSpacingAllows(float now, float lastDrink, int32_t value, int32_t valueAtLastDrink) {
    const float since = now - lastDrink;
    // After a drink at 10.0, a risen value allows the next from about 10.4, an unchanged one from
    // about 10.6.
    return since >= 0.4f && (value > valueAtLastDrink || since >= 0.6f);
}

bool supplyWarningDue(int32_t count, uint32_t& warned, int32_t bit) {
    const uint32_t mask = 1u << bit;
    // Going from 5 to 0 and back to 5 gives no second warning; the count must pass 10 to arm it
    // again.
    if (count > 10) {
        warned &= ~mask;
        return false;
    }
    if (count < 1 || (warned & mask)) return false;
    warned |= mask;
    return true;
}

int32_t finisherThreshold(int32_t mode) {
    static constexpr int32_t thresholds[5] = {-1, 0, 10, 100, 1000};
    // Clamping keeps the index inside the table: mode -3 gives -1 and mode 9 gives 1000.
    return thresholds[std::clamp(mode, 0, 4)];
}

void orderLandings(std::vector<Landing>& landings) {
    std::stable_sort(landings.begin(), landings.end(), [](const Landing& a, const Landing& b) {
        // Good landings at 2 and 5 cells and others at 3 and 7 come out as 5, 2, 3, 7.
        if (a.good != b.good) return a.good;
        if (a.distance != b.distance) return a.good ? a.distance > b.distance : a.distance < b.distance;
        return a.direction < b.direction;
    });
}

Cell directionStep(int32_t direction) {
    static const Cell steps[8] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    // The mask wraps values outside 0..7: 8 becomes 0 and -1 becomes 7.
    return steps[direction & 7];
}

}  // namespace kovrane
