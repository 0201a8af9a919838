#pragma once
// The shop's rules as plain functions: the goods of a class tab, the not-for-you veil, how many pieces one
// purchase may take, the record a repair entry shows and the fortress tax line.

#include "items/ItemTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

struct ItemInfo;
struct ItemsState;

// The goods a class filter keeps, in the server's order: every id with filter -1; otherwise the ids the item
// table knows whose class mask is 0, 15 or has the filter's bit (filter 0 bit 8 .. filter 3 bit 1).
std::vector<int32_t> shopGoodsOfClass(const std::vector<uint32_t>& goods, const std::map<int32_t, ItemInfo>& table,
                                      int32_t filter);

// What the veil compares an item with: the own class, strength, dexterity, will and level.
struct ShopBuyer {
    int32_t charClass = 0;
    int32_t str = 0, dex = 0, will = 0;
    int32_t level = 1;
};
// Equipment (wear 1-8) the buyer cannot use: a class mask outside 1..15 or without the buyer's bit, a
// requirement above the buyer's value, or a level above the buyer's.
bool shopVeiled(const ItemInfo& info, const ShopBuyer& buyer);

// The most pieces of goods one purchase may take: 1 for unknown goods and goods that wear out (bought one at a
// time), otherwise what the money pays for at the price (a price of 0 counts as 1), kept within 1..255.
int32_t shopBuyLimit(const ItemInfo* info, int64_t money, int64_t price);

// The item a repair entry names: a worn slot below 10, a bag cell for 10-33 and 39 on, and the E-BODY and
// guardian slots for 34-38.
const ItemRecord& shopSlotRecord(const ItemsState& items, int32_t slot);

// The selected entry of the current tab's list and what an action on it takes.
struct ShopPick {
    bool chosen = false;                 // the selection lies inside the list
    int32_t entry = -1;                  // goods id, bag cell or SlotNumber
    int32_t itemId = -1;                 // the item shown
    const ItemRecord* record = nullptr;  // the record shown (sell and repair tabs)
    int32_t most = 1;                    // the largest quantity
    bool stepper = false;                // the quantity stepper shows
    int32_t count = 1;                   // pieces of the action
    int64_t total = 0;                   // price of a purchase (0 on the sell and repair tabs)
};

// The tax line of the goods tabs, in the language given (1 Chinese): the rate and, when the fortress is known,
// its name and the legion holding it.
std::string fortressTaxLine(int32_t language, int32_t rate, const std::string& fortressName,
                            const std::string& legionName);

}  // namespace kovrane
