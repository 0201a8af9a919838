#pragma once
// Item improvement: the upgrade boards and their picks, runes and the transformation gacha.

#include "improve/ImproveWindows.h"
#include "items/ItemTypes.h"

#include <cstdint>

namespace kovrane {

struct ImproveState {
    UpgradeBoard upgradeBoard;
    int32_t boardOpenCell = -1;
    int32_t boardKind = 0;
    int32_t boardPick = -1, boardPickItem = -1;
    int32_t boardMaterialCount = 0;
    uint32_t boardSentAt = 0;                  // ticks with bit 0 set; 0 none
    int32_t accessoryPicks = 0;
    bool upgradeArmed = false;
    int32_t runeSlotPick = -1;
    GachaState gacha;
};

}  // namespace kovrane
