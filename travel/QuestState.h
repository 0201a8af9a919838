#pragma once
// The server's quest chain as the client mirrors it, and the quest travel's bookkeeping.

#include <cstdint>
#include <map>
#include <string>

namespace kovrane {

struct QuestGuideState {
    bool requested = false;  // the current quest was asked for since the last reset
    uint8_t state = 0;       // 1 hunting, 3 waiting for a level, 2 chain position only, 0 nothing known
    int32_t step = 0;
    int32_t steps = 0;
    int32_t level = 0;
    int32_t kills = 0;
    int32_t killsNeeded = 0;
    int32_t expReward = 0;
    int32_t dnReward = 0;
    bool weaponReward = false;
    std::string monsterName;
    float lastTravelAt = -100;
    bool resumePending = false;  // auto-hunt goes back on once the character stands on travelMap
    float travelDoneAt = -100;
    int32_t travelMap = 0;
    std::map<int32_t, int32_t> targets;  // quest index to travel kinds: bit 0 its place, bit 1 its hunting ground
    std::string refusalText;
    float refusalAt = -100;
};

}  // namespace kovrane
