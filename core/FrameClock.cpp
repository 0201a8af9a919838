/*
 * Holds the arithmetic of frame pacing: a smoothed step corrected for drift, the test of whether
 * presents wait for the display, and the sleep length without vsync.
 */
#include "core/FrameClock.h"

#include <algorithm>

namespace kovrane {

float StepClock::advance(float u) {
    realClock += u;
    smoothed = smoothed + 0.1f * (std::min(u, 0.1f) - smoothed);
    float lead = static_cast<float>(realClock - gameClock - static_cast<double>(smoothed));
    float corrected = smoothed + 0.1f * lead;
    float step = std::clamp(corrected, 0.0f, 0.1f);
    gameClock += step;
    // Too far behind: drop the lost time instead of racing to catch up.
    if (realClock - gameClock > 0.25) gameClock = realClock;
    return step;
}

void VsyncCheck::notePresentGap(double ms) {
    if (!blocks) return;
    // 1000 / 75 is about 13.3 ms. One longer gap restarts the count, and nothing here sets blocks
    // back to true.
    fastRun = ms < 1000.0 / 75 ? fastRun + 1 : 0;
    if (fastRun >= 8) blocks = false;
}

int noVsyncSleepMs(float renderMs, bool saver) {
    float target = saver ? 32.0f : 15.0f;
    if (renderMs >= target) return 0;
    return static_cast<int>(target - renderMs);
}

}  // namespace kovrane
