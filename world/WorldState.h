#pragma once
// The world's state: the loaded map, the looks registry, the frame's draw list and figures, the world gate,
// the guardians' looks and the other characters' appearance records.

#include "world/DrawList.h"
#include "world/Guardian.h"
#include "world/Looks.h"
#include "world/World.h"
#include "world/WorldFrameState.h"
#include "world/WorldGate.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

struct WorldState {
    World map;
    Looks looks;
    WorldDrawStats worldStats;
    std::vector<DrawItem> drawItems;  // the one world draw list, emptied at the start of every world frame
    WorldGate worldGate;
    int32_t pendingMapId = 0;  // a map entered whose files are not all on disk yet (0 none)
    std::map<std::string, HeldFrame> runnerHeldFrames;  // the overlay's own runner, by layer key, kept for the run
    WorldFrameState frame;  // the world frame's figures and what it keeps between frames
    std::map<std::string, GuardianLook> guardianLooks;       // by folder, kept for the run
};

}  // namespace kovrane
