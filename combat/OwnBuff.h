#pragma once
#include <cstdint>

namespace kovrane {

// One buff on the own character, from BuffListNotice.
struct OwnBuff {
    int32_t value = 0;
    float durationMs = 0;
    float start = 0;  // game time
    bool flag = false;
};

}  // namespace kovrane
