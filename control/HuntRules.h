#pragma once
// Auto-hunt's choices as plain functions over plain data: the order of target
// candidates, the search for a cell a target can be hit from, the loot filter's
// categories and grades, and the choice of the next item. The driver feeds them
// from the game; tests and the benchmark call them without one.

#include "control/AutoHuntState.h"
#include "control/PathFinder.h"

#include <cstdint>
#include <vector>

namespace kovrane {

class Game;
struct Entity;
struct ItemInfo;

// A monster still standing: hit points left and not in its death pose.
bool aliveMonster(const Entity& e);

// The nearest standing monster strictly nearer than reach world units that may be fought (a talking one
// only while PK is on); the first in entity order on a tie, 0 none. The attack button and casts ask it.
int32_t nearestFightableMonster(const Game& g, float reach);
// "No monster near" in the player's language.
const char* noMonsterNearText(int32_t language);

// A target at (tx, ty) can be hit from (fx, fy) with reach R: Manhattan at most 2 R and a walkable way inside
// the box of the two.
bool inHuntReach(const WalkMap& walk, int32_t fx, int32_t fy, int32_t tx, int32_t ty, int32_t reach);

// One monster the target choice looks at.
struct HuntCandidate {
    int32_t id = 0;
    Cell cell;
    int32_t score = 0;  // Chebyshev distance from the own cell, -1000 attacker, -500 preferred
};
inline constexpr int32_t huntCandidatesExamined = 4;
// Score order, then entity id, both ascending.
void sortHuntCandidates(std::vector<HuntCandidate>& candidates);

// The nearest cell (uniform cost: 2 straight, 3 diagonal, at most 130) within the 61 x 61 square around from,
// from which (tx, ty) is in reach; path holds the cells after from up to it, in walking order. Cells off the
// grid, with a negative coordinate, not walkable or occupied are not entered.
inline constexpr int32_t attackSpotHalf = 30;
inline constexpr int32_t attackSpotMaxCost = 130;
bool findAttackSpot(const WalkMap& walk, const CellKeySet& occupied, Cell from, int32_t tx, int32_t ty,
                    int32_t reach, std::vector<Cell>& path);

// The result of the path-length correction for one candidate: its cost, or unreachable.
struct HuntCost {
    bool reachable = false;
    int32_t cost = 0;
};
// In reach from own: its score. Else a path from own to it, or to an attack spot searched around spotFrom (the
// own destination cell) with its cell appended, that ends on it: score plus the path's cells minus the straight
// distance. Else unreachable.
HuntCost huntCandidateCost(const WalkMap& walk, const CellKeySet& occupied, Cell own, Cell spotFrom,
                           const HuntCandidate& c, int32_t reach);

// Loot categories of a floor item.
enum LootCategory : int32_t { LootGear = 0, LootMaterial = 1, LootConsumable = 2, LootMoney = 3 };
// The category of an item by its "wear" value (info null: no definition, a material).
LootCategory lootCategory(const ItemInfo* info, int32_t itemId);
// The grade of a floor label colour (red lowest byte): 0 white, 2 yellow, 1 any other.
int32_t lootGradeOfColour(uint32_t colour);

// The cell of a place, rounded as the own position is.
Cell roundedSpot(const HuntSpot& s);
// An item first seen then at that cell came from an own kill: some kill spot's time t has firstSeen >= t - 0.5
// and the spot lies within 3 cells of the item (both rounded).
bool lootNearKill(const std::vector<HuntSpot>& spots, float firstSeen, Cell item);

// One item the loot choice looks at, in entity-id order.
struct LootCandidate {
    int32_t id = 0;
    int32_t distance = 0;  // Chebyshev from the own cell
    float age = 0;         // s since first seen
};
inline constexpr float lootOldAge = 25;
// Index of the chosen item or -1: an old item (25 s and more) beats any other and the older old one wins;
// among the others the nearer (the first on a tie). With maxDistance above 0, farther items count only when old.
int32_t chooseLootCandidate(const std::vector<LootCandidate>& items, int32_t maxDistance);

}  // namespace kovrane
