#pragma once
// The "-crowd" developer mode: made-up players and monsters around the own character, made and
// moved only in this client. Plain rules here; Game::spawnCrowd and Game::moveCrowd apply them.

#include "core/Entity.h"

#include <cstdint>

namespace kovrane {

inline constexpr uint32_t crowdFirstId = 900000;
inline constexpr uint32_t crowdSeed = 12345;

// The crowd's generator: one draw steps the 32-bit state once and yields its top 24 bits.
struct CrowdDraws {
    uint32_t state = crowdSeed;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// Made-up character i around the centre (x0, y0): every field but the looks' part keys, which
// need the looks. Takes exactly its own draws from rng, so the state left seeds character i + 1.
// For a player lookId is the appearance word.
Entity makeCrowdMember(int32_t i, CrowdDraws& rng, float x0, float y0, float timeMs);

// The one rule for "is this entity made up": set by makeCrowdMember, gone when the server lists the id.
inline bool isMadeUp(const Entity& e) { return e.madeUp; }

// Character i stands still; otherwise it circles its anchor.
inline bool crowdMemberStands(int32_t i) { return i % 4 == 3; }

// The next point of character i's path at snapshot time timeMs; its path must not be empty.
PathPoint crowdStep(int32_t i, const Entity& e, float timeMs);

// Appends the point; past the cap the oldest point after the anchor goes, so the anchor stays first.
void appendCrowdPoint(std::vector<PathPoint>& path, const PathPoint& point);

}  // namespace kovrane
