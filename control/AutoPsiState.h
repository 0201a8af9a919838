#pragma once
// The automatic psionic use's timing and the resume target, and the auto-hunt buff step's
// times that outlive a run (Game::control.autoPsi).

#include <cstdint>

namespace kovrane {

struct AutoPsiState {
    float lastAutoPsiTime = -100;  // last automatic use, attack or buff (game clock)
    float blockedUntil = 0;        // no automatic use before this
    int32_t resumeTarget = 0;      // monster whose weapon attack was stopped for a psionic
    // Auto-hunt's buff step, kept across runs
    float autoBuffCastAt = -100;   // the last buff ordered
    float autoBuffTriedAt = -100;  // the last time a wanted buff was not ready yet
};

}  // namespace kovrane
