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

// Whether presents with vsync on wait for the display. A run of presents closer together than a
// 75 Hz display allows says they do not (the dummy driver and some X servers report vsync and
// return at once); the loop then paces the frames itself. Displays above 60 Hz it paces anyway.
struct VsyncCheck {
    bool blocks = true;
    int fastRun = 0;
    // ms: the time from the last present to this one, with no pacing of the loop's own between.
    void notePresentGap(double ms);
};

// How long the no-vsync pacing sleeps after a render of renderMs.
int noVsyncSleepMs(float renderMs, bool saver);

}  // namespace kovrane
