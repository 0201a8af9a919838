#pragma once

namespace kovrane {

// The frame loop's time step: a smoothed frame interval that also pulls the
// game clock towards the real clock, clamped to 0..0.1 s.
struct StepClock {
    float smoothed = 0.016666668f;
    double realClock = 0;
    double gameClock = 0;
    // u: the real interval of this frame in seconds. Returns the step for the update.
    float advance(float u);
};

// How long the no-vsync pacing sleeps after a render of renderMs.
int noVsyncSleepMs(float renderMs, bool saver);

}  // namespace kovrane
