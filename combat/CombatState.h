#pragma once
// Combat's state: the psionics window, the effects catalogue and definitions, own buffs, floating texts,
// timed poses, hit stop and the aura layer's figures.

#include "combat/CombatWindows.h"
#include "combat/EffectCatalog.h"
#include "combat/OwnBuff.h"
#include "combat/PsiFx.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

// A popup above an entity; the update ages it and drops it when its life is over.
struct FloatingText {
    int32_t entityId = 0;
    std::string text;
    uint32_t colour = 0xFFFFFFFFu;  // red in the lowest byte
    int32_t size = 0;
    float age = 0;
    float life = 1.0f;
};

// A monster's timed pose (Game::timedPoses).
struct TimedPose {
    uint8_t knockBack = 0;
    uint8_t moving = 0;
    float endTime = 0;  // game time
};

struct CombatState {
    PsionicWindowState psiWindow;
    EffectCatalog effectCatalog;
    PsiFxTable psiFxTable;
    std::map<int32_t, OwnBuff> ownBuffs;
    std::vector<FloatingText> floatingTexts;
    std::map<int32_t, TimedPose> timedPoses;
    float hitStopSeconds = 0;
    int32_t hitStopId = 0;            // attacker of the attack result being applied
    uint32_t swingStartTicks = 0;     // ms ticks when the own swing starts
    // The aura layer's figures for the "[fps]" line.
    struct AuraStats {
        float sumMs = 0, maxMs = 0;
        int32_t drawn = 0, built = 0;
    } auraStats;
};

}  // namespace kovrane
