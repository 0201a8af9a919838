#pragma once
// Auto-hunt's supplies as plain rules: the psionic tests, potion and SP food choice and counts,
// the drinking pace, the low-supply warnings, the finishing move's threshold and the order of
// teleport landings. Game's auto-hunt steps (control/HuntSupplies.cpp) apply them.

#include "assets/GameData.h"
#include "combat/CombatState.h"
#include "control/PathFinder.h"
#include "net/Records.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kovrane {

// The psionic tests of auto-hunt and automatic use.
bool isAttackPsionic(const Psionic& p);    // kind not 7, 8, 15, 20, 21; target type 3 or 5
bool isFinishingMove(const Psionic& p);    // kind 20 or 21
bool isTeleportPsionic(const Psionic& p);  // id 7 with kind 7

// value x 100 / maximum in whole percent; 100 when there is no maximum.
int32_t percentOf(int32_t value, int32_t maximum);

// What a bag item restores as a potion (wear 101): kind 0 HP, 1 PP; 0 for anything else.
enum PotionKind : int32_t { PotionHp = 0, PotionPp = 1 };
int32_t potionRestore(const ItemInfo& info, int32_t kind);
// SP food: a potion with a stamina value of 1 or more that restores neither HP nor PP.
bool isSpFood(const ItemInfo& info);

using ItemTable = std::map<int32_t, ItemInfo>;
// The bag cell to drink among the first openCells, or -1: pure potions before mixed ones; then the
// largest when preferBig, else the one that wastes least of the missing amount (larger on a tie).
int32_t choosePotionCell(const ItemRecord* bag, int32_t openCells, const ItemTable& items, int32_t kind,
                         bool preferBig, int32_t missing);
// The SP food that wastes least of the missing stamina, the larger on a tie, else the first; -1 none.
int32_t chooseSpFoodCell(const ItemRecord* bag, int32_t openCells, const ItemTable& items, int32_t missing);
// Potions of a kind in the cells (their counts added), and SP food likewise.
int32_t countPotions(const ItemRecord* bag, int32_t cells, const ItemTable& items, int32_t kind);
int32_t countSpFood(const ItemRecord* bag, int32_t cells, const ItemTable& items);

// Drinks keep 0.4 s apart, and 0.6 s unless the value rose since the last drink.
bool potionSpacingAllows(float now, float lastDrink, int32_t value, int32_t valueAtLastDrink);

// A low-supply warning for a count: above 10 clears the bit, 1..10 warns once (sets it), 0 does nothing.
bool supplyWarningDue(int32_t count, uint32_t& warned, int32_t bit);

// The combat experience the finishing move must exceed: mode 0 off (-1), then 0, 10, 100, 1000.
int32_t finisherThreshold(int32_t mode);

// One teleport landing in direction 0..7, S cells (Manhattan) from the target.
struct Landing {
    int32_t direction = 0;
    Cell cell;
    int32_t distance = 0;
    bool good = false;  // the target is in reach from it
};
// Good landings first, the farthest of them first; then the others, the nearest first; ties by direction.
void orderLandings(std::vector<Landing>& landings);

// The cell step of a facing direction 0..7.
Cell directionStep(int32_t direction);

}  // namespace kovrane
