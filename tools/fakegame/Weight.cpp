// What the own character carries and what it weighs: one weight per item, sent in the weight byte of every item
// table row the fake world sends, and the carried weight of every inventory message summed from the bag and the worn
// items with those weights, so the bag's weight bar follows every purchase, pick-up, sale, drop and reward.

#include "FakeGame.h"

#include <algorithm>

namespace fakegame {
namespace {

constexpr uint8_t wornCharmSlot = 6, wornSwordSlot = 4;
constexpr int32_t wornCharm = 702, wornSword = 905;
constexpr uint8_t plainWeight = 1;  // an item the list below does not name

}  // namespace

uint8_t itemWeight(int32_t id) {
    static const std::pair<int32_t, uint8_t> weights[] = {
        {901, 1},  {902, 2},  {903, 1},  {904, 1},  {905, 8},  {702, 0},  // supplies, the sword and the charm
        {910, 12}, {911, 2},                                              // the inventory scenario's armour, stones
        {931, 1},  {920, 6},  {921, 7},  {922, 15}, {923, 9},  {924, 4},  {925, 10},  // the shop's goods
        {926, 5},  {927, 5},  {928, 5},  {929, 18}, {930, 1},  {932, 2},
        {2, 3},    {3, 2},    {4, 1},                                     // the hunt's drops
        {940, 1},  {941, 1},                                              // junk for the bag tools' sale
    };
    for (const auto& [item, weight] : weights)
        if (item == id) return weight;
    return plainWeight;
}

int16_t itemMaxDurability(uint8_t wear) { return wear >= 1 && wear <= 8 ? 100 : 0; }

std::vector<FakeWornItem> wornItems(const FakeWorld& w) {
    std::vector<FakeWornItem> worn;
    if (w.inventoryScenario) {
        for (const auto& [slot, item] : w.worn)
            worn.push_back({static_cast<uint8_t>(slot), item.first, item.second, 100});
    } else {
        worn.push_back({wornSwordSlot, wornSword, 1, 100});
    }
    // The charm of the supplies stays worn in its slot while it has uses, its uses as its durability.
    const bool charmSlotFree =
        std::none_of(worn.begin(), worn.end(), [](const FakeWornItem& i) { return i.slot == wornCharmSlot; });
    if (w.charmUses > 0 && charmSlotFree)
        worn.push_back({wornCharmSlot, wornCharm, 1, static_cast<uint16_t>(w.charmUses)});
    return worn;
}

uint32_t carriedWeight(const FakeWorld& w) {
    uint32_t sum = 0;
    for (const auto& [cell, item] : w.bag)
        sum += itemWeight(item.first) * static_cast<uint32_t>(std::max(item.second, 0));
    for (const FakeWornItem& i : wornItems(w)) sum += itemWeight(i.id) * static_cast<uint32_t>(std::max(i.count, 0));
    return sum;
}

}  // namespace fakegame
