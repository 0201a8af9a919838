#pragma once
#include <cstdint>
#include <string>

// Records that several server messages repeat, as the readers of
// net/PacketReader.h fill them. The item table row is the data tables' own
// (assets/GameData.h).
namespace kovrane {

// One item cell. Empty: an id below 0 or a count of 0 or less.
struct ItemRecord {
    int32_t itemId = -1;
    int32_t count = 0;
    int32_t durability = 0;
    int32_t charge = 0;
    int32_t grade = 0;
    uint8_t options[6] = {};
    uint8_t state = 0;   // not on the wire: set from the message's tail
    uint8_t state2 = 0;
    bool isEmpty() const { return itemId < 0 || count <= 0; }
};

// One entity of EntitySnapshotNotice.
struct EntityRecord {
    uint32_t id = 0;
    uint8_t kind = 0;     // 0 player, 1 monster, 2 NPC, 3 floor item
    int32_t look = 0;     // appearance, look or item id; -2 money
    float x = 0, y = 0;   // server map coordinates
    uint8_t direction = 0;
    uint8_t action = 0;   // 3 dead
    uint32_t hp = 0;
    uint32_t maxHp = 0;
    uint16_t extra = 0;
    std::string name;
};

}  // namespace kovrane
