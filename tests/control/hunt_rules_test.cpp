// Auto-hunt's plain rules: candidate order, the attack-spot search, the path-length
// correction, and the loot filter's categories, grades, kill spots and choice.

#include "assets/GameData.h"
#include "control/HuntRules.h"
#include "control_fixture.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

TEST(HuntRules, CandidatesGoByScoreThenBySmallerId) {
    std::vector<HuntCandidate> c = {{9, {}, 3}, {4, {}, 3}, {7, {}, 10 - 1000}, {2, {}, 3 - 500}, {1, {}, 5}};
    sortHuntCandidates(c);
    std::vector<int32_t> ids;
    for (const HuntCandidate& x : c) ids.push_back(x.id);
    // An attacker 10 away outweighs a preferred monster 3 away; equal distances go by id.
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 2, 4, 9, 1}));
}

TEST(HuntRules, AttackSpotIsTheStartWhenTheTargetIsAlreadyInReach) {
    const WalkMap walk = openMap(40, 40);
    std::vector<Cell> path{{1, 1}};
    EXPECT_TRUE(findAttackSpot(walk, {}, {10, 10}, 12, 10, 1, path));
    EXPECT_TRUE(path.empty());
}

// A wall between the own cell (row 2) and the target (row 6) with a gap on the right: the spot is
// the first cell, by cost, from which the target is within 2 x R and reachable inside the box.
TEST(HuntRules, AttackSpotWalksRoundAWallToTheNearestCellInReach) {
    const WalkMap walk = asciiMap({
        "..........",
        "..........",
        "..........",
        "..........",
        "#########.",
        "..........",
        "..........",
        "..........",
    });
    std::vector<Cell> path;
    ASSERT_TRUE(findAttackSpot(walk, {}, {2, 2}, 2, 6, 1, path));
    ASSERT_FALSE(path.empty());
    const Cell spot = path.back();
    EXPECT_LE(manhattan(spot.x - 2, spot.y - 6), 2);
    EXPECT_TRUE(isReachableWithinBox(walk, spot.x, spot.y, 2, 6));
    // The path is walkable step by step from the start, one cell at a time.
    Cell at{2, 2};
    for (const Cell& next : path) {
        EXPECT_LE(chebyshev(next.x - at.x, next.y - at.y), 1);
        EXPECT_TRUE(walk.isWalkable(next.x, next.y));
        at = next;
    }
    // Occupied cells are never entered: blocking the gap leaves no spot.
    CellKeySet occupied{cellKey(9, 4)};
    EXPECT_FALSE(findAttackSpot(walk, occupied, {2, 2}, 2, 6, 1, path));
    EXPECT_TRUE(path.empty());
}

TEST(HuntRules, AttackSpotGivesUpBeyondTheCostLimit) {
    // A corridor 70 cells long: the only way round costs more than 130.
    std::vector<std::string> rows(5, std::string(70, '.'));
    rows[2] = std::string(69, '#') + ".";
    const WalkMap walk = asciiMap(rows);
    std::vector<Cell> path;
    EXPECT_FALSE(findAttackSpot(walk, {}, {1, 1}, 1, 4, 1, path));
    EXPECT_TRUE(findAttackSpot(walk, {}, {60, 1}, 60, 4, 1, path)) << "near the gap the way is cheap";
}

// A monster 3 cells away behind a wall needs a long way round; one 5 cells away in the open costs 5.
TEST(HuntRules, PathLengthReplacesTheStraightDistanceForTheCost) {
    const WalkMap walk = asciiMap({
        "...........",
        "...........",
        "...........",
        "#######....",
        "...........",
        "...........",
    });
    const Cell own{1, 1};
    const HuntCandidate behind{1, {1, 4}, 3}, open{2, {6, 1}, 5};
    const HuntCost a = huntCandidateCost(walk, {}, own, own, behind, 1);
    const HuntCost b = huntCandidateCost(walk, {}, own, own, open, 1);
    ASSERT_TRUE(a.reachable);
    ASSERT_TRUE(b.reachable);
    EXPECT_GE(a.cost, 3 + 10 - 3) << "the way round the wall is at least 10 cells";
    EXPECT_EQ(b.cost, 5 + 5 - 5) << "the path's cells replace the straight distance";
    const HuntCost walled = huntCandidateCost(asciiMap({"...", "###", "..."}), {}, {1, 0}, {1, 0}, {3, {1, 2}, 2}, 1);
    EXPECT_FALSE(walled.reachable);
}

