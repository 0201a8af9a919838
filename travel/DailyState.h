#pragma once
// The daily check-in calendar and the daily tasks: what the server last told, and the window's open flag and tab.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct DailyReward {
    int32_t kind = 0;  // 1 an item, 2 lottery tickets, 3 DN; other kinds are kept but show nothing
    int32_t id = 0;    // the item id for kind 1
    int32_t amount = 0;
    bool operator==(const DailyReward&) const = default;
};

struct DailyTask {
    int32_t kind = 0;  // 0 no go button, 1 go to the boss grounds, 2 quest travel
    std::string text;
    int32_t progress = 0;
    int32_t goal = 0;
    int32_t points = 0;  // what the task adds to the points gauge
    bool done = false;
    bool operator==(const DailyTask&) const = default;
};

struct DailyBox {
    int32_t threshold = 0;
    int32_t state = 0;  // 0 locked, 1 ready to open, 2 opened
    std::vector<DailyReward> rewards;
    bool operator==(const DailyBox&) const = default;
};

struct DailyState {
    bool requested = false;  // the tick's data request went out since the last reset
    bool loaded = false;     // a day's data reply arrived since the last reset
    bool open = false;
    int32_t tab = 0;  // 0 check-in, 1 tasks
    int32_t dayKey = 0;
    int32_t secondsToReset = 0;  // counted from receivedAt
    int32_t stampsTaken = 0;
    int32_t round = 1;
    float receivedAt = 0;
    bool stampReady = false;
    bool autoOpen = false;
    std::vector<std::vector<DailyReward>> dayRewards;  // one list per day of the round
    std::vector<DailyTask> tasks;
    int32_t points = 0;
    int32_t pointsMax = 100;
    std::vector<DailyBox> boxes;
    float lastClaimAt = -100;
    bool operator==(const DailyState&) const = default;
};

}  // namespace kovrane
