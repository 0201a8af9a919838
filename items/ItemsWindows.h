#pragma once
// State of the item windows (bag, worn slots, shop, bank, status, another player's
// equipment) as far as the window manager and the click router use it.

#include "improve/Runes.h"
#include "items/BagTools.h"
#include "items/ItemCells.h"
#include "net/Records.h"
#include "ui/ItemGrid.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kovrane {

struct PacketReader;

// Another player's equipment window. The first five fields are the own switch and request guard and survive
// every reply; the rest describe the player shown and are replaced whole.
struct EquipView {
    bool featureOn = false;
    bool visibleToOthers = true;
    float lastToggleTime = -100;
    float lastRequestTime = -100;
    int32_t requestedId = 0;
    bool open = false;
    int32_t playerId = 0;
    std::string name, guildName;
    int32_t level = 0, classIndex = 0, lookId = 0, guardianFlags = 0;
    std::array<ItemRecord, 10> worn{};
    std::array<ItemRecord, 5> ebody{};
    std::array<uint8_t, 6> runePresent{};
    std::array<RuneRecord, 6> runes{};
    int32_t resonanceGrade = 0;
    bool hasCard = false;
    int32_t cardId = 0, cardGrade = 1;
    std::string cardName;
    std::vector<std::pair<int32_t, int32_t>> cardStats;
    int32_t page = 0;
    int32_t selected = -1;
};

// Reads EquipmentViewReply's sub-type 1 body into a fresh record; throws on a cut message.
EquipView readEquipViewRecord(PacketReader& r);

// The rect of worn slot 0..9 on the equipment page.
Rect equipSlotRect(int32_t slot);
// The keys of a map in key order.
std::vector<int32_t> mapKeys(const std::map<int32_t, uint32_t>& map);

}  // namespace kovrane
