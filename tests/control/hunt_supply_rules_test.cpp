// Auto-hunt's supply rules without a game: psionic tests, potion and SP food choice,
// the drinking pace, the low-supply warnings, the finishing threshold and the landing order.

#include "control/HuntSupplies.h"
#include "core/Entity.h"

#include <gtest/gtest.h>

#include <array>

namespace kovrane {
namespace {

// Sets only the three fields the table below varies. Every other field keeps the default of
// Psionic, so a predicate that starts to read another one needs it set here too.
Psionic psi(int32_t id, int32_t targetType, int32_t kind) {
    Psionic p;
    p.id = id;
    p.targetType = targetType;
    p.kind = kind;
    return p;
}

TEST(HuntSupplyRules, PsionicTests) {
    // Every row goes through all four predicates, so it also shows that a psionic of one group is
    // not taken for another. Teleport needs both id 7 and kind 7, and the last two rows each break
    // one half of that.
    struct Case {
        Psionic p;
        bool attack, buff, finisher, teleport;
    } cases[] = {
        {psi(30, 3, 1), true, false, false, false},
        {psi(31, 5, 16), true, false, false, false},   // kind 16 counts
        {psi(32, 3, 7), false, false, false, false},   // kinds 7, 8, 15 are not attacks
        {psi(33, 5, 15), false, false, false, false},
        {psi(34, 4, 1), false, false, false, false},   // target type 4: neither
        {psi(35, 3, 20), false, false, true, false},
        {psi(36, 1, 21), false, false, true, false},
        {psi(12, 1, 2), false, true, false, false},
        {psi(13, 2, 5), false, true, false, false},
        {psi(14, 2, 3), false, false, false, false},   // kinds 3 and 4 are no buffs
        {psi(15, 1, 4), false, false, false, false},
        {psi(7, 1, 7), false, false, false, true},
        {psi(7, 1, 8), false, false, false, false},
        {psi(8, 1, 7), false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAttackPsionic(c.p), c.attack) << c.p.id;
        EXPECT_EQ(isSupportPsionic(c.p), c.buff) << c.p.id;
        EXPECT_EQ(isFinishingMove(c.p), c.finisher) << c.p.id;
        EXPECT_EQ(isTeleportPsionic(c.p), c.teleport) << c.p.id;
    }
}

// The result is cut, not rounded: 699 of 1000 is 69.9 and gives 69. A maximum of zero or less
// reads as full, which also avoids the division by zero.
TEST(HuntSupplyRules, PercentIsWholeAndFullWithoutMaximum) {
    EXPECT_EQ(percentOf(55, 100), 55);
    EXPECT_EQ(percentOf(699, 1000), 69);
    EXPECT_EQ(percentOf(5, 0), 100);
    EXPECT_EQ(percentOf(5, -3), 100);
    // 2000000000 times 100 does not fit in 32 bits, so the product has to be formed in a wider
    // type.
    EXPECT_EQ(percentOf(2000000000, 2000000000), 100) << "no overflow";
}

// Item ids: 1 small HP (100), 2 big HP (500), 3 mixed HP 300 + PP 300, 4 PP 200, 5 SP food 20,
// 6 SP food 50, 7 a sword, 8 a stamina potion that also heals (not food).
ItemTable table() {
    ItemTable t;
    auto add = [&](int32_t id, int32_t wear, int32_t hp, int32_t pp, int32_t stamina) {
        ItemInfo& i = t[id];
        i.wear = wear, i.hp = hp, i.pp = pp, i.stamina = stamina;
    };
    add(1, 101, 100, 0, 0);
    add(2, 101, 500, 0, 0);
    add(3, 101, 300, 300, 0);
    add(4, 101, 0, 200, 0);
    add(5, 101, 0, 0, 20);
    add(6, 101, 0, 0, 50);
    // The sword has 100 HP like the small potion, so only its wear value of 1 instead of 101 can
    // keep it out of the choice.
    add(7, 1, 100, 0, 0);
    add(8, 101, 50, 0, 30);
    return t;
}

// Covers all 600 cells, while most calls below pass 24 as the number of open ones. put returns the
// bag itself so that calls chain inside the case table. The cell index is not checked and must be
// 0 to 599.
struct Bag {
    std::array<ItemRecord, 600> cells{};
    Bag& put(int32_t cell, int32_t id, int32_t count = 1) {
        cells[static_cast<size_t>(cell)].itemId = id;
        cells[static_cast<size_t>(cell)].count = count;
        return *this;
    }
};

TEST(HuntSupplyRules, PotionChoice) {
    const ItemTable items = table();
    // Waste is what a potion heals beyond what is missing. With 120 missing the small one wastes
    // nothing and the big one 380, so the small one wins unless big is set. Purity comes before
    // waste: with 300 missing the mixed potion wastes nothing and the big one 200, yet the big one
    // is taken. The wanted value is a cell index, not an item id, and -1 means no potion.
    struct Case {
        const char* why;
        Bag bag;
        int32_t kind;
        bool big;
        int32_t missing, want;
    } cases[] = {
        {"empty bag", Bag{}, PotionHp, false, 50, -1},
        {"a sword heals nothing", Bag{}.put(0, 7), PotionHp, false, 50, -1},
        {"least waste: the small one", Bag{}.put(0, 2).put(1, 1), PotionHp, false, 120, 1},
        {"prefer big: the big one", Bag{}.put(0, 1).put(1, 2), PotionHp, true, 120, 1},
        {"both waste nothing: the larger", Bag{}.put(0, 1).put(1, 2), PotionHp, false, 600, 1},
        {"equal potions: the first", Bag{}.put(4, 1).put(9, 1), PotionHp, false, 50, 4},
        {"mixed only when no pure one", Bag{}.put(0, 3).put(1, 2), PotionHp, false, 300, 1},
        {"mixed is taken when alone", Bag{}.put(0, 3).put(1, 4), PotionHp, false, 300, 0},
        {"mixed for PP loses to pure PP", Bag{}.put(0, 3).put(1, 4), PotionPp, true, 300, 1},
        {"empty count is no potion", Bag{}.put(0, 1, 0).put(1, 2), PotionHp, false, 50, 1},
        {"closed cells are not looked at", Bag{}.put(30, 1), PotionHp, false, 50, -1},
        {"over-full: negative missing wastes all", Bag{}.put(0, 2).put(1, 1), PotionHp, false, -10, 1},
    };
    // Only the first 24 cells are open here, which is why the potion in cell 30 is not found.
    for (const Case& c : cases)
        EXPECT_EQ(choosePotionCell(c.bag.cells.data(), 24, items, c.kind, c.big, c.missing), c.want) << c.why;
}

TEST(HuntSupplyRules, SpFoodChoiceAndCounts) {
    const ItemTable items = table();
    Bag bag;
    // Item 8 lies in the first cell, so a food search that took it would show at once. The stack
    // in cell 400 counts only when all 600 cells are searched.
    bag.put(0, 8, 4).put(1, 6, 2).put(2, 5, 3).put(3, 1, 11).put(4, 3, 2).put(5, 4, 1).put(400, 1, 5);
    EXPECT_EQ(chooseSpFoodCell(bag.cells.data(), 24, items, 25), 2) << "20 wastes nothing, 50 wastes 25";
    EXPECT_EQ(chooseSpFoodCell(bag.cells.data(), 24, items, 60), 1) << "neither wastes: the larger";
    EXPECT_EQ(chooseSpFoodCell(bag.cells.data(), 24, items, 0), 2) << "both waste: the smaller waste";
    EXPECT_EQ(countSpFood(bag.cells.data(), 24, items), 5) << "a stamina potion that heals is no food";
    // Counts add up stack sizes, not cells: 4 of item 8, 11 small and 2 mixed potions. The mixed
    // ones count again for PP below.
    EXPECT_EQ(countPotions(bag.cells.data(), 24, items, PotionHp), 4 + 11 + 2);
    EXPECT_EQ(countPotions(bag.cells.data(), 600, items, PotionHp), 4 + 11 + 2 + 5) << "all 600 cells";
    EXPECT_EQ(countPotions(bag.cells.data(), 600, items, PotionPp), 2 + 1);
}

TEST(HuntSupplyRules, DrinkingPace) {
    // A value above the one at the last potion allows the next after 0.4 s. An equal or lower
    // value has to wait longer, with the limit between 0.59 and 0.61 s.
    struct Case {
        float since;
        int32_t value, atLast;
        bool allowed;
    } cases[] = {
        {0.39f, 60, 55, false}, {0.4f, 60, 55, true}, {0.4f, 55, 55, false},
        {0.59f, 50, 55, false}, {0.61f, 50, 55, true}, {110.0f, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(potionSpacingAllows(100.0f + c.since, 100.0f, c.value, c.atLast), c.allowed) << c.since << " " << c.value;
}

TEST(HuntSupplyRules, LowSupplyWarnsOncePerDropBelowEleven) {
    uint32_t warned = 0;
    // The first count of 10 or less warns and sets a mark, so 9 and 0 stay silent. Going back to
    // 11 clears the mark, and the next 10 warns again.
    const std::pair<int32_t, bool> counts[] = {{11, false}, {10, true}, {9, false}, {0, false},
                                               {11, false}, {10, true}, {10, false}};
    for (const auto& [count, due] : counts) EXPECT_EQ(supplyWarningDue(count, warned, 1), due) << count;
    // The last argument is a bit number: bit 1 has the value 2, and it is still set after the last
    // warning.
    EXPECT_EQ(warned, 2u);
    warned = 0;
    // A count of 0 neither warns nor sets the mark, even when no warning came before it.
    EXPECT_FALSE(supplyWarningDue(0, warned, 0)) << "none left says nothing here";
    EXPECT_EQ(warned, 0u);
}

TEST(HuntSupplyRules, FinisherThresholds) {
    const int32_t want[] = {-1, 0, 10, 100, 1000};
    for (int32_t mode = 0; mode < 5; ++mode) EXPECT_EQ(finisherThreshold(mode), want[mode]);
    // Modes outside 0 to 4 are clamped to the nearest end of the table.
    EXPECT_EQ(finisherThreshold(9), 1000);
    EXPECT_EQ(finisherThreshold(-2), -1);
}

TEST(HuntSupplyRules, LandingsGoodFarFirstThenNearestOthers) {
    // The good landings come first, farthest to nearest: 6, 6, 2. The others follow from nearest
    // to farthest: 5, 5, 9. Equal distances keep their input order, so 2 stays before 4 and 3
    // before 5.
    std::vector<Landing> l = {
        {0, {0, 0}, 9, false}, {1, {0, 0}, 2, true}, {2, {0, 0}, 6, true},
        {3, {0, 0}, 5, false}, {4, {0, 0}, 6, true}, {5, {0, 0}, 5, false},
    };
    orderLandings(l);
    const int32_t order[] = {2, 4, 1, 3, 5, 0};
    for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i].direction, order[i]) << i;
}

TEST(HuntSupplyRules, DirectionStepsMatchTheFacingOfTheirDelta) {
    // A round trip through both functions: if one changes its numbering of the eight directions
    // without the other, this fails.
    for (int32_t d = 0; d < 8; ++d) {
        const Cell s = directionStep(d);
        EXPECT_EQ(octantOf(static_cast<float>(s.x), static_cast<float>(s.y)), d) << d;
    }
}

}  // namespace
}  // namespace kovrane
