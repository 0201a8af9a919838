#pragma once
#include <cstdint>
#include <string>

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

}  // namespace kovrane
