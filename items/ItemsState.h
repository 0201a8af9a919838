#pragma once
// Items and equipment: the character's values, the bag, worn and body slots, the bank and the shop, the item
// selections and the item-operation lock, the bag tools and the item windows' own state.

#include "items/CharacterValues.h"
#include "items/ItemTexts.h"
#include "items/ItemTypes.h"
#include "items/ItemsWindows.h"
#include "trade/StorageSize.h"
#include "ui/ClassicWindow.h"
#include "ui/ItemGrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

struct ItemsState {
    // Character values
    int32_t level = 1;             // own level, from the character messages
    int64_t exp = 0, expNext = 0;
    int32_t pp = 0, maxPp = 0, charClass = 0;
    int32_t defence = 0;
    int64_t money = 0;
    int32_t stamina = 0, maxStamina = 0;
    int32_t stepMs = 350;
    int32_t stats[5] = {};
    int32_t abilityPoints = 0;
    int64_t attackMin = 0, attackMax = 0;
    int32_t combatValues[5] = {};
    int64_t carryWeight = 0, carryWeightMax = 0;
    int32_t attackIntervalMs = 0;
    std::vector<ItemOption> itemOptions;  // indexed by ItemRecord option ids
    // Character values: the status sheet
    bool statusSheetReceived = false;  // the inventory window shows its own defence until then
    StatusSheet statusSheet;
    // Item texts: the bonus option table, indexed by E-BODY part and bonus option ids
    std::vector<ItemOption> bonusOptions;

    // Bag, worn and body slots
    std::array<ItemRecord, bagCells> bag{};
    std::array<ItemRecord, wornSlots> worn{};
    std::array<ItemRecord, bodySlotCount> bodySlots{};
    bool eBodyEnabled = false;  // the last inventory message carried the E-BODY list
    int32_t guardianDays = 0;   // days left of the guardian protector (the inventory message's tail)
    int32_t bagRows = 4, bagRowLimit = 4;
    // The cells the bag opens: six per row, the rows held to 4..100 whatever the server sent.
    int32_t usableBagCells() const { return 6 * std::clamp(bagRows, 4, 100); }
    int64_t bagExpandPrice = -1;
    uint32_t bagExpandGuardTicks = 0;   // time guard of BagExpandRequest
    int32_t selectedBagCell = -1;
    uint32_t storageMoveTicks = 0;
    int32_t expandPanelKind = 0;  // kind 1: the bank's expansion panel
    uint32_t expandSentAt = 0;  // pending storage expansion request, SDL ticks
    int32_t bagToolKind = 0;     // the board mode of UpgradeWindowNotice
    int32_t bagToolPending = 0;  // a bag-tool operation waits for the inventory answer
    uint32_t lastSwapTicks = 0;
    struct BagFlash {
        uint32_t ticks = 0;
        int32_t firstCell = 0;
    } bagFlash;
    struct SlotFlash {
        int32_t kind = 0, firstCell = 0;
        uint32_t ticks = 0;
    } slotFlash;

    // Bank
    std::vector<ItemRecord> warehouse = std::vector<ItemRecord>(warehouseCells);
    int64_t bankMoney = 0;
    StorageSize bankSize;
    std::string bankAmountText;
    int32_t bankSelection = -1;
    ItemGrid bankGrid;
    int32_t bankMode = 0;              // 3 deposit entry, 4 withdraw entry

    // Shop
    uint32_t shopNpcId = 0;
    int32_t shopTitleKind = 0;    // its low two bits choose the title
    int32_t shopMode = 0;         // 5 sell shop, 6 repair shop, 0 ordinary
    int32_t shopTab = 0;          // 0 all goods, 1-4 class tabs, 5 sell, 6 repair
    int32_t shopPage = 0;         // pages of 12 entries
    int32_t shopSelected = -1;    // index into the current tab's list
    int32_t shopClassFilter = -1; // -1 all, 0-3 a class; the drawing sets it, the clicks reuse it
    int32_t quantity = 1;         // the quantity stepper's, shared with the trade windows
    std::vector<uint32_t> shopGoods;  // in the server's order
    // Goods id, bag cell and SlotNumber to DN
    std::map<int32_t, uint32_t> shopPrices, sellPrices, repairCosts;

    // The item windows: the classic windows' open flags (classicStatusWindow is the status window's)
    ClassicWindow inventoryWindow, shopWindow, classicStatusWindow, bankWindow;
    bool statusAsSidePanel = false;  // the status window draws or is clicked in side panel 2
    bool bagExpansionOpen = false;
    bool bagToolSelecting = false;
    bool inventorySecondPage = false;  // the bag-only view
    int32_t inventoryPage = 0;         // equipment page 0..2
    bool dropArmed = false;
    bool identifyBar = false, stoneBar = false;
    int32_t stoneCount = 10;
    uint32_t useTicks = 0;
    uint32_t sortSentAt[4] = {};       // ticks of the last sort request per window (1 bank)
    uint32_t lastSortAnyTicks = 0;     // ticks of the last sort request of any window
    ItemGrid bagScroll;                // the bag's scrolling grid
    int itemDetailScroll = 0;          // the item detail text's scroll offset; names its region
    BagTools bagTools;
    // Inventory window: the identify panel's price and experience per item
    int64_t identifyCost = 0;
    int32_t identifyExp = 0;
    EquipView equipView;
};

// A first entry (another character, or the same one after a reconnect): the record starts fresh but for what this
// moves over: the option tables the server sends once after the login, the windows' sizes and places (closed),
// the status panel's side and the request guards, which time the player's requests whatever character sends them.
void keepAcrossCharacters(ItemsState& old, ItemsState& fresh);

}  // namespace kovrane
