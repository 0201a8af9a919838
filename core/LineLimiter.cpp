/*
 * Counts lines per window under a lock; refusals add up until a line is allowed again.
 */
#include "core/LineLimiter.h"

namespace kovrane {

bool LineLimiter::allow(uint32_t now, int32_t& leftOutBefore) {
    std::lock_guard<std::mutex> held(lock);
    leftOutBefore = 0;
    // Unsigned subtraction keeps the elapsed time right when now wraps past zero.
    if (!started || now - windowStart >= windowMs) {
        started = true;
        windowStart = now;
        written = 0;
    }
    if (written >= perWindow) {
        ++leftOut;
        return false;
    }
    ++written;
    leftOutBefore = leftOut;
    leftOut = 0;
    return true;
}

}  // namespace kovrane