TEST(HuntRules, LootCategoriesFollowTheWearValue) {
    struct Case {
        int32_t wear, item;
        LootCategory expected;
    } cases[] = {
        {1, 10, LootGear},         {8, 10, LootGear},          {122, 10, LootGear},        {130, 10, LootGear},
        {0, 10, LootMaterial},     {99, 10, LootMaterial},     {107, 10, LootMaterial},    {161, 10, LootMaterial},
        {145, 1105, LootMaterial}, {145, 1119, LootMaterial},  {145, 1110, LootConsumable}, {101, 10, LootConsumable},
        {9, 10, LootMaterial},     {131, 10, LootMaterial},    {126, 10, LootMaterial},    {200, 10, LootConsumable},
    };
    for (const Case& c : cases) {
        ItemInfo info;
        info.wear = c.wear;
        EXPECT_EQ(lootCategory(&info, c.item), c.expected) << c.wear << " " << c.item;
    }
    EXPECT_EQ(lootCategory(nullptr, 5), LootMaterial) << "an item without a definition";
}

TEST(HuntRules, LabelColourGivesTheGrade) {
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; };
    EXPECT_EQ(lootGradeOfColour(rgb(235, 235, 235)), 0);
    EXPECT_EQ(lootGradeOfColour(rgb(235, 235, 0)), 2);
    EXPECT_EQ(lootGradeOfColour(rgb(235, 235, 80)), 1) << "blue must be below 80 for gold";
    EXPECT_EQ(lootGradeOfColour(rgb(100, 100, 235)), 1);
    EXPECT_EQ(lootGradeOfColour(rgb(200, 235, 235)), 1) << "white needs all three above 200";
}

TEST(HuntRules, AnItemBelongsToAKillSeenAtMostHalfASecondBeforeIt) {
    const std::vector<HuntSpot> spots{{10, 10, 50}};
    EXPECT_TRUE(lootNearKill(spots, 49.6f, {12, 13}));
    EXPECT_FALSE(lootNearKill(spots, 49.4f, {12, 13})) << "first seen 0.6 s before the kill";
    EXPECT_TRUE(lootNearKill(spots, 60, {13, 7}));
    EXPECT_FALSE(lootNearKill(spots, 60, {14, 10})) << "4 cells from the spot";
    EXPECT_FALSE(lootNearKill({}, 60, {10, 10}));
}

TEST(HuntRules, LootChoiceTakesOldItemsFirstThenTheNearest) {
    struct Case {
        std::vector<LootCandidate> items;
        int32_t maxDistance, expected;
    } cases[] = {
        {{{1, 6, 3}, {2, 2, 3}, {3, 2, 4}}, 0, 1},    // the nearer; the first on a tie
        {{{1, 1, 3}, {2, 9, 25}}, 0, 1},              // an old item beats a near one
        {{{1, 9, 26}, {2, 9, 30}}, 0, 1},             // the older of two old ones
        {{{1, 7, 10}, {2, 3, 10}}, 5, 1},
        {{{1, 7, 10}}, 5, -1},                        // beyond the limit and not old
        {{{1, 7, 30}, {2, 3, 10}}, 5, 0},             // beyond the limit but old
        {{}, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseLootCandidate(c.items, c.maxDistance), c.expected);
}

}  // namespace
}  // namespace kovrane::test
