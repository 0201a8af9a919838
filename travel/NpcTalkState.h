#pragma once
// The NPC conversation's records: what message 60 brings and the menu built from it.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// A hunting ground the NPC can send the player to.
struct NpcGround {
    int32_t id = 0;
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
    int32_t price = 0;  // DN; 0 or less is free
};

// An extra service: kind 6 learn psionics, 14 quest; other kinds are not shown.
struct NpcService {
    int32_t kind = 0;
    int32_t arg = 0;
};

// One menu entry: action 0 closes; an arg above 0 is a dialogue link, else the action goes to the server.
struct NpcMenuItem {
    std::string label;
    int32_t action = 0;
    int32_t arg = 0;
    bool operator==(const NpcMenuItem&) const = default;
};

}  // namespace kovrane
