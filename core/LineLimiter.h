#pragma once
#include <cstdint>
#include <mutex>

namespace kovrane {

// A log line budget shared by threads: at most `perWindow` lines in each window of
// `windowMs`; the first line after a full window says how many were left out.
struct LineLimiter {
    explicit LineLimiter(int32_t lines = 8, uint32_t window = 10000) : perWindow(lines), windowMs(window) {}
    int32_t perWindow;
    uint32_t windowMs;
    std::mutex lock;
    uint32_t windowStart = 0;
    int32_t written = 0;
    int32_t leftOut = 0;
    bool started = false;
    // True when a line may be written now; leftOutBefore gets the count to report with it.
    bool allow(uint32_t now, int32_t& leftOutBefore);
};

}  // namespace kovrane
