#pragma once
// What the world frame keeps from one frame to the next, and the frame's own figures.

#include "ui/Rect.h"
#include "world/DrawList.h"
#include "world/FrameRules.h"
#include "world/Looks.h"
#include "world/NameLabels.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovrane {

// Per entity: the held frames of its layers and its measured height.
struct EntityLookState {
    std::unordered_map<std::string, HeldFrame> held;  // by layer name
    int32_t size = 0;
    bool sizeFinal = false;
    float sizeTime = -100;
    uint64_t sizeHash = 0;
    bool sizeKnown = false;
};

// Auras of other characters in one frame; the own character always has its own.
inline constexpr int32_t maxOtherAuras = 12;

struct WorldFrameState {
    LookAhead lookAhead;
    int32_t entitiesInView = 0;
    int32_t entitiesHeldBack = 0;
    bool ownHeldBack = false;
    int32_t layerLogLines = 0;
    int32_t aurasDrawn = 0;              // of other characters, this frame
    std::vector<DrawItem> auraSource;    // the current entity's body items
    std::vector<Rect> labelRects;        // placed name labels of this frame, for the floating texts
    LabelCells labelCells;               // labelRects by screen cells, for the placement
    std::unordered_map<uint32_t, EntityLookState> entityLooks;  // by entity id; pruned as entities go
};

}  // namespace kovrane
