#pragma once
// DailyCheckInReply messages as the server sends them, for the tests that need a day of the daily check-in.

#include "net/Messages.h"
#include "support/Harness.h"
#include "tests/ui/frame_support.h"

#include <cstdint>
#include <vector>

namespace kovrane::test {

struct DailyRewardSpec {
    uint8_t kind;
    int16_t id;
    uint32_t amount;
};

inline MessageWriter& dailyPutRewards(MessageWriter& w, const std::vector<DailyRewardSpec>& list) {
    w.u8(static_cast<uint8_t>(list.size()));
    for (const DailyRewardSpec& r : list) w.u8(r.kind).u16(static_cast<uint16_t>(r.id)).u32(r.amount);
    return w;
}

// A day: key, 3 stamps taken, round 2, stamp ready, auto open; two days of rewards, two tasks, two boxes.
inline MessageWriter dailyDay(uint32_t key, bool autoOpen = true, bool announce = false, bool ready = true) {
    MessageWriter w(msg::DailyCheckInReply);
    w.u8(1).u32(key).u32(3600).u8(3).u16(2).u8(ready ? 1 : 0).u8(autoOpen ? 1 : 0).u8(announce ? 1 : 0);
    w.u8(2);
    dailyPutRewards(w, {{1, 901, 3}});
    dailyPutRewards(w, {{3, 0, 5000}, {2, 0, 1}});
    w.u8(2);
    w.u8(0).str("몬스터 10마리 잡기").u32(4).u32(10).u8(40).u8(0);
    w.u8(1).str("보스 사냥터").u32(1).u32(1).u8(20).u8(1);
    w.u8(35).u8(100).u8(2);
    w.u8(20).u8(1);
    dailyPutRewards(w, {{3, 0, 300}});
    w.u8(50).u8(0);
    dailyPutRewards(w, {{2, static_cast<int16_t>(-2), 2}});
    return w;
}

}  // namespace kovrane::test
