#pragma once
// Item improvement: the upgrade boards and their picks, runes and the transformation gacha.

#include "improve/EntityGear.h"
#include "improve/ImproveWindows.h"
#include "improve/RevealConfig.h"
#include "improve/RuneLayout.h"
#include "improve/Runes.h"
#include "items/ItemTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace kovrane {

struct ImproveState {
    // Gear records of characters by entity id (EntityGearNotice); pruned above gearMapLimit.
    std::map<int32_t, EntityGear> gearMap;
    // Upgrade boards: the mode is items.bagToolKind; costs and tables come with UpgradeWindowNotice.
    int32_t boardKind = 0;
    int32_t targetUseCell = -1, targetUseItem = -1;  // the material pick and the item it held
    bool targetUseArmed = false;                     // the confirm asks for its second press
    uint32_t boardSentAt = 0;                        // ticks with bit 0 set; 0 none
    int32_t windowItemCell = -1;                     // the bag cell whose use asked for a board
    int32_t weaponEnhanceCost = 0, armourEnhanceCost = 0, maxEnhanceLevel = 9;
    int32_t ebodyEnhanceCost = 0, ebodyEnhanceExp = 0, guardianStageCost = 0;
    int32_t enhanceCost = 0;  // 0: the enhancement stones cannot be used
    std::array<int32_t, 8> armourBoardValues{};
    int32_t guardianMaxStage = 2;
    std::vector<int32_t> guardianStageRates;  // hundredths of a percent, by stage
    int32_t accessoryCost = 0, accessoryPlus8Cost = 0, accessoryLeapRate = 0;
    std::vector<int32_t> accessoryRates;  // by accessory level - 5
    std::array<int32_t, 4> accessoryCells{-1, -1, -1, -1};  // target, material 1, material 2, stone
    std::array<int32_t, 4> accessoryItems{-1, -1, -1, -1};
    int32_t accessoryLastCell = -1;

    int32_t ringSelected = -1;  // the ring's highlighted slot
    // Frame products of the ring drawing: per slot 0 empty, else the slot type + 1.
    std::array<int32_t, 6> ringLit{};
    // Set by another player's equipment view for one ring draw: that player's look and parts.
    bool ringForeign = false;
    int32_t ringForeignLook = 0;
    std::array<int32_t, 4> ringForeignParts{-1, -1, -1, -1};
    GachaState gacha;
    RuneState runes;
    RevealConfig revealTuning;  // through Game::revealConfig, which reads the file once
    bool revealTuningRead = false;
};

// A first entry (another character, or the same one after a reconnect): the record starts fresh (the gacha with
// the transformation worn, the tickets and the catalogue the state reply fills, so the next character asks again)
// but for the reveal's tuning, read from its file once a run.
void keepAcrossCharacters(ImproveState& old, ImproveState& fresh);

// Every entry, a change of map too: the rune record starts over.
void leaveMap(ImproveState& im);

}  // namespace kovrane
