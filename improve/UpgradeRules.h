#pragma once
// The upgrade boards' item rules: which material suits which target, the operation a confirm sends and
// whether the material stays picked. Plain functions over item records and infos.

#include "assets/GameData.h"
#include "items/ItemTypes.h"
#include "net/Records.h"

#include <cstdint>

namespace kovrane {

inline bool idIn(int32_t id, int32_t a, int32_t b) { return id >= a && id <= b; }
inline bool isAccessoryStone(int32_t id) { return idIn(id, 798, 802) || id == 1006; }
// 845, 847 and 1012 suit weapons only.
inline bool isWeaponStone(int32_t id) { return id == 845 || id == 847 || id == 1012; }

// The enhancement level: option byte 5, or 0 on a grade-4 item.
inline int32_t enhanceLevelOf(const ItemRecord& r) { return r.grade == 4 ? 0 : r.options[5]; }

// 861 turns a blue two-line single item into a pink three-line one.
bool remodelSuits(const ItemRecord& record);
bool canUpgradeWith(const ItemInfo* target, const ItemRecord& record, int32_t material);

// The operation of the confirmation: mode and kind of the board, the target's info (may be null), the material
// id (-1 none) and the enhancement cost. rule4 tells whether 23 came from the enhancement board's restore.
int32_t chooseUpgradeOperation(int32_t mode, int32_t kind, const ItemInfo* target, int32_t material,
                               int32_t enhanceCost, bool* rule4 = nullptr);
bool upgradeKeepsMaterial(int32_t operation, int32_t mode, bool rule4);
bool operationNeedsNoMaterial(int32_t operation, int32_t targetCount);

}  // namespace kovrane
